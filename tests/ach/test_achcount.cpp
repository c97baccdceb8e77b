#include "ach/achfilewindow.h"
#include "achfixture.h"
#include "common/datafolder.h"
#include "common/money.h"
#include "nachareader.h"
#include "print/savefilechooser.h"
#include "register/printregister.h"
#include "store/clientstore.h"
#include "support/manyclients.h"
#include "support/scriptedmessageport.h"
#include "support/testfiles.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

namespace {
// More clients than a window counts before it is shown.
constexpr int kClients = 30000;
constexpr int kSameCheck = 20001;

// What the old path of the window judged for a choice: every chosen client prepared, each ready debit
// kept.
AchSender::Prepared preparedWhole(ClientStore& store, const AchSender::Settings& settings,
                                  const QList<AchSender::Client>& clients)
{
    AchSender::Choice choice;
    choice.effective = AchSender::nextBankingDay(QDate::currentDate());
    const Result<AchSender::Prepared> prepared = AchSender(store, settings).prepare(clients, choice);
    return prepared ? prepared.value() : AchSender::Prepared{};
}

QList<AchSender::Client> firstClients(ClientStore& store, int count)
{
    const Result<QList<qint64>> keys = store.keysOfPositions(1, count);
    QList<AchSender::Client> clients;
    for (qsizetype i = 0; keys && i < keys->size(); ++i)
        clients.append({int(i) + 1, keys->at(i)});
    return clients;
}
} // namespace

// The ACH File window on a table it counts once it is shown: the count said as it goes, a choice clicked
// while it counts, Close while it counts, and the file saved after the count, the same file that the
// whole path makes of the chosen clients.
class TestAchCount : public QObject
{
    Q_OBJECT

    QTemporaryDir m_large;
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<ScriptedMessagePort> m_port;
    std::unique_ptr<ClientStore> m_store;
    AchSender::Settings m_settings;

    QString path(const QString& name) const { return QDir(m_dir->path()).filePath(name); }

    std::unique_ptr<AchFileWindow> openWindow()
    {
        const QString database = path(QStringLiteral("check.mdb"));
        if (!QFile::copy(m_large.filePath(QStringLiteral("check.mdb")), database))
            return nullptr;
        auto opened = ClientStore::open(database);
        if (!opened)
            return nullptr;
        m_store = std::move(opened.value());
        auto window = std::make_unique<AchFileWindow>(*m_store, m_settings);
        window->show();
        return window;
    }

    // Records every summary the window shows; once it shows the count's progress line, clicks `target`
    // (when given) with the mouse, once, and sets `clicked`.
    static void watchCount(AchFileWindow& window, QTimer& watch, QStringList& seen, QWidget* target = nullptr,
                           bool* clicked = nullptr)
    {
        QObject::connect(&watch, &QTimer::timeout, &window, [&window, &seen, target, clicked] {
            const QString text = window.summaryLabel()->text();
            if (!seen.isEmpty() && seen.last() == text)
                return;
            seen.append(text);
            if (target && !*clicked && text.startsWith(QStringLiteral("Counting the clients: "))) {
                *clicked = true;
                QTest::mouseClick(target, Qt::LeftButton);
            }
        });
        watch.start(5);
    }

private slots:
    void initTestCase()
    {
        // Every thousandth client has no amount and is left out.
        QMap<int, ClientRecord> unfit;
        for (int n = 1000; n <= kClients; n += 1000) {
            unfit[n] = ManyClients::client(n);
            unfit[n][ClientRecord::amount].clear();
        }
        // Client 20001 carries the check of client 3, far before it: the same check in one file.
        unfit[kSameCheck] = ManyClients::client(kSameCheck);
        for (const ClientRecord::Field field :
             {ClientRecord::transit, ClientRecord::account, ClientRecord::checknumber})
            unfit[kSameCheck][field] = ManyClients::client(3)[field];
        QVERIFY(ManyClients::write(m_large.filePath(QStringLiteral("check.mdb")), kClients, unfit));
    }

