/*
 * Prints checks and the blank order form through the main window's menu to a queue that writes PDF
 * files, then compares the pages with what went in. The table kFormat serves twice: it is written
 * to coordinates.dat for the program and read here for the expected places, just as typedClient
 * both fills the boxes and gives the expected texts. Words are compared by text and position in
 * points, underlines by dark pixels in a rendered image, with positions counted from m_origin.
 * Each test lists the queue's files before it prints, waits for the new ones and removes them at
 * the end.
 */
#include "app/assembly.h"
#include "app/mainwindow.h"
#include "common/datafolder.h"
#include "formats/checkformatfile.h"
#include "page/checkpainter.h"
#include "page/micrfont.h"
#include "support/modalanswer.h"
#include "support/pdfreadback.h"
#include "support/printablecorner.h"
#include "support/recordboxes.h"
#include "support/scriptedmessageport.h"
#include "support/testprinter.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

// Printing through the real print system: "Print Check" chosen from the main window's Print Options
// menu goes to the default printer, a CUPS queue that writes PDF files (cups-pdf, into ~/PDF). The PDF
// is read back with pdftotext -bbox and rendered with pdftoppm.
namespace {

// The branch number "70-2100/0210" starts at 7.30 in, so that its end stays on an A4 sheet too: printing
// warns of anything past the printable area, and this check has nothing there.
const char* const
    kFormat[CheckFormat::FieldCount] =
        {
            "7.30", "0.50", "6.40", "0.95", "7.50", "0.30", "0.40", "0.30", "0.40", "0.45",    "0.40",
            "0.60", "0.40", "0.75", "0.40", "0.90", "3.60", "0.30", "3.60", "0.45", "3.60",    "0.60",
            "3.60", "0.75", "3.60", "0.90", "6.70", "1.38", "6.55", "1.53", "8.10", "1.9375",  "3.1792",
            "3.00", "2.10", // account_x, account_y: an empty spot of the check that must stay empty
            "5.20", "2.45", "5.20", "2.60", "0.40", "1.40", "1.45", "1.38", "1.40", "1.53",    "6.20",
            "0.40", "1.80", "0.40", "1.93", "7.25", "0.40", "2.45", "0.40", "2.60", "Business"};

// The client typed into the boxes; the amount as the amount box shows it.
ClientRecord typedClient()
{
    // Both fillBoxes and the expected texts take their values from here, so a changed value
    // changes both sides of the comparison. The box values hold no empty text, because the page
    // check takes the first word of each.
    ClientRecord record;
    record[ClientRecord::address1] = QStringLiteral("Jane Q. Public");
    record[ClientRecord::address2] = QStringLiteral("12 Main Street");
    record[ClientRecord::address3] = QStringLiteral("Springfield, IL 62701");
    record[ClientRecord::address4] = QStringLiteral("Phone 555-0100");
    record[ClientRecord::address5] = QStringLiteral("Client 4471");
    record[ClientRecord::bank1] = QStringLiteral("First Prairie Bank");
    record[ClientRecord::bank2] = QStringLiteral("100 State Street");
    record[ClientRecord::bank3] = QStringLiteral("Springfield, IL 62701");
    record[ClientRecord::bank4] = QStringLiteral("Branch 7");
    record[ClientRecord::bank5] = QStringLiteral("Member FDIC");
    record[ClientRecord::branch] = QStringLiteral("70-2100/0210");
    record[ClientRecord::checknumber] = QStringLiteral("1001");
    record[ClientRecord::checkdate] = QStringLiteral("12/15/2026");
    record[ClientRecord::payee] = QStringLiteral("Acme Supplies Inc.");
    record[ClientRecord::amount] = QStringLiteral("$234.50");
    // The double blank is part of the text; the comparison splits at blanks and skips empty parts,
    // so it makes no extra word.
    record[ClientRecord::longhand] = QStringLiteral("Two Hundred Thirty  Four and 50/100");
    record[ClientRecord::memo1] = QStringLiteral("Order 7731");
    record[ClientRecord::memo2] = QStringLiteral("Paid by phone");
    record[ClientRecord::sig1] = QStringLiteral("Signature on file");
    record[ClientRecord::sig2] = QStringLiteral("Authorized by client");
    record[ClientRecord::transit] = QStringLiteral("021000021");
    record[ClientRecord::account] = QStringLiteral("654321");
    return record;
}
} // namespace

