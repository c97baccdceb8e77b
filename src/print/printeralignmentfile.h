#pragma once

#include "common/result.h"
#include "print/printeroffset.h"

#include <QMap>
#include <QString>

// printeralignment.txt in the data folder: the offsets of each printer, one printer a line, so that a
// check lands on the stock whatever the printer's feed and margins. A line holds the horizontal
// offset, the vertical offset and the printer's name, separated by single blanks, offsets in inches
// with "." as the decimal point ("0.12 -0.05 CheckPDF"); the name is the rest of the line and may hold
// blanks. Lines starting with "#" and empty lines are ignored. A missing file means no offsets.
//
// A damaged file is reported with its line and never written over: the user corrects or removes it.
class PrinterAlignmentFile
{
public:
    using Offsets = QMap<QString, PrinterOffset>;

    static QString fileName() { return QStringLiteral("printeralignment.txt"); }

    explicit PrinterAlignmentFile(QString path);
    // The file in the data folder.
    static PrinterAlignmentFile inDataFolder();

    const QString& path() const { return m_path; }

    // Every printer's offsets; empty when the file is missing.
    Result<Offsets> read() const;
    // One printer's offsets; zero when it has none.
    Result<PrinterOffset> offsetFor(const QString& printerName) const;
    // Sets one printer's offsets (a zero offset removes its line) and writes the file whole, atomically.
    // A file that cannot be read is left as it is and the failure says why.
    Status store(const QString& printerName, const PrinterOffset& offset) const;

    // The file's text for these offsets.
    static QByteArray text(const Offsets& offsets);

private:
    QString m_path;
};
