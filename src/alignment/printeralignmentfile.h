#pragma once

#include "alignment/printeroffset.h"
#include "alignment/sheetlayout.h"
#include "common/datafolder.h"
#include "common/result.h"

#include <QMap>
#include <QString>

// printeralignment.txt in the data folder: the offsets of each printer, one printer a line, so that a
// check lands on the stock whatever the printer's feed and margins. A line holds the horizontal
// offset, the vertical offset and the printer's name, separated by single blanks, offsets in inches
// with "." as the decimal point ("0.12 -0.05 CheckPDF"); the name is the rest of the line and may hold
// blanks. A line "height H PRINTER" gives the height of one check of the stock in that printer, in
// inches from 2.50 to 3.67 ("height 3.67 Office Laser"); the word "height" is never an offset, so a
// line of offsets is never read as one. A printer without such a line has checks 3.50 in high. Lines
// starting with "#" and empty lines are ignored. A missing file means no offsets.
//
// A damaged file is reported with its line and never written over: the user corrects or removes it.
// One printer's alignment: how far its pages move, and how high the checks of its stock are.
struct PrinterAlignment
{
    PrinterOffset offset;
    int checkHeightHundredths = SheetLayout::kDefaultCheckHeight;

    bool isDefault() const
    {
        return offset.isZero() && checkHeightHundredths == SheetLayout::kDefaultCheckHeight;
    }
    bool operator==(const PrinterAlignment&) const = default;
};

class PrinterAlignmentFile
{
public:
    using Alignments = QMap<QString, PrinterAlignment>;

    static QString fileName() { return QString(DataFile::printerAlignment); }

    explicit PrinterAlignmentFile(QString path);
    // The file in the data folder.
    static PrinterAlignmentFile inDataFolder();

    const QString& path() const { return m_path; }

    // Every printer's alignment; empty when the file is missing.
    Result<Alignments> read() const;
    // One printer's alignment; zero offsets and 3.50 in checks when it has none.
    Result<PrinterAlignment> alignmentFor(const QString& printerName) const;
    // One printer's offsets; zero when it has none.
    Result<PrinterOffset> offsetFor(const QString& printerName) const;
    // Sets one printer's alignment (zero offsets and the standard height leave no line) and writes the
    // file whole, atomically. A file that cannot be read is left as it is and the failure says why.
    Status storeAlignment(const QString& printerName, const PrinterAlignment& alignment) const;
    // Sets one printer's offsets, its check height kept.
    Status store(const QString& printerName, const PrinterOffset& offset) const;

    // The file's text for these alignments.
    static QByteArray text(const Alignments& alignments);

private:
    QString m_path;
};