// The printer and the page origin last for the whole run; the folder, port and window are made
// anew for each test.
class TestRealPrint : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void printCheckFromTheMenu();
    void twoPrintsAreTwoDocuments();
    void orderFormFromTheMenu();

private:
    void chooseMenuItem(const QString& text);
    void fillBoxes();
    CheckFormat format() const;

    // One text the page must show, with its place in inches from the corner of the printable area.
    // The name serves only the failure message.
    struct ExpectedText
    {
        QString name;
        QString text;
        PageElement::Face face;
        double x;
        double y;
    };
    static double inches(CheckFormat::Field field);
    static QList<ExpectedText> expectedTextsOnTheCheck();

    TestPrinter m_printer; // the default printer, a cups-pdf queue of this test's own
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<ScriptedMessagePort> m_port;
    std::unique_ptr<MainWindow> m_window;
    QPointF m_origin; // the printable area's top-left corner on the page, in points
};

void TestRealPrint::initTestCase()
{
    // Skipping in initTestCase skips the whole class, so the tests below can rely on the queue
    // without asking again.
    if (!m_printer.made())
        QSKIP(TestPrinter::kNoQueue);
    // Must come before the default printer is looked up, or the origin would be measured on
    // another printer.
    QVERIFY(m_printer.makeDefault());
    const QPrinterInfo printer = QPrinterInfo::defaultPrinter();
    m_origin = printableCorner(printer.printerName());
    // The test measures the MICR line with this font itself, so it must be registered before any
    // metrics are taken.
    MicrFont::registerFont();
}

void TestRealPrint::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(DataFolder::use(m_dir->path()).ok());
    // The format is on disk before the window is made, as record 1 of a newly created file.
    const CheckFormatFile file(DataFolder::filePath(QStringLiteral("coordinates.dat")));
    QVERIFY(file.create().ok());
    QVERIFY(file.write(1, format()).ok());
    m_port = std::make_unique<ScriptedMessagePort>();
    m_window = Assembly::makeMainWindow();
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
}

void TestRealPrint::cleanup()
{
    // The window goes first, while the port and the folder it works with still exist.
    m_window.reset();
    m_port.reset();
    m_dir.reset();
}

CheckFormat TestRealPrint::format() const
{
    CheckFormat format;
    // Entries are matched to fields by index alone, so kFormat must keep the order of
    // CheckFormat's fields. The loop covers the format's name as well, the last entry.
    for (int f = 0; f < CheckFormat::FieldCount; ++f)
        format.fields[f] = CheckFormatFile::fitted(QString::fromLatin1(kFormat[f]));
    return format;
}

double TestRealPrint::inches(CheckFormat::Field field)
{
    // Meant for coordinates only: a text that is no number, such as the format's name, would give
    // 0.
    return QString::fromLatin1(kFormat[field]).toDouble();
}

