// Makes the user guide's pictures of a merchant's day: the find box over the main window, the Print
// Checks window, the Print Register window, the Deposit List window and the ACH File window, on a data folder
// of a few hundred clients of which some checks were printed already. Run by tools/screenshots; each window
// is grabbed as it is drawn.
#include "ach/achfilewindow.h"
#include "app/assembly.h"
#include "app/mainwindow.h"
#include "app/windowplacement.h"
#include "common/datafolder.h"
#include "common/messageport.h"
#include "deposit/depositlistwindow.h"
#include "page/micrfont.h"
#include "print/printcheckswindow.h"
#include "recordset/clientfindbox.h"
#include "register/printregister.h"
#include "register/printregisterwindow.h"
#include "store/clientstore.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTableView>
#include <QTextStream>
#include <QTimer>

namespace {
// Stands in for a person at the message boxes, so that a run never waits for a click. The text
// goes to standard output, where the run's log shows what was asked. A Yes/No box gets Yes and
// every other kind of box gets Ok.
class ReadingUser : public MessagePort
{
public:
    Answer ask(QWidget*, const Message& message) override
    {
        QTextStream(stdout) << "message: " << message.text << "\n";
        return message.buttons == Buttons::YesNo ? Answer::Yes : Answer::Ok;
    }
};

// Runs a nested event loop for the given time. Painting, timers and queued events go on meanwhile,
// which a plain sleep would hold up, leaving the next grab with an outdated window.
void settle(int milliseconds)
{
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}

// The suffix of the name picks the image format. A failure is reported and returned rather than
// ending the run, so the caller can go on to the remaining pictures.
bool save(QWidget* window, const QDir& out, const QString& name)
{
    const bool saved = window->grab().save(out.filePath(name));
    QTextStream(saved ? stdout : stderr)
        << (saved ? "wrote " : "cannot write ") << out.filePath(name) << "\n";
    return saved;
}

// Triggering the action blocks here for as long as its modal window is open, so the work is queued
// first and runs inside that window's own event loop. The timer holds only a reference to work, so
// it must fire before this function returns.
void withModalWindow(QAction* action, const std::function<void(QWidget*)>& work)
{
    QTimer::singleShot(0, [&work] {
        QWidget* window = nullptr;
        // At most 200 waits of 20 ms, about four seconds. When no modal window has appeared by
        // then, work is not called.
        for (int tries = 0; tries < 200 && !window; ++tries) {
            settle(20);
            window = QApplication::activeModalWidget();
        }
        if (window) {
            work(window);
            // Closing the window ends its modal loop, which lets trigger() return and the caller
            // go on.
            window->close();
        }
    });
    action->trigger();
}

// A few hundred clients with the texts a merchant's table holds.
bool fillClients(const QString& path)
{
    static const QStringList first = {"Ada",  "Ben", "Cora", "Dan", "Eva",
                                      "Finn", "Gus", "Hana", "Ivo", "Jane"};
    static const QStringList last = {"Baker",  "Carter", "Dalton", "Doe",    "Ellis", "Foster", "Garcia",
                                     "Hughes", "Irwin",  "Jensen", "Keller", "Lopez", "Moreno", "Nolan"};
    auto store = ClientStore::open(path);
    if (!store)
        return false;
    for (int n = 1; n <= 300; ++n) {
        ClientRecord record;
        // The last digit picks the first name and the tens pick the last name: client 39 is
        // first.at(9) and last.at(3), Jane Doe. The pairs repeat after 140 clients, so client 179
        // is Jane Doe too.
        record[ClientRecord::address1] = first.at(n % 10) + u' ' + last.at((n / 10) % 14);
        record[ClientRecord::address2] = QStringLiteral("%1 Elm Street").arg(n * 7 % 400 + 1);
        record[ClientRecord::address3] = QStringLiteral("Springfield, IL 62701");
        record[ClientRecord::bank1] = QStringLiteral("First Example Bank");
        record[ClientRecord::branch] = QStringLiteral("1-2/210");
        record[ClientRecord::checknumber] = QString::number(1000 + n);
        record[ClientRecord::checkdate] = QStringLiteral("12/16/2026");
        record[ClientRecord::payee] = QStringLiteral("Sample Merchant Supplies");
        // Clients 41, 82 and so on up to 287 get the round 1200.00. The others run from 21.99 for
        // client 1 to 320.99 for client 300.
        record[ClientRecord::amount] =
            n % 41 == 0 ? QStringLiteral("1200.00") : QStringLiteral("%1.99").arg(20 + n % 700);
        record[ClientRecord::sig1] = QStringLiteral("Authorized by phone");
        record[ClientRecord::transit] = QStringLiteral("021000021");
        record[ClientRecord::account] = QString::number(123456000 + n);
        if (!store.value()->insert(record))
            return false;
    }
    // The morning's checks, printed already.
    QList<PrintRegister::Entry> printed;
    // Name, number, amount and account follow the same formulas as the clients above, so the
    // register agrees with the table. No n here is a multiple of 41, so the round amount needs no
    // case.
    for (int n = 1; n <= 12; ++n) {
        PrintRegister::Entry entry;
        // The minutes run from 8 to 41. With more than 18 entries they would pass 59 and the time
        // would be invalid.
        entry.printedAt = QDateTime(QDate(2026, 12, 16), QTime(8, 5 + n * 3));
        entry.client = first.at(n % 10) + u' ' + last.at((n / 10) % 14);
        entry.checknumber = QString::number(1000 + n);
        entry.amount = QStringLiteral("%1.99").arg(20 + n % 700);
        entry.transit = QStringLiteral("021000021");
        entry.account = QString::number(123456000 + n);
        entry.payee = QStringLiteral("Sample Merchant Supplies");
        entry.destination =
            n == 7 ? QStringLiteral("/home/merchant/Documents/check.pdf") : QStringLiteral("CheckPDF");
        printed.append(entry);
    }
    PrintRegister printRegister(*store.value());
    if (!printRegister.record(printed).ok())
        return false;
    // The first three went to the bank the same afternoon; one check jammed in the printer.
    const QList<PrintRegister::Entry> entries = printRegister.entries(PrintRegister::Filter(), true).value();
    const QDateTime afternoon(QDate(2026, 12, 16), QTime(15, 10));
    // Both calls need the ids of stored entries, hence the reading back. Index 9 is within range
    // because twelve entries were just recorded. The voiding is tried only when the deposit
    // succeeded.
    return printRegister.recordDeposit({entries.at(0).id, entries.at(1).id, entries.at(2).id}, afternoon)
               .ok() &&
           printRegister.voidEntry(entries.at(9).id, QStringLiteral("jammed in the printer"), afternoon).ok();
}
} // namespace

