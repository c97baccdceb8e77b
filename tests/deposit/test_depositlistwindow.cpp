/*
 * Drives the real main window inside the test process and opens the deposit window through its
 * menu, with scripted answers in place of message boxes and file dialogs. Each test records or
 * prints checks in a new data folder, works in the deposit window through withWindow(), and then
 * compares the messages, the PDF and the register. The register is read through a new connection,
 * so the states are those on disk and not those the window shows. The data folder and the message
 * port must be set up before the main window is made, and the window must go first at the end.
 */
#include "app/assembly.h"
#include "app/mainwindow.h"
#include "common/clock.h"
#include "common/datafolder.h"
#include "deposit/depositlistwindow.h"
#include "print/savefilechooser.h"
#include "register/printregister.h"
#include "store/clientstore.h"
#include "support/modalanswer.h"
#include "support/pdfreadback.h"
#include "support/recordboxes.h"
#include "support/scriptedmessageport.h"
#include "support/toolbarmenu.h"
#include "support/testfiles.h"

#include <QAction>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QStyleOptionViewItem>
#include <QTableView>
#include <QTemporaryDir>
#include <QToolBar>
#include <QToolButton>
#include <QtTest>

// The Deposit List window, opened from the main window's Print Options menu and used with clicks as a
// user uses it, on a real check.mdb: the ticks, the count and total, Save as PDF marking the ticked
// checks, and a cancelled list marking nothing.
class TestDepositListWindow : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    // Records the messages shown and answers questions from a queue, so no box waits for a user.
    // The tests read texts() or shown() afterwards.
    std::unique_ptr<ScriptedMessagePort> m_port;
    std::unique_ptr<MainWindow> m_window;

    QString path(const QString& name) const { return QDir(m_dir->path()).filePath(name); }

    QAction* menuItem(const QString& text) const
    {
        return toolbarMenuItem(*m_window, text);
    }

    // Check i is for Client i, number 2000 + i, amount i times 100.00. Three checks therefore
    // total $600.00, and leaving one out changes the total by an amount that tells which one it
    // was.
    void printChecks(int n)
    {
        auto store = ClientStore::open(DataFolder::filePath(QStringLiteral("check.mdb")));
        QVERIFY(store);
        QList<PrintRegister::Entry> entries;
        for (int i = 1; i <= n; ++i) {
            PrintRegister::Entry entry;
            entry.client = QStringLiteral("Client %1").arg(i);
            entry.checknumber = QString::number(2000 + i);
            entry.amount = QStringLiteral("%1.00").arg(100 * i);
            entry.transit = QStringLiteral("021000021");
            entry.account = QString::number(77880000 + i);
            entries.append(entry);
        }
        QVERIFY(PrintRegister(*store.value()).record(entries).ok());
    }

    // Oldest entry first, as printChecks() recorded them, so position 0 is Client 1.
    QStringList states() const
    {
        auto store = ClientStore::open(DataFolder::filePath(QStringLiteral("check.mdb")));
        QStringList listed;
        const Result<QList<PrintRegister::Entry>> entries = PrintRegister(*store.value()).entries({}, true);
        for (const PrintRegister::Entry& entry : entries.value())
            listed.append(entry.stateText());
        return listed;
    }

    // Clicks the tick box of a row where the user would.
    static void clickTick(QTableView* table, int row)
    {
        const QModelIndex index = table->model()->index(row, 0);
        // A row outside the visible part has its rectangle outside the viewport, and a click there
        // would miss it.
        table->scrollTo(index);
        QStyleOptionViewItem option;
        option.initFrom(table->viewport());
        option.rect = table->visualRect(index);
        // The style reserves room for a tick box only when told that the item has one; the text
        // flag makes it lay out the box beside the text as in the table.
        option.features = QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDisplay;
        option.text = index.data().toString();
        const QRect box =
            table->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, table);
        // The rectangle is in viewport coordinates, and the viewport is the widget that receives
        // clicks on items.
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, box.center());
    }

    // Opens the window from its menu item; `use` works in it and closes it.
    void withWindow(const std::function<void(DepositListWindow*)>& use)
    {
        ModalAnswer<DepositListWindow> answer([&](DepositListWindow* window) {
            QVERIFY(QTest::qWaitForWindowExposed(window));
            use(window);
            window->close();
        });
        menuItem(QStringLiteral("Deposit List..."))->trigger();
        // If the window never opened, the checks in `use` never ran; without this line such a test
        // would pass.
        QVERIFY(answer.seen());
    }

