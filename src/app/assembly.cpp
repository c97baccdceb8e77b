#include "app/assembly.h"

#include "ach/achfilewindow.h"
#include "ach/achsettingswindow.h"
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
#include "page/draftoptions.h"
#include "page/draftoptionswindow.h"
#include "print/checkactions.h"
#include "print/checksender.h"
#include "print/printcheckswindow.h"
#include "records/banknumbermarker.h"
#include "records/defaultpayee.h"
#include "recordset/clientfindbox.h"
#include "recordset/clientrecordset.h"
#include "recordset/clientsearch.h"
#include "recordset/recordarea.h"
#include "register/printregisterwindow.h"
#include "store/clientstore.h"
#include "store/storetransaction.h"

#include <functional>
#include <memory>
#include <QAction>
#include <QKeySequence>
#include <QLineEdit>
#include <QTextStream>

namespace Assembly {

namespace {
// The find box over the main window (Ctrl+F, or Find Client... in the first button's menu): the client
// chosen there becomes current in the navigator. The find's index is begun on the first search and
// filled in the background, the table read for each find meanwhile.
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
            state->search->setFillInBackground(true); // the window never waits for the index
        }
        return state->search->find(typed);
    };
    services.indexFillPercent = [state]() -> std::optional<int> {
        return state->search ? state->search->fillPercent() : std::nullopt;
    };
    services.positionOf = [records](qint64 key) { return records->recordset().positionOfKey(key); };
    auto* findBox = new ClientFindBox(services, main);
    QObject::connect(findBox, &ClientFindBox::clientChosen, records, [records](qint64 key) {
        records->recordset().moveToKey(key);
        records->setFocus();
    });
    QAction* find = main->action(ToolbarAction::FindClient);
    find->setShortcut(QKeySequence::Find);
    find->setShortcutContext(Qt::WindowShortcut);
    main->addAction(find); // the shortcut works while the menu is closed
    QObject::connect(find, &QAction::triggered, findBox, &ClientFindBox::open);
}

// Each toolbar command's action runs the part of the program that does the work.
void on(MainWindow* main, ToolbarAction command, std::function<void()> run)
{
    QObject::connect(main->action(command), &QAction::triggered, main, std::move(run));
}

const QString& notOpenMessage()
{
    static const QString message = QStringLiteral("The client database is not open.");
    return message;
}

// Runs a window on the client store, or says that the store is not open.
void onStoreWindow(MainWindow* main, RecordArea* records, ToolbarAction command,
                   std::function<void(ClientStore&)> run)
{
    on(main, command, [main, records, run = std::move(run)] {
        ClientStore* store = records->recordset().store();
        if (!store) {
            MessagePort::inform(main, notOpenMessage());
            return;
        }
        run(*store);
    });
}

void connectRecordCommands(MainWindow* main, RecordArea* records)
{
    on(main, ToolbarAction::AddClient, [records] { records->actions().addNewClient(); });
    on(main, ToolbarAction::UpdateRecord, [records] { records->actions().saveCurrent(); });
    on(main, ToolbarAction::DeleteRecord, [records] { records->actions().deleteCurrent(); });
}

// Leaving the amount box checks the amount and writes its longhand words; every way of printing the
// check runs the same check first, and a record written with a changed amount stores the words the
// check gives for it (none for a refused amount).
void connectAmountCheck(MainWindow* main, RecordArea* records)
{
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
    on(main, ToolbarAction::AmountLimit, [main] {
        AmountLimitWindow window(AmountLimit::pathInDataFolder(), main);
        main->runModalWindow(&window, MainWindow::AfterWindow::SameClient);
    });
    // Draft Options...: the MICR line's check number length and external processing code, and the
    // statement of an unsigned draft.
    on(main, ToolbarAction::DraftOptions, [main] {
        DraftOptionsWindow window(DraftOptions::pathInDataFolder(), main);
        main->runModalWindow(&window, MainWindow::AfterWindow::SameClient);
    });
}

// The transit, account and check numbers are marked as they are typed when a bank's reader would
// refuse them; printing such a check asks first.
void markBankNumbers(MainWindow* main, RecordArea* records)
{
    BankNumberMarker::watch(records->box(ClientRecord::transit), BankNumbers::Kind::Transit);
    BankNumberMarker::watch(records->box(ClientRecord::account), BankNumbers::Kind::Account);
    BankNumberMarker::watch(records->box(ClientRecord::checknumber), BankNumbers::Kind::CheckNumber);
    // The marked boxes may have grown to hold their longest numbers: the window takes its size again.
    main->fitToScreen();
}

// ACH File...: the stored clients' debits as a NACHA file for the merchant's bank, kept in the print
// register as its checks are; ACH Settings...: what the bank gave for such files (ach.txt).
void connectAch(MainWindow* main, RecordArea* records)
{
    onStoreWindow(main, records, ToolbarAction::AchFile, [main, records](ClientStore& store) {
        if (!records->writePendingEdits())
            return;
        AchFileWindow window(store, AchSender::Settings(), main);
        main->runModalWindow(&window, MainWindow::AfterWindow::SameClient);
    });
    on(main, ToolbarAction::AchSettings, [main] {
        AchSettingsWindow window(AchSettings::pathInDataFolder(), main);
        main->runModalWindow(&window, MainWindow::AfterWindow::SameClient);
    });
}