    void init()
    {
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(DataFolder::use(m_dir->path()).ok());
        writeTestFile(path(QStringLiteral("ach.txt")), sampleAchSettings());
        m_settings.achSettingsPath = path(QStringLiteral("ach.txt"));
        m_settings.amountLimitPath = path(QStringLiteral("amountlimit.txt"));
        m_port = std::make_unique<ScriptedMessagePort>();
    }

    void cleanup()
    {
        m_store.reset();
        m_port.reset();
        m_dir.reset();
    }

    // The window opens before the count, which then says how far it has got, and comes to what the whole
    // path judges of the same clients: the debits' count and total and the clients left out.
    void largeTableCountedOnceShown()
    {
        const std::unique_ptr<AchFileWindow> window = openWindow();
        QVERIFY(window);
        QCOMPARE(window->summaryLabel()->text(), QStringLiteral("Counting the clients..."));
        QVERIFY(!window->saveButton()->isEnabled());
        QStringList seen;
        QTimer watch;
        watchCount(*window, watch, seen);
        const AchSender::Prepared whole =
            preparedWhole(*m_store, m_settings, firstClients(*m_store, kClients));
        QCOMPARE(whole.leftOut.size(), kClients / 1000 + 1);
        const QString summary = AchSender::countAndTotal(int(whole.ready.size()), whole.totalCents);
        QTRY_COMPARE_WITH_TIMEOUT(window->summaryLabel()->text(), summary, 300000);
        const QRegularExpression progress(
            QStringLiteral("^Counting the clients: [0-9]+ of %1 records read\\.\\.\\.$").arg(kClients));
        QVERIFY2(std::any_of(seen.cbegin(), seen.cend(),
                             [&](const QString& text) { return progress.match(text).hasMatch(); }),
                 qPrintable(seen.join(u'\n')));
        QCOMPARE(window->counted().readyCount, whole.ready.size());
        QVERIFY(window->counted().ready.isEmpty());
        QCOMPARE(window->counted().leftOut.size(), whole.leftOut.size());
        QCOMPARE(window->leftOutList()->count(), whole.leftOut.size());
        QCOMPARE(window->leftOutList()->item(0)->text(),
                 QStringLiteral("Record %1 (%2): %3")
                     .arg(whole.leftOut.first().client.number)
                     .arg(whole.leftOut.first().name, whole.leftOut.first().reason));
        const QList<QListWidgetItem*> same = window->leftOutList()->findItems(
            QStringLiteral("Record %1 (").arg(kSameCheck), Qt::MatchStartsWith);
        QCOMPARE(same.size(), 1);
        QVERIFY2(same.first()->text().endsWith(
                     QStringLiteral("): it is the same check as record 3 of this file.")),
                 qPrintable(same.first()->text()));
        QVERIFY(window->saveButton()->isEnabled());
        QVERIFY2(m_port->shown().isEmpty(), qPrintable(m_port->texts().join(u'\n')));
    }

    // A choice clicked with the mouse while the table is counted stops that count; the choice clicked is
    // the one counted.
    void choiceClickedWhileCounting()
    {
        const std::unique_ptr<AchFileWindow> window = openWindow();
        QVERIFY(window);
        window->setRange(5, 7);
        QStringList seen;
        bool clicked = false;
        QTimer watch;
        watchCount(*window, watch, seen, window->findChild<QRadioButton*>(QStringLiteral("ChooseRange")),
                   &clicked);
        QTRY_VERIFY_WITH_TIMEOUT(clicked, 300000);
        qint64 cents = 0;
        for (int n = 5; n <= 7; ++n)
            cents += *Money::centsFromStored(ManyClients::client(n)[ClientRecord::amount]);
        QTRY_COMPARE_WITH_TIMEOUT(window->summaryLabel()->text(), AchSender::countAndTotal(3, cents), 300000);
        QCOMPARE(window->leftOutList()->count(), 0);
        QVERIFY(window->saveButton()->isEnabled());
        // The count of the whole table stopped before it came to its end.
        QVERIFY(!std::any_of(seen.cbegin(), seen.cend(), [](const QString& text) {
            return text.contains(QStringLiteral(" debits, ")) && !text.startsWith(QStringLiteral("3 debits"));
        }));
    }

