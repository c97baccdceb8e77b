#include "common/csvwriter.h"

bool CsvWriter::needsQuotes(const QString& text)
{
    // One pass over the text, stopping at the first character that needs quotes.
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u == u',' || u == u'"' || u == u'\r' || u == u'\n')
            return true;
    }
    return !text.isEmpty() && (text.front().isSpace() || text.back().isSpace());
}

QString CsvWriter::field(const QString& text)
{
    if (!needsQuotes(text))
        return text;
    QString quoted = text;
    quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

QString CsvWriter::guardedCell(const QString& text)
{
    static const QString formulaStarts = QStringLiteral("=+-@\t\r");
    if (!text.isEmpty() && formulaStarts.contains(text.front()))
        return QLatin1Char('\'') + text;
    return text;
}

bool CsvWriter::writeRow(std::span<const QString> fields)
{
    m_row.clear();
    bool first = true;
    for (const QString& value : fields) {
        if (!first)
            m_row += QLatin1Char(',');
        first = false;
        const QString cell = m_cells == Cells::Guarded ? guardedCell(value) : value;
        if (needsQuotes(cell)) {
            m_row += QLatin1Char('"');
            for (const QChar c : cell) {
                if (c == QLatin1Char('"'))
                    m_row += QLatin1Char('"');
                m_row += c;
            }
            m_row += QLatin1Char('"');
        } else {
            m_row += cell;
        }
    }
    m_row += QLatin1String("\r\n");
    m_line = m_row.toUtf8();
    return m_out.write(m_line) == m_line.size();
}
