/*
 * Drives the main window, the find box, the print window and the register window over a generated
 * client database, then checks what reached the print system and the register. A template database
 * is written once and copied into a new data folder for each test, so edits and register entries
 * stay within their test. init() puts the folder and the message port in place, and the test then
 * opens the main window itself. Modal windows are worked by a ModalAnswer callback, set up before
 * the menu item that opens them is triggered. Tests that print skip themselves when no queue could
 * be made.
 */
#include "amount/longhand.h"
#include "app/assembly.h"
#include "app/mainwindow.h"
#include "common/datafolder.h"
#include "page/micrfont.h"
#include "print/printcheckswindow.h"
#include "recordset/clientfindbox.h"
#include "recordset/recordarea.h"
#include "recordset/recordnavigator.h"
#include "register/printregister.h"
#include "register/printregisterwindow.h"
#include "store/clientstore.h"
#include "support/manyclients.h"
#include "support/modalanswer.h"
#include "support/pdfreadback.h"
#include "support/scriptedmessageport.h"
#include "support/testprinter.h"
#include "support/toolbarmenu.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPrinterInfo>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>
#include <QTemporaryDir>
#include <QToolBar>
#include <QToolButton>
#include <QtTest>

namespace {
// Has to stay above kSought, because findLandsOnTheClient steps on to record kSought + 1.
constexpr int kClients = 10000;
// The client the finds look for, among the 10,000.
constexpr int kSought = 4821;

// Starts from the generated record and replaces only what the tests search for or compare. The
// check number 58213 lies outside the 100000 + n pattern that the tests rely on for the other
// records, so a find by it cannot meet one of theirs. The same values are spelled out in the find
// rows and in the reprint question, and have to be changed together with them.
ClientRecord sought()
{
    ClientRecord record = ManyClients::client(kSought);
    record[ClientRecord::address1] = QStringLiteral("Jane Quimby");
    record[ClientRecord::address2] = QStringLiteral("77 Larkspur Lane");
    record[ClientRecord::checknumber] = QStringLiteral("58213");
    record[ClientRecord::transit] = QStringLiteral("091000019");
    record[ClientRecord::account] = QStringLiteral("4455667788");
    record[ClientRecord::amount] = QStringLiteral("349.99");
    return record;
}
} // namespace

// A merchant's day at scale, through the windows, on a real check.mdb of 10,000 clients: a client found
// by what the user remembers, many checks printed at once through the print system and read back page
// by page, a cancelled batch that sends nothing, and the question before a check is printed again.
class TestBatchPrint : public QObject
{
    Q_OBJECT

    QTemporaryDir m_template;
    TestPrinter m_printer; // the default printer, a cups-pdf queue of this test's own
    // The data folder of the running test, holding its copies of check.mdb and coordinates.dat.
    std::unique_ptr<QTemporaryDir> m_dir;
    // Records the messages the windows show and gives the answers queued beforehand, so no real
    // message box stops a test.
    std::unique_ptr<ScriptedMessagePort> m_port;
    // Declared after the folder and the port: members are destroyed in reverse order, so the
    // window goes first even without cleanup().
    std::unique_ptr<MainWindow> m_window;

    QString caption() const { return m_window->recordArea()->navigator()->caption(); }
    // Looked up by object name as well as type; the result is null when the window has no such
    // child.
    ClientFindBox* findBox() const { return m_window->findChild<ClientFindBox*>(QStringLiteral("FindBox")); }

    // Called by the tests and not by init(), so that a test can skip, or write to the database,
    // before a window exists.
    void openWindow()
    {
        m_window = Assembly::makeMainWindow();
        m_window->show();
        m_window->activateWindow();
        // Focus and key events depend on an active window, so nothing is typed before the window
        // system reports it active.
        QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
        QCOMPARE(caption(), QStringLiteral("Currently viewing client record # 1"));
    }

    QAction* menuItem(const QString& text) const
    {
        return toolbarMenuItem(*m_window, text);
    }