// The data folder is chosen and filled before the main window is made, so the window opens on the
// finished table. The exit code is 2 for wrong arguments and 1 when the setup or any save failed.
int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    if (argc != 3) {
        QTextStream(stderr) << "Usage: dayscreenshots DATA_FOLDER OUTPUT_FOLDER\n";
        return 2;
    }
    MicrFont::registerFont();
    // Declared before the main window and therefore destroyed after it, so the installed port
    // outlives every window that may ask something.
    ReadingUser user;
    MessagePort::install(&user);
    if (!DataFolder::use(QString::fromLocal8Bit(argv[1])))
        return 1;
    const QDir out(QString::fromLocal8Bit(argv[2]));
    out.mkpath(QStringLiteral("."));
    if (!fillClients(DataFolder::filePath(QStringLiteral("check.mdb"))))
        return 1;
    // Each later step puts its own call before "&& ok". The other way round, one failed picture
    // would keep all later ones from being taken.
    bool ok = true;

    auto main = Assembly::makeMainWindow();
    main->show();
    centreOnScreen(main.get());
    settle(300);

    main->action(ToolbarAction::FindClient)->trigger();
    auto* find = main->findChild<ClientFindBox*>(QStringLiteral("FindBox"));
    // Fits the two clients named Jane Doe, numbers 39 and 179.
    find->textBox()->setText(QStringLiteral("jane do"));
    settle(200);
    ok = save(main.get(), out, QStringLiteral("find-box.png")) && ok;
    find->hide();

    withModalWindow(main->action(ToolbarAction::PrintChecks), [&](QWidget* window) {
        auto* batch = qobject_cast<PrintChecksWindow*>(window);
        batch->choose(PrintChecksWindow::Choice::Range);
        batch->setRange(1, 90);
        settle(200);
        ok = save(window, out, QStringLiteral("print-checks-window.png")) && ok;
    });
    withModalWindow(main->action(ToolbarAction::PrintRegister), [&](QWidget* window) {
        settle(200);
        ok = save(window, out, QStringLiteral("print-register-window.png")) && ok;
    });
    withModalWindow(main->action(ToolbarAction::DepositList), [&](QWidget* window) {
        // One check kept back for another day.
        auto* deposit = qobject_cast<DepositListWindow*>(window);
        QAbstractItemModel* checks = deposit->table()->model();
        // Rows count from 0, so this is the fourth check. Setting the check state through the
        // model changes it without a simulated mouse click.
        checks->setData(checks->index(3, 0), Qt::Unchecked, Qt::CheckStateRole);
        settle(200);
        ok = save(window, out, QStringLiteral("deposit-list-window.png")) && ok;
    });
    // The merchant's bank's values, then the afternoon's phone orders as debits of an ACH file.
    QFile achSettings(DataFolder::filePath(QStringLiteral("ach.txt")));
    ok = achSettings.open(QIODevice::WriteOnly) &&
         achSettings.write("immediate destination: 091000019\ndestination name: FIRST EXAMPLE BANK\n"
                           "immediate origin: 1234567890\norigin name: SAMPLE MERCHANT SUPPLIES\n"
                           "company name: SAMPLE MERCHANT\ncompany id: 1234567890\n"
                           "originating dfi: 09100001\nentry description: PURCHASE\n"
                           "offset account: 123456789\n") > 0 &&
         ok;
    // Closing flushes the buffered text to disk before the ACH File window is opened.
    achSettings.close();
    withModalWindow(main->action(ToolbarAction::AchFile), [&](QWidget* window) {
        auto* ach = qobject_cast<AchFileWindow*>(window);
        ach->choose(AchFileWindow::Choice::Range);
        ach->setRange(1, 40);
        ach->secBox()->setCurrentIndex(0);
        settle(200);
        ok = save(window, out, QStringLiteral("ach-file-window.png")) && ok;
    });
    main->endProgram();
    return ok ? 0 : 1;
}
