#pragma once

#include "common/printsystem.h"

#include <QPointF>
#include <QString>

// The corner of a printer's printable area on its paper, in points, as the print system reports it for
// the paper the printer holds: the origin that the check format's positions and the test page's rulers
// are measured from on that printer's pages (0, 0 on the cups-pdf queues, whose PPD has no margins).
inline QPointF printableCorner(const QString& printer)
{
    const Result<PrintSystem::Paper> paper = PrintSystem::paper(printer);
    return paper ? QPointF(paper->margins.left(), paper->margins.top()) : QPointF();
}
