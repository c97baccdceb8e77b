#include "app/assembly.h"

#include "amount/amountboxwatcher.h"
#include "amount/amountcheck.h"
#include "app/mainwindow.h"
#include "app/setlogincommand.h"
#include "common/datafolder.h"
#include "common/messageport.h"
#include "common/money.h"
#include "common/terminalprogress.h"
#include "formats/checkformatwindow.h"
#include "import/importcommand.h"
#include "import/importorderwindow.h"
#include "print/checkcommands.h"
#include "print/checkpreviewpane.h"
#include "print/printcheckswindow.h"
#include "print/printcommand.h"
#include "print/printeralignmentwindow.h"
#include "print/printrecorder.h"
#include "print/printregisterwindow.h"
#include "records/banknumbermarker.h"
#include "records/clientexport.h"
#include "records/clientfindbox.h"
#include "records/clientrecordset.h"
#include "records/clientsearch.h"
#include "records/clientstore.h"
#include "records/copyclientscommand.h"
#include "records/defaultpayee.h"
#include "records/recordarea.h"
#include "records/registercommand.h"

#include <functional>
#include <memory>
#include <QAction>
#include <QKeySequence>
#include <QLineEdit>
#include <QLockFile>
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

// The amount check of Print Check, for the checks of Print Checks.
CheckBatch::AmountRule batchAmountRule()
{
    return [check = std::make_shared<AmountCheck>()](const QString& amountText) {
        const AmountCheck::Outcome outcome = check->check(amountText);
        CheckBatch::CheckedAmount checked;
        checked.accepted = outcome.verdict == AmountCheck::Verdict::Accepted;
        checked.amountText = outcome.amountText.value_or(amountText);
        checked.longhand = outcome.longhand.value_or(QString());
        if (outcome.message)
            checked.message = outcome.message->text;
        return checked;
    };
}

