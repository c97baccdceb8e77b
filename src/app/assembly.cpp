#include "app/assembly.h"

#include "alignment/checkpreviewpane.h"
#include "alignment/printeralignmentwindow.h"
#include "amount/amountboxwatcher.h"
#include "amount/amountcheck.h"
#include "amount/amountlimit.h"
#include "amount/amountlimitwindow.h"
#include "app/mainwindow.h"
#include "common/datafolder.h"
#include "common/messageport.h"
#include "common/money.h"
#include "deposit/depositlistwindow.h"
#include "formats/checkformatwindow.h"
#include "import/importorderwindow.h"
#include "print/checkcommands.h"
#include "print/printcheckswindow.h"
#include "records/banknumbermarker.h"
#include "records/defaultpayee.h"
#include "recordset/clientfindbox.h"
#include "recordset/clientrecordset.h"
#include "recordset/clientsearch.h"
#include "recordset/recordarea.h"
#include "register/printregisterwindow.h"
#include "store/clientstore.h"

#include <functional>
#include <memory>
#include <QAction>
#include <QKeySequence>
#include <QLineEdit>
#include <QTextStream>

namespace Assembly {

namespace {
// The find box over the main window (Ctrl+F, or Find Client... in the first button's menu): the client
// chosen there becomes current in the navigator. The find's index is made on the first search.
void addFindBox(MainWindow* main, RecordArea* records)
{
    struct SearchOfStore
    {
        ClientStore* store = nullptr;
        QString path;
        std::unique_ptr<ClientSearch> search;
    };
    auto state = std::make_shared<SearchOfStore>();
    ClientFindBox::Services services;
    services.find = [records, state](const QString& typed) -> Result<QList<ClientSearch::Found>> {
        ClientStore* store = records->recordset().store();
        if (!store)
            return Result<QList<ClientSearch::Found>>::failure(
                QStringLiteral("The client database is not open."));
        if (state->store != store || state->path != store->path()) {
            state->store = store;
            state->path = store->path();
            state->search = std::make_unique<ClientSearch>(*store);
        }
        return state->search->find(typed);
    };
    services.positionOf = [records](qint64 key) { return records->recordset().positionOfKey(key); };
    auto* findBox = new ClientFindBox(services, main);
    QObject::connect(findBox, &ClientFindBox::clientChosen, records, [records](qint64 key) {
        records->recordset().moveToKey(key);
        records->setFocus();
    });
    QAction* find = main->action(ToolbarCommand::FindClient);
    find->setShortcut(QKeySequence::Find);
    find->setShortcutContext(Qt::WindowShortcut);
    main->addAction(find); // the shortcut works while the menu is closed
    QObject::connect(find, &QAction::triggered, findBox, &ClientFindBox::open);
}

} // namespace

std::unique_ptr<MainWindow> makeMainWindow()
{
    auto window = std::make_unique<MainWindow>();
    MainWindow* main = window.get();
    RecordArea* records = window->recordArea();
    // Each toolbar command's action runs the part of the program that does the work.
    const auto on = [main](ToolbarCommand command, std::function<void()> run) {
        QObject::connect(main->action(command), &QAction::triggered, main, std::move(run));
    };
    on(ToolbarCommand::AddClient, [records] { records->commands().addNewClient(); });
    on(ToolbarCommand::UpdateRecord, [records] { records->commands().saveCurrent(); });
    on(ToolbarCommand::DeleteRecord, [records] { records->commands().deleteCurrent(); });
    // Leaving the amount box checks the amount and writes its longhand words; every way of printing the
    // check runs the same check first, and a record written with a changed amount stores the words the
    // check gives for it (none for a refused amount).
    auto* amountWatcher =
        new AmountBoxWatcher(records->amountBox(), records->box(ClientRecord::longhand), records);
    // Each check takes the limit amountlimit.txt sets at that moment, so a changed limit holds at once.
    amountWatcher->setLimitSource([] { return AmountLimit::inDataFolder(); });
    // An empty box goes on to printing, which refuses it with its own message.
    main->setAmountCheck([amountWatcher] {
        const AmountCheck::Verdict verdict = amountWatcher->checkNow();
        return verdict == AmountCheck::Verdict::Accepted || verdict == AmountCheck::Verdict::Empty;
    });
    records->recordset().setAmountWords([check = std::make_shared<AmountCheck>()](const QString& amountText) {
        check->setLimit(AmountLimit::inDataFolder());
        return check->wordsToStore(amountText);
    });
    // Amount Limit...: the largest amount a check may be drawn for.
    on(ToolbarCommand::AmountLimit, [main] {
        AmountLimitWindow window(AmountLimit::pathInDataFolder(), main);
        main->runModalWindow(&window, MainWindow::AfterWindow::SameClient);
    });
    // The transit, account and check numbers are marked as they are typed when a bank's reader would
    // refuse them; printing such a check asks first.
    BankNumberMarker::watch(records->box(ClientRecord::transit), BankNumbers::Kind::Transit);
    BankNumberMarker::watch(records->box(ClientRecord::account), BankNumbers::Kind::Account);
    BankNumberMarker::watch(records->box(ClientRecord::checknumber), BankNumbers::Kind::CheckNumber);
    // The marked boxes may have grown to hold their longest numbers: the window takes its size again.
    main->fitToScreen();
    // Print Check, Print Preview... and Save Check as PDF... send the check the boxes show through the
    // one sending path, after the amount check that leaving the box runs.
    const auto onCheckCommand = [main, records,
                                 &on](ToolbarCommand command,
                                      void (*run)(QWidget*, ClientStore*, const ClientRecord&)) {
        on(command, [main, records, run] {
            if (main->amountAcceptedForPrinting())
                run(main, records->recordset().store(), records->recordInBoxes());
        });
    };
    onCheckCommand(ToolbarCommand::PrintCheck, &CheckCommands::printCheck);
    onCheckCommand(ToolbarCommand::PrintPreview, &CheckCommands::previewCheck);
    onCheckCommand(ToolbarCommand::SaveCheckAsPdf, &CheckCommands::saveCheckAsPdf);
    on(ToolbarCommand::PrintOrderForm, [main] { CheckCommands::printOrderForm(main); });
    // Print Checks: many checks at once, each amount checked as Print Check checks it.
    on(ToolbarCommand::PrintChecks, [main, records] {
        ClientStore* store = records->recordset().store();
        if (!store) {
            MessagePort::inform(main, QStringLiteral("The client database is not open."));
            return;
        }
        // Edits in the boxes are kept before the window reads the records.
        if (!records->writePendingEdits())
            return;
        PrintChecksWindow::Services services;
        services.store = store;
        services.formatPath = DataFolder::filePath(QStringLiteral("coordinates.dat"));
        PrintChecksWindow window(services, main);
        main->runModalWindow(&window, MainWindow::AfterWindow::SameClient);
    });
    on(ToolbarCommand::PrintRegister, [main, records] {
        ClientStore* store = records->recordset().store();
        if (!store) {
            MessagePort::inform(main, QStringLiteral("The client database is not open."));
            return;
        }
        PrintRegisterWindow window(*store, main);
        main->runModalWindow(&window, MainWindow::AfterWindow::SameClient);
    });
    // Deposit List: the printed checks not yet deposited, sent as a list and then marked deposited.
    on(ToolbarCommand::DepositList, [main, records] {
        ClientStore* store = records->recordset().store();
        if (!store) {
            MessagePort::inform(main, QStringLiteral("The client database is not open."));
            return;
        }
        DepositSender::Settings settings;
        settings.payToPath = DataFolder::filePath(QStringLiteral("payto.txt"));
        DepositListWindow window(*store, settings, main);
        main->runModalWindow(&window, MainWindow::AfterWindow::SameClient);
    });
    // Printer Alignment keeps each printer's offsets, which every print on that printer applies.
    on(ToolbarCommand::PrinterAlignment, [main] {
        PrinterAlignmentWindow alignment(main);
        main->runModalWindow(&alignment, MainWindow::AfterWindow::SameClient);
    });
    // The Coordinates Setup window edits coordinates.dat; its format name goes to the client's
    // checkcoordname box, which the main window writes into the record when it becomes active again.
    on(ToolbarCommand::SetupCoordinates, [main, records] {
        CheckFormatWindow coordinates(
            DataFolder::filePath(QStringLiteral("coordinates.dat")),
            [records](const QString& name) { records->box(ClientRecord::checkcoordname)->setText(name); },
            main);
        CheckPreviewPane::install(coordinates);
        main->runModalWindow(&coordinates, MainWindow::AfterWindow::FirstClient);
    });
    // The import window saves an order as a new client: the record is stored as the import command
    // stores it, in one write, and becomes current.
    on(ToolbarCommand::ImportOrder, [main, records] {
        ImportOrderWindow::Services services;
        services.isKnownClient = [records](const QString& name) {
            ClientStore* store = records->recordset().store();
            return store ? store->hasClientWithFirstLine(name)
                         : Result<bool>::failure(QStringLiteral("The client database is not open."));
        };
        services.saveOrder = [records](const ImportedOrder& order) {
            return records->commands().addStoredRecord(
                [&order](ClientStore& store) { return OrderSave::storeClient(store, order); });
        };
        ImportOrderWindow importWindow(services, main);
        main->runModalWindow(&importWindow, MainWindow::AfterWindow::FirstClient);
        records->amountBox()->setFocus();
    });
    addFindBox(main, records);
    return window;
}

} // namespace Assembly
