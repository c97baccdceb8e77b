#include "amount/amountlimit.h"
#include "amount/longhand.h"
#include "app/assembly.h"
#include "app/mainwindow.h"
#include "common/clock.h"
#include "common/datafolder.h"
#include "import/importorderwindow.h"
#include "records/clientrecord.h"
#include "recordset/recordarea.h"
#include "store/clientstore.h"
#include "support/fileviewclicks.h"
#include "support/modalanswer.h"
#include "support/scriptedmessageport.h"

#include "support/storedrecords.h"

#include <QApplication>
#include <QFileSystemModel>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>

// The main window's "import" toolbar button opens the import window modally; Save Import stores the
// order as a client record of check.mdb, with the words of its total, before it says so; when the window
// closes the main window shows record # 1 again.
class TestImportButton : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<ScriptedMessagePort> m_port;
    // Released before m_port in cleanup(); as the later member it would also be destroyed first.
    std::unique_ptr<MainWindow> m_window;
    QString m_orders; // a folder of saved order e-mails

    // The key is a dynamic property set on the button, so the lookup does not depend on its
    // caption; null means no button has that key.
    QToolButton* button(const QString& key) const
    {
        for (QToolButton* b : m_window->toolbar()->findChildren<QToolButton*>()) {
            if (b->property("key").toString() == key)
                return b;
        }
        return nullptr;
    }

    // Reads check.mdb by its path instead of asking the window's record area, so a test can tell
    // what was written from what is merely shown.
    QList<ClientRecord> storedRecords() const
    {
        return storedRecordsOf(DataFolder::filePath(QStringLiteral("check.mdb")));
    }

    // An order typed into the window's boxes.
    static void fill(ImportOrderWindow* window)
    {
        // The total is typed with a dollar sign, while the stored amount is expected as 125.50.
        // clientLine4 and bankLine2 are left alone here; twoSavesMakeTwoRecords() sets those.
        const QList<std::pair<ImportedOrder::Field, QString>> values = {
            {ImportedOrder::branch, "1-2/210"},
            {ImportedOrder::checkNumber, "2002"},
            {ImportedOrder::transit, "021000021"},
            {ImportedOrder::account, "123456"},
            {ImportedOrder::clientLine1, "Jane Q. Sample"},
            {ImportedOrder::clientLine2, "12 Elm St"},
            {ImportedOrder::clientLine3, "Springfield"},
            {ImportedOrder::bankLine1, "First Bank"},
            {ImportedOrder::total, "$125.50"},
        };
        for (const auto& [field, text] : values)
            window->box(field)->setText(text);
    }

    // A failed QVERIFY returns from this helper only: the test is marked as failed, but the
    // calling steps carry on after the missing button.
    static void press(QWidget* window, const char* name)
    {
        auto* b = window->findChild<QPushButton*>(QString::fromLatin1(name));
        QVERIFY(b);
        QTest::mouseClick(b, Qt::LeftButton);
    }

    // Opens the import window from the toolbar and runs the steps in it; the window is closed with its
    // close box afterwards in any case.
    void withImportWindow(const std::function<void(ImportOrderWindow*)>& steps)
    {
        QToolButton* import = button(QStringLiteral("import"));
        QVERIFY(import);
        bool ran = false;
        // Queued ahead of the click because the click does not return while the modal window is
        // open. The captured locals stay valid, since this function is still waiting in
        // mouseClick() when the lambda runs.
        QTimer::singleShot(0, this, [&] {
            auto* window = qobject_cast<ImportOrderWindow*>(QApplication::activeModalWidget());
            if (!window)
                return;
            // Stays false if the timer finds no import window, so the check after the click fails
            // instead of the steps being skipped unnoticed.
            ran = window->parentWidget() == m_window.get() && window->isModal();
            // A failed check inside the steps returns from the steps' own lambda, not from this
            // one, so close() is still reached and the blocked click can return.
            steps(window);
            window->close();
        });
        QTest::mouseClick(import, Qt::LeftButton);
        QVERIFY(ran);
        QVERIFY(!QApplication::activeModalWidget());
    }

