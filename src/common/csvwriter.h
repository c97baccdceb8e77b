#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QString>
#include <QStringList>
#include <span>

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
    bool writeRow(const QStringList& fields) { return writeRow(std::span<const QString>(fields)); }
    bool writeRow(std::span<const QString> fields);
    QString errorString() const { return m_out.errorString(); }

    // One field: quoted when it holds a comma, a quote, a line break or a blank at either end.
    static QString field(const QString& text);
    // The value with a leading apostrophe when a spreadsheet would take it for a formula.
    static QString guardedCell(const QString& text);

private:
    // Whether the text needs quotes (a comma, a quote, a line break or a blank at either end).
    static bool needsQuotes(const QString& text);

    QIODevice& m_out;
    Cells m_cells;
    // The row being written, kept from row to row so that its memory is reused.
    QString m_row;
    QByteArray m_line;
};