// Every check the main window sends is entered in the print register of the open check.mdb, after it
// was sent; a check the register lists as printed before is sent again only when the user says so.
PrintHooks makePrintHooks(MainWindow* main, RecordArea* records)
{
    PrintHooks hooks;
    // Held from the register's question to its record, so that two programs never both print a check.
    auto printing = std::make_shared<std::shared_ptr<void>>();
    hooks.finished = [printing] { printing->reset(); };
    hooks.mayPrint = [main, records, printing](const CheckTexts& texts) {
        ClientStore* store = records->recordset().store();
        if (!store) {
            MessagePort::inform(main,
                                QStringLiteral("The check is not printed: the client database is not open."));
            return false;
        }
        QString busy;
        *printing = PrintRecorder::lockPrinting(*store, 10000, &busy);
        if (!*printing) {
            MessagePort::inform(main, QStringLiteral("The check is not printed: ") + busy);
            return false;
        }
        PrintRecorder recorder(*store);
        // The register must be able to take the check before it is sent.
        if (const Status prepared = recorder.prepare(); !prepared) {
            MessagePort::inform(main, QStringLiteral("The check is not printed: ") + prepared.error());
            return false;
        }
        const auto earlier = recorder.earlierPrint(texts);
        if (!earlier) {
            MessagePort::inform(main, QStringLiteral("The check is not printed: the print register cannot be "
                                                     "read: ") +
                                          earlier.error());
            return false;
        }
        if (!earlier.value())
            return true;
        MessagePort::Message question;
        question.text = PrintRecorder::reprintQuestion(*earlier.value(), texts);
        question.icon = MessagePort::Icon::Question;
        question.buttons = MessagePort::Buttons::YesNo;
        question.defaultAnswer = MessagePort::Answer::No;
        return MessagePort::instance().ask(main, question) == MessagePort::Answer::Yes;
    };
    hooks.printed = [main, records](const QList<CheckTexts>& sent, const QString& destination) {
        ClientStore* store = records->recordset().store();
        const Status recorded = store ? PrintRecorder(*store).record(sent, destination)
                                      : failed(QStringLiteral("The client database is not open."));
        if (!recorded)
            MessagePort::inform(main,
                                QStringLiteral("The check was sent, but it could not be entered in the print "
                                               "register: ") +
                                    recorded.error());
    };
    return hooks;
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
    main->setAmountCheck(
        [amountWatcher] { return amountWatcher->checkNow() == AmountCheck::Verdict::Accepted; });
    records->recordset().setAmountWords([check = std::make_shared<AmountCheck>()](const QString& amountText) {
        return check->wordsToStore(amountText);
    });
    // The transit, account and check numbers are marked as they are typed when a bank's reader would
    // refuse them; printing such a check asks first.
    BankNumberMarker::watch(records->box(ClientRecord::transit), BankNumbers::Kind::Transit);
    BankNumberMarker::watch(records->box(ClientRecord::account), BankNumbers::Kind::Account);
    BankNumberMarker::watch(records->box(ClientRecord::checknumber), BankNumbers::Kind::CheckNumber);
    on(ToolbarCommand::PrintCheck, [main] { main->printCheck(); });
    on(ToolbarCommand::PrintOrderForm, [main] { CheckCommands::printOrderForm(main); });
    on(ToolbarCommand::PrintPreview, [main] {
        if (main->amountAcceptedForPrinting())
            CheckCommands::previewCheck(main, main->checkTexts());
    });
    on(ToolbarCommand::SaveCheckAsPdf, [main] {
        if (main->amountAcceptedForPrinting())
            CheckCommands::saveCheckAsPdf(main, main->checkTexts(), main->printHooks());
    });
    main->setPrintHooks(makePrintHooks(main, records));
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
        services.checkAmount = batchAmountRule();
        services.formatPath = DataFolder::filePath(QStringLiteral("coordinates.dat"));
        PrintChecksWindow window(services, main);
        main->runModalWindow(&window);
    });
    on(ToolbarCommand::PrintRegister, [main, records] {
        ClientStore* store = records->recordset().store();
        if (!store) {
            MessagePort::inform(main, QStringLiteral("The client database is not open."));
            return;
        }
        PrintRegisterWindow window(*store, main);
        main->runModalWindow(&window);
    });
    // Printer Alignment keeps each printer's offsets, which every print on that printer applies.
    on(ToolbarCommand::PrinterAlignment, [main] {
        PrinterAlignmentWindow alignment(main);
        main->runModalWindow(&alignment);
    });
    // The Coordinates Setup window edits coordinates.dat; its format name goes to the client's
    // checkcoordname box, which the main window writes into the record when it becomes active again.
    on(ToolbarCommand::SetupCoordinates, [main, records] {
        CheckFormatWindow coordinates(
            DataFolder::filePath(QStringLiteral("coordinates.dat")),
            [records](const QString& name) { records->box(ClientRecord::checkcoordname)->setText(name); },
            main);
        CheckPreviewPane::install(coordinates);
        main->runModalWindow(&coordinates);
    });
    // The import window saves an order as a new client: the record is stored with the default payee,
    // the order's values and the words of its total in one write, and becomes current.
    on(ToolbarCommand::ImportOrder, [main, records] {
        ImportOrderWindow::Services services;
        services.isKnownClient = [records](const QString& name) {
            ClientStore* store = records->recordset().store();
            return store ? store->hasClientWithFirstLine(name)
                         : Result<bool>::failure(QStringLiteral("The client database is not open."));
        };
        services.saveOrder = [records](const OrderSave::RecordEdits& edits) {
            QList<RecordCommands::FieldText> values;
            for (const OrderSave::FieldEdit& edit : edits.fields)
                values.append({edit.field, edit.text});
            return records->commands().addRecordWithDefaultPayee(values, edits.amount);
        };
        ImportOrderWindow importWindow(services, main);
        main->runModalWindow(&importWindow);
        records->amountBox()->setFocus();
    });
    addFindBox(main, records);
    return window;
}

