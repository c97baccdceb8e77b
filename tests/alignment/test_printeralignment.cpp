#include "alignment/alignmenttestpage.h"
#include "alignment/checkpreviewpane.h"
#include "alignment/printeralignmentfile.h"
#include "alignment/printeralignmentwindow.h"
#include "alignment/printers.h"
#include "app/assembly.h"
#include "app/mainwindow.h"
#include "common/datafolder.h"
#include "page/checkpainter.h"
#include "page/micrfont.h"
#include "print/checkprintjob.h"
#include "store/clientstore.h"
#include "support/pdfreadback.h"
#include "support/printablecorner.h"
#include "support/programrun.h"
#include "support/recordboxes.h"
#include "support/scriptedmessageport.h"
#include "support/testprinter.h"

#include <QAction>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPdfWriter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

// Printer alignment through the real print system: each printer's offsets move every page printed on
// it (Print Check, the print command with the default printer or --printer), PDF output moves only
// when asked (--offset), and the alignment test page's rulers and crosshairs land where they belong.
// The test makes two cups-pdf queues of its own, the first one the default printer, and reads their PDFs
// back with pdftotext -bbox.
namespace {

// The client's name, which every check printed here must show.
const QString kClientName = QStringLiteral("Aligned%1 Public").arg(QCoreApplication::applicationPid());

ClientRecord client()
{
    ClientRecord record;
    record[ClientRecord::address1] = kClientName;
    record[ClientRecord::bank1] = QStringLiteral("First Prairie Bank");
    record[ClientRecord::checknumber] = QStringLiteral("1001");
    record[ClientRecord::checkdate] = QStringLiteral("12/15/2026");
    record[ClientRecord::payee] = QStringLiteral("Acme Supplies Inc.");
    record[ClientRecord::amount] = QStringLiteral("234.50");
    record[ClientRecord::memo1] = QStringLiteral("Order 7731");
    record[ClientRecord::sig1] = QStringLiteral("Signature on file");
    record[ClientRecord::transit] = QStringLiteral("021000021");
    record[ClientRecord::account] = QStringLiteral("654321");
    return record;
}

// Each word of `moved` lies `shift` (in inches) from the same word of `plain`, within 0.01 in. Words are
// paired by their text and place, not by their order, which a move across lines may change.
QString compareShift(const PdfReadback::Document& plain, const PdfReadback::Document& moved, QPointF shift)
{
    if (plain.words.size() != moved.words.size() || plain.words.isEmpty())
        return QStringLiteral("%1 words, then %2").arg(plain.words.size()).arg(moved.words.size());
    QList<PdfReadback::Word> unclaimed = moved.words;
    for (const PdfReadback::Word& a : plain.words) {
        const double x = a.xMin + shift.x() * 72.0;
        const double y = a.yMin + shift.y() * 72.0;
        qsizetype found = -1;
        for (qsizetype i = 0; i < unclaimed.size() && found < 0; ++i) {
            const PdfReadback::Word& b = unclaimed[i];
            if (b.text == a.text && std::abs(b.xMin - x) <= 0.72 && std::abs(b.yMin - y) <= 0.72)
                found = i;
        }
        if (found < 0)
            return QStringLiteral("\"%1\" at (%2, %3) pt is not found moved by %4, %5 in")
                .arg(a.text)
                .arg(a.xMin)
                .arg(a.yMin)
                .arg(shift.x())
                .arg(shift.y());
        unclaimed.removeAt(found);
    }
    return {};
}

} // namespace

class TestPrinterAlignment : public QObject
{
    Q_OBJECT

    TestPrinter m_printer; // the default printer, a cups-pdf queue of this test's own
    TestPrinter m_second{QStringLiteral("CwTestSecond")}; // another printer, with offsets of its own
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<ScriptedMessagePort> m_port;

    QString path(const QString& name) const { return QDir(m_dir->path()).filePath(name); }

    void writeOffsets(const QByteArray& text) const
    {
        QFile file(path(PrinterAlignmentFile::fileName()));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(text);
    }
    // The text with %1 the default printer's name and %2 the second printer's.
    QByteArray forPrinters(const char* text) const
    {
        return QString::fromLatin1(text).arg(m_printer.name(), m_second.name()).toUtf8();
    }

