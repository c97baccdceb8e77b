/*
 * Drives the Print Options menu of a real main window and checks what the user is left with:
 * dialogs, messages, print jobs, register entries and PDF files. init() builds a fresh data
 * folder, message port and window, and cleanup() takes them down; in between, a test triggers a
 * menu item. The menu call blocks while a modal dialog is open, so whatever answers that dialog
 * has to be set up beforehand. Messages are counted in the scripted port, and print jobs from an
 * id noted before printing.
 */
#include "alignment/printers.h"
#include "app/assembly.h"
#include "app/mainwindow.h"
#include "common/datafolder.h"
#include "page/micrfont.h"
#include "print/checkpreviewdialog.h"
#include "print/checkprintjob.h"
#include "print/savefilechooser.h"
#include "register/printregister.h"
#include "store/clientstore.h"
#include "support/modalanswer.h"
#include "support/pdfreadback.h"
#include "support/recordboxes.h"
#include "support/scriptedmessageport.h"
#include "support/testprinter.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QPrintDialog>
#include <QPrinterInfo>
#include <QPrintPreviewWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

// The Print Options commands beside Print Check: the preview, the check saved as PDF, the order form.
class TestPrintCommands : public QObject
{
    Q_OBJECT

private slots:
    // Runs once, before the first init(). m_printer was already constructed with the test object,
    // so here it is only made the default; without a queue this step is passed over and
    // previewPrintIsRegistered() skips itself.
    void initTestCase()
    {
        MicrFont::registerFont();
        if (m_printer.made())
            QVERIFY(m_printer.makeDefault());
    }
    void init();
    void cleanup();
    void previewPaintsTheCheck();
    void previewPrintIsRegistered();
    void saveAsPdfWritesTheCheck();
    void saveAsPdfCancelledWritesNothing();
    void saveAsPdfFailureNamesTheFile();
    void commandsWithoutCheckFormatSayWhatToDo_data();
    void commandsWithoutCheckFormatSayWhatToDo();
    void orderFormWithoutPrinterSaysWhatToDo();
    void orderFormOnThePrinterAndPaperChosenInTheDialog();
    void orderFormCancelledPrintsNothing();

private:
    void chooseMenuItem(const QString& text);
    void fillBoxes();

    TestPrinter m_printer; // the default printer, a cups-pdf queue of this test's own
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<ScriptedMessagePort> m_port;
    std::unique_ptr<MainWindow> m_window;
};

// Rebuilt for each test, so none sees another's files or messages. The order counts: the data
// folder with its coordinates.dat and the port are in place before the window is made. If a
// QVERIFY fails here, Qt Test does not run the test function.
void TestPrintCommands::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(DataFolder::use(m_dir->path()).ok());
    QVERIFY(QFile::copy(QStringLiteral(CHECKWRIGHT_SAMPLES "/coordinates.dat"),
                        DataFolder::filePath(QStringLiteral("coordinates.dat"))));
    m_port = std::make_unique<ScriptedMessagePort>();
    m_window = Assembly::makeMainWindow();
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    // An amount the check accepts: every command that prints the check checks the amount first.
    m_window->findChild<QLineEdit*>(QStringLiteral("txtamount"))->setText(QStringLiteral("25"));
    // Drops whatever was recorded while the window opened and the amount was set, so the tests can
    // count messages from zero.
    m_port->clear();
}

// The window goes first, while the port and the folder it was built on still exist; the temporary
// directory goes last and takes its files with it.
void TestPrintCommands::cleanup()
{
    m_window.reset();
    m_port.reset();
    m_dir.reset();
}

void TestPrintCommands::fillBoxes()
{
    // Typed, not saved: what the boxes show is what is previewed and saved.
    ClientRecord client;
    client[ClientRecord::address1] = QStringLiteral("Harbour Supplies");
    client[ClientRecord::address2] = QStringLiteral("12 Quay Road");
    client[ClientRecord::address3] = QStringLiteral("Portsmouth");
    client[ClientRecord::bank1] = QStringLiteral("Coastal Bank");
    client[ClientRecord::bank2] = QStringLiteral("1 Marine Parade");
    client[ClientRecord::branch] = QStringLiteral("60-12");
    client[ClientRecord::checknumber] = QStringLiteral("1001");
    client[ClientRecord::checkdate] = QStringLiteral("03/04/2025");
    client[ClientRecord::payee] = QStringLiteral("Acme Paper Co");
    client[ClientRecord::amount] = QStringLiteral("$25.00");
    // Two blanks stand between the tens and the units. The PDF test looks for Twenty Five with one
    // blank, which matches because it runs simplified() over the text read back.
    client[ClientRecord::longhand] = QStringLiteral("Twenty  Five and 00/100");
    client[ClientRecord::memo1] = QStringLiteral("Invoice 77");
    client[ClientRecord::sig1] = QStringLiteral("Jo Smith");
    client[ClientRecord::transit] = QStringLiteral("021000021");
    client[ClientRecord::account] = QStringLiteral("654321");
    fillRecordBoxes(m_window.get(), client);
}