namespace {

// Saves each order file given on the command line as a new client record of check.mdb.
int runImportCommand(const QStringList& arguments)
{
    QTextStream out(stdout);
    QTextStream errors(stderr);
    const auto parsed = ImportCommand::parse(arguments);
    if (!parsed) {
        errors << parsed.error() << "\n" << ImportCommand::usage() << "\n";
        return 2;
    }
    auto opened = ClientStore::open(StoreLocation::inUse(), ClientStore::Options());
    if (!opened) {
        errors << opened.error() << "\n";
        return 1;
    }
    ClientStore& store = *opened.value();
    const QString payee =
        DefaultPayee::read(DataFolder::filePath(QStringLiteral("payto.txt"))).value_or(QString());

    ImportCommand::Services services;
    services.isKnownClient = [&store](const QString& name) { return store.hasClientWithFirstLine(name); };
    // The record and every imported value are stored together in one transaction.
    AmountCheck amountCheck;
    services.saveRecord = [&store, &payee, &amountCheck](const OrderSave::RecordEdits& edits) -> Status {
        ClientRecord record;
        for (const OrderSave::FieldEdit& edit : edits.fields)
            record[edit.field] = edit.text;
        // The amount column holds the amount as a plain decimal and the longhand its words, as the main
        // window stores them.
        record[ClientRecord::amount] = ClientRecordset::storedAmount(edits.amount);
        record[ClientRecord::longhand] = amountCheck.wordsToStore(edits.amount);
        record[ClientRecord::payee] = payee;
        const Result<qint64> inserted = store.insert(record);
        if (!inserted)
            return failed(inserted.error());
        return succeeded();
    };
    TerminalProgress progress(QStringLiteral("Importing orders"));
    services.progress = [&progress](int done, int total) { progress.update(done, total); };
    services.clearProgress = [&progress] { progress.finish(); };
    return ImportCommand::run(parsed.value(), services, out, errors);
}

// Prints client records of check.mdb, opened read-only, as the main window prints them after the
// amount box was left.
int runPrintCommand(const QStringList& arguments)
{
    QTextStream out(stdout);
    QTextStream errors(stderr);
    const auto parsed = PrintCommand::parse(arguments);
    if (!parsed) {
        errors << parsed.error() << "\n" << PrintCommand::usage() << "\n";
        return 2;
    }
    ClientStore::Options readOnly;
    readOnly.access = ClientStore::Access::ReadOnly;
    auto opened = ClientStore::open(StoreLocation::inUse(), readOnly);
    if (!opened) {
        errors << opened.error() << "\n";
        return 1;
    }
    ClientStore& store = *opened.value();
    const Result<QList<qint64>> keys = store.keys();
    if (!keys) {
        errors << keys.error() << "\n";
        return 1;
    }
    AmountCheck amountCheck;

    PrintCommand::Services services;
    services.formatPath = DataFolder::filePath(QStringLiteral("coordinates.dat"));
    services.recordCount = [&keys] { return Result<int>::success(int(keys.value().size())); };
    services.readRecord = [&store, &keys](int number) -> Result<CheckTexts> {
        const Result<ClientRecord> read = store.read(keys.value().at(number - 1));
        if (!read)
            return Result<CheckTexts>::failure(read.error());
        CheckTexts texts = CheckTexts::fromRecord(read.value());
        texts.amount = Money::shownAmount(read.value()[ClientRecord::amount]); // as the amount box shows it
        return Result<CheckTexts>::success(texts);
    };
    services.checkAmount = [&amountCheck](const QString& amountText) {
        const AmountCheck::Outcome outcome = amountCheck.check(amountText);
        PrintCommand::CheckedAmount checked;
        checked.accepted = outcome.verdict == AmountCheck::Verdict::Accepted;
        checked.amountText = outcome.amountText.value_or(amountText);
        checked.longhand = outcome.longhand.value_or(QString());
        if (outcome.message)
            checked.message = outcome.message->text;
        return checked;
    };
    // The clients are only read; the print register beside them takes the checks sent. No other program
    // prints from this database between the register's answers and its record.
    QString busy;
    const std::shared_ptr<void> printing = PrintRecorder::lockPrinting(store, 60000, &busy);
    if (!printing) {
        errors << busy << "\n";
        return 1;
    }
    PrintRecorder recorder(store);
    services.prepareRegister = [&recorder] { return recorder.prepare(); };
    services.earlierPrint = [&recorder](const CheckTexts& texts) { return recorder.earlierPrint(texts); };
    services.recordPrinted = [&recorder](const QList<CheckTexts>& sent, const QString& destination) {
        return recorder.record(sent, destination);
    };
    TerminalProgress progress(QStringLiteral("Preparing checks"));
    services.progress = [&progress](int done, int total) { progress.update(done, total); };
    services.clearProgress = [&progress] { progress.finish(); };
    const int exitCode = PrintCommand::run(parsed.value(), services, out, errors);
    progress.finish();
    return exitCode;
}

} // namespace

QList<CliCommand> cliCommands()
{
    const CliCommand exportCommand{
        QStringLiteral("export"), QStringLiteral("export [--csv FILE] [--raw]"),
        QStringLiteral(
            "Write every client record of the client database as CSV to FILE (standard output when FILE is - "
            "or not given); values a spreadsheet would run as formulas get a leading ', unless --raw."),
        [](const QStringList& arguments) {
            QTextStream errors(stderr);
            return ClientExport::run(arguments, errors);
        }};
    const CliCommand importCommand{QStringLiteral("import"), ImportCommand::synopsis(),
                                   ImportCommand::description(), runImportCommand};
    CliCommand printCommand{QStringLiteral("print"), PrintCommand::synopsis(), PrintCommand::description(),
                            runPrintCommand};
    printCommand.needsGui = true; // fonts and painting, no window
    const CliCommand copyClients{QStringLiteral("copy-clients"), CopyClientsCommand::synopsis(),
                                 CopyClientsCommand::description(), [](const QStringList& arguments) {
                                     QTextStream out(stdout);
                                     QTextStream errors(stderr);
                                     return CopyClientsCommand::run(arguments, out, errors);
                                 }};
    const CliCommand registerCommand{QStringLiteral("register"), RegisterCommand::synopsis(),
                                     RegisterCommand::description(), [](const QStringList& arguments) {
                                         QTextStream errors(stderr);
                                         return RegisterCommand::run(arguments, errors);
                                     }};
    return {setLoginCommand(), exportCommand, importCommand, printCommand, registerCommand, copyClients};
}

} // namespace Assembly