    // Opens a store of its own on the file, so it sees what was really written and not what a
    // window holds in memory. Entries come newest first. A store that does not open gives an empty
    // list.
    QList<PrintRegister::Entry> registerEntries() const
    {
        auto store = ClientStore::open(DataFolder::filePath(QStringLiteral("check.mdb")));
        if (!store)
            return {};
        return PrintRegister(*store.value()).entries().value();
    }

private slots:
    void initTestCase()
    {
        MicrFont::registerFont();
        // Print Check asks for no printer, so reprintQuestionBothAnswers needs the test's queue to
        // be the default one. Without a queue the tests that do not print still run.
        if (m_printer.made())
            QVERIFY(m_printer.makeDefault());
        // The last argument puts sought() in the place of the generated record kSought.
        QVERIFY(ManyClients::write(m_template.filePath(QStringLiteral("check.mdb")), kClients,
                                   {{kSought, sought()}}));
    }

    void init()
    {
        // The expected texts use US forms such as "$349.99" and M/d/yyyy, so the locale must not
        // depend on the machine.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        m_dir = std::make_unique<QTemporaryDir>();
        // Comes before the copies, because DataFolder::filePath() below has to point into the new
        // folder.
        QVERIFY(DataFolder::use(m_dir->path()).ok());
        QVERIFY(QFile::copy(QStringLiteral(CHECKWRIGHT_SAMPLES "/coordinates.dat"),
                            DataFolder::filePath(QStringLiteral("coordinates.dat"))));
        QVERIFY(QFile::copy(m_template.filePath(QStringLiteral("check.mdb")),
                            DataFolder::filePath(QStringLiteral("check.mdb"))));
        // Set up before a test opens its window, so that messages from the very start are
        // recorded.
        m_port = std::make_unique<ScriptedMessagePort>();
    }

    void cleanup()
    {
        // The window goes first, while the port and the database it works with still exist; the
        // folder goes last, since the files lie in it.
        m_window.reset();
        m_port.reset();
        m_dir.reset();
    }

