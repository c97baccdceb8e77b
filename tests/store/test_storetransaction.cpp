#include "store/clientstore.h"
#include "store/storetransaction.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

namespace {
ClientRecord named(const QString& name)
{
    ClientRecord record;
    record[ClientRecord::address1] = name;
    return record;
}

// The first address lines of the clients, in table order.
QStringList names(ClientStore& store)
{
    const Result<QStringList> lines = store.allFirstAddressLines();
    return lines ? lines.value() : QStringList{QStringLiteral("(unreadable: %1)").arg(lines.error())};
}

bool addInside(StoreTransaction& write, const QString& name)
{
    QSqlQuery query = write.query();
    query.prepare(QStringLiteral("INSERT INTO checkinformation (address1) VALUES (?)"));
    query.bindValue(0, name);
    return query.exec();
}
} // namespace

class TestStoreTransaction : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    std::unique_ptr<ClientStore> m_store;

    QString path() const { return m_dir.filePath(QStringLiteral("check.mdb")); }

private slots:
    void init()
    {
        QFile::remove(path());
        auto opened = ClientStore::open(path());
        QVERIFY2(opened, qPrintable(opened.error()));
        m_store = std::move(opened.value());
    }
    void cleanup() { m_store.reset(); }

    void committedWriteStays()
    {
        {
            StoreTransaction write(*m_store);
            QVERIFY2(write.began(), qPrintable(write.began().error()));
            QVERIFY(addInside(write, QStringLiteral("Jane Doe")));
            QVERIFY2(write.commit(), "the write commits");
            QVERIFY(!write.isOpen());
        }
        QCOMPARE(names(*m_store), QStringList{QStringLiteral("Jane Doe")});
    }

    // A write that goes without commit() is taken back, and the store takes its next write at once.
    void writeWithoutCommitIsRolledBack()
    {
        {
            StoreTransaction write(*m_store);
            QVERIFY(write.began());
            QVERIFY(addInside(write, QStringLiteral("Jane Doe")));
        }
        QCOMPARE(names(*m_store), QStringList());
        const Result<qint64> added = m_store->insert(named(QStringLiteral("Ann Lee")));
        QVERIFY2(added, qPrintable(added.error()));
        QCOMPARE(names(*m_store), QStringList{QStringLiteral("Ann Lee")});
    }

    // A statement that fails gives the database's reason, and nothing of the write stays.
    void failedStatementKeepsNothing()
    {
        {
            StoreTransaction write(*m_store);
            QVERIFY(addInside(write, QStringLiteral("Jane Doe")));
            const Status ran = write.commit({QStringLiteral("INSERT INTO nosuchtable VALUES (1)")});
            QVERIFY(!ran);
            QVERIFY2(ran.error().contains(QStringLiteral("nosuchtable")), qPrintable(ran.error()));
        }
        QCOMPARE(names(*m_store), QStringList());
    }

    // SQLite checks a deferred foreign key at the commit and refuses it there: the commit says why, and
    // the write is rolled back, so the store is not left inside it.
    void refusedCommitIsReportedAndRolledBack()
    {
        QSqlQuery setup = m_store->query();
        QVERIFY(setup.exec(QStringLiteral("PRAGMA foreign_keys = ON")));
        QVERIFY(setup.exec(QStringLiteral("CREATE TABLE parent (id INTEGER PRIMARY KEY)")));
        QVERIFY(setup.exec(QStringLiteral(
            "CREATE TABLE child (parentid INTEGER REFERENCES parent(id) DEFERRABLE INITIALLY DEFERRED)")));
        setup.finish();
        {
            StoreTransaction write(*m_store);
            QVERIFY(addInside(write, QStringLiteral("Jane Doe")));
            QVERIFY(write.query().exec(QStringLiteral("INSERT INTO child VALUES (99)")));
            const Status committed = write.commit();
            QVERIFY(!committed);
            QVERIFY2(committed.error().contains(QStringLiteral("FOREIGN KEY")),
                     qPrintable(committed.error()));
            QVERIFY(!write.isOpen());
        }
        QCOMPARE(names(*m_store), QStringList());
        QVERIFY(m_store->insert(named(QStringLiteral("Ann Lee"))));
        QCOMPARE(names(*m_store), QStringList{QStringLiteral("Ann Lee")});
    }

    // While another program holds the write lock, a write that may wait only briefly does not begin: it
    // names the lock, and nothing runs in it.
    void lockedStoreDoesNotBegin()
    {
        auto other = ClientStore::open(path());
        QVERIFY(other);
        StoreTransaction holding(*other.value());
        QVERIFY(holding.began());

        StoreTransaction write(*m_store, 50);
        QVERIFY(!write.began());
        QVERIFY2(write.began().error().contains(QStringLiteral("is locked by another program")),
                 qPrintable(write.began().error()));
        QVERIFY(!write.isOpen());
        QCOMPARE(write.commit().error(), write.began().error());
    }
};

QTEST_GUILESS_MAIN(TestStoreTransaction)
#include "test_storetransaction.moc"
