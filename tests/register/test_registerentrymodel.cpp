#include "register/printregister.h"
#include "register/registerentrymodel.h"
#include "support/tempdatabase.h"

#include <QBrush>
#include <QLocale>
#include <QSignalSpy>
#include <QtTest>

// The print register's entries as the windows' table model, on a real check.mdb: the ticks a view sets
// in the first column, Select All and None, the count, total and entries of the ticked rows, and the
// texts and colours of the entries' states.
class TestRegisterEntryModel : public QObject
{
    Q_OBJECT

    using Column = RegisterEntryModel::Column;

    std::unique_ptr<TemporaryCheckDatabase> m_database;

    // Records one check of each amount, in that order; the register's entries, oldest first.
    QList<PrintRegister::Entry> record(const QStringList& amounts)
    {
        QList<PrintRegister::Entry> entries;
        for (int i = 0; i < amounts.size(); ++i) {
            PrintRegister::Entry entry;
            entry.printedAt = QDateTime(QDate(2026, 12, 14), QTime(9, i));
            entry.client = QStringLiteral("Client %1").arg(i + 1);
            entry.checknumber = QString::number(1043 + i);
            entry.amount = amounts.at(i);
            entry.transit = QStringLiteral("021000021");
            entry.account = QStringLiteral("12-3456-789%1").arg(i);
            entries.append(entry);
        }
        PrintRegister printRegister(m_database->store());
        if (!printRegister.record(entries).ok())
            return {};
        return printRegister.entries({}, true).value();
    }

    static Qt::CheckState tick(const RegisterEntryModel& model, int row)
    {
        return Qt::CheckState(model.index(row, 0).data(Qt::CheckStateRole).toInt());
    }
    static QString cell(const RegisterEntryModel& model, int row, int column)
    {
        return model.index(row, column).data().toString();
    }

private slots:
    void init()
    {
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        m_database = std::make_unique<TemporaryCheckDatabase>();
    }
    void cleanup() { m_database.reset(); }

    // A tick set where a view sets it changes that row alone and says so; Select None and All tick
    // every row; the count, total and entries are those of the ticked rows, an amount that is no stored
    // number adding nothing to the total.
    void ticksCountAndTotal()
    {
        const QList<PrintRegister::Entry> entries =
            record({QStringLiteral("100.00"), QStringLiteral("250.50"), QStringLiteral("12,50")});
        QCOMPARE(entries.size(), 3);
        RegisterEntryModel model({Column::PrintedOn, Column::Client, Column::Amount});
        model.setTickable(true);
        model.setEntries(entries);
        QSignalSpy ticks(&model, &RegisterEntryModel::ticksChanged);
        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);

        QCOMPARE(model.rowCount(), 3);
        QCOMPARE(model.tickedCount(), 3);
        QCOMPARE(model.tickedCents(), 35050);
        QVERIFY(model.flags(model.index(0, 0)).testFlag(Qt::ItemIsUserCheckable));
        QVERIFY(!model.flags(model.index(0, 1)).testFlag(Qt::ItemIsUserCheckable));
        QVERIFY(!model.index(0, 1).data(Qt::CheckStateRole).isValid());

        QVERIFY(model.setData(model.index(1, 0), Qt::Unchecked, Qt::CheckStateRole));
        QCOMPARE(tick(model, 0), Qt::Checked);
        QCOMPARE(tick(model, 1), Qt::Unchecked);
        QCOMPARE(tick(model, 2), Qt::Checked);
        QCOMPARE(model.tickedCount(), 2);
        QCOMPARE(model.tickedCents(), 10000);
        QCOMPARE(model.tickedIds(), QList<qint64>({entries.at(0).id, entries.at(2).id}));
        QCOMPARE(ticks.count(), 1);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(changed.first().at(0).toModelIndex(), model.index(1, 0));
        // The same tick again changes nothing; other columns take none.
        QVERIFY(model.setData(model.index(1, 0), Qt::Unchecked, Qt::CheckStateRole));
        QVERIFY(!model.setData(model.index(0, 1), Qt::Unchecked, Qt::CheckStateRole));
        QCOMPARE(ticks.count(), 1);
        QCOMPARE(model.tickedCount(), 2);

        model.setAllTicked(false);
        QCOMPARE(model.tickedCount(), 0);
        QCOMPARE(model.tickedCents(), 0);
        QVERIFY(model.tickedIds().isEmpty());
        QCOMPARE(tick(model, 0), Qt::Unchecked);
        QCOMPARE(changed.last().at(0).toModelIndex(), model.index(0, 0));
        QCOMPARE(changed.last().at(1).toModelIndex(), model.index(2, 0));