// Every text of a check: what the boxes were given, at the coordinates the format names for it.
QList<TestRealPrint::ExpectedText> TestRealPrint::expectedTextsOnTheCheck()
{
    using F = CheckFormat;
    using Face = PageElement::Face;
    // Ties a text to the two format fields that place it, so each row below states on its own
    // where its element belongs.
    const auto at = [](const char* name, const QString& text, Face face, F::Field x, F::Field y) {
        return ExpectedText{QString::fromLatin1(name), text, face, inches(x), inches(y)};
    };
    const ClientRecord client = typedClient();
    // With the client above this gives "C1001C A021000021A 654321C", three words when split at
    // blanks.
    const QString micr = QStringLiteral("C") + client[ClientRecord::checknumber] + QStringLiteral("C A") +
                         client[ClientRecord::transit] + QStringLiteral("A ") +
                         client[ClientRecord::account] + QStringLiteral("C");
    return {
        at("account line 1", client[ClientRecord::address1], Face::Sans8, F::acct1_x, F::acct1_y),
        at("account line 2", client[ClientRecord::address2], Face::Sans8, F::acct2_x, F::acct2_y),
        at("account line 3", client[ClientRecord::address3], Face::Sans8, F::acct3_x, F::acct3_y),
        at("account line 4", client[ClientRecord::address4], Face::Sans8, F::acct4_x, F::acct4_y),
        at("account line 5", client[ClientRecord::address5], Face::Sans8, F::acct5_x, F::acct5_y),
        at("bank line 1", client[ClientRecord::bank1], Face::Sans8, F::bank1_x, F::bank1_y),
        at("bank line 2", client[ClientRecord::bank2], Face::Sans8, F::bank2_x, F::bank2_y),
        at("bank line 3", client[ClientRecord::bank3], Face::Sans8, F::bank3_x, F::bank3_y),
        at("bank line 4", client[ClientRecord::bank4], Face::Sans8, F::bank4_x, F::bank4_y),
        at("bank line 5", client[ClientRecord::bank5], Face::Sans8, F::bank5_x, F::bank5_y),
        at("check number", client[ClientRecord::checknumber], Face::Sans8, F::checkno_x, F::checkno_y),
        at("branch number", client[ClientRecord::branch], Face::Sans8, F::branch_x, F::branch_y),
        at("check date", client[ClientRecord::checkdate], Face::Sans8, F::date_x, F::date_y),
        at("pay-to caption", QStringLiteral("Pay To Order Of"), Face::Sans8, F::payto_x, F::payto_y),
        at("payee", client[ClientRecord::payee], Face::Times10, F::payee_x, F::payee_y),
        at("amount", client[ClientRecord::amount], Face::Times10, F::amount_x, F::amount_y),
        at("longhand", client[ClientRecord::longhand], Face::Sans8, F::longhand_x, F::longhand_y),
        // The caption starts where the longhand underline ends, a tenth of an inch above it.
        ExpectedText{QStringLiteral("dollars caption"), QStringLiteral(" DOLLARS"), Face::Sans8,
                     inches(F::longhand_line_end_x), inches(F::longhand_line_y) - 0.1},
        at("memo 1", client[ClientRecord::memo1], Face::Sans8, F::memo1_x, F::memo1_y),
        at("memo 2", client[ClientRecord::memo2], Face::Sans8, F::memo2_x, F::memo2_y),
        at("signature line 1", client[ClientRecord::sig1], Face::Sans8, F::sig1_x, F::sig1_y),
        at("signature line 2", client[ClientRecord::sig2], Face::Sans8, F::sig2_x, F::sig2_y),
        at("MICR line", micr, Face::Micr12, F::transit_x, F::transit_y),
    };
}

void TestRealPrint::fillBoxes()
{
    // Typed, not saved: the check prints what the boxes show.
    fillRecordBoxes(m_window.get(), typedClient());
}

void TestRealPrint::chooseMenuItem(const QString& text)
{
    QToolButton* printOptions = nullptr;
    for (QToolButton* button : m_window->findChildren<QToolButton*>())
        if (button->toolTip() == QStringLiteral("Print Options"))
            printOptions = button;
    // On failure this leaves only the helper, not the calling test, which goes on and then misses
    // its messages or files.
    QVERIFY(printOptions && printOptions->menu());
    // Sends the signal a menu sends before it opens, so anything connected to it has run before
    // the items are read, without a popup that waits for the user.
    QMetaObject::invokeMethod(printOptions->menu(), "aboutToShow");
    for (QAction* action : printOptions->menu()->actions()) {
        if (action->text() == text) {
            action->trigger();
            // Needed after the trigger, as falling out of the loop means that no item had this
            // text.
            return;
        }
    }
    QFAIL(qPrintable(QStringLiteral("no menu item ") + text));
}

