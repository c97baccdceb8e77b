#pragma once

#include "common/result.h"
#include "page/checkpage.h"

#include <functional>
#include <QList>
#include <QPointF>

class QFont;
class QPagedPaintDevice;
class QPainter;

// Pages made one at a time as they are painted, so that a long document holds one page, not all of
// them: how many there are, and the page at an index (from 0). A page that could not be composed
// (its failure set) ends the document with that failure.
struct PageSource
{
    int count = 0;
    std::function<CheckPage(int index)> page;

    // The pages of a list, which the source shares.
    static PageSource of(const QList<CheckPage>& pages);
};

// Paints a check page on any painter: printer, preview, PDF writer or image. Inches become device
// units by the device's resolution; a text's cell top-left corner lies at its point, the top being the
// font's full ascent above the baseline.
namespace CheckPainter {
void paint(QPainter& painter, const CheckPage& page);
// The same with an explicit resolution in device units per inch (a scaled preview on screen).
void paint(QPainter& painter, const CheckPage& page, double dotsPerInchX, double dotsPerInchY);

// The font of a face for a device of the given vertical resolution.
QFont font(PageElement::Face face, double dotsPerInchY, int deviceDpiY);

// How much smaller than its face a text is drawn that is `widthInches` wide at its face's size: 1
// when it keeps within its fit width (or has none), else just small enough to keep within it, but
// never below 6 pt for the 8 pt face (kSmallestFactor), where words stay legible.
double sizeFactor(const PageElement& element, double widthInches);
inline constexpr double kSmallestFactor = 0.75;

// Told after each page is painted (pages done, pages in all); answering false cancels the document,
// and then nothing of it reaches the printer or the file.
using Progress = std::function<bool(int done, int total)>;

// Paints one page moved right and down by `inches`: inches become device units by the device's
// resolution.
void paintMoved(QPainter& painter, const CheckPage& page, QPointF inches);
// Paints the pages on any paged device (PDF writer, printer) as one document, each page moved by
// `inches`. A cancel or a device that refuses a page ends the document with a failure.
Status paintPages(QPagedPaintDevice& device, const QList<CheckPage>& pages, QPointF inches = {},
                  const Progress& progress = {});
// The same, each page made only when it is painted.
Status paintPages(QPagedPaintDevice& device, const PageSource& pages, QPointF inches = {},
                  const Progress& progress = {});
} // namespace CheckPainter