private slots:
    // Fixes the date for all tests here; the imported record's checkdate is compared with
    // 03/09/2024.
    void initTestCase() { Clock::setToday(QDate(2024, 3, 9)); }

    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(DataFolder::use(m_dir->filePath(QStringLiteral("data"))).ok());
        // Supplies the payee: the import test expects the text after "payto=", without the line
        // ending, in the stored record.
        QFile payto(DataFolder::filePath(QStringLiteral("payto.txt")));
        QVERIFY(payto.open(QIODevice::WriteOnly));
        payto.write("payto=Sample Merchant Inc.\r\n");
        payto.close();
        // The mail folder lies beside the data folder, not inside it, so reaching it takes a real
        // choice in the window's folder tree or a setFolder() call.
        m_orders = m_dir->filePath(QStringLiteral("mail"));
        QVERIFY(QDir().mkpath(m_orders));
        QVERIFY(QFile::copy(QStringLiteral(CHECKWRIGHT_TEST_DATA "/import/plain_crlf.txt"),
                            m_orders + QStringLiteral("/order.txt")));
        m_port = std::make_unique<ScriptedMessagePort>();
        m_window = Assembly::makeMainWindow();
        // Keeps the wait on a locked database short. In the failing-save test the lock is held by
        // this same thread, so it cannot be released while the save is waiting.
        m_window->recordArea()->recordset().setBusyTimeout(300);
        m_window->show();
        QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    }

    void cleanup()
    {
        m_window.reset();
        m_port.reset();
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    }

    void userImportsAnOrder()
    {
        withImportWindow([&](ImportOrderWindow* window) {
            // The folder has to be chosen before the file, because the file list is then clicked
            // on a path inside that folder.
            clickPath(window->findChild<QTreeView*>(QStringLiteral("Dir1")), m_orders);
            QCOMPARE(window->folder(), m_orders);
            clickPath(window->findChild<QListView*>(QStringLiteral("File1")),
                      m_orders + QStringLiteral("/order.txt"));
            QCOMPARE(window->findChild<QLabel*>(QStringLiteral("lblfilename"))->text(),
                     QStringLiteral("order.txt"));
            press(window, "cmdimportemail");
            QCOMPARE(window->box(ImportedOrder::clientLine1)->text(), QStringLiteral("Jane Q. Sample"));
            press(window, "cmdSaveImport");
            // Checked while the import window is still open: the main window is on the new record,
            // # 2, and goes back to # 1 only after closing.
            QCOMPARE(m_window->recordArea()->statusText(),
                     QStringLiteral("Currently viewing client record # 2"));
        });
        // Exactly one message for the whole run, so an import that complained about the order
        // would fail here too.
        QCOMPARE(m_port->texts(), QStringList{QStringLiteral("Record saved to database of clients.")});

        const QList<ClientRecord> records = storedRecords();
        QCOMPARE(records.size(), 2); // the dated first record of the empty table, and the import
        const ClientRecord& imported = records.at(1);
        QCOMPARE(imported[ClientRecord::address1], QStringLiteral("Jane Q. Sample"));
        QCOMPARE(imported[ClientRecord::address3], QStringLiteral("Springfield, IL 62701"));
        QCOMPARE(imported[ClientRecord::bank1], QStringLiteral("First Sample Bank"));
        QCOMPARE(imported[ClientRecord::branch], QStringLiteral("11-1111/1111"));
        QCOMPARE(imported[ClientRecord::checknumber], QStringLiteral("1001"));
        // Comes from the date set in initTestCase().
        QCOMPARE(imported[ClientRecord::checkdate], QStringLiteral("03/09/2024"));
        QCOMPARE(imported[ClientRecord::transit], QStringLiteral("123456780"));
        QCOMPARE(imported[ClientRecord::account], QStringLiteral("000123456789"));
        QCOMPARE(imported[ClientRecord::amount], QStringLiteral("25.00")); // stored as a plain decimal
        QCOMPARE(imported[ClientRecord::payee], QStringLiteral("Sample Merchant Inc."));
        // Compared character by character, double spaces included.
        QCOMPARE(imported[ClientRecord::longhand], QStringLiteral("Twenty  Five  and 00/100"));
        QVERIFY(imported[ClientRecord::checkcoordname].isEmpty());

        // The main window shows record # 1 again with the focus in its amount box.
        QCOMPARE(m_window->recordArea()->statusText(), QStringLiteral("Currently viewing client record # 1"));
        // Record # 1 is the dated first record, whose address is empty; a leftover name from the
        // import would show up here.
        QVERIFY(m_window->recordArea()->box(ClientRecord::address1)->text().isEmpty());
        // The cast gives both sides of QCOMPARE the same pointer type.
        QCOMPARE(m_window->focusWidget(), static_cast<QWidget*>(m_window->recordArea()->amountBox()));
    }

    // A mailbox imported through the main window: its orders go into check.mdb in one write around
    // them, each order's own write inside it (the main window's pending edits included), a refused one
    // taken back alone, and the report comes once they are stored.
    void mailboxThroughTheMainWindow()
    {
        QVERIFY(QFile::copy(QStringLiteral(CHECKWRIGHT_SAMPLES "/orders/orders-march.mbox"),
                            m_orders + QStringLiteral("/orders.mbox")));
        QString summary;
        int storedWhenReported = -1;
        withImportWindow([&](ImportOrderWindow* window) {
            clickPath(window->findChild<QTreeView*>(QStringLiteral("Dir1")), m_orders);
            clickPath(window->findChild<QListView*>(QStringLiteral("File1")),
                      m_orders + QStringLiteral("/orders.mbox"));
            ModalAnswer<QDialog> report([&](QDialog* dialog) {
                if (auto* label = dialog->findChild<QLabel*>(QStringLiteral("mailboxSummary")))
                    summary = label->text();
                storedWhenReported = int(storedRecords().size());
                dialog->accept();
            });
            m_port->queueAnswer(MessagePort::Answer::Yes);
            press(window, "cmdimportemail");
            QVERIFY(report.seen());
        });
        QCOMPARE(summary, QStringLiteral("2 of 3 orders saved.")); // the third has no total
        QCOMPARE(storedWhenReported, 3); // the dated first record and the two orders, committed
        const QList<ClientRecord> records = storedRecords();
        QCOMPARE(records.size(), 3);
        QCOMPARE(records.at(1)[ClientRecord::address1], QStringLiteral("Marcus Lee"));
        QCOMPARE(records.at(1)[ClientRecord::amount], QStringLiteral("42.75"));
        QCOMPARE(records.at(2)[ClientRecord::address1], QStringLiteral("Zoë Ångström"));
    }

    // The saved message follows the write: when it shows, the record is in check.mdb whole, while the
    // window is still open; the main window shows the record as stored, with nothing left to write.
    void saveImportWritesBeforeItSaysSo()
    {
        withImportWindow([&](ImportOrderWindow* window) {
            fill(window);
            QStringList storedWhenSaid;
            // Runs at the moment the message is put up, so the list holds what check.mdb contained
            // then, not what it contains after the save has returned.
            m_port->onAsk = [&] {
                for (const ClientRecord& record : storedRecords())
                    storedWhenSaid << record[ClientRecord::address1] + u'|' + record[ClientRecord::amount] +
                                          u'|' + record[ClientRecord::longhand];
            };
            press(window, "cmdSaveImport");
            // The callback refers to storedWhenSaid, a local of these steps, and must not outlive
            // it.
            m_port->onAsk = nullptr;
            QCOMPARE(m_port->texts(), QStringList{QStringLiteral("Record saved to database of clients.")});
            // "||" is the first record with its three fields empty. The second entry joins name,
            // plain amount and words, so a record written only in part would differ.
            QCOMPARE(storedWhenSaid, (QStringList{QStringLiteral("||"),
                                                  QStringLiteral("Jane Q. Sample|125.50|One Hundred Twenty  "
                                                                 "Five and 50/100")}));
            QCOMPARE(m_window->recordArea()->box(ClientRecord::address1)->text(),
                     QStringLiteral("Jane Q. Sample"));
            // The box shows the amount with its dollar sign although the file holds 125.50.
            QCOMPARE(m_window->recordArea()->amountBox()->text(), QStringLiteral("$125.50"));
            QVERIFY(!m_window->recordArea()->recordset().hasPendingEdits());
        });
    }

    // A write that fails (another program is writing to check.mdb) shows the database's error and not
    // the saved message; nothing is stored, the window keeps the values, and they are saved once the
    // other program is done.
    void failedSaveImportShowsTheErrorAndKeepsTheValues()
    {
        withImportWindow([&](ImportOrderWindow* window) {
            fill(window);
            {
                // The inner block ends the lives of the query and the connection object before
                // removeDatabase(), which Qt requires to be called with no connection or query of
                // that name still in use.
                QSqlDatabase other =
                    QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("other"));
                other.setDatabaseName(DataFolder::filePath(QStringLiteral("check.mdb")));
                QVERIFY(other.open());
                QSqlQuery writing(other);
                // BEGIN IMMEDIATE takes SQLite's write lock at once without changing anything, so
                // the save meets a locked database; the COMMIT after it just gives the lock back.
                QVERIFY(writing.exec(QStringLiteral("BEGIN IMMEDIATE")));
                press(window, "cmdSaveImport");
                QVERIFY(writing.exec(QStringLiteral("COMMIT")));
            }
            QSqlDatabase::removeDatabase(QStringLiteral("other"));
            QCOMPARE(m_port->shown().size(), 1);
            QVERIFY2(m_port->texts().first().startsWith(QStringLiteral("Error: ")),
                     qPrintable(m_port->texts().first()));
            // Counted after the lock is gone, so a write that had merely been delayed would be
            // noticed.
            QCOMPARE(storedRecords().size(), 1); // only the dated first record of the empty table
            QCOMPARE(window->box(ImportedOrder::clientLine1)->text(), QStringLiteral("Jane Q. Sample"));
            QCOMPARE(window->box(ImportedOrder::total)->text(), QStringLiteral("$125.50"));
            QCOMPARE(m_window->recordArea()->statusText(),
                     QStringLiteral("Currently viewing client record # 1"));

            // Drops the error text, so the next comparison sees only the message of the second
            // attempt.
            m_port->clear();
            // The boxes are not filled again: this save has to work from the values that survived
            // the failure.
            press(window, "cmdSaveImport");
            QCOMPARE(m_port->texts(), QStringList{QStringLiteral("Record saved to database of clients.")});
        });
        // The first record plus one import; the failed attempt must not have added a record of its
        // own.
        QCOMPARE(storedRecords().size(), 2);
        QCOMPARE(storedRecords().at(1)[ClientRecord::address1], QStringLiteral("Jane Q. Sample"));
    }

    // Under a German locale the window reads the total by the amount rule: "12.345,67" is saved as
    // 12345.67 with its words; "1.234" reads two ways, so Save Import names both, stores nothing and
    // keeps the values for the total to be corrected.
    void totalInTheUsersLocale()
    {
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        QVERIFY(AmountLimit::store(DataFolder::filePath(AmountLimit::fileName()), 2500000).ok());
        withImportWindow([&](ImportOrderWindow* window) {
            fill(window);
            window->box(ImportedOrder::total)->setText(QStringLiteral("1.234"));
            press(window, "cmdSaveImport");
            QCOMPARE(m_port->shown().size(), 1);
            QVERIFY2(
                m_port->texts().first().contains(QStringLiteral(
                    "\"1.234\" can be read two ways: $1,234.00, with \".\" between the thousands, or $1.23")),
                qPrintable(m_port->texts().first()));
            QCOMPARE(storedRecords().size(), 1); // only the dated first record of the empty table
            QCOMPARE(window->box(ImportedOrder::total)->text(), QStringLiteral("1.234"));

            m_port->clear();
            window->box(ImportedOrder::total)->setText(QStringLiteral("12.345,67"));
            press(window, "cmdSaveImport");
            QCOMPARE(m_port->texts(), QStringList{QStringLiteral("Record saved to database of clients.")});
        });
        const QList<ClientRecord> records = storedRecords();
        QCOMPARE(records.size(), 2);
        QCOMPARE(records.at(1)[ClientRecord::amount], QStringLiteral("12345.67"));
        QCOMPARE(records.at(1)[ClientRecord::longhand], Longhand::words(1234567));
    }

    void twoSavesMakeTwoRecords()
    {
        withImportWindow([&](ImportOrderWindow* window) {
            window->setFolder(m_orders);
            clickPath(window->findChild<QListView*>(QStringLiteral("File1")),
                      m_orders + QStringLiteral("/order.txt"));
            press(window, "cmdimportemail");
            // The two padded values are expected to fare differently: the client line is stored as
            // "Apt 4", the bank line keeps its spaces.
            window->box(ImportedOrder::bankLine2)->setText(QStringLiteral("  Head Office  "));
            window->box(ImportedOrder::clientLine4)->setText(QStringLiteral("  Apt 4  "));
            press(window, "cmdSaveImport");
            // The second press comes with no new import in between and must add a record, not
            // overwrite the one just saved.
            press(window, "cmdSaveImport");
        });
        const QList<ClientRecord> records = storedRecords();
        QCOMPARE(records.size(), 3);
        // Compares the whole records, so the checks of single fields below need to look at only
        // one of them.
        QCOMPARE(records.at(1), records.at(2));
        QCOMPARE(records.at(1)[ClientRecord::address1], QStringLiteral("Jane Q. Sample"));
        QCOMPARE(records.at(1)[ClientRecord::address4], QStringLiteral("Apt 4"));
        QCOMPARE(records.at(1)[ClientRecord::bank2], QStringLiteral("  Head Office  "));
    }

    void outlookImportRefusesAStoredClient()
    {
        QVERIFY(QFile::copy(QStringLiteral(CHECKWRIGHT_TEST_DATA "/import/outlook_lf.txt"),
                            m_orders + QStringLiteral("/outlook.txt")));
        // Shared by both openings, so that the second attempt repeats the first exactly. The
        // optimport_0 choice has to be made before the import button is pressed; the tests with
        // order.txt never click it.
        const auto importOutlook = [&](ImportOrderWindow* window) {
            window->setFolder(m_orders);
            clickPath(window->findChild<QListView*>(QStringLiteral("File1")),
                      m_orders + QStringLiteral("/outlook.txt"));
            QTest::mouseClick(window->findChild<QWidget*>(QStringLiteral("optimport_0")), Qt::LeftButton);
            press(window, "cmdimportemail");
        };
        // Ends with the window closed, which is the state the refusal below is tested from.
        withImportWindow([&](ImportOrderWindow* window) {
            importOutlook(window);
            QCOMPARE(window->box(ImportedOrder::clientLine1)->text(), QStringLiteral("John Roe"));
            press(window, "cmdSaveImport");
        });
        // Once the window has closed the client is stored; the same order is refused.
        withImportWindow([&](ImportOrderWindow* window) {
            // The refused order must leave the boxes empty, so nothing of it is there to be saved.
            importOutlook(window);
            QVERIFY(window->box(ImportedOrder::clientLine1)->text().isEmpty());
        });
        // The port lives through both windows, so its list holds the saved message of the first
        // and the refusal of the second, in that order.
        QCOMPARE(m_port->texts(), (QStringList{"Record saved to database of clients.",
                                               "This Client has been found to already be an entry."}));
        // The first record and one client: the refused order added nothing.
        QCOMPARE(storedRecords().size(), 2);
    }
};

// Creates the QApplication that the widgets need. The .moc include follows because the Q_OBJECT
// class is declared in this source file, not in a header.
QTEST_MAIN(TestImportButton)
#include "test_importbutton.moc"