// Print Check, Print Preview... and Save Check as PDF... send the check the boxes show through the one
// sending path, after the amount check that leaving the box runs, and say in the status bar what they
// printed; Print Checks, the Print Register and the Deposit List work on the stored checks.
void connectPrinting(MainWindow* main, RecordArea* records)
{
    // The red stars mark the boxes of what the sending path requires of a check.
    records->markRequired(CheckSender::requiredFields());
    const auto onCheckAction = [main, records](ToolbarAction command,
                                               QString (*run)(QWidget*, ClientStore*, const ClientRecord&)) {
        on(main, command, [main, records, run] {
            // What an earlier command printed is no answer to this one.
            main->showStatusMessage({});
            if (main->amountAcceptedForPrinting())
                main->showStatusMessage(run(main, records->recordset().store(), records->recordInBoxes()));
        });
    };
    onCheckAction(ToolbarAction::PrintCheck, &CheckActions::printCheck);
    onCheckAction(ToolbarAction::PrintPreview, &CheckActions::previewCheck);
    onCheckAction(ToolbarAction::SaveCheckAsPdf, &CheckActions::saveCheckAsPdf);
    on(main, ToolbarAction::PrintOrderForm, [main] { CheckActions::printOrderForm(main); });
    // Print Checks: many checks at once, each amount checked as Print Check checks it.
    onStoreWindow(main, records, ToolbarAction::PrintChecks, [main, records](ClientStore& store) {
        // Edits in the boxes are kept before the window reads the records.
        if (!records->writePendingEdits())
            return;
        PrintChecksWindow::Services services;
        services.store = &store;
        services.formatPath = DataFolder::filePath(DataFile::checkFormats);
        PrintChecksWindow window(services, main);
        main->runModalWindow(&window, MainWindow::AfterWindow::SameClient);
    });
    onStoreWindow(main, records, ToolbarAction::PrintRegister, [main](ClientStore& store) {
        PrintRegisterWindow window(store, main);
        main->runModalWindow(&window, MainWindow::AfterWindow::SameClient);
    });
    // Deposit List: the printed checks not yet deposited, sent as a list and then marked deposited.
    onStoreWindow(main, records, ToolbarAction::DepositList, [main](ClientStore& store) {
        DepositSender::Settings settings;
        settings.payToPath = DataFolder::filePath(DataFile::payTo);
        DepositListWindow window(store, settings, main);
        main->runModalWindow(&window, MainWindow::AfterWindow::SameClient);
    });
    connectAch(main, records);
}

// Printer Alignment keeps each printer's offsets, which every print on that printer applies; the
// Coordinates Setup window edits coordinates.dat, and its format name goes to the client's
// checkcoordname box, which the main window writes into the record when it becomes active again.
void connectSetupWindows(MainWindow* main, RecordArea* records)
{
    on(main, ToolbarAction::PrinterAlignment, [main] {
        PrinterAlignmentWindow alignment(main);
        main->runModalWindow(&alignment, MainWindow::AfterWindow::SameClient);
    });
    on(main, ToolbarAction::SetupCoordinates, [main, records] {
        CheckFormatWindow coordinates(
            DataFolder::filePath(DataFile::checkFormats),
            [records](const QString& name) { records->box(ClientRecord::checkcoordname)->setText(name); },
            main);
        CheckPreviewPane::install(coordinates);
        main->runModalWindow(&coordinates, MainWindow::AfterWindow::FirstClient);
    });
}

// The import window saves an order as a new client: the record is stored as the import command stores
// it, in one write, and becomes current.
void connectImport(MainWindow* main, RecordArea* records)
{
    on(main, ToolbarAction::ImportOrder, [main, records] {
        ImportOrderWindow::Services services;
        services.isKnownClient = [records](const QString& name) {
            ClientStore* store = records->recordset().store();
            return store ? store->hasClientWithFirstLine(name) : Result<bool>::failure(notOpenMessage());
        };
        services.saveOrder = [records](const ImportedOrder& order) {
            return records->actions().addStoredRecord(
                [&order](ClientStore& store) { return OrderSave::storeClient(store, order); });
        };
        // A mailbox's orders are stored in few writes, as the import command stores them.
        services.beginWrite = [records]() -> std::unique_ptr<StoreTransaction> {
            ClientStore* store = records->recordset().store();
            return store ? std::make_unique<StoreTransaction>(*store) : nullptr;
        };
        ImportOrderWindow importWindow(services, main);
        main->runModalWindow(&importWindow, MainWindow::AfterWindow::FirstClient);
        records->amountBox()->setFocus();
    });
}
} // namespace

std::unique_ptr<MainWindow> makeMainWindow()
{
    auto window = std::make_unique<MainWindow>();
    MainWindow* main = window.get();
    RecordArea* records = window->recordArea();
    connectRecordCommands(main, records);
    connectAmountCheck(main, records);
    markBankNumbers(main, records);
    connectPrinting(main, records);
    connectSetupWindows(main, records);
    connectImport(main, records);
    addFindBox(main, records);
    return window;
}

} // namespace Assembly