void TestRealPrint::printCheckFromTheMenu()
{
    fillBoxes();
    // The folder may already hold files of other prints; only the difference from this list
    // belongs to the test.
    const QStringList before = PdfReadback::cupsPdfFiles();
    chooseMenuItem(QStringLiteral("Print Check"));
    // An empty list shows that the check was printed without a question, a warning or an error.
    QCOMPARE(m_port->texts(), QStringList());
    // CUPS writes the file in its own time, after the menu action has returned, so the test has to
    // wait for it.
    const QStringList files = PdfReadback::awaitNewCupsFiles(before, 1);
    QCOMPARE(files.size(), 1);
    const PdfReadback::Document pdf = PdfReadback::read(files.first());
    QCOMPARE(pdf.pages, 1);

    // The 23 texts, word by word, at the places the check format gives them: the first word's cell at
    // the element's point. The expectations come from the format and the boxes above, not from the
    // page the program builds, so an element printed at another element's place fails here.
    QPdfWriter points(QDir(m_dir->path()).filePath(QStringLiteral("metrics.pdf")));
    // Used for measuring only; nothing is drawn on it. At 72 dpi one unit is one point, so font
    // metrics come out in the unit of the words read back.
    points.setResolution(72);
    // Each match is taken out of this copy. "Springfield," stands in both an account line and a
    // bank line, so the page must show it twice, and whatever is left at the end does not belong
    // there.
    QList<PdfReadback::Word> unclaimed = pdf.words;
    const QList<ExpectedText> expectedTexts = expectedTextsOnTheCheck();
    QCOMPARE(expectedTexts.size(), 23);
    for (const ExpectedText& element : expectedTexts) {
        const QFont font = CheckPainter::font(element.face, 72, points.logicalDpiY());
        // The cell's top at the element's y: the baseline lies the font's full ascent below it.
        const QString pdfName = QFontInfo(font).family().remove(u' ');
        // Font names in a PDF hold no blanks and may carry a style after the family, hence the
        // blanks removed above and the comparison by beginning.
        QString fontKey;
        for (auto it = pdf.ascents.cbegin(); it != pdf.ascents.cend(); ++it)
            if (it.key().startsWith(pdfName))
                fontKey = it.key();
        // Without this check a missing font would count as ascent 0 and show up as a misplaced
        // word.
        QVERIFY2(!fontKey.isEmpty(), qPrintable(QStringLiteral("no descriptor for font ") + pdfName));
        const double baseline = m_origin.y() + element.y * 72.0 + QFontMetricsF(font, &points).ascent();
        // The read-back top of a word is the baseline less the ascent the PDF states for its font,
        // which can differ from Qt's. For instance, with the origin at 0, y at 0.50 in, a Qt
        // ascent of 10 pt, a stated ascent of 0.9 and a 10 pt font, the baseline is 36 + 10 = 46
        // and the top 46 - 9 = 37.
        const double y = baseline - pdf.ascents.value(fontKey) * font.pointSizeF();
        double x = m_origin.x() + element.x * 72.0;
        const QStringList words = element.text.split(u' ', Qt::SkipEmptyParts);
        // Whatever stands before the first word shifts it to the right. For " DOLLARS" that is one
        // blank; for a text that starts with a word it is empty and adds nothing.
        const QString leading = element.text.left(element.text.indexOf(words.first()));
        x += QFontMetricsF(font, &points).horizontalAdvance(leading);
        bool first = true;
        for (const QString& wanted : words) {
            qsizetype found = -1;
            for (qsizetype i = 0; i < unclaimed.size() && found < 0; ++i) {
                const PdfReadback::Word& w = unclaimed[i];
                if (w.text != wanted)
                    continue;
                // Later words are held to the line only, within 1.44 pt, since their x depends on
                // the widths of the words before them. The first word must lie within 0.72 pt, a
                // hundredth of an inch, in both directions.
                if (!first && std::abs(w.yMin - y) < 0.72 * 2)
                    found = i;
                if (first && std::abs(w.xMin - x) <= 0.72 && std::abs(w.yMin - y) <= 0.72)
                    found = i;
            }
            QVERIFY2(found >= 0, qPrintable(QStringLiteral("%1: \"%2\" not found at (%3, %4) pt")
                                                .arg(element.name, wanted)
                                                .arg(x)
                                                .arg(y)));
            // Claimed words cannot serve a second element.
            unclaimed.removeAt(found);
            first = false;
        }
    }
    // Nothing else on the page, so nothing at account_x, account_y either.
    QStringList extra;
    // Leftovers are listed with their places, so a failure shows what was printed and where.
    for (const PdfReadback::Word& w : unclaimed)
        extra << QStringLiteral("%1 at (%2, %3)").arg(w.text).arg(w.xMin).arg(w.yMin);
    QCOMPARE(extra, QStringList());

    // The three underlines, seen on the page rendered at 150 dpi.
    bool ok = false;
    const QString image = QDir(m_dir->path()).filePath(QStringLiteral("page"));
    // The option -singlefile keeps a page number out of the file name, so the image is found as
    // page.png. Turning off vector smoothing keeps thin lines from fading into light grey.
    PdfReadback::run(QStringLiteral("pdftoppm"),
                     {QStringLiteral("-r"), QStringLiteral("150"), QStringLiteral("-gray"),
                      QStringLiteral("-aaVector"), QStringLiteral("no"), QStringLiteral("-png"),
                      QStringLiteral("-singlefile"), files.first(), image},
                     &ok);
    QVERIFY(ok);
    const QImage rendered(image + QStringLiteral(".png"));
    QVERIFY(!rendered.isNull());
    // An underline is horizontal, so one y serves both of its ends.
    const struct
    {
        const char* name;
        CheckFormat::Field x, y, endX;
    } underlines[] = {
        {"payee underline", CheckFormat::payee_line_x, CheckFormat::payee_line_y,
         CheckFormat::payee_line_end_x},
        {"amount underline", CheckFormat::amount_line_x, CheckFormat::amount_line_y,
         CheckFormat::amount_line_end_x},
        {"longhand underline", CheckFormat::longhand_line_x, CheckFormat::longhand_line_y,
         CheckFormat::longhand_line_end_x},
    };
    // Turns points into pixels: one inch is 72 pt and 150 pixels.
    const double scale = 150.0 / 72.0;
    for (const auto& line : underlines) {
        const int row = qRound((m_origin.y() + inches(line.y) * 72.0) * scale);
        // Two pixels are left out at either end, so rounding there does not matter. With the
        // origin at 0, a line from 0.40 in starts at pixel 60 and is checked from 62.
        const int from = qRound((m_origin.x() + inches(line.x) * 72.0) * scale) + 2;
        const int to = qRound((m_origin.x() + inches(line.endX) * 72.0) * scale) - 2;
        int dark = 0;
        for (int x = from; x <= to; ++x) {
            // Takes the darkest of three rows, since rounding may put the line one row above or
            // below the computed one.
            int darkest = 255;
            for (int dy = -1; dy <= 1; ++dy)
                darkest = std::min(darkest, qGray(rendered.pixel(x, row + dy)));
            dark += darkest < 160;
        }
        // Each column in the range must be dark, so a gap of a single pixel fails the line.
        QVERIFY2(dark == to - from + 1, line.name);
    }
    // Reached only when the checks above pass; a failed run leaves its PDF in the folder.
    QFile::remove(files.first());
}

