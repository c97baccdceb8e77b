// Makes the pictures of the user guide: the main window, the import window, the Coordinates Setup and
// Printer Alignment windows as a user sees them after importing the sample order, the sample check as a
// PDF, and the alignment test page printed on the default printer.
// Run by tools/screenshots under a virtual X display; each window is grabbed as it is drawn there.
#include "alignment/printeralignmentwindow.h"
#include "app/assembly.h"
#include "app/mainwindow.h"
#include "app/windowplacement.h"
#include "common/datafolder.h"
#include "common/messageport.h"
#include "formats/checkformatfile.h"
#include "import/importorderwindow.h"
#include "page/checkpagebuilder.h"
#include "page/micrfont.h"
#include "print/checkdocument.h"
#include "print/checkprintjob.h"
#include "recordset/recordarea.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTextStream>
#include <QTimer>
#include <QToolButton>

namespace {
// Answers every message the way a user reading it would: OK, and Yes to a question.
class ReadingUser : public MessagePort
{
public:
    Answer ask(QWidget*, const Message& message) override
    {
        QTextStream(stdout) << "message: " << message.text << "\n";
        return message.buttons == Buttons::YesNo ? Answer::Yes : Answer::Ok;
    }
};

void settle(int milliseconds)
{
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}

bool save(QWidget* window, const QDir& out, const QString& name)
{
    const bool saved = window->grab().save(out.filePath(name));
    QTextStream(saved ? stdout : stderr)
        << (saved ? "wrote " : "cannot write ") << out.filePath(name) << "\n";
    return saved;
}

// Runs a toolbar button whose command opens a modal window, and hands that window to work() once shown.
void withModalWindow(MainWindow& main, int button, const std::function<void(QWidget*)>& work)
{
    QTimer::singleShot(0, [&work] {
        QWidget* window = nullptr;
        for (int tries = 0; tries < 200 && !window; ++tries) {
            settle(20);
            window = QApplication::activeModalWidget();
        }
        if (window) {
            work(window);
            window->close();
        }
    });
    main.toolbarButton(button)->click();
}
} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    if (argc != 3) {
        QTextStream(stderr) << "Usage: screenshots DATA_FOLDER OUTPUT_FOLDER\n";
        return 2;
    }
    MicrFont::registerFont();
    ReadingUser user;
    MessagePort::install(&user);
    if (!DataFolder::use(QString::fromLocal8Bit(argv[1])))
        return 1;
    const QDir out(QString::fromLocal8Bit(argv[2]));
    out.mkpath(QStringLiteral("."));
    bool ok = true;

    auto main = Assembly::makeMainWindow();
    main->show();
    centreOnScreen(main.get());
    settle(300);

    withModalWindow(*main, 11, [&](QWidget* window) {
        auto* import = qobject_cast<ImportOrderWindow*>(window);
        import->setFolder(DataFolder::filePath(QStringLiteral("orders")));
        settle(500);
        import->findChild<QLabel*>(QStringLiteral("lblfilename"))->setText(QStringLiteral("order-1042.txt"));
        import->importNow();
        settle(200);
        ok = save(import, out, QStringLiteral("import-window.png")) && ok;
        import->saveImport();
    });

    // The imported client is the last record; leaving its amount box writes the words.
    RecordArea* area = main->recordArea();
    main->findChild<QToolButton*>(QStringLiteral("Data1_last"))->click();
    area->box(ClientRecord::memo1)->setText(QStringLiteral("Order 1042"));
    area->box(ClientRecord::sig1)->setText(QStringLiteral("Authorized by phone"));
    QApplication::setActiveWindow(main.get());
    area->amountBox()->setFocus();
    settle(50);
    area->box(ClientRecord::memo1)->setFocus();
    settle(200);
    ok = save(main.get(), out, QStringLiteral("main-window.png")) && ok;

    // The check as the boxes show it, drawn for the README (a picture, not a check sent to anyone).
    const Result<CheckFormat> format = CheckFormatFile::readFirstFormat();
    const Status printed =
        format ? CheckDocument::writePdf(
                     out.filePath(QStringLiteral("check.pdf")),
                     {CheckPageBuilder::build(format.value(), CheckTexts::fromRecord(area->recordInBoxes()))})
               : failed(format.error());
    QTextStream(printed ? stdout : stderr) << (printed ? "wrote check.pdf" : printed.error()) << "\n";
    ok = printed.ok() && ok;

    withModalWindow(*main, 12, [&](QWidget* window) {
        settle(200);
        ok = save(window, out, QStringLiteral("coordinates-window.png")) && ok;
    });
    // Printer Alignment: the window, and the alignment test page printed on the default printer (the
    // cups-pdf queue writes it as a PDF, which tools/screenshots renders).
    QTimer::singleShot(0, [&] {
        QWidget* window = nullptr;
        for (int tries = 0; tries < 200 && !window; ++tries) {
            settle(20);
            window = QApplication::activeModalWidget();
        }
        auto* alignment = qobject_cast<PrinterAlignmentWindow*>(window);
        if (!alignment) {
            ok = false;
            if (window)
                window->close();
            return;
        }
        alignment->horizontalBox()->setValue(0.06);
        alignment->verticalBox()->setValue(-0.04);
        settle(200);
        ok = save(alignment, out, QStringLiteral("alignment-window.png")) && ok;
        alignment->horizontalBox()->setValue(0);
        alignment->verticalBox()->setValue(0);
        ok = alignment->printTestPage() && ok;
        alignment->close();
    });
    main->action(ToolbarAction::PrinterAlignment)->trigger();

    main->endProgram();
    return ok ? 0 : 1;
}
