#include "app/assembly.h"
#include "formats/checkformatfile.h"
#include "print/checkpagebuilder.h"
#include "print/checkpainter.h"
#include "common/datafolder.h"
#include "app/frmscrivo.h"
#include "print/micrfont.h"
#include "support/modalanswer.h"
#include "support/pdfreadback.h"
#include "support/scriptedmessageport.h"
#include "support/recordboxes.h"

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

const char* const
    kFormat[CheckFormat::FieldCount] =
        {
            "7.40", "0.50", "6.40", "0.95", "7.50", "0.30", "0.40", "0.30", "0.40", "0.45",    "0.40",
            "0.60", "0.40", "0.75", "0.40", "0.90", "3.60", "0.30", "3.60", "0.45", "3.60",    "0.60",
            "3.60", "0.75", "3.60", "0.90", "6.70", "1.38", "6.55", "1.53", "8.10", "1.9375",  "3.1792",
            "3.00", "2.10", // account_x, account_y: an empty spot of the check that must stay empty
            "5.20", "2.45", "5.20", "2.60", "0.40", "1.40", "1.45", "1.38", "1.40", "1.53",    "6.20",
            "0.40", "1.80", "0.40", "1.93", "7.25", "0.40", "2.45", "0.40", "2.60", "Business"};

// The client typed into the boxes; the amount as the amount box shows it.
ClientRecord typedClient()
{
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

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<ScriptedMessagePort> m_port;
    std::unique_ptr<frmscrivo> m_window;
    QPointF m_origin; // the printable area's top-left corner on the page, in points
};

void TestRealPrint::initTestCase()
{
    const QPrinterInfo printer = QPrinterInfo::defaultPrinter();
    if (printer.isNull())
        QSKIP(
            "No default printer: start cupsd with a cups-pdf queue as the default printer (tools/test does) "
            "to print through the real print system.");
    QPrinter probe(printer, QPrinter::HighResolution);
    m_origin = probe.pageLayout().paintRectPoints().topLeft();
    MicrFont::registerFont();
}

void TestRealPrint::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(DataFolder::use(m_dir->path()).ok());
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
    m_window.reset();
    m_port.reset();
    m_dir.reset();
}

CheckFormat TestRealPrint::format() const
{
    CheckFormat format;
    for (int f = 0; f < CheckFormat::FieldCount; ++f)
        format.fields[f] = CheckFormatFile::fitted(QString::fromLatin1(kFormat[f]));
    return format;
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
    QVERIFY(printOptions && printOptions->menu());
    QMetaObject::invokeMethod(printOptions->menu(), "aboutToShow");
    for (QAction* action : printOptions->menu()->actions()) {
        if (action->text() == text) {
            action->trigger();
            return;
        }
    }
    QFAIL(qPrintable(QStringLiteral("no menu item ") + text));
}

