#include "import/htmltext.h"

#include <optional>
#include <QHash>

namespace {

// The named character references an order e-mail's HTML carries in practice; any other name stays as
// written.
const QHash<QString, char32_t>& namedReferences()
{
    static const QHash<QString, char32_t> names = {
        {QStringLiteral("amp"), U'&'},         {QStringLiteral("lt"), U'<'},
        {QStringLiteral("gt"), U'>'},          {QStringLiteral("quot"), U'"'},
        {QStringLiteral("apos"), U'\''},       {QStringLiteral("nbsp"), U'\u00A0'},
        {QStringLiteral("copy"), U'\u00A9'},   {QStringLiteral("reg"), U'\u00AE'},
        {QStringLiteral("trade"), U'\u2122'},  {QStringLiteral("euro"), U'\u20AC'},
        {QStringLiteral("pound"), U'\u00A3'},  {QStringLiteral("cent"), U'\u00A2'},
        {QStringLiteral("yen"), U'\u00A5'},    {QStringLiteral("sect"), U'\u00A7'},
        {QStringLiteral("deg"), U'\u00B0'},    {QStringLiteral("middot"), U'\u00B7'},
        {QStringLiteral("ndash"), U'\u2013'},  {QStringLiteral("mdash"), U'\u2014'},
        {QStringLiteral("lsquo"), U'\u2018'},  {QStringLiteral("rsquo"), U'\u2019'},
        {QStringLiteral("ldquo"), U'\u201C'},  {QStringLiteral("rdquo"), U'\u201D'},
        {QStringLiteral("hellip"), U'\u2026'}, {QStringLiteral("bull"), U'\u2022'},
        {QStringLiteral("shy"), U'\u00AD'},    {QStringLiteral("times"), U'\u00D7'},
        {QStringLiteral("eacute"), U'\u00E9'}, {QStringLiteral("egrave"), U'\u00E8'},
        {QStringLiteral("aacute"), U'\u00E1'}, {QStringLiteral("agrave"), U'\u00E0'},
        {QStringLiteral("iacute"), U'\u00ED'}, {QStringLiteral("oacute"), U'\u00F3'},
        {QStringLiteral("uacute"), U'\u00FA'}, {QStringLiteral("ntilde"), U'\u00F1'},
        {QStringLiteral("ccedil"), U'\u00E7'}, {QStringLiteral("uuml"), U'\u00FC'},
        {QStringLiteral("ouml"), U'\u00F6'},   {QStringLiteral("auml"), U'\u00E4'},
        {QStringLiteral("szlig"), U'\u00DF'},  {QStringLiteral("Eacute"), U'\u00C9'},
    };
    return names;
}

// Elements whose content is never shown.
bool isHiddenElement(QStringView name)
{
    for (const char* hidden : {"script", "style", "head", "title", "template", "noscript", "xml"}) {
        if (name.compare(QLatin1StringView(hidden), Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

// Elements that start and end a line of their own.
bool isBlockElement(QStringView name)
{
    for (const char* block :
         {"div",   "tr",       "li",    "ul",      "ol",      "dl",      "dt",     "dd",      "table",
          "tbody", "thead",    "tfoot", "section", "article", "header",  "footer", "address", "center",
          "form",  "fieldset", "hr",    "body",    "html",    "caption", "main",   "nav"}) {
        if (name.compare(QLatin1StringView(block), Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

// Elements set apart from what surrounds them by an empty line.
bool isParagraphElement(QStringView name)
{
    for (const char* paragraph : {"p", "h1", "h2", "h3", "h4", "h5", "h6", "pre", "blockquote"}) {
        if (name.compare(QLatin1StringView(paragraph), Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

bool isCellElement(QStringView name)
{
    return name.compare(QLatin1StringView("td"), Qt::CaseInsensitive) == 0 ||
           name.compare(QLatin1StringView("th"), Qt::CaseInsensitive) == 0;
}

bool isBlank(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n') ||
           c == QLatin1Char('\r') || c == QLatin1Char('\f');
}

// Builds the text line by line: blanks inside a line shrink to one, a line carries no blanks at either
// end, and paragraph breaks never pile up beyond one empty line.
class TextBuilder
{
public:
    void text(QStringView piece, bool preformatted)
    {
        for (const QChar c : piece) {
            if (c == QChar(0xA0)) {
                keptSpace();
            } else if (preformatted && c == QLatin1Char('\n')) {
                lineBreak();
            } else if (preformatted && c == QLatin1Char('\r')) {
                continue;
            } else if (!preformatted && isBlank(c)) {
                m_pendingBlank = !m_line.isEmpty();
            } else {
                if (m_pendingBlank)
                    m_line.append(QLatin1Char(' '));
                m_pendingBlank = false;
                m_line.append(c);
            }
        }
    }

    void character(char32_t code)
    {
        const char32_t units[] = {code};
        text(QStringView(QString::fromUcs4(units, 1)), true);
    }

    // <br>: ends the line, even an empty one.
    void lineBreak()
    {
        flushLine();
        m_text.append(QLatin1Char('\n'));
    }

    // A block element: the next text starts a line of its own.
    void blockBoundary()
    {
        if (!m_line.isEmpty())
            lineBreak();
    }

    // A paragraph: the next text starts after one empty line.
    void paragraphBoundary()
    {
        blockBoundary();
        if (m_text.isEmpty() || m_text.endsWith(QLatin1StringView("\n\n")))
            return;
        m_text.append(QLatin1Char('\n'));
    }

    // A table cell: set apart from the cell before it by a blank.
    void cellBoundary() { m_pendingBlank = !m_line.isEmpty(); }

    QString finish()
    {
        flushLine();
        while (m_text.endsWith(QLatin1Char('\n')))
            m_text.chop(1);
        return m_text;
    }

private:
    // A no-break space is a blank that counts, even at the start of a line; it reads as a space.
    void keptSpace()
    {
        if (m_pendingBlank)
            m_line.append(QLatin1Char(' '));
        m_pendingBlank = false;
        m_line.append(QLatin1Char(' '));
    }

    void flushLine()
    {
        while (m_line.endsWith(QLatin1Char(' ')))
            m_line.chop(1);
        m_text.append(m_line);
        m_line.clear();
        m_pendingBlank = false;
    }

    QString m_text;
    QString m_line;
    bool m_pendingBlank = false;
};

// The character a reference at `from` (just behind the '&') stands for, and where the reference ends;
// nothing when it is no reference, so that the '&' is shown as written.
std::optional<std::pair<char32_t, qsizetype>> reference(QStringView html, qsizetype from)
{
    constexpr qsizetype kLongestName = 32;
    qsizetype end = from;
    while (end < html.size() && end - from <= kLongestName && html.at(end) != QLatin1Char(';') &&
           (html.at(end).isLetterOrNumber() || html.at(end) == QLatin1Char('#')))
        ++end;
    const QStringView body = html.mid(from, end - from);
    const qsizetype after = end < html.size() && html.at(end) == QLatin1Char(';') ? end + 1 : end;
    if (body.isEmpty())
        return std::nullopt;
    if (body.startsWith(QLatin1Char('#'))) {
        bool ok = false;
        const bool hex =
            body.size() > 1 && (body.at(1) == QLatin1Char('x') || body.at(1) == QLatin1Char('X'));
        const uint code = hex ? body.mid(2).toUInt(&ok, 16) : body.mid(1).toUInt(&ok, 10);
        if (!ok)
            return std::nullopt;
        // Nothing that is not a character: no surrogate halves, nothing past Unicode, no NUL.
        if (code == 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            return std::pair<char32_t, qsizetype>(U'\uFFFD', after);
        return std::pair<char32_t, qsizetype>(char32_t(code), after);
    }
    const auto found = namedReferences().constFind(body.toString());
    if (found == namedReferences().constEnd())
        return std::nullopt;
    return std::pair<char32_t, qsizetype>(found.value(), after);
}

} // namespace

QString HtmlText::toPlainText(QStringView html)
{
    TextBuilder out;
    int preformatted = 0;
    qsizetype pos = 0;
    const qsizetype size = html.size();
    while (pos < size) {
        const QChar c = html.at(pos);
        if (c == QLatin1Char('<')) {
            // Comments, declarations and processing instructions show nothing.
            if (html.mid(pos, 4) == QLatin1StringView("<!--")) {
                const qsizetype end = html.indexOf(QLatin1StringView("-->"), pos + 4);
                pos = end < 0 ? size : end + 3;
                continue;
            }
            if (pos + 1 < size &&
                (html.at(pos + 1) == QLatin1Char('!') || html.at(pos + 1) == QLatin1Char('?'))) {
                const qsizetype end = html.indexOf(QLatin1Char('>'), pos + 2);
                pos = end < 0 ? size : end + 1;
                continue;
            }
            qsizetype nameStart = pos + 1;
            const bool closing = nameStart < size && html.at(nameStart) == QLatin1Char('/');
            if (closing)
                ++nameStart;
            qsizetype nameEnd = nameStart;
            while (nameEnd < size &&
                   (html.at(nameEnd).isLetterOrNumber() || html.at(nameEnd) == QLatin1Char('-') ||
                    html.at(nameEnd) == QLatin1Char(':')))
                ++nameEnd;
            if (nameEnd == nameStart) {
                // A '<' that opens no tag is text.
                out.text(QStringView(u"<"), preformatted > 0);
                ++pos;
                continue;
            }
            const QStringView name = html.mid(nameStart, nameEnd - nameStart);
            // The tag ends at the first '>' outside a quoted attribute value.
            qsizetype end = nameEnd;
            QChar quote;
            while (end < size) {
                const QChar t = html.at(end);
                if (!quote.isNull()) {
                    if (t == quote)
                        quote = QChar();
                } else if (t == QLatin1Char('"') || t == QLatin1Char('\'')) {
                    quote = t;
                } else if (t == QLatin1Char('>')) {
                    break;
                }
                ++end;
            }
            pos = end < size ? end + 1 : size;

            const bool selfClosing = end > nameEnd && html.at(end - 1) == QLatin1Char('/');
            if (!closing && !selfClosing && isHiddenElement(name)) {
                // Hidden content is skipped up to its end tag, unread: a script's "<" or quotes open
                // no tag. A document head also ends where the body begins.
                const QString endTag = QLatin1String("</") + name.toString();
                qsizetype hiddenEnd = html.indexOf(endTag, pos, Qt::CaseInsensitive);
                if (name.compare(QLatin1StringView("head"), Qt::CaseInsensitive) == 0) {
                    const QStringView head = html.mid(pos, hiddenEnd < 0 ? size - pos : hiddenEnd - pos);
                    const qsizetype body = head.indexOf(QLatin1StringView("<body"), 0, Qt::CaseInsensitive);
                    if (body >= 0) {
                        pos += body;
                        continue;
                    }
                }
                if (hiddenEnd < 0) {
                    pos = size;
                    continue;
                }
                const qsizetype close = html.indexOf(QLatin1Char('>'), hiddenEnd);
                pos = close < 0 ? size : close + 1;
                continue;
            }
            if (name.compare(QLatin1StringView("br"), Qt::CaseInsensitive) == 0) {
                out.lineBreak();
            } else if (isParagraphElement(name)) {
                out.paragraphBoundary();
                if (name.compare(QLatin1StringView("pre"), Qt::CaseInsensitive) == 0)
                    preformatted = closing ? std::max(0, preformatted - 1) : preformatted + 1;
            } else if (isBlockElement(name)) {
                out.blockBoundary();
            } else if (isCellElement(name) && !closing) {
                out.cellBoundary();
            }
            continue;
        }
        if (c == QLatin1Char('&')) {
            if (const auto decoded = reference(html, pos + 1)) {
                out.character(decoded->first);
                pos = decoded->second;
                continue;
            }
        }
        // A run of plain text up to the next tag or reference.
        qsizetype end = pos + 1;
        while (end < size && html.at(end) != QLatin1Char('<') && html.at(end) != QLatin1Char('&'))
            ++end;
        out.text(html.mid(pos, end - pos), preformatted > 0);
        pos = end;
    }
    return out.finish();
}