    // Close while the table is counted stops the count and closes the window; nothing is written.
    void closedWhileCounting()
    {
        const std::unique_ptr<AchFileWindow> window = openWindow();
        QVERIFY(window);
        QStringList seen;
        bool clicked = false;
        QTimer watch;
        watchCount(*window, watch, seen, window->closeButton(), &clicked);
        QTRY_VERIFY_WITH_TIMEOUT(clicked, 300000);
        QTRY_VERIFY_WITH_TIMEOUT(!window->isVisible(), 300000);
        QCOMPARE(window->result(), int(QDialog::Rejected));
        // The count stopped where it was instead of reading on to the end.
        QCOMPARE(window->summaryLabel()->text(), AchSender::stoppedMessage());
        QCOMPARE(window->counted().readyCount, 0);
        QVERIFY(PrintRegister(*m_store).entries().value().isEmpty());
        QVERIFY2(m_port->shown().isEmpty(), qPrintable(m_port->texts().join(u'\n')));
    }

    // Save after the count makes the file of the chosen clients as the whole path makes it (its
    // dry run, read back by NACHA's layouts: the same entries, trace numbers, batch and file controls),
    // and records each debit in the print register.
    void savedAfterTheCount()
    {
        const std::unique_ptr<AchFileWindow> window = openWindow();
        QVERIFY(window);
        QTRY_VERIFY_WITH_TIMEOUT(window->summaryLabel()->text().contains(QStringLiteral(" debits, ")),
                                 300000);
        AchSender::Choice choice;
        choice.effective = window->effectiveBox()->date();
        choice.sec = NachaFile::secFromText(window->secBox()->currentData().toString()).value();
        const Result<AchSender::Written> draft =
            AchSender(*m_store, m_settings).draft(firstClients(*m_store, kClients), choice);
        QVERIFY2(draft, qPrintable(draft.error()));
        const NachaReader::File expected = NachaReader::readFile(draft->file.bytes);
        QVERIFY(expected.error.isEmpty());

        QString chosen;
        SaveFileChooser::Override chooser([&](QWidget*, const QString&, const QString&, const QString&) {
            chosen = path(QStringLiteral("debits.ach"));
            return chosen;
        });
        QTest::mouseClick(window->saveButton(), Qt::LeftButton);
        QVERIFY(!chosen.isEmpty());
        QFile written(chosen);
        QVERIFY(written.open(QIODevice::ReadOnly));
        const NachaReader::File file = NachaReader::readFile(written.readAll());
        QVERIFY2(file.error.isEmpty(), qPrintable(file.error));
        QCOMPARE(file.batches.size(), 1);
        QCOMPARE(file.batches.first().entries.size(), draft->prepared.ready.size());
        QCOMPARE(file.batches.first().header, expected.batches.first().header);
        QCOMPARE(file.batches.first().entries, expected.batches.first().entries);
        QCOMPARE(file.batches.first().control, expected.batches.first().control);
        QCOMPARE(file.control, expected.control);
        QCOMPARE(file.header["fileIdModifier"], expected.header["fileIdModifier"]);
        QCOMPARE(file.header["immediateDestination"], expected.header["immediateDestination"]);
        QVERIFY2(m_port->texts().last().startsWith(
                     AchSender::countAndTotal(int(draft->prepared.ready.size()), draft->prepared.totalCents) +
                     QStringLiteral(" written into")),
                 qPrintable(m_port->texts().last()));
        QCOMPARE(PrintRegister(*m_store).entries().value().size(), draft->prepared.ready.size());
        // Counted again after the file: all the debits are in the register now.
        QTRY_COMPARE_WITH_TIMEOUT(window->summaryLabel()->text(), AchSender::countAndTotal(0, 0), 300000);
    }
};

QTEST_MAIN(TestAchCount)
#include "test_achcount.moc"
