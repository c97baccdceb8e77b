#pragma once

#include "alignment/printeroffset.h"
#include "alignment/sheetlayout.h"

#include <QRectF>
#include <QString>

// Where a destination can print, the offsets its pages are moved by and the height of one check of its
// stock: a PDF file's whole US Letter page; for a printer, the paper less the margins the printer
// cannot print on. In inches in the page's frame, whose origin is the top-left corner of the area the
// page is laid out in (a printer's default margins may be wider than the ones it needs, so the area may
// begin before 0).
struct PrintableArea
{
    QString name; // the printer's name, or the PDF file's path
    QRectF inches;
    PrinterOffset offset;
    int checkHeightHundredths = SheetLayout::kDefaultCheckHeight;
    // The whole sheet, margins included; empty when not known.
    QSizeF paperInches;
};