private slots:
    void init()
    {
        // Fixes the default locale, so text formatted through it does not depend on the machine's
        // settings.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        m_dir = std::make_unique<QTemporaryDir>();
        // Has to come before the main window is made, or the window would work in another folder
        // than the test.
        QVERIFY(DataFolder::use(m_dir->path()).ok());
        writeTestFile(path(QStringLiteral("payto.txt")), "payto=Sample Merchant Supplies\n");
        // Creates check.mdb; the store is a temporary and is closed again at the end of this
        // statement.
        QVERIFY(ClientStore::open(path(QStringLiteral("check.mdb"))));
        m_port = std::make_unique<ScriptedMessagePort>();
        m_window = Assembly::makeMainWindow();
        m_window->show();
        // The tests click on real widgets, which need a window that is already on screen.
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    }
    void cleanup()
    {
        // The window goes first, while the message port and the folder with its database still
        // exist.
        m_window.reset();
        m_port.reset();
        m_dir.reset();
    }

    // All ticked at first; each click, Select None and Select All change the count and total at once;
    // Save as PDF sends the ticked checks and marks only them, and the window then lists what is left.
    void ticksCountAndSaveAsPdf()
    {
        printChecks(3);
        const QString pdf = path(QStringLiteral("deposit.pdf"));
        QString asked;
        // Stands in for the file dialog as long as it is in scope. It notes the caption and the
        // suggested name, which are compared after the window has closed.
        SaveFileChooser::Override chooser(
            [&](QWidget*, const QString& caption, const QString& suggested, const QString&) {
                asked = caption + u'|' + QFileInfo(suggested).fileName();
                return pdf;
            });
        withWindow([&](DepositListWindow* window) {
            QTableView* table = window->table();
            QAbstractItemModel* checks = table->model();
            QCOMPARE(checks->rowCount(), 3);
            // Row 1 is Client 2 with account 77880002, shown by its last four digits.
            QCOMPARE(checks->index(1, 4).data().toString(), QStringLiteral("****0002"));
            QCOMPARE(window->summaryLabel()->text(), QStringLiteral("3 of 3 checks ticked, total $600.00."));
            // Unticks Client 2: 600.00 - 200.00 = 400.00.
            clickTick(table, 1);
            QCOMPARE(Qt::CheckState(checks->index(1, 0).data(Qt::CheckStateRole).toInt()), Qt::Unchecked);
            QCOMPARE(window->summaryLabel()->text(), QStringLiteral("2 of 3 checks ticked, total $400.00."));
            QTest::mouseClick(window->selectNoneButton(), Qt::LeftButton);
            QCOMPARE(window->summaryLabel()->text(), QStringLiteral("0 of 3 checks ticked, total $0.00."));
            // With nothing ticked neither way of sending may be offered, so an empty list cannot
            // be made.
            QVERIFY(!window->savePdfButton()->isEnabled());
            QVERIFY(!window->printButton()->isEnabled());
            QTest::mouseClick(window->selectAllButton(), Qt::LeftButton);
            QCOMPARE(window->summaryLabel()->text(), QStringLiteral("3 of 3 checks ticked, total $600.00."));
            // Unticks Client 1 and leaves 200.00 + 300.00 = 500.00. The row left out is the first
            // one, so a list that simply took the first two checks would be noticed.
            clickTick(table, 0);
            QCOMPARE(window->summaryLabel()->text(), QStringLiteral("2 of 3 checks ticked, total $500.00."));

            QTest::mouseClick(window->savePdfButton(), Qt::LeftButton);
            QCOMPARE(
                m_port->texts(),
                QStringList({QStringLiteral("Deposit list 1 (2 checks, total $500.00) was saved into %1; "
                                            "its checks are marked deposited.")
                                 .arg(QDir::toNativeSeparators(pdf))}));
            // The open window must reload its rows after sending; the one left is the check that
            // was not ticked.
            QCOMPARE(checks->rowCount(), 1);
            QCOMPARE(checks->index(0, 2).data().toString(), QStringLiteral("Client 1"));
        });
        // The suggested name already carries the number the list gets, here 1 in a new register.
        QCOMPARE(asked, QStringLiteral("Save Deposit List as PDF|deposit-list-1.pdf"));
        QCOMPARE(states(), QStringList({QStringLiteral("printed"), QStringLiteral("deposited 1"),
                                        QStringLiteral("deposited 1")}));
        const QString text = PdfReadback::text(pdf);
        QVERIFY(text.contains(QStringLiteral("Client 2")) && text.contains(QStringLiteral("Client 3")));
        // The check that was not ticked must be missing from the paper too, not just from the
        // total.
        QVERIFY(!text.contains(QStringLiteral("Client 1")));
        QVERIFY(text.contains(QStringLiteral("Total: $500.00")));
    }

    // One check, one deposit: the check saved as PDF four times from the main window is one line of the
    // list, its latest print; deposited, saving it again asks first, naming the deposit list.
    void checkPrintedFourTimesIsListedOnce()
    {
        QVERIFY(QFile::copy(QStringLiteral(CHECKWRIGHT_SAMPLES "/coordinates.dat"),
                            path(QStringLiteral("coordinates.dat"))));
        ClientRecord client;
        client[ClientRecord::address1] = QStringLiteral("Marcus Lee");
        client[ClientRecord::bank1] = QStringLiteral("Coastal Bank");
        client[ClientRecord::checknumber] = QStringLiteral("501");
        client[ClientRecord::payee] = QStringLiteral("Sample Merchant Supplies");
        client[ClientRecord::amount] = QStringLiteral("$25.00");
        client[ClientRecord::transit] = QStringLiteral("021000021");
        client[ClientRecord::account] = QStringLiteral("12345678");
        // Types the client into the main window's boxes, so the prints below use what is on screen
        // and no stored record.
        fillRecordBoxes(m_window.get(), client);
        const QString check = path(QStringLiteral("check.pdf"));
        SaveFileChooser::Override chooser(
            [&](QWidget*, const QString&, const QString&, const QString&) { return check; });
        QAction* saveCheck = menuItem(QStringLiteral("Save Check as PDF..."));
        QVERIFY(saveCheck);
        // An answer is queued in each round, but the first print asks nothing, so four rounds
        // bring three questions.
        for (int print = 1; print <= 4; ++print) {
            m_port->queueAnswer(MessagePort::Answer::Yes); // the reprint question, from the second on
            saveCheck->trigger();
        }
        QCOMPARE(states().size(), 4);
        QVERIFY2(m_port->texts()
                         .filter(QStringLiteral("Check 501 of Marcus Lee for $25.00 was printed on"))
                         .size() == 3,
                 qPrintable(m_port->texts().join(u'\n')));

        const QString deposit = path(QStringLiteral("deposit.pdf"));
        // Made while the first chooser is still in scope; the newest one answers, so the deposit
        // gets its own file name.
        SaveFileChooser::Override depositChooser(
            [&](QWidget*, const QString&, const QString&, const QString&) { return deposit; });
        withWindow([&](DepositListWindow* window) {
            QCOMPARE(window->table()->model()->rowCount(), 1);
            QCOMPARE(window->table()->model()->index(0, 2).data().toString(), QStringLiteral("Marcus Lee"));
            QCOMPARE(window->summaryLabel()->text(), QStringLiteral("1 of 1 checks ticked, total $25.00."));
            QTest::mouseClick(window->savePdfButton(), Qt::LeftButton);
        });
        // The register began empty, so the four prints are entries 1 to 4 and the last replaces
        // the others.
        QCOMPARE(states(),
                 QStringList({"superseded by 4", "superseded by 4", "superseded by 4", "deposited 1"}));

        // Drops the earlier messages, so shown() below holds only what the next save brings up.
        m_port->clear();
        m_port->queueAnswer(MessagePort::Answer::No);
        // The file from the earlier prints would hide the result; once it is removed, its absence
        // at the end proves that nothing was written.
        QFile::remove(check);
        SaveFileChooser::Override againChooser(
            [&](QWidget*, const QString&, const QString&, const QString&) { return check; });
        saveCheck->trigger();
        QCOMPARE(m_port->shown().size(), 1);
        const QString asked = m_port->shown().first().text;
        // Both %1 take the same date. Deposit and print happened today, and the text after "to "
        // is left open up to the closing question.
        QVERIFY2(
            asked.startsWith(QStringLiteral("Check 501 of Marcus Lee was deposited on list 1 on %1 (printed "
                                            "for $25.00 on %1 to ")
                                 .arg(Clock::shortDate(QDate::currentDate()))),
            qPrintable(asked));
        QVERIFY2(asked.endsWith(QStringLiteral("Print it again?")), qPrintable(asked));
        // A thoughtless Enter must not print a deposited check again.
        QCOMPARE(m_port->shown().first().defaultAnswer, MessagePort::Answer::No);
        QVERIFY(!QFile::exists(check));
        // The declined print adds no entry.
        QCOMPARE(states().size(), 4);
    }

    // Cancel pressed while the pages are painted: no file, nothing marked, the checks still listed.
    void cancelMarksNothing()
    {
        // Three full pages, so two are still to be painted when the first one is done and the
        // cancel arrives in the middle of the work.
        printChecks(3 * DepositList::kLinesPerPage);
        const QString pdf = path(QStringLiteral("cancelled.pdf"));
        SaveFileChooser::Override chooser(
            [&](QWidget*, const QString&, const QString&, const QString&) { return pdf; });
        withWindow([&](DepositListWindow* window) {
            // The click is made from within the signal, while the save is still running. With the
            // window as context the connection ends with it, and the test for page 1 keeps it to
            // one click.
            connect(window, &DepositListWindow::pagePainted, window, [window](int done, int) {
                if (done == 1)
                    QTest::mouseClick(window->cancelButton(), Qt::LeftButton);
            });
            QTest::mouseClick(window->savePdfButton(), Qt::LeftButton);
            QCOMPARE(m_port->texts(),
                     QStringList({QStringLiteral("The deposit list was cancelled: nothing was "
                                                 "sent, and no check is marked deposited.")}));
            // Each check is still listed, so the user can start again with the same ones.
            QCOMPARE(window->table()->model()->rowCount(), 3 * DepositList::kLinesPerPage);
        });
        QVERIFY(!QFile::exists(pdf));
        QCOMPARE(states(), QStringList(3 * DepositList::kLinesPerPage, QStringLiteral("printed")));
    }

    // A table of the deposit register's name that is not the register's (here a view) is found before
    // the list is sent: the window says so, no file is written and no check is marked.
    void aForeignDepositTableSendsNothing()
    {
        printChecks(2);
        {
            auto store = ClientStore::open(path(QStringLiteral("check.mdb")));
            QSqlQuery view = store.value()->query();
            // WHERE 0 leaves the view without rows, so both checks still count as undeposited and
            // the window lists them. Reading works; only the write fails.
            QVERIFY2(view.exec(QStringLiteral("CREATE VIEW depositregister AS SELECT id AS entryid, 0 AS "
                                              "depositnumber, '' AS depositedat FROM printregister WHERE 0")),
                     qPrintable(view.lastError().text()));
        }
        const QString pdf = path(QStringLiteral("deposit.pdf"));
        SaveFileChooser::Override chooser(
            [&](QWidget*, const QString&, const QString&, const QString&) { return pdf; });
        withWindow([&](DepositListWindow* window) {
            QTest::mouseClick(window->savePdfButton(), Qt::LeftButton);
            QCOMPARE(m_port->texts().size(), 1);
            QVERIFY2(
                m_port->texts().first().contains(QStringLiteral("Nothing was sent")) &&
                    m_port->texts().first().contains(QStringLiteral("depositregister because it is a view")),
                qPrintable(m_port->texts().first()));
            // The failed attempt must leave the window usable, with both checks still in it.
            QCOMPARE(window->table()->model()->rowCount(), 2);
        });
        QVERIFY(!QFile::exists(pdf));
        QCOMPARE(states(), QStringList(2, QStringLiteral("printed")));
    }
};

// The .moc include after this macro holds the meta-object code of the Q_OBJECT class above, which
// is declared in a .cpp file.
QTEST_MAIN(TestDepositListWindow)
#include "test_depositlistwindow.moc"