void TestRealPrint::twoPrintsAreTwoDocuments()
{
    fillBoxes();
    const QStringList before = PdfReadback::cupsPdfFiles();
    chooseMenuItem(QStringLiteral("Print Check"));
    // The first print must be silent, so the one message counted below belongs to the second.
    QCOMPARE(m_port->texts(), QStringList());
    // Only the payee changes, which tells the two documents apart while the numbers stay the same.
    m_window->findChild<QLineEdit*>(recordBoxName(ClientRecord::payee))
        ->setText(QStringLiteral("Second Payee"));
    // The same check numbers a second time: the print register's question comes first, and Yes prints.
    m_port->queueAnswer(MessagePort::Answer::Yes);
    chooseMenuItem(QStringLiteral("Print Check"));
    QCOMPARE(m_port->texts().size(), 1);
    QVERIFY2(m_port->texts().first().endsWith(QStringLiteral("Print it again?")),
             qPrintable(m_port->texts().first()));
    // Compared with the list taken before the first print, so both files count as new.
    const QStringList files = PdfReadback::awaitNewCupsFiles(before, 2);
    QCOMPARE(files.size(), 2);
    QStringList payees;
    for (const QString& file : files) {
        const PdfReadback::Document pdf = PdfReadback::read(file);
        QCOMPARE(pdf.pages, 1);
        // Collects the first word of either payee. Two prints merged into one file, or the same
        // check printed twice, would give another list or fail the page count.
        for (const PdfReadback::Word& w : pdf.words)
            if (w.text == QStringLiteral("Acme") || w.text == QStringLiteral("Second"))
                payees << w.text;
        QFile::remove(file);
    }
    // The order in which the files are listed does not matter once the payees are sorted.
    payees.sort();
    QCOMPARE(payees, (QStringList{QStringLiteral("Acme"), QStringLiteral("Second")}));
}