// Finds the item by its exact text, dots included. trigger() runs the command synchronously, so
// this returns after any modal dialog the command executed has closed. QFAIL marks the test failed
// but leaves just this helper; the calling test goes on to its own checks.
void TestPrintCommands::chooseMenuItem(const QString& text)
{
    for (QToolButton* button : m_window->findChildren<QToolButton*>()) {
        if (button->toolTip() != QStringLiteral("Print Options"))
            continue;
        for (QAction* action : button->menu()->actions()) {
            if (action->text() == text) {
                action->trigger();
                return;
            }
        }
    }
    QFAIL(qPrintable(QStringLiteral("no menu item ") + text));
}

void TestPrintCommands::previewPaintsTheCheck()
{
    fillBoxes();
    bool seen = false;
    int runs = 0;
    qsizetype elements = 0;
    int dark = 0;
    // Looks at the open preview, then closes it whatever it found, so the test never waits on it.
    QTimer::singleShot(0, this, [&] {
        auto* preview = qobject_cast<CheckPreviewDialog*>(QApplication::activeModalWidget());
        if (!preview) {
            // Another modal dialog, such as a message box, would keep the menu call from
            // returning, so it is closed too; seen stays false and the test fails on that.
            if (QWidget* other = QApplication::activeModalWidget())
                other->close();
            return;
        }
        seen = true;
        QTest::qWait(50);
        runs = preview->paintRuns();
        elements = preview->paintedElements();
        // The page shown holds ink: the texts and lines were drawn on the previewed page.
        if (auto* view = preview->findChild<QPrintPreviewWidget*>()) {
            // qGray() runs from 0 for black to 255 for white, and each pixel below 100 adds 1 to
            // dark: a black stroke counts, a light grey of 200 does not. More than 50 such pixels
            // are asked for below.
            const QImage shot = view->grab().toImage().convertToFormat(QImage::Format_RGB32);
            for (int y = 0; y < shot.height(); ++y)
                for (int x = 0; x < shot.width(); ++x)
                    dark += qGray(shot.pixel(x, y)) < 100;
        }
        preview->reject();
    });
    chooseMenuItem(QStringLiteral("Print Preview..."));
    QVERIFY(seen);
    QVERIFY(runs >= 1);
    QCOMPARE(elements, 26); // the whole check, every element painted
    QVERIFY2(dark > 50, qPrintable(QString::number(dark)));
    QCOMPARE(m_port->shown().size(), 0);
}

// The preview's own Print sends the check through the print register like Print Check: the check
// printed is entered, and printing it again from the preview asks first (No prints nothing).
void TestPrintCommands::previewPrintIsRegistered()
{
    if (!m_printer.made())
        QSKIP(TestPrinter::kNoQueue);
    fillBoxes();
    // Opens the preview, triggers its Print action and accepts the print dialog that follows. True
    // means that both dialogs were seen, not that a job was sent: the second call below expects
    // true although No is answered and nothing is printed.
    const auto printFromPreview = [this] {
        bool printed = false;
        ModalAnswer<CheckPreviewDialog> preview([&](CheckPreviewDialog* dialog) {
            QAction* print = dialog->printAction();
            if (!print || !print->isVisible()) {
                dialog->reject();
                return;
            }
            ModalAnswer<QPrintDialog> printDialog([](QPrintDialog* chooser) { chooser->accept(); });
            print->trigger();
            printed = printDialog.seen();
            if (dialog->isVisible())
                dialog->reject();
        });
        chooseMenuItem(QStringLiteral("Print Preview..."));
        return preview.seen() && printed;
    };
    // Opens check.mdb anew at each call, so the entries come from the file. If the store cannot be
    // opened the list is empty, and the size checks, which expect one entry, fail.
    const auto registered = [] {
        auto store = ClientStore::open(DataFolder::filePath(QStringLiteral("check.mdb")));
        return store ? PrintRegister(*store.value()).entries().value() : QList<PrintRegister::Entry>();
    };
    // Both baselines are taken before the first print. Jobs and files are then counted as what
    // came after them, so older output of the queue does not disturb the result.
    const QStringList before = PdfReadback::cupsPdfFiles();
    const int jobs = PdfReadback::lastCupsJobId();
    QVERIFY(printFromPreview());
    QVERIFY2(m_port->shown().isEmpty(), qPrintable(m_port->texts().join(u'\n')));
    QCOMPARE(PdfReadback::ourJobsAfter(jobs).size(), 1);
    QCOMPARE(registered().size(), 1);
    QCOMPARE(registered().first().destination, m_printer.name());
    QCOMPARE(registered().first().amount, QStringLiteral("25.00"));

    // Queued ahead of time because the question comes up while the print call is running, when the
    // test cannot step in.
    m_port->queueAnswer(MessagePort::Answer::No);
    QVERIFY(printFromPreview());
    QCOMPARE(m_port->shown().size(), 1);
    QVERIFY2(
        m_port->shown().first().text.startsWith(QStringLiteral("Check 1001 of Harbour Supplies for $25.00")),
        qPrintable(m_port->shown().first().text));
    // The absence of a job cannot be waited for, so a late one gets 300 ms to appear. The count
    // still starts from the first baseline: one job in total means the second attempt added none.
    QTest::qWait(300);
    QCOMPARE(PdfReadback::ourJobsAfter(jobs).size(), 1);
    QCOMPARE(registered().size(), 1);
    for (const QString& file : PdfReadback::awaitNewCupsFiles(before, 1))
        QFile::remove(file);
}

