// 1,000 checks printed into one PDF through the check print job, against a bare QPdfWriter that draws
// the same texts and lines at the same places in the same fonts.
#include "formats/checkformatfile.h"
#include "print/checkpagebuilder.h"
#include "print/checkpainter.h"
#include "print/checkprintjob.h"
#include "print/micrfont.h"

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

CheckFormat sampleFormat()
{
    const Result<CheckFormat> format =
        CheckDocument::readFirstFormat(QStringLiteral(CHECKWRIGHT_SOURCE_DIR "/samples/coordinates.dat"));
    return format ? format.value() : CheckFormat::blank();
}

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

void printJob(benchmark::State& state)
{
    const CheckFormat format = sampleFormat();
    const QString path = folder().filePath(QStringLiteral("job.pdf"));
    for (auto _ : state) {
        QList<CheckPage> pages;
        for (int n = 0; n < kChecks; ++n)
            pages.append(CheckPageBuilder::build(format, textsOf(n)));
        if (!CheckDocument::writePdf(path, pages).ok())
            state.SkipWithError("writing the PDF failed");
    }
    state.counters["checks"] = kChecks;
}

void barePdfWriter(benchmark::State& state)
{
    // The same elements, placed once; the loop only draws them.
    const CheckFormat format = sampleFormat();
    QList<CheckPage> pages;
    for (int n = 0; n < kChecks; ++n)
        pages.append(CheckPageBuilder::build(format, textsOf(n)));
    const QString path = folder().filePath(QStringLiteral("bare.pdf"));
    for (auto _ : state) {
        QPdfWriter writer(path);
        writer.setResolution(1200);
        writer.setPageLayout(
            QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Portrait, QMarginsF(), QPageLayout::Inch));
        QPainter painter(&writer);
        const QFont fonts[3] = {QFont(QStringLiteral("MS Sans Serif"), 8),
                                QFont(QStringLiteral("Times New Roman"), 10), MicrFont::checkFont()};
        for (int n = 0; n < kChecks; ++n) {
            if (n > 0)
                writer.newPage();
            for (const PageElement& e : pages[n].elements) {
                if (e.kind == PageElement::Kind::Line) {
                    painter.drawLine(QPointF(e.x * 1200, e.y * 1200), QPointF(e.toX * 1200, e.toY * 1200));
                } else if (!e.text.isEmpty()) {
                    painter.setFont(fonts[int(e.face)]);
                    painter.drawText(QPointF(e.x * 1200, e.y * 1200 + 100), e.text);
                }
            }
        }
    }
    state.counters["checks"] = kChecks;
}
} // namespace

BENCHMARK(barePdfWriter)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(printJob)->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    MicrFont::registerFont();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