// "Print Order Form" prints the blank form on one page of the printer chosen in the print dialog, which
// offers the default printer first.
void TestRealPrint::orderFormFromTheMenu()
{
    const QStringList before = PdfReadback::cupsPdfFiles();
    QString offered;
    // Has to be in place before the menu item is chosen: the dialog is modal, so the trigger
    // returns only after it has been closed.
    ModalAnswer<QPrintDialog> printDialog([&](QPrintDialog* dialog) {
        // Looks for the printer list of Qt's own dialog by its object name. If it is not found,
        // the offered name stays empty and the comparison below fails.
        if (auto* printers = dialog->findChild<QComboBox*>(QStringLiteral("printers")))
            offered = printers->currentText();
        dialog->accept();
    });
    chooseMenuItem(QStringLiteral("Print Order Form"));
    QVERIFY(printDialog.seen());
    QCOMPARE(offered, QPrinterInfo::defaultPrinterName());
    QCOMPARE(m_port->texts(), QStringList());
    const QStringList files = PdfReadback::awaitNewCupsFiles(before, 1);
    QCOMPARE(files.size(), 1);
    const PdfReadback::Document pdf = PdfReadback::read(files.first());
    QCOMPARE(pdf.pages, 1);
    QStringList words;
    for (const PdfReadback::Word& w : pdf.words)
        words << w.text;
    // The page is read back as single words, so they are joined with blanks before captions of
    // several words, such as "Starting check number", can be found.
    const QString text = words.join(u' ');
    for (const char* expected :
         {"Check Order Form", "Client name", "Bank name", "Branch number", "Starting check number",
          "Transit number", "Account number", "Product", "Total", "Date", "Signature"})
        QVERIFY2(text.contains(QString::fromLatin1(expected)), expected);
    QFile::remove(files.first());
}

QTEST_MAIN(TestRealPrint)
#include "test_realprint.moc"
