#pragma once

#include <QIODevice>
#include <QString>
#include <QStringList>

// Rows of a CSV file (RFC 4180, UTF-8, lines ended by CR LF), as the export and the register write them.
class CsvWriter
{
public:
    enum class Cells
    {
        // A value a spreadsheet would run as a formula (one that begins with =, +, -, @, a tab or a
        // carriage return) gets a leading apostrophe, so that it opens as the text it is.
        Guarded,
        // Every value exactly as given.
        Raw
    };

    CsvWriter(QIODevice& out, Cells cells) : m_out(out), m_cells(cells) {}

    // Writes one row; false when the device took less than all of it.
    bool writeRow(const QStringList& fields);
    QString errorString() const { return m_out.errorString(); }

    // One field: quoted when it holds a comma, a quote, a line break or a blank at either end.
    static QString field(const QString& text);
    // The value with a leading apostrophe when a spreadsheet would take it for a formula.
    static QString guardedCell(const QString& text);

private:
    QIODevice& m_out;
    Cells m_cells;
};