void TestRealPrint::printCheckFromTheMenu()
{
    fillBoxes();
    const QStringList before = PdfReadback::cupsPdfFiles();
    chooseMenuItem(QStringLiteral("Print Check"));
    QCOMPARE(m_port->texts(), QStringList());
    const QStringList files = PdfReadback::awaitNewCupsFiles(before, 1);
    QCOMPARE(files.size(), 1);
    const PdfReadback::Document pdf = PdfReadback::read(files.first());
    QCOMPARE(pdf.pages, 1);

    // The 23 texts, word by word, at their places: the first word's cell at the element's point.
    const CheckPage page = CheckPageBuilder::build(format(), m_window->checkTexts());
    QVERIFY(page.complete());
    QPdfWriter points(QDir(m_dir->path()).filePath(QStringLiteral("metrics.pdf")));
    points.setResolution(72);
    QList<PdfReadback::Word> unclaimed = pdf.words;
    int texts = 0;
    for (const PageElement& element : page.elements) {
        if (element.kind != PageElement::Kind::Text)
            continue;
        ++texts;
        const QFont font = CheckPainter::font(element.face, 72, points.logicalDpiY());
        // The cell's top at the element's y: the baseline lies the font's full ascent below it.
        const QString pdfName = QFontInfo(font).family().remove(u' ');
        QString fontKey;
        for (auto it = pdf.ascents.cbegin(); it != pdf.ascents.cend(); ++it)
            if (it.key().startsWith(pdfName))
                fontKey = it.key();
        QVERIFY2(!fontKey.isEmpty(), qPrintable(QStringLiteral("no descriptor for font ") + pdfName));
        const double baseline = m_origin.y() + element.y * 72.0 + QFontMetricsF(font, &points).ascent();
        const double y = baseline - pdf.ascents.value(fontKey) * font.pointSizeF();
        double x = m_origin.x() + element.x * 72.0;
        const QStringList words = element.text.split(u' ', Qt::SkipEmptyParts);
        const QString leading = element.text.left(element.text.indexOf(words.first()));
        x += QFontMetricsF(font, &points).horizontalAdvance(leading);
        bool first = true;
        for (const QString& wanted : words) {
            qsizetype found = -1;
            for (qsizetype i = 0; i < unclaimed.size() && found < 0; ++i) {
                const PdfReadback::Word& w = unclaimed[i];
                if (w.text != wanted)
                    continue;
                if (!first && std::abs(w.yMin - y) < 0.72 * 2)
                    found = i;
                if (first && std::abs(w.xMin - x) <= 0.72 && std::abs(w.yMin - y) <= 0.72)
                    found = i;
            }
            QVERIFY2(found >= 0, qPrintable(QStringLiteral("%1: \"%2\" not found at (%3, %4) pt")
                                                .arg(element.name, wanted)
                                                .arg(x)
                                                .arg(y)));
            unclaimed.removeAt(found);
            first = false;
        }
    }
    QCOMPARE(texts, 23);
    // Nothing else on the page, so nothing at account_x, account_y either.
    QStringList extra;
    for (const PdfReadback::Word& w : unclaimed)
        extra << QStringLiteral("%1 at (%2, %3)").arg(w.text).arg(w.xMin).arg(w.yMin);
    QCOMPARE(extra, QStringList());

    // The three underlines, seen on the page rendered at 150 dpi.
    bool ok = false;
    const QString image = QDir(m_dir->path()).filePath(QStringLiteral("page"));
    PdfReadback::run(QStringLiteral("pdftoppm"),
                     {QStringLiteral("-r"), QStringLiteral("150"), QStringLiteral("-gray"),
                      QStringLiteral("-aaVector"), QStringLiteral("no"), QStringLiteral("-png"),
                      QStringLiteral("-singlefile"), files.first(), image},
                     &ok);
    QVERIFY(ok);
    const QImage rendered(image + QStringLiteral(".png"));
    QVERIFY(!rendered.isNull());
    int underlines = 0;
    for (const PageElement& element : page.elements) {
        if (element.kind != PageElement::Kind::Line)
            continue;
        const double scale = 150.0 / 72.0;
        const int row = qRound((m_origin.y() + element.y * 72.0) * scale);
        const int from = qRound((m_origin.x() + element.x * 72.0) * scale) + 2;
        const int to = qRound((m_origin.x() + element.toX * 72.0) * scale) - 2;
        int dark = 0;
        for (int x = from; x <= to; ++x) {
            int darkest = 255;
            for (int dy = -1; dy <= 1; ++dy)
                darkest = std::min(darkest, qGray(rendered.pixel(x, row + dy)));
            dark += darkest < 160;
        }
        QVERIFY2(dark == to - from + 1, qPrintable(element.name));
        ++underlines;
    }
    QCOMPARE(underlines, 3);
    QFile::remove(files.first());
}

void TestRealPrint::twoPrintsAreTwoDocuments()
{
    fillBoxes();
    const QStringList before = PdfReadback::cupsPdfFiles();
    chooseMenuItem(QStringLiteral("Print Check"));
    m_window->findChild<QLineEdit*>(recordBoxName(ClientRecord::payee))
        ->setText(QStringLiteral("Second Payee"));
    chooseMenuItem(QStringLiteral("Print Check"));
    QCOMPARE(m_port->texts(), QStringList());
    const QStringList files = PdfReadback::awaitNewCupsFiles(before, 2);
    QCOMPARE(files.size(), 2);
    QStringList payees;
    for (const QString& file : files) {
        const PdfReadback::Document pdf = PdfReadback::read(file);
        QCOMPARE(pdf.pages, 1);
        for (const PdfReadback::Word& w : pdf.words)
            if (w.text == QStringLiteral("Acme") || w.text == QStringLiteral("Second"))
                payees << w.text;
        QFile::remove(file);
    }
    payees.sort();
    QCOMPARE(payees, (QStringList{QStringLiteral("Acme"), QStringLiteral("Second")}));
}

// "Print Order Form" prints the blank form on one page of the printer chosen in the print dialog, which
// offers the default printer first.
void TestRealPrint::orderFormFromTheMenu()
{
    const QStringList before = PdfReadback::cupsPdfFiles();
    QString offered;
    ModalAnswer<QPrintDialog> printDialog([&](QPrintDialog* dialog) {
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
    const QString text = words.join(u' ');
    for (const char* expected :
         {"Check Order Form", "Client name", "Bank name", "Branch number", "Starting check number",
          "Transit number", "Account number", "Product", "Total", "Date", "Signature"})
        QVERIFY2(text.contains(QString::fromLatin1(expected)), expected);
    QFile::remove(files.first());
}

QTEST_MAIN(TestRealPrint)
#include "test_realprint.moc"