    // The one test page printed since `before`, read back and removed; nothing when there is not
    // exactly one.
    static std::optional<PdfReadback::Document> takeTestPage(const QStringList& before)
    {
        QStringList files;
        for (const QString& file : PdfReadback::awaitNewCupsFiles(before, 1))
            if (file.contains(QStringLiteral("alignment_test_page")))
                files.append(file);
        if (files.size() != 1)
            return std::nullopt;
        const PdfReadback::Document pdf = PdfReadback::read(files.first());
        QFile::remove(files.first());
        return pdf;
    }

    static QAction* menuItem(MainWindow* window, const QString& text)
    {
        for (QToolButton* button : window->findChildren<QToolButton*>()) {
            if (button->toolTip() != QStringLiteral("Print Options") || !button->menu())
                continue;
            for (QAction* action : button->menu()->actions())
                if (action->text() == text)
                    return action;
        }
        return nullptr;
    }

    // Prints on one path and returns the PDF the print system or the program wrote.
    QString printOn(const QString& how, const QStringList& arguments)
    {
        const QStringList before = PdfReadback::cupsPdfFiles();
        if (how == QLatin1String("window")) {
            std::unique_ptr<MainWindow> window = Assembly::makeMainWindow();
            window->show();
            if (!QTest::qWaitForWindowExposed(window.get()))
                return {};
            fillRecordBoxes(window.get(), client());
            window->findChild<QLineEdit*>(kAmountBoxName)->setText(QStringLiteral("$234.50"));
            QAction* print = menuItem(window.get(), QStringLiteral("Print Check"));
            if (!print)
                return {};
            // Each path prints the same check twice: the second time is a reprint, asked about first.
            m_port->queueAnswer(MessagePort::Answer::Yes);
            print->trigger();
        } else {
            const ProgramRun run =
                runProgram(QStringLiteral(CHECKWRIGHT_EXECUTABLE), m_dir->path(), m_dir->path(),
                           QStringList{QStringLiteral("print"), QStringLiteral("--record"),
                                       QStringLiteral("1"), QStringLiteral("--reprint")} +
                               arguments);
            if (run.exitCode != 0) {
                qWarning() << run.err;
                return {};
            }
            if (arguments.contains(QStringLiteral("--pdf")))
                return path(arguments[arguments.indexOf(QStringLiteral("--pdf")) + 1]);
        }
        // The one new PDF of the test's queues, and it shows this run's client.
        QStringList ours;
        for (const QString& file : PdfReadback::awaitNewCupsFiles(before, 1))
            if (PdfReadback::text(file).contains(kClientName.section(u' ', 0, 0)))
                ours.append(file);
        return ours.size() == 1 ? ours.first() : QString();
    }

private slots:
    void initTestCase()
    {
        if (!m_printer.made() || !m_second.made())
            QSKIP(TestPrinter::kNoQueue);
        QVERIFY(m_printer.makeDefault());
        QVERIFY(MicrFont::registerFont());
    }

    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(DataFolder::use(m_dir->path()).ok());
        QVERIFY(QFile::copy(QStringLiteral(CHECKWRIGHT_SAMPLES "/coordinates.dat"), path("coordinates.dat")));
        auto store = ClientStore::open(path(QStringLiteral("check.mdb")));
        QVERIFY2(store, qPrintable(store.error()));
        QVERIFY(store.value()->insert(client()).ok());
        m_port = std::make_unique<ScriptedMessagePort>();
    }

    void cleanup()
    {
        m_port.reset();
        m_dir.reset();
    }

    // Every path prints once without offsets and once with them; each word moves by the offsets of the
    // printer it went to, and a PDF file only by what --offset asks.
    void offsetsOnEveryPath_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QPointF>("shift");
        QTest::newRow("Print Check, the default printer")
            << "window" << QStringList() << QPointF(-0.12, 0.07);
        QTest::newRow("print command, the default printer")
            << "command" << QStringList() << QPointF(-0.12, 0.07);
        QTest::newRow("print command, --printer the second printer")
            << "command" << QStringList{"--printer", m_second.name()} << QPointF(0.03, -0.11);
        QTest::newRow("print command, --printer the default printer")
            << "command" << QStringList{"--printer", m_printer.name()} << QPointF(-0.12, 0.07);
        QTest::newRow("print command, PDF: no offsets")
            << "command" << QStringList{"--pdf", "out.pdf"} << QPointF(0, 0);
    }
    void offsetsOnEveryPath()
    {
        QFETCH(QString, how);
        QFETCH(QStringList, arguments);
        QFETCH(QPointF, shift);
        const QString plainFile = printOn(how, arguments);
        QVERIFY(!plainFile.isEmpty());
        const PdfReadback::Document plain = PdfReadback::read(plainFile);
        QFile::remove(plainFile);

        writeOffsets(forPrinters("-0.12 0.07 %1\n0.03 -0.11 %2\n0.33 0.33 Some Other Printer\n"));
        const QString movedFile = printOn(how, arguments);
        QVERIFY(!movedFile.isEmpty());
        const PdfReadback::Document moved = PdfReadback::read(movedFile);
        QFile::remove(movedFile);
        QStringList unexpected = m_port->texts();
        unexpected.removeIf(
            [](const QString& text) { return text.endsWith(QLatin1String("Print it again?")); });
        QCOMPARE(unexpected, QStringList());
        const QString difference = compareShift(plain, moved, shift);
        QVERIFY2(difference.isEmpty(), qPrintable(difference));
    }

    // --offset X,Y moves a PDF file's page; it is refused for a printer, whose offsets are its own.
    void pdfOffsetOnRequest()
    {
        const QString plainFile = printOn(QStringLiteral("command"), {"--pdf", "plain.pdf"});
        QVERIFY(!plainFile.isEmpty());
        const QString movedFile =
            printOn(QStringLiteral("command"), {"--pdf", "moved.pdf", "--offset", "0.25,-0.10"});
        QVERIFY(!movedFile.isEmpty());
        const QString difference =
            compareShift(PdfReadback::read(plainFile), PdfReadback::read(movedFile), QPointF(0.25, -0.10));
        QVERIFY2(difference.isEmpty(), qPrintable(difference));

        const ProgramRun refused =
            runProgram(QStringLiteral(CHECKWRIGHT_EXECUTABLE), m_dir->path(), m_dir->path(),
                       {"print", "--record", "1", "--printer", m_printer.name(), "--offset", "0.1,0.1"});
        QCOMPARE(refused.exitCode, 2);
        QVERIFY2(refused.err.contains(QStringLiteral("Printer Alignment")), qPrintable(refused.err));
        const ProgramRun tooFar =
            runProgram(QStringLiteral(CHECKWRIGHT_EXECUTABLE), m_dir->path(), m_dir->path(),
                       {"print", "--record", "1", "--pdf", "x.pdf", "--offset", "0.6,0"});
        QCOMPARE(tooFar.exitCode, 2);
        QVERIFY(!QFile::exists(path("x.pdf")));
    }

    // A damaged offsets file stops printing on a printer with a message naming it, and is left as it
    // was; PDF output needs no offsets and still works.
    void damagedOffsetsFile()
    {
        const QByteArray damaged = forPrinters("0.12 -0.07 %1\n%2 = 0.1\n");
        writeOffsets(damaged);
        const int jobs = PdfReadback::lastCupsJobId();
        const ProgramRun run = runProgram(QStringLiteral(CHECKWRIGHT_EXECUTABLE), m_dir->path(),
                                          m_dir->path(), {"print", "--record", "1"});
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.err.contains(QStringLiteral("line 2")) &&
                     run.err.contains(QDir::toNativeSeparators(path(PrinterAlignmentFile::fileName()))),
                 qPrintable(run.err));
        QCOMPARE(PdfReadback::ourJobsAfter(jobs).size(), 0);
        QFile file(path(PrinterAlignmentFile::fileName()));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), damaged);
        QVERIFY(!printOn(QStringLiteral("command"), {"--pdf", "out.pdf"}).isEmpty());

        // The window says so at once and saves nothing over it.
        PrinterAlignmentWindow window;
        QVERIFY(!m_port->texts().isEmpty());
        QVERIFY(m_port->texts().first().contains(QStringLiteral("line 2")));
        window.horizontalBox()->setValue(0.2);
        QVERIFY(!window.save());
        file.seek(0);
        QCOMPARE(file.readAll(), damaged);
    }

    // The test page from the window: its rulers' numbers measure from the paper's edges and stay there,
    // its crosshair labels move by the printer's offsets; printed again after a change, they move by
    // the change.
    void testPageReadsBack()
    {
        const auto formatBytes = [this] {
            QFile file(path(QStringLiteral("coordinates.dat")));
            return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        };
        const QByteArray format = formatBytes();
        QCOMPARE(format.size(), 448);
        PrinterAlignmentWindow window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(window.printerChoice()->currentText(), QPrinterInfo::defaultPrinterName());
        QPrinter probe(QPrinterInfo::printerInfo(window.printerChoice()->currentText()),
                       QPrinter::HighResolution);
        const QPointF origin = printableCorner(probe.printerName());
        // What the printer prints, from the paper's top-left corner.
        const QRectF onPaper =
            Printers::printableArea(probe.printerName()).value().inches.translated(origin / 72.0);
        const QSizeF area = onPaper.size();
        QPdfWriter points(path(QStringLiteral("metrics.pdf")));
        points.setResolution(72);
        const QFont label = CheckPainter::font(PageElement::Face::Label6, 72, points.logicalDpiY());

        for (const QPointF& offset : {QPointF(0.10, 0.05), QPointF(-0.04, 0.21)}) {
            // Typed as a user types, not confirmed: the button takes what the boxes show.
            for (auto [box, value] :
                 {std::pair{window.horizontalBox(), offset.x()}, {window.verticalBox(), offset.y()}}) {
                box->findChild<QLineEdit*>()->selectAll();
                QTest::keyClicks(box->findChild<QLineEdit*>(), QLocale().toString(value, 'f', 2));
            }
            const QStringList before = PdfReadback::cupsPdfFiles();
            auto* button = window.findChild<QPushButton*>(QStringLiteral("PrintTestPage"));
            QVERIFY(button);
            // A check wider than the paper's printable area is said so before the page goes, and
            // printed at its true size when the user goes on.
            const bool checkFits = area.width() + 0.005 >= 8.5 && area.height() + 0.005 >= 3.5;
            m_port->queueAnswer(MessagePort::Answer::Yes);
            button->click();
            if (checkFits) {
                QCOMPARE(m_port->texts(), QStringList());
            } else {
                QCOMPARE(m_port->texts().size(), 1);
                QVERIFY2(m_port->texts().first().contains(QStringLiteral("does not fit the paper")),
                         qPrintable(m_port->texts().first()));
                m_port->clear();
            }
            const std::optional<PdfReadback::Document> printed = takeTestPage(before);
            QVERIFY(printed);
            const PdfReadback::Document& pdf = *printed;
            QCOMPARE(pdf.pages, 1);
            // Saved for that printer as it was printed.
            QCOMPARE(
                PrinterAlignmentFile::inDataFolder().offsetFor(window.printerChoice()->currentText()).value(),
                (PrinterOffset{int(std::lround(offset.x() * 100)), int(std::lround(offset.y() * 100))}));

            const auto find = [&pdf](const QString& text, double x) -> const PdfReadback::Word* {
                for (const PdfReadback::Word& w : pdf.words)
                    if (w.text == text && std::abs(w.xMin - x) <= 0.72)
                        return &w;
                return nullptr;
            };
            // The top ruler's numbers, one at every inch from the paper's left edge that lies in the
            // printable area, where the paper has them whatever the offsets.
            const int firstInch = std::max(1, int(std::ceil(onPaper.left())));
            const int lastInch = int(std::floor(onPaper.right() + 1e-6));
            QVERIFY(lastInch >= 7);
            for (int inch = firstInch; inch <= lastInch; ++inch) {
                const double x = (inch + 0.02) * 72.0;
                QStringList seen;
                for (const PdfReadback::Word& w : pdf.words)
                    if (w.text == QString::number(inch))
                        seen << QString::number(w.xMin);
                QVERIFY2(find(QString::number(inch), x),
                         qPrintable(QStringLiteral("ruler number %1 not at %2 pt but at %3")
                                        .arg(inch)
                                        .arg(x)
                                        .arg(seen.join(u' '))));
            }
            // The left ruler's numbers, one an inch down from the paper's top edge: their tops an inch
            // apart, the first where the label's cell says, beside the printable area's left edge.
            const double ascentPoints = QFontMetricsF(label, &points).ascent();
            QList<double> tops;
            for (int inch = 1; inch <= 3; ++inch) {
                const PdfReadback::Word* w = find(QString::number(inch), (onPaper.left() + 0.17) * 72.0);
                QVERIFY2(w, qPrintable(QStringLiteral("left ruler number %1").arg(inch)));
                tops.append(w->yMax);
            }
            QVERIFY(std::abs(tops[1] - tops[0] - 72.0) <= 0.72 && std::abs(tops[2] - tops[1] - 72.0) <= 0.72);
            // The label's baseline lies at its cell's top plus the ascent; the word's bottom a little
            // below it (descent). Within 0.01 in plus the descent of a digit, which has none.
            const double baseline = (1 - 0.04) * 72.0 + ascentPoints;
            QVERIFY2(
                std::abs(tops[0] - baseline) <= 0.72 + 0.25 * label.pointSizeF(),
                qPrintable(
                    QStringLiteral("left ruler 1 ends at %1 pt, baseline %2").arg(tops[0]).arg(baseline)));
            // The crosshairs' labels beside their centres.
            for (const QPointF& at : AlignmentTestPage::crosshairs()) {
                const QString first = AlignmentTestPage::crosshairLabel(at).section(u' ', 0, 0);
                const double x = origin.x() + (at.x() + 0.03 + offset.x()) * 72.0;
                QVERIFY2(find(first, x),
                         qPrintable(QStringLiteral("crosshair %1 not at %2 pt").arg(first).arg(x)));
            }
            // The title names the printer and its offsets.
            QStringList words;
            for (const PdfReadback::Word& w : pdf.words)
                words << w.text;
            QVERIFY2(words.join(u' ').contains(
                         QStringLiteral("test page for %1: offsets %2 in across, %3 in down")
                             .arg(window.printerChoice()->currentText(),
                                  PrinterOffset::inchesText(int(std::lround(offset.x() * 100))),
                                  PrinterOffset::inchesText(int(std::lround(offset.y() * 100))))),
                     qPrintable(words.join(u' ')));
        }
        // The offsets are kept apart from the check format, which stays byte for byte as it was.
        QCOMPARE(formatBytes(), format);
    }

    // The check height typed as a user types it is saved for the printer and shown on the test page: the
    // outlines of the three checks of a sheet, each labelled, one check height apart, the crosshairs'
    // labels clear of every other text and the help outside the second check. A height no stock has is
    // refused with a message, and the box keeps what it held.
    void testPageShowsTheThreeChecks()
    {
        PrinterAlignmentWindow window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const QString printer = window.printerChoice()->currentText();
        auto* status = window.findChild<QLabel*>(QStringLiteral("AlignmentStatus"));
        QLineEdit* height = window.checkHeightBox()->findChild<QLineEdit*>();
        QCOMPARE(window.checkHeightBox()->text(), QStringLiteral("3.50 in"));
        height->setFocus();
        height->selectAll();
        QTest::keyClicks(height, QStringLiteral("2"));
        QTest::keyClick(height, Qt::Key_Tab);
        QVERIFY2(status->text().contains(QStringLiteral("The check height \"2\" is not a height from 2.50 to "
                                                        "3.67 in")),
                 qPrintable(status->text()));
        QVERIFY2(status->text().contains(QStringLiteral("The check height stays 3.50 in.")),
                 qPrintable(status->text()));
        QCOMPARE(window.shownAlignment().checkHeightHundredths, 350);
        // The locale's separator or the point, shown with the point.
        height->setFocus();
        height->selectAll();
        QTest::keyClicks(height, QStringLiteral("3,67"));
        QTest::keyClick(height, Qt::Key_Tab);
        QCOMPARE(window.checkHeightBox()->text(), QStringLiteral("3.67 in"));
        QVERIFY2(!status->text().contains(QStringLiteral("is not a height")), qPrintable(status->text()));

        const QStringList before = PdfReadback::cupsPdfFiles();
        m_port->queueAnswer(MessagePort::Answer::Yes); // a paper smaller than the check is asked about
        QVERIFY(window.printTestPage());
        QCOMPARE(PrinterAlignmentFile::inDataFolder().alignmentFor(printer).value().checkHeightHundredths,
                 367);
        const std::optional<PdfReadback::Document> printed = takeTestPage(before);
        QVERIFY(printed);
        const PdfReadback::Document& pdf = *printed;

        const QPointF origin = printableCorner(printer);
        QList<double> tops;
        for (int slot = 1; slot <= 3; ++slot) {
            const QStringList label = AlignmentTestPage::slotLabel(slot, 367).split(u' ');
            QCOMPARE(label.first(), QStringLiteral("Check"));
            const PdfReadback::Word* found = nullptr;
            for (qsizetype i = 0; i + label.size() <= pdf.words.size() && !found; ++i) {
                bool same = true;
                for (qsizetype j = 0; j < label.size(); ++j)
                    same &= pdf.words[i + j].text == label[j];
                if (same)
                    found = &pdf.words[i];
            }
            QVERIFY2(found, qPrintable(label.join(u' ')));
            const double x = origin.x() + AlignmentTestPage::slotLabelPlace(367).x() * 72.0;
            QVERIFY2(
                std::abs(found->xMin - x) <= 0.72,
                qPrintable(
                    QStringLiteral("%1 at %2 pt, not %3").arg(label.join(u' ')).arg(found->xMin).arg(x)));
            tops.append(found->yMin);
        }
        QCOMPARE(AlignmentTestPage::slotLabel(2, 367), QStringLiteral("Check 2 at 3.67 in"));
        for (int slot = 2; slot <= 3; ++slot)
            QVERIFY2(std::abs(tops[slot - 1] - tops[0] - (slot - 1) * 3.67 * 72.0) <= 0.72,
                     qPrintable(QStringLiteral("check %1 label %2 pt below check 1's")
                                    .arg(slot)
                                    .arg(tops[slot - 1] - tops[0])));
        QStringList words;
        for (const PdfReadback::Word& w : pdf.words)
            words << w.text;
        QVERIFY2(words.join(u' ').contains(QStringLiteral("checks 3.67 in high")),
                 qPrintable(words.join(u' ')));

        // Each crosshair's label stands apart: no word of another text shares its line within 0.2 in,
        // where it would read as that text's end.
        const auto overlaps = [](const PdfReadback::Word& a, const PdfReadback::Word& b) {
            constexpr double kApart = 0.2 * 72.0;
            return a.xMin - kApart < b.xMax && b.xMin < a.xMax + kApart && a.yMin < b.yMax && b.yMin < a.yMax;
        };
        QList<QPointF> crosses = AlignmentTestPage::crosshairs();
        for (int slot = 2; slot <= 3; ++slot)
            for (const QPointF& at : AlignmentTestPage::lowerSlotCrosshairs())
                crosses.append(at + QPointF(0, (slot - 1) * 3.67));
        for (const QPointF& at : crosses) {
            const QStringList label = AlignmentTestPage::crosshairLabel(at).split(u' ');
            const double x = origin.x() + (at.x() + 0.03) * 72.0;
            qsizetype first = -1;
            for (qsizetype i = 0; i + label.size() <= pdf.words.size() && first < 0; ++i) {
                bool same = std::abs(pdf.words[i].xMin - x) <= 0.72;
                for (qsizetype j = 0; j < label.size() && same; ++j)
                    same = pdf.words[i + j].text == label[j];
                if (same)
                    first = i;
            }
            QVERIFY2(first >= 0, qPrintable(label.join(u' ')));
            for (qsizetype i = first; i < first + label.size(); ++i) {
                for (qsizetype j = 0; j < pdf.words.size(); ++j) {
                    if (j >= first && j < first + label.size())
                        continue;
                    QVERIFY2(!overlaps(pdf.words[i], pdf.words[j]),
                             qPrintable(QStringLiteral("\"%1\" of \"%2\" runs into \"%3\"")
                                            .arg(pdf.words[i].text, label.join(u' '), pdf.words[j].text)));
                }
            }
        }
        // The title and the help lines stand outside the second check's outline, which holds only what
        // is read against the second check of the stock.
        const double secondTop = origin.y() + 3.67 * 72.0;
        const double secondBottom = origin.y() + 2 * 3.67 * 72.0;
        int helpWords = 0;
        for (const QString& start :
             {QStringLiteral("Checkwright"), QStringLiteral("Hold"), QStringLiteral("Read"),
              QStringLiteral("correct"), QStringLiteral("Add")}) {
            const auto found = std::find_if(pdf.words.cbegin(), pdf.words.cend(),
                                            [&](const PdfReadback::Word& w) { return w.text == start; });
            QVERIFY2(found != pdf.words.cend(), qPrintable(start));
            for (const PdfReadback::Word& w : pdf.words) {
                if (std::abs(w.yMin - found->yMin) > 1.0)
                    continue;
                ++helpWords;
                QVERIFY2(w.yMax <= secondTop || w.yMin >= secondBottom,
                         qPrintable(QStringLiteral("\"%1\" at %2 to %3 pt, inside check 2 (%4 to %5 pt)")
                                        .arg(w.text)
                                        .arg(w.yMin)
                                        .arg(w.yMax)
                                        .arg(secondTop)
                                        .arg(secondBottom)));
            }
        }
        QVERIFY(helpWords > 20);
    }

    // Under a German locale the offset boxes take "." and the decimal comma alike, and show inches as
    // the rest of the window (and the program) does: with ".".
    void offsetBoxesInAGermanLocale_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("hundredths");
        QTest::addColumn<QString>("shown");
        QTest::newRow("point") << "0.05" << 5 << "0.05 in";
        QTest::newRow("comma") << "0,12" << 12 << "0.12 in";
        QTest::newRow("negative, comma") << "-0,3" << -30 << "-0.30 in";
        QTest::newRow("negative, point") << "-0.07" << -7 << "-0.07 in";
        // A third decimal cannot be stored: the box shows what it holds.
        QTest::newRow("third decimal") << "-0,257" << -25 << "-0.25 in";
    }
    void offsetBoxesInAGermanLocale()
    {
        QFETCH(QString, typed);
        QFETCH(int, hundredths);
        QFETCH(QString, shown);
        const QLocale previous;
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        {
            PrinterAlignmentWindow window;
            window.show();
            QVERIFY(QTest::qWaitForWindowExposed(&window));
            for (QDoubleSpinBox* box : {window.horizontalBox(), window.verticalBox()}) {
                QLineEdit* edit = box->findChild<QLineEdit*>();
                edit->selectAll();
                QTest::keyClicks(edit, typed);
                box->interpretText();
                QCOMPARE(box->text(), shown);
            }
            QCOMPARE(window.shownOffset(), (PrinterOffset{hundredths, hundredths}));
            QVERIFY(window.save());
            const Result<PrinterOffset> stored =
                PrinterAlignmentFile::inDataFolder().offsetFor(window.printerChoice()->currentText());
            QCOMPARE(stored.value(), (PrinterOffset{hundredths, hundredths}));
            // The window says inches one way: the messages below the preview as the boxes.
            const QString status = window.findChild<QLabel*>(QStringLiteral("AlignmentStatus"))->text();
            QVERIFY2(!status.contains(QRegularExpression(QStringLiteral("\\d,\\d"))), qPrintable(status));
            QVERIFY2(status.contains(PrinterOffset::inchesText(hundredths) + QStringLiteral(" in")),
                     qPrintable(status));
        }
        QLocale::setDefault(previous);
        // The file itself always uses ".".
        QFile file(path(PrinterAlignmentFile::fileName()));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray value = PrinterOffset::inchesText(hundredths).toLatin1();
        QVERIFY(file.readAll().contains(value + ' ' + value + ' '));
    }

    // The messages below the preview never move the buttons; what the preview marks in red is said for
    // as long as it is marked, after Print Test Page as well; a paper narrower than the check is said.
    void messagesKeepTheButtonsStill()
    {
        PrinterAlignmentWindow window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto* button = window.findChild<QPushButton*>(QStringLiteral("PrintTestPage"));
        auto* status = window.findChild<QLabel*>(QStringLiteral("AlignmentStatus"));
        QVERIFY(button && status);
        const auto buttonPlace = [&] { return button->mapTo(&window, QPoint(0, 0)); };
        const auto redSaid = [&] { return status->text().contains(QStringLiteral("In red, off the paper")); };

        window.horizontalBox()->setValue(0);
        window.verticalBox()->setValue(0);
        QCoreApplication::processEvents();
        const QPoint still = buttonPlace();
        const QSize size = window.size();
        // The check's right edge off the paper, then its top as well: more lines of warning.
        for (const QPointF& offset : {QPointF(0.5, 0), QPointF(0.5, -0.5), QPointF(0, 0)}) {
            window.horizontalBox()->setValue(offset.x());
            window.verticalBox()->setValue(offset.y());
            QCoreApplication::processEvents();
            QCOMPARE(buttonPlace(), still);
            QCOMPARE(window.size(), size);
            QCOMPARE(redSaid(), !window.preview()->outsideElements().isEmpty());
        }
        window.horizontalBox()->setValue(0.5);
        QVERIFY(!window.preview()->outsideElements().isEmpty());
        m_port->queueAnswer(MessagePort::Answer::Yes);
        const QStringList before = PdfReadback::cupsPdfFiles();
        QVERIFY(window.printTestPage());
        for (const QString& file : PdfReadback::awaitNewCupsFiles(before, 1))
            if (file.contains(QStringLiteral("alignment_test_page")))
                QFile::remove(file);
        QVERIFY2(status->text().contains(QStringLiteral("The test page went to")),
                 qPrintable(status->text()));
        QVERIFY2(redSaid(), qPrintable(status->text()));
        QCOMPARE(buttonPlace(), still);

        // The paper of the queue: a check wider than what it prints is said in the window.
        QPrinter probe(QPrinterInfo::printerInfo(window.printerChoice()->currentText()),
                       QPrinter::HighResolution);
        const QSizeF area = Printers::printableArea(probe).value().inches.size();
        QCOMPARE(status->text().contains(QStringLiteral("does not fit the paper")),
                 area.width() + 0.005 < 8.5);
    }

    // Each printer shows its own offsets in the window, and a change of printer asks before it drops an
    // unsaved change.
    void windowKeepsPrintersApart()
    {
        writeOffsets(forPrinters("0.12 -0.07 %1\n-0.20 0.15 %2\n"));
        PrinterAlignmentWindow window;
        window.printerChoice()->setCurrentText(m_printer.name());
        QCOMPARE(window.shownOffset(), (PrinterOffset{12, -7}));
        window.printerChoice()->setCurrentText(m_second.name());
        QCOMPARE(window.shownOffset(), (PrinterOffset{-20, 15}));
        window.horizontalBox()->setValue(0.05);
        m_port->queueAnswer(MessagePort::Answer::Yes);
        window.printerChoice()->setCurrentText(m_printer.name());
        QCOMPARE(m_port->texts().size(), 1);
        QCOMPARE(window.shownOffset(), (PrinterOffset{12, -7}));
        QCOMPARE(PrinterAlignmentFile::inDataFolder().offsetFor(m_second.name()).value(),
                 (PrinterOffset{5, 15}));
    }
};

QTEST_MAIN(TestPrinterAlignment)
#include "test_printeralignment.moc"
