#include "common/csvwriter.h"

QString CsvWriter::field(const QString& text)
{
    // One pass over the text, stopping at the first character that needs quotes.
    bool quote = false;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u == u',' || u == u'"' || u == u'\r' || u == u'\n') {
            quote = true;
            break;
        }
    }
    if (!text.isEmpty() && (text.front().isSpace() || text.back().isSpace()))
        quote = true;
    if (!quote)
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

bool CsvWriter::writeRow(const QStringList& fields)
{
    QStringList row;
    row.reserve(fields.size());
    for (const QString& value : fields)
        row.append(field(m_cells == Cells::Guarded ? guardedCell(value) : value));
    const QByteArray line = (row.join(QLatin1Char(',')) + QStringLiteral("\r\n")).toUtf8();
    return m_out.write(line) == line.size();
}