void TestPrintCommands::saveAsPdfWritesTheCheck()
{
    fillBoxes();
    const QString path = m_dir->filePath(QStringLiteral("saved check.pdf"));
    QString suggested;
    // While chooser is in scope, this function answers in place of the file dialog. Its third
    // argument is the suggested name; the returned path is where the check goes.
    SaveFileChooser::Override chooser([&](QWidget*, const QString&, const QString& offered, const QString&) {
        suggested = offered;
        return path;
    });
    chooseMenuItem(QStringLiteral("Save Check as PDF..."));
    QCOMPARE(m_port->shown().size(), 0);
    QVERIFY(suggested.endsWith(QStringLiteral(".pdf")));
    QCOMPARE(PdfReadback::pageCount(path), 1);
    const QString text = PdfReadback::text(path);
    for (const char* expected :
         {"Harbour Supplies", "Coastal Bank", "Acme Paper Co", "$25.00", "Twenty Five and 00/100",
          "Pay To Order Of", "DOLLARS", "Invoice 77", "Jo Smith", "03/04/2025"}) {
        QVERIFY2(text.simplified().contains(QString::fromLatin1(expected)), expected);
    }
}

void TestPrintCommands::saveAsPdfCancelledWritesNothing()
{
    fillBoxes();
    // A null QString is what a cancelled file dialog returns.
    SaveFileChooser::Override chooser(
        [](QWidget*, const QString&, const QString&, const QString&) { return QString(); });
    chooseMenuItem(QStringLiteral("Save Check as PDF..."));
    QCOMPARE(m_port->shown().size(), 0);
    QCOMPARE(QDir(m_dir->path()).entryList({QStringLiteral("*.pdf")}), QStringList());
}

void TestPrintCommands::saveAsPdfFailureNamesTheFile()
{
    fillBoxes();
    // The folder does not exist, so the file cannot be created and the save must fail whatever
    // rights the test runs with.
    const QString path = m_dir->filePath(QStringLiteral("no such folder/mine.pdf"));
    SaveFileChooser::Override chooser(
        [&](QWidget*, const QString&, const QString&, const QString&) { return path; });
    chooseMenuItem(QStringLiteral("Save Check as PDF..."));
    QCOMPARE(m_port->shown().size(), 1);
    QVERIFY2(m_port->shown().first().text.contains(QDir::toNativeSeparators(path)),
             qPrintable(m_port->shown().first().text));
    QVERIFY(m_window->isVisible());
}

void TestPrintCommands::commandsWithoutCheckFormatSayWhatToDo_data()
{
    QTest::addColumn<QString>("item");
    QTest::newRow("preview") << QStringLiteral("Print Preview...");
    QTest::newRow("save as PDF") << QStringLiteral("Save Check as PDF...");
}

void TestPrintCommands::commandsWithoutCheckFormatSayWhatToDo()
{
    QFETCH(QString, item);
    // Removed after init() has built the window, so the command itself has to notice the missing
    // file when it runs.
    QVERIFY(QFile::remove(DataFolder::filePath(QStringLiteral("coordinates.dat"))));
    bool asked = false;
    SaveFileChooser::Override chooser([&](QWidget*, const QString&, const QString&, const QString&) {
        asked = true;
        return m_dir->filePath(QStringLiteral("x.pdf"));
    });
    chooseMenuItem(item); // a preview dialog here would block the test: none may open
    QCOMPARE(m_port->shown().size(), 1);
    QVERIFY2(m_port->shown().first().text.contains(QStringLiteral("coordinates.dat is missing")),
             qPrintable(m_port->shown().first().text));
    QVERIFY(!asked);
    QVERIFY(!QFile::exists(m_dir->filePath(QStringLiteral("x.pdf"))));
}