    // Ctrl+F, or the menu item that never takes the focus, opens the find box; each kind of text lists
    // the sought client first, and Enter makes it current: the navigator says its number, the boxes
    // show it.
    void findLandsOnTheClient_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("byKey");
        // Lower case and the last name alone: the match has to ignore case and need not start at
        // the beginning of the name.
        QTest::newRow("name, Ctrl+F") << "quimby" << true;
        // Ends in the middle of the last name, so a name typed in part has to be enough.
        QTest::newRow("first and last name, menu") << "Jane Quim" << false;
        QTest::newRow("address line") << "Larkspur" << true;
        QTest::newRow("check number") << "58213" << false;
        QTest::newRow("transit number") << "091000019" << true;
        QTest::newRow("account number") << "4455667788" << true;
    }
    void findLandsOnTheClient()
    {
        QFETCH(QString, typed);
        QFETCH(bool, byKey);
        openWindow();
        ClientFindBox* box = findBox();
        QVERIFY(box);
        QVERIFY(!box->isVisible());
        QLineEdit* amount = m_window->recordArea()->amountBox();
        // The find starts from inside a text box, which handles keys itself; Ctrl+F has to open
        // the find box even from there.
        amount->setFocus();
        if (byKey) {
            QTest::keyClick(amount, Qt::Key_F, Qt::ControlModifier);
        } else {
            QAction* find = menuItem(QStringLiteral("Find Client..."));
            QVERIFY(find);
            find->trigger();
        }
        QVERIFY(box->isVisible());
        // The focus may move only after further events are handled, so this polls instead of
        // comparing once.
        QTRY_COMPARE(QApplication::focusWidget(), box->textBox());
        QTest::keyClicks(box->textBox(), typed);
        QVERIFY(box->list()->count() >= 1);
        // However many of the 10,000 clients match, at most 50 rows may be listed.
        QVERIFY(box->list()->count() <= 50);
        QVERIFY2(box->list()->item(0)->text().contains(QStringLiteral("Jane Quimby")),
                 qPrintable(box->list()->item(0)->text()));
        // The row ends with the record number, the same number the navigator has to show after
        // Enter.
        QVERIFY(box->list()->item(0)->text().endsWith(QStringLiteral("# %1").arg(kSought)));
        QTest::keyClick(box->textBox(), Qt::Key_Return);
        QVERIFY(!box->isVisible());
        QCOMPARE(caption(), QStringLiteral("Currently viewing client record # %1").arg(kSought));
        QCOMPARE(m_window->recordArea()->box(ClientRecord::address1)->text(), QStringLiteral("Jane Quimby"));
        // The record holds "349.99"; the dollar sign is added for display.
        QCOMPARE(m_window->recordArea()->amountBox()->text(), QStringLiteral("$349.99"));
        QVERIFY2(m_port->shown().isEmpty(), qPrintable(m_port->texts().join(u'\n')));
        // The navigator moves on from there.
        m_window->recordArea()->navigator()->nextButton()->click();
        QCOMPARE(caption(), QStringLiteral("Currently viewing client record # %1").arg(kSought + 1));
    }

    // Opened again, the find box finds again: a client changed meanwhile is listed as it is now.
    void findBoxListsChangesOnOpen()
    {
        openWindow();
        m_window->action(ToolbarAction::FindClient)->trigger();
        QTest::keyClicks(findBox()->textBox(), QStringLiteral("quimby"));
        QVERIFY(findBox()->list()->item(0)->text().contains(QStringLiteral("$349.99")));
        QTest::keyClick(findBox()->textBox(), Qt::Key_Escape);
        QVERIFY(!findBox()->isVisible());
        {
            // The change goes through a second store, behind the open window's back. The block
            // closes that store before the find box is opened again.
            auto store = ClientStore::open(DataFolder::filePath(QStringLiteral("check.mdb")));
            QVERIFY(store.value()->update(kSought, {{ClientRecord::amount, QStringLiteral("512.00")}}).ok());
        }
        // Nothing is typed this time: the earlier "quimby" has to be searched for anew, or the row
        // would still show $349.99.
        m_window->action(ToolbarAction::FindClient)->trigger();
        QVERIFY(findBox()->isVisible());
        QVERIFY2(findBox()->list()->item(0)->text().contains(QStringLiteral("$512.00")),
                 qPrintable(findBox()->list()->item(0)->text()));
    }

    // A click on a listed client makes it current; what was typed into the client shown before is kept.
    void clickOnAFoundClient()
    {
        openWindow();
        // Set in the box but not saved. Leaving record 1 by the click below has to write it.
        m_window->recordArea()->box(ClientRecord::memo1)->setText(QStringLiteral("kept"));
        m_window->action(ToolbarAction::FindClient)->trigger();
        // The check number of record 777, 100000 + 777, which no other client shares, hence the
        // single row.
        QTest::keyClicks(findBox()->textBox(), QStringLiteral("100777"));
        QCOMPARE(findBox()->list()->count(), 1);
        QListWidget* list = findBox()->list();
        // A list widget receives its mouse events on the viewport, and visualItemRect() is in
        // viewport coordinates, so the click must go there and not to the list itself.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(0)).center());
        QCOMPARE(caption(), QStringLiteral("Currently viewing client record # 777"));
        // Read through a separate store, which shows that the memo reached the file and not only
        // the window.
        auto store = ClientStore::open(DataFolder::filePath(QStringLiteral("check.mdb")));
        QCOMPARE(store.value()->read(1).value()[ClientRecord::memo1], QStringLiteral("kept"));
    }

    // A range printed as one job on the test's own queue: one page per accepted check, in record order, each
    // page's figures and words those of its record; the refused record is listed with its reason and left
    // out; the register records exactly the checks sent.
    void rangePrintedAndReadBack()
    {
        if (!m_printer.made())
            QSKIP(TestPrinter::kNoQueue);
        openWindow();
        // The files and the last job number are noted before printing, so that output of earlier
        // tests or runs is not counted below.
        const QStringList before = PdfReadback::cupsPdfFiles();
        const int jobs = PdfReadback::lastCupsJobId();
        int checks = -1;
        QString summary;
        QStringList refused;
        // Runs while the print window is open. What it learns is copied into the locals above,
        // because the window is closed by the time trigger() returns and the comparisons follow.
        ModalAnswer<PrintChecksWindow> answer([&](PrintChecksWindow* window) {
            window->choose(PrintChecksWindow::Choice::Range);
            window->setRange(96, 100); // record 97 holds an amount the check refuses
            checks = window->composed().readyCount;
            summary = window->summaryLabel()->text();
            for (int i = 0; i < window->refusedList()->count(); ++i)
                refused.append(window->refusedList()->item(i)->text());
            window->printerBox()->setCurrentText(m_printer.name());
            window->printButton()->click();
            // The bar ends at the 4 checks printed, not at the 5 records of the range.
            QCOMPARE(window->progressBar()->value(), 4);
            // Another choice starts with an empty bar.
            window->setRange(96, 98);
            QCOMPARE(window->progressBar()->value(), 0);
            window->close();
        });
        menuItem(QStringLiteral("Print Checks..."))->trigger();
        QVERIFY(answer.seen());
        QCOMPARE(checks, 4);
        // Record n is for 10 + n % 900 dollars and 25 cents, so 96, 98, 99 and 100 give 106, 108,
        // 109 and 110 dollars. That is 433 dollars plus four times 25 cents, 43400 cents. The
        // remainder 0 is padded to two digits, which makes the expected total "$434.00".
        const qint64 totalCents = (106 + 108 + 109 + 110) * 100 + 4 * 25;
        QCOMPARE(summary, QStringLiteral("4 checks, total $%1.%2; 1 not printed (listed below).")
                              .arg(totalCents / 100)
                              .arg(totalCents % 100, 2, 10, QLatin1Char('0')));
        QCOMPARE(refused.size(), 1);
        QVERIFY2(refused.first().startsWith(QStringLiteral("# 97 ")), qPrintable(refused.first()));
        QVERIFY2(refused.first().contains(QStringLiteral("atleast $1.00")), qPrintable(refused.first()));
        QCOMPARE(
            m_port->texts(),
            QStringList{QStringLiteral("Printed 4 checks on the printer \"%1\".").arg(m_printer.name())});
        // One job, and it is the one the register names for the four checks.
        const QList<PdfReadback::CupsJob> ours = PdfReadback::ourJobsAfter(jobs);
        QCOMPARE(ours.size(), 1);
        for (const PrintRegister::Entry& entry : registerEntries())
            QCOMPARE(entry.jobId, ours.first().id);

        // The queue writes its file in its own time after the job is handed over, so the file has
        // to be waited for.
        const QStringList files = PdfReadback::awaitNewCupsFiles(before, 1);
        QCOMPARE(files.size(), 1);
        QCOMPARE(PdfReadback::pageCount(files.first()), 4);
        // Page k carries the k-th accepted record: with 97 refused, record 98 moves up to page 2
        // and leaves no blank page.
        const QList<int> printed = {96, 98, 99, 100};
        for (int page = 1; page <= 4; ++page) {
            const int n = printed.at(page - 1);
            const QString text = PdfReadback::text(files.first(), page).simplified();
            // For record 96 this is (10 + 96) * 100 + 25 = 10625, so the page must show "$106.25"
            // and the words for that amount. Both sides are simplified, since the words may be
            // spaced or broken differently on the page.
            const qint64 cents = (10 + n % 900) * 100 + 25;
            QVERIFY2(text.contains(QStringLiteral("$%1.25").arg(10 + n % 900)), qPrintable(text));
            QVERIFY2(text.contains(Longhand::words(cents).simplified()), qPrintable(text));
            QVERIFY2(text.contains(QString::number(100000 + n)), qPrintable(text));
            QVERIFY2(text.contains(ManyClients::client(n)[ClientRecord::address1]), qPrintable(text));
        }
        // cleanup() removes only the data folder, so the printed file is deleted here.
        QFile::remove(files.first());

        const QList<PrintRegister::Entry> entries = registerEntries();
        QCOMPARE(entries.size(), 4);
        QStringList numbers;
        for (const PrintRegister::Entry& entry : entries) {
            // The entries come newest first; prepending brings them back into printing order. For
            // the same reason entries.last() below is record 96.
            numbers.prepend(entry.checknumber);
            QCOMPARE(entry.destination, m_printer.name());
        }
        QCOMPARE(numbers, (QStringList{"100096", "100098", "100099", "100100"}));
        QCOMPARE(entries.last().amount, QStringLiteral("106.25"));
        QCOMPARE(entries.last().client, ManyClients::client(96)[ClientRecord::address1]);
    }

    // Three checks a sheet chosen with the keys, the first sheet from slot 2: one job on the test's own queue
    // of three pages, the checks in slots 2, 3 / 1, 2, 3 / 1, 2, each one check height (3.50 in) below the
    // one above it; the register takes each check.
    void threeASheetFromSlotTwo()
    {
        if (!m_printer.made())
            QSKIP(TestPrinter::kNoQueue);
        openWindow();
        const QStringList before = PdfReadback::cupsPdfFiles();
        QString summary;
        ModalAnswer<PrintChecksWindow> answer([&](PrintChecksWindow* window) {
            window->choose(PrintChecksWindow::Choice::Range);
            window->setRange(101, 107);
            QSpinBox* perSheet = window->perSheetBox();
            QSpinBox* startAt = window->startAtBox();
            // With one check a sheet there is no slot to choose, so the starting slot is locked
            // until the count goes up.
            QVERIFY(!startAt->isEnabled());
            perSheet->setFocus();
            QTest::keyClick(perSheet, Qt::Key_Up);
            QTest::keyClick(perSheet, Qt::Key_Up);
            QTest::keyClick(perSheet, Qt::Key_Up); // a sheet holds three at most
            QCOMPARE(perSheet->value(), 3);
            QVERIFY(startAt->isEnabled());
            startAt->setFocus();
            QTest::keyClick(startAt, Qt::Key_Up);
            QCOMPARE(startAt->value(), 2);
            summary = window->summaryLabel()->text();
            window->printerBox()->setCurrentText(m_printer.name());
            window->printButton()->click();
            // Back to one a sheet: the first sheet begins in slot 1 again.
            perSheet->setFocus();
            QTest::keyClick(perSheet, Qt::Key_Down);
            QTest::keyClick(perSheet, Qt::Key_Down);
            QCOMPARE(startAt->value(), 1);
            QVERIFY(!startAt->isEnabled());
            window->close();
        });
        menuItem(QStringLiteral("Print Checks..."))->trigger();
        QVERIFY(answer.seen());
        // Starting in slot 2, the first sheet takes 2 checks, the second 3 and the third 2: 7
        // checks on 3 sheets.
        QVERIFY2(summary.startsWith(QStringLiteral("7 checks on 3 sheets, total $")), qPrintable(summary));
        QCOMPARE(
            m_port->texts(),
            QStringList{QStringLiteral("Printed 7 checks on the printer \"%1\".").arg(m_printer.name())});
        QCOMPARE(registerEntries().size(), 7);

        const QStringList files = PdfReadback::awaitNewCupsFiles(before, 1);
        QCOMPARE(files.size(), 1);
        const PdfReadback::Document pdf = PdfReadback::read(files.first());
        QFile::remove(files.first());
        QCOMPARE(pdf.pages, 3);
        // Finds a check by its printed number, matching the whole word. When the number is not in
        // the PDF the result is empty, so the test fails at QVERIFY instead of reading a missing
        // position.
        const auto checkNumber = [&pdf](int n) -> std::optional<PdfReadback::Word> {
            for (const PdfReadback::Word& word : pdf.words)
                if (word.text == QString::number(100000 + n))
                    return word;
            return std::nullopt;
        };
        // Record 103 is the first check of the second sheet: slot 1, the check format's own place.
        const std::optional<PdfReadback::Word> top = checkNumber(103);
        QVERIFY(top);
        // Both lists are indexed by i for record 101 + i: record 103 is i = 2, on page 2 in slot
        // 1, which is the reference position itself.
        const QList<int> pages = {1, 1, 2, 2, 2, 3, 3};
        const QList<int> slotOf = {2, 3, 1, 2, 3, 1, 2};
        for (int i = 0; i < 7; ++i) {
            const std::optional<PdfReadback::Word> word = checkNumber(101 + i);
            QVERIFY(word);
            QCOMPARE(word->page, pages[i]);
            // PDF positions are in points, 72 to the inch, so one check height is 3.5 * 72 = 252
            // pt: slot 2 lies 252 pt and slot 3 504 pt below the reference. The 0.72 pt allowed
            // either way is 0.01 in.
            const double y = top->yMin + (slotOf[i] - 1) * 3.5 * 72;
            QVERIFY2(std::abs(word->xMin - top->xMin) <= 0.72 && std::abs(word->yMin - y) <= 0.72,
                     qPrintable(QStringLiteral("check %1 at %2, %3 pt; expected %4, %5 pt")
                                    .arg(101 + i)
                                    .arg(word->xMin)
                                    .arg(word->yMin)
                                    .arg(top->xMin)
                                    .arg(y)));
        }
    }

    // Cancel while the pages are being painted: no job reaches the print system and the register gains
    // nothing; "Not yet printed" still counts every check afterwards.
    void cancelMidwaySendsNothing()
    {
        if (!m_printer.made())
            QSKIP(TestPrinter::kNoQueue);
        openWindow();
        const int jobs = PdfReadback::lastCupsJobId();
        int countBefore = -1;
        int countAfter = -1;
        ModalAnswer<PrintChecksWindow> answer([&](PrintChecksWindow* window) {
            window->choose(PrintChecksWindow::Choice::Range);
            window->setRange(1, 60);
            countBefore = window->composed().readyCount;
            window->printerBox()->setCurrentText(m_printer.name());
            // Cancels from inside the run, after 5 of the 60 checks, when some pages are painted
            // and others are still to come. The window is also the context object, so the
            // connection ends with it.
            connect(window, &PrintChecksWindow::pagePrinted, window, [window](int done, int) {
                if (done == 5) {
                    QVERIFY(window->cancelButton()->isEnabled());
                    window->cancelButton()->click();
                }
            });
            // Returns only when the run is over; the cancel click above happens within this call.
            window->printButton()->click();
            QVERIFY(!window->isPrinting());
            countAfter = window->composed().readyCount;
            window->close();
        });
        menuItem(QStringLiteral("Print Checks..."))->trigger();
        QVERIFY(answer.seen());
        QCOMPARE(countBefore, 60);
        QCOMPARE(countAfter, 60);
        QCOMPARE(m_port->texts(),
                 QStringList{QStringLiteral("The printing was cancelled; nothing was sent.")});
        // A job that must not appear cannot be waited for, so a late one is given half a second to
        // show up before the count.
        QTest::qWait(500);
        QCOMPARE(PdfReadback::ourJobsAfter(jobs).size(), 0);
        QVERIFY(registerEntries().isEmpty());
    }

    // Print Check of a check the register lists: the question names the earlier printing, No is the
    // default and prints nothing; Yes prints it again, and the register then holds both.
    void reprintQuestionBothAnswers()
    {
        if (!m_printer.made())
            QSKIP(TestPrinter::kNoQueue);
        openWindow();
        // Goes straight to the record by its key, without the find box that other tests cover.
        m_window->recordArea()->recordset().moveToKey(kSought);
        QCOMPARE(caption(), QStringLiteral("Currently viewing client record # %1").arg(kSought));
        QAction* print = menuItem(QStringLiteral("Print Check"));
        const QStringList before = PdfReadback::cupsPdfFiles();
        const int jobs = PdfReadback::lastCupsJobId();
        // The register is still empty, so the first printing must raise no question and show no
        // message.
        print->trigger();
        QVERIFY2(m_port->shown().isEmpty(), qPrintable(m_port->texts().join(u'\n')));
        QCOMPARE(PdfReadback::ourJobsAfter(jobs).size(), 1);
        QCOMPARE(registerEntries().size(), 1);

        // The date has no leading zeros, for example 3/4/2026, and is today's because the first
        // printing has just been made. The amount appears with its dollar sign.
        const QString question =
            QStringLiteral("Check 58213 of Jane Quimby for $349.99 was printed on %1 to %2. Print it again?")
                .arg(QLocale().toString(QDate::currentDate(), QStringLiteral("M/d/yyyy")), m_printer.name());
        // Queued before the trigger, because the question is asked and answered while trigger()
        // runs.
        m_port->queueAnswer(MessagePort::Answer::No);
        print->trigger();
        QCOMPARE(m_port->texts(), QStringList{question});
        QCOMPARE(m_port->shown().first().buttons, MessagePort::Buttons::YesNo);
        QCOMPARE(m_port->shown().first().defaultAnswer, MessagePort::Answer::No);
        // Gives a job sent in spite of the answer No time to appear before the counts are
        // compared.
        QTest::qWait(300);
        QCOMPARE(PdfReadback::ourJobsAfter(jobs).size(), 1);
        QCOMPARE(registerEntries().size(), 1);

        // Drops the first question from the record, so that the comparison after Yes sees just the
        // one asked again.
        m_port->clear();
        m_port->queueAnswer(MessagePort::Answer::Yes);
        print->trigger();
        QCOMPARE(m_port->texts(), QStringList{question});
        QCOMPARE(PdfReadback::ourJobsAfter(jobs).size(), 2);
        QCOMPARE(registerEntries().size(), 2);
        // The first printing and the one after Yes each leave a file; the No in between leaves
        // none.
        for (const QString& file : PdfReadback::awaitNewCupsFiles(before, 2))
            QFile::remove(file);
    }

    // The register window lists the checks newest first and filters them; closing it leaves the main
    // window on the client it showed, the focus in the box it was in.
    void registerWindowLists()
    {
        {
            auto store = ClientStore::open(DataFolder::filePath(QStringLiteral("check.mdb")));
            PrintRegister::Entry first;
            first.printedAt = QDateTime(QDate(2026, 12, 14), QTime(10, 0));
            first.client = QStringLiteral("Jane Quimby");
            first.checknumber = QStringLiteral("58213");
            first.amount = QStringLiteral("349.99");
            first.destination = QStringLiteral("CheckPDF");
            // Copies the amount and the printer of the first entry; only the date, the client and
            // the check number differ. The two dates lie on either side of 15 December, the day
            // the filter uses below.
            PrintRegister::Entry second = first;
            second.printedAt = QDateTime(QDate(2026, 12, 16), QTime(10, 0));
            second.client = QStringLiteral("Ada Baker");
            second.checknumber = QStringLiteral("100001");
            QVERIFY(PrintRegister(*store.value()).record({first, second}).ok());
        }
        openWindow();
        m_window->recordArea()->recordset().moveToKey(kSought);
        QLineEdit* memo = m_window->recordArea()->box(ClientRecord::memo2);
        memo->setFocus();
        ModalAnswer<PrintRegisterWindow> answer([&](PrintRegisterWindow* window) {
            QCOMPARE(window->table()->model()->rowCount(), 2);
            // The later check, Ada Baker's, has to be in row 0. The tests address columns by
            // position: 2 is the client, 3 the check number and 4 the amount.
            QCOMPARE(window->table()->model()->index(0, 2).data().toString(), QStringLiteral("Ada Baker"));
            QCOMPARE(window->table()->model()->index(1, 4).data().toString(), QStringLiteral("$349.99"));
            QTest::keyClicks(window->clientBox(), QStringLiteral("quim"));
            QCOMPARE(window->table()->model()->rowCount(), 1);
            // Emptied before the date is set, so that the date filter is tried alone; "quim" would
            // not let Ada Baker's check through.
            window->clientBox()->clear();
            window->fromDate()->setDate(QDate(2026, 12, 15));
            window->fromBox()->setChecked(true);
            QCOMPARE(window->table()->model()->rowCount(), 1);
            QCOMPARE(window->table()->model()->index(0, 3).data().toString(), QStringLiteral("100001"));
            // An unticked date must stop counting. Otherwise the check of 14 December, looked for
            // next by its number, would stay hidden behind the 15th.
            window->fromBox()->setChecked(false);
            QTest::keyClicks(window->checkNumberBox(), QStringLiteral("58213"));
            QCOMPARE(window->table()->model()->rowCount(), 1);
            QCOMPARE(window->statusLabel()->text(), QStringLiteral("1 check."));
            window->close();
        });
        menuItem(QStringLiteral("Print Register..."))->trigger();
        QVERIFY(answer.seen());
        QCOMPARE(caption(), QStringLiteral("Currently viewing client record # %1").arg(kSought));
        QCOMPARE(m_window->focusWidget(), memo);
        // Typed without setting the focus again, then saved by moving to the next client. The text
        // has to end up in record kSought, and record 1, which the window showed at first, has to
        // stay empty.
        QTest::keyClicks(memo, QStringLiteral("typed after"));
        m_window->recordArea()->navigator()->nextButton()->click();
        auto store = ClientStore::open(DataFolder::filePath(QStringLiteral("check.mdb")));
        QCOMPARE(store.value()->read(kSought).value()[ClientRecord::memo2], QStringLiteral("typed after"));
        QCOMPARE(store.value()->read(1).value()[ClientRecord::memo2], QString());
    }
};

// QTEST_MAIN supplies the application object the windows need. The moc file is included below
// because the Q_OBJECT class is defined in this .cpp file and not in a header.
QTEST_MAIN(TestBatchPrint)
#include "test_batchprint.moc"
