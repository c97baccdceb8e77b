// 1,000 checks printed into one PDF through the check print job, against a bare QPdfWriter that draws
// the same texts and lines at the same places in the same fonts.
#include "formats/checkformatfile.h"
#include "page/checkpagebuilder.h"
#include "page/checkpainter.h"
#include "page/micrfont.h"
#include "print/checkprintjob.h"
#include "print/checksender.h"
#include "store/clientstore.h"

#include <benchmark/benchmark.h>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>

namespace {
constexpr int kChecks = 1000;

QTemporaryDir& folder()
{
    static QTemporaryDir dir;
    return dir;
}

// The sample format is read from the source tree named at build time; if it cannot be read, a
// blank format is used.
CheckFormat sampleFormat()
{
    const Result<CheckFormat> format =
        CheckFormatFile::readFirstFormat(QStringLiteral(CHECKWRIGHT_SOURCE_DIR "/samples/coordinates.dat"));
    return format ? format.value() : CheckFormat::blank();
}

// Only the client's name, the check number and the first memo change with n: n = 7 gives Client 7,
// check 1007 and Order 7. barePdfWriter lays these texts out directly, while printAll meets them
// as records of the store.
CheckTexts textsOf(int n)
{
    CheckTexts texts;
    texts.address[0] = QStringLiteral("Client %1").arg(n);
    texts.address[1] = QStringLiteral("12 Main Street");
    texts.address[2] = QStringLiteral("Springfield, IL 62701");
    texts.bank[0] = QStringLiteral("First Prairie Bank");
    texts.bank[1] = QStringLiteral("100 State Street");
    texts.branch = QStringLiteral("70-2100/0210");
    texts.checknumber = QString::number(1000 + n);
    texts.checkdate = QStringLiteral("12/15/2026");
    texts.payee = QStringLiteral("Acme Supplies Inc.");
    texts.amount = QStringLiteral("$1,234.50");
    texts.longhand = QStringLiteral("One Thousand Two Hundred Thirty Four and 50/100");
    texts.memo1 = QStringLiteral("Order %1").arg(n);
    texts.sig1 = QStringLiteral("Signature on file");
    texts.transit = QStringLiteral("021000021");
    texts.account = QStringLiteral("654321");
    return texts;
}

// "print --all" answers every question yes (--force --reprint), so that each run sends all the checks.
class SendEverything : public SendQuestions
{
public:
    // A no would leave checks out, and printAll would then fail its count.
    bool sendAnyway(Concern, const CheckToSend&, const QString&) override { return true; }
    bool sendOffPage(const QList<PageBounds::Finding>&) override { return true; }
};

// A check.mdb of the same 1,000 clients, made once.
ClientStore& store()
{
    // The initializer runs on the first call only. printAll makes that call ahead of its timed
    // loop, so filling the database is not in the figure.
    static std::unique_ptr<ClientStore> opened = [] {
        auto made = ClientStore::open(folder().filePath(QStringLiteral("check.mdb")));
        if (!made)
            qFatal("%s", qPrintable(made.error()));
        for (int n = 0; n < kChecks; ++n) {
            const CheckTexts texts = textsOf(n);
            ClientRecord record;
            // textsOf fills three address lines and two bank lines; the rest are copied empty.
            for (int line = 0; line < 5; ++line) {
                record[ClientRecord::kAddressLines[line]] = texts.address[line];
                record[ClientRecord::kBankLines[line]] = texts.bank[line];
            }
            record[ClientRecord::branch] = texts.branch;
            record[ClientRecord::checknumber] = texts.checknumber;
            record[ClientRecord::checkdate] = texts.checkdate;
            record[ClientRecord::payee] = texts.payee;
            record[ClientRecord::amount] = QStringLiteral("234.50");
            record[ClientRecord::memo1] = texts.memo1;
            record[ClientRecord::sig1] = texts.sig1;
            record[ClientRecord::transit] = texts.transit;
            record[ClientRecord::account] = texts.account;
            if (!made.value()->insert(record))
                qFatal("insert failed");
        }
        return std::move(made.value());
    }();
    return *opened;
}

// print --all into one PDF through the one sending path: every record read, its amount checked and
// words written, the register consulted under the printing lock, pages painted, the register's try and
// its record.
void printAll(benchmark::State& state)
{
    QList<CheckToSend> checks;
    const QList<qint64> keys = store().keys().value();
    // Positions count from 1, while the list of keys is indexed from 0.
    for (int n = 0; n < keys.size(); ++n)
        checks.append(CheckToSend::stored(n + 1, keys.at(n)));
    SendEverything everything;
    // One sender serves all the iterations, each with a new output that writes to the same path.
    // From the second pass on, the same checks are sent again, which is why every question must be
    // answered yes.
    CheckSender sender(store(), everything,
                       {QStringLiteral(CHECKWRIGHT_SOURCE_DIR "/samples/coordinates.dat"), 0});
    const QString path = folder().filePath(QStringLiteral("job.pdf"));
    for (auto _ : state) {
        PdfCheckOutput output(path);
        const Result<CheckSender::Sent> sent = sender.send(checks, output);
        if (!sent || sent.value().count != kChecks)
            state.SkipWithError(sent ? "not every check was sent" : qPrintable(sent.error()));
    }
    state.counters["checks"] = kChecks;
}

void barePdfWriter(benchmark::State& state)
{
    // The same elements, placed once; the loop only draws them.
    const CheckFormat format = sampleFormat();
    // Building the pages ahead of the loop keeps the layout work out of the bare figure.
    QList<CheckPage> pages;
    for (int n = 0; n < kChecks; ++n)
        pages.append(CheckPageBuilder::build(format, textsOf(n)));
    const QString path = folder().filePath(QStringLiteral("bare.pdf"));
    for (auto _ : state) {
        QPdfWriter writer(path);
        // Element positions are in inches, so at 1200 dots per inch they are multiplied by 1200: x
        // = 2.5 is drawn at 3000. The zero margins below put the origin at the corner of the page.
        writer.setResolution(1200);
        writer.setPageLayout(
            QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Portrait, QMarginsF(), QPageLayout::Inch));
        // Declared after the writer and so destroyed before it: painting must end while its device
        // still exists. Both go at the end of each pass, so finishing the PDF is timed too.
        QPainter painter(&writer);
        // Indexed by the number of the element's face, so the order must follow the Face
        // enumerators, and a further face would need a font here.
        const QFont fonts[3] = {QFont(QStringLiteral("MS Sans Serif"), 8),
                                QFont(QStringLiteral("Times New Roman"), 10), MicrFont::checkFont()};
        for (int n = 0; n < kChecks; ++n) {
            // The writer starts with a page already open; asking for one before the first check
            // would leave a blank page in front.
            if (n > 0)
                writer.newPage();
            for (const PageElement& e : pages[n].elements) {
                if (e.kind == PageElement::Kind::Line) {
                    painter.drawLine(QPointF(e.x * 1200, e.y * 1200), QPointF(e.toX * 1200, e.toY * 1200));
                } else if (!e.text.isEmpty()) {
                    painter.setFont(fonts[int(e.face)]);
                    // drawText takes the baseline, here a fixed 100 dots below the element's y: y
                    // = 1.0 is drawn at 1300.
                    painter.drawText(QPointF(e.x * 1200, e.y * 1200 + 100), e.text);
                }
            }
        }
    }
    state.counters["checks"] = kChecks;
}
} // namespace

BENCHMARK(barePdfWriter)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(printAll)->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char** argv)
{
    // Set before the application object is made, because Qt picks its platform there; offscreen
    // lets this run without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // Done once the application exists, as Qt's fonts need it, and before any benchmark asks for
    // the check font.
    MicrFont::registerFont();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