void TestPrintCommands::orderFormWithoutPrinterSaysWhatToDo()
{
    if (!QPrinterInfo::defaultPrinter().isNull())
        QSKIP("A default printer is installed: the order form is printed by test_realprint.");
    chooseMenuItem(QStringLiteral("Print Order Form"));
    QCOMPARE(m_port->shown().size(), 1);
    QCOMPARE(m_port->shown().first().text,
             Printers::noPrinterMessage(CheckPrintJob::Document::orderForm().what));
    QVERIFY(m_port->shown().first().text.startsWith(QStringLiteral("The order form cannot be printed")));
    QVERIFY(m_window->isVisible());
}

// The order form goes on plain paper: printer and paper are chosen in the print dialog, not taken from
// the default printer, which holds check stock. Here the dialog's own PDF printer on Legal paper.
void TestPrintCommands::orderFormOnThePrinterAndPaperChosenInTheDialog()
{
    if (QPrinterInfo::availablePrinterNames().isEmpty())
        QSKIP("No printer is installed: the order form says so instead of opening the print dialog.");
    const QString path = m_dir->filePath(QStringLiteral("order form.pdf"));
    const int jobsBefore = PdfReadback::lastCupsJobId();
    QString paper;
    ModalAnswer<QPrintDialog> printDialog([&](QPrintDialog* dialog) {
        // The children are found by the object names used inside Qt's print dialog on Unix. If one
        // is missing the dialog is rejected, paper stays empty and the comparison with Legal
        // fails, instead of the test hanging.
        auto* printers = dialog->findChild<QComboBox*>(QStringLiteral("printers"));
        auto* file = dialog->findChild<QLineEdit*>(QStringLiteral("filename"));
        auto* properties = dialog->findChild<QPushButton*>(QStringLiteral("properties"));
        if (!printers || !file || !properties) {
            dialog->reject();
            return;
        }
        printers->setCurrentIndex(printers->count() - 1); // "Print to File (PDF)"
        file->setText(path);
        // click() opens the properties dialog and returns once it is closed, so its answer is set
        // up first. If Legal is not in the list, findText() gives -1, the combo box then has no
        // current text, and the check on paper fails.
        ModalAnswer<QDialog> pageSetupAnswer([&](QDialog* pageSetup) {
            if (auto* sizes = pageSetup->findChild<QComboBox*>(QStringLiteral("pageSizeCombo"))) {
                sizes->setCurrentIndex(sizes->findText(QStringLiteral("Legal")));
                paper = sizes->currentText();
            }
            pageSetup->accept();
        });
        properties->click();
        dialog->accept();
    });
    chooseMenuItem(QStringLiteral("Print Order Form"));
    QVERIFY(printDialog.seen());
    QCOMPARE(paper, QStringLiteral("Legal"));
    QCOMPARE(m_port->shown().size(), 0);
    QCOMPARE(PdfReadback::pageCount(path), 1);
    // A point is 1/72 inch: 8.5 x 72 = 612 and 14 x 72 = 1008. Letter paper would give 612 x 792,
    // so the height tells the two apart.
    QCOMPARE(PdfReadback::pageSizePoints(path), QSizeF(612, 1008)); // 8.5 x 14 in
    const QString text = PdfReadback::text(path).simplified();
    for (const char* expected : {"Check Order Form", "Client name", "Starting check number", "Signature"})
        QVERIFY2(text.contains(QString::fromLatin1(expected)), expected);
    QCOMPARE(PdfReadback::ourJobsAfter(jobsBefore).size(), 0); // nothing went to the default printer
}

void TestPrintCommands::orderFormCancelledPrintsNothing()
{
    if (QPrinterInfo::availablePrinterNames().isEmpty())
        QSKIP("No printer is installed: the order form says so instead of opening the print dialog.");
    // Noted before the menu call; a rejected dialog must leave no job with a later id.
    const int jobsBefore = PdfReadback::lastCupsJobId();
    ModalAnswer<QPrintDialog> printDialog([](QPrintDialog* dialog) { dialog->reject(); });
    chooseMenuItem(QStringLiteral("Print Order Form"));
    QVERIFY(printDialog.seen());
    QCOMPARE(m_port->shown().size(), 0);
    QCOMPARE(PdfReadback::ourJobsAfter(jobsBefore).size(), 0);
}

QTEST_MAIN(TestPrintCommands)
#include "test_printcommands.moc"