        model.setAllTicked(true);
        QCOMPARE(model.tickedCount(), 3);
        QCOMPARE(model.tickedCents(), 35050);
        QCOMPARE(tick(model, 1), Qt::Checked);
        QCOMPARE(ticks.count(), 3);

        model.setEntries(entries.mid(1), false);
        QCOMPARE(model.rowCount(), 2);
        QCOMPARE(model.tickedCount(), 0);
        QCOMPARE(cell(model, 0, 1), QStringLiteral("Client 2"));
    }

    // Each column's header and text as the windows show them; the state of a printed, a void and a
    // deposited check, the void one in the colour given; an untickable model shows no ticks.
    void statesShown()
    {
        const QList<PrintRegister::Entry> recorded =
            record({QStringLiteral("349.99"), QStringLiteral("25"), QStringLiteral("1234.5")});
        QCOMPARE(recorded.size(), 3);
        PrintRegister printRegister(m_database->store());
        QVERIFY(printRegister.voidEntry(recorded.at(1).id, QStringLiteral("torn in the printer")).ok());
        QVERIFY(printRegister.recordDeposit({recorded.at(2).id}, QDateTime(QDate(2026, 12, 16), QTime(15, 0)))
                    .ok());
        const QList<Column> columns = {Column::Entry,         Column::PrintedAt,   Column::PrintedOn,
                                       Column::Client,        Column::CheckNumber, Column::Amount,
                                       Column::State,         Column::Transit,     Column::Account,
                                       Column::MaskedAccount, Column::Payee,       Column::SentTo};
        RegisterEntryModel model(columns);
        const QBrush grey(Qt::gray);
        model.setVoidForeground(grey);
        model.alignRight(Column::Amount);
        model.setEntries(printRegister.entries({}, true).value());

        QStringList headers;
        for (int column = 0; column < model.columnCount(); ++column)
            headers.append(model.headerData(column, Qt::Horizontal).toString());
        QCOMPARE(headers, QStringList({"Entry", "Printed", "Printed", "Client", "Check #", "Amount", "State",
                                       "Transit", "Account", "Account", "Payee", "Sent to"}));
        QStringList first;
        for (int column = 0; column < model.columnCount(); ++column)
            first.append(cell(model, 0, column));
        QCOMPARE(first, QStringList({"1", "12/14/2026 9:00 AM", "12/14/2026", "Client 1", "1043", "$349.99",
                                     "Printed", "021000021", "12-3456-7890", "****7890", "", ""}));
        QCOMPARE(cell(model, 1, 6), QStringLiteral("Void: torn in the printer"));
        QCOMPARE(cell(model, 2, 6), QStringLiteral("Deposited, list 1 of 12/16/2026"));
        QCOMPARE(cell(model, 1, 5), QStringLiteral("$25.00"));

        for (int column = 0; column < model.columnCount(); ++column) {
            QCOMPARE(model.index(1, column).data(Qt::ForegroundRole).value<QBrush>(), grey);
            QVERIFY(!model.index(0, column).data(Qt::ForegroundRole).isValid());
            QVERIFY(!model.index(2, column).data(Qt::ForegroundRole).isValid());
            QVERIFY(!model.index(0, column).data(Qt::CheckStateRole).isValid());
        }
        QCOMPARE(model.index(0, 5).data(Qt::TextAlignmentRole).toInt(),
                 int(Qt::AlignRight | Qt::AlignVCenter));
        QVERIFY(!model.index(0, 3).data(Qt::TextAlignmentRole).isValid());
        QVERIFY(!model.flags(model.index(0, 0)).testFlag(Qt::ItemIsUserCheckable));
        QVERIFY(!model.setData(model.index(0, 0), Qt::Unchecked, Qt::CheckStateRole));
        QCOMPARE(model.tickedCount(), 3);
    }

    // A check printed again: its earlier print is shown as superseded by the later one.
    void supersededShown()
    {
        QList<PrintRegister::Entry> recorded = record({QStringLiteral("25"), QStringLiteral("30")});
        QCOMPARE(recorded.size(), 2);
        PrintRegister::Entry again = recorded.at(0);
        again.printedAt = again.printedAt.addSecs(3600);
        PrintRegister printRegister(m_database->store());
        QVERIFY(printRegister.record({again}).ok());
        RegisterEntryModel model({Column::Entry, Column::State});
        model.setEntries(printRegister.entries({}, true).value());
        QCOMPARE(model.rowCount(), 3);
        QCOMPARE(cell(model, 0, 1), QStringLiteral("Superseded by entry 3"));
        QCOMPARE(cell(model, 1, 1), QStringLiteral("Printed"));
        QCOMPARE(cell(model, 2, 1), QStringLiteral("Printed"));
    }
};

QTEST_GUILESS_MAIN(TestRegisterEntryModel)
#include "test_registerentrymodel.moc"
