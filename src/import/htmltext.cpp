#include "import/htmltext.h"

#include <libxml/HTMLparser.h>
#include <libxml/tree.h>

#include <memory>

namespace {

bool isNamed(const xmlNode* node, std::initializer_list<const char*> names)
{
    for (const char* name : names) {
        if (xmlStrcasecmp(node->name, reinterpret_cast<const xmlChar*>(name)) == 0)
            return true;
    }
    return false;
}

// Elements whose content is never shown.
bool isHiddenElement(const xmlNode* node)
{
    return isNamed(node, {"script", "style", "head", "title", "template", "noscript", "xml"});
}

// Elements that start and end a line of their own.
bool isBlockElement(const xmlNode* node)
{
    return isNamed(node, {"p",       "div",    "tr",     "li",      "ul",     "ol",    "dl",
                          "dt",      "dd",     "table",  "tbody",   "thead",  "tfoot", "section",
                          "article", "header", "footer", "address", "center", "form",  "fieldset",
                          "hr",      "body",   "html",   "caption", "main",   "nav",   "h1",
                          "h2",      "h3",     "h4",     "h5",      "h6",     "pre",   "blockquote"});
}

// Paragraphs: a paragraph of several lines (it holds a <br>) is set apart from what surrounds it by an
// empty line, as a text order sets its sections apart; a paragraph of one line is a line.
bool isParagraphElement(const xmlNode* node)
{
    return isNamed(node, {"p", "pre", "blockquote"});
}

bool holdsLineBreak(const xmlNode* node)
{
    for (const xmlNode* child = node->children; child; child = child->next) {
        if (child->type == XML_ELEMENT_NODE &&
            (isNamed(child, {"br"}) || (!isHiddenElement(child) && holdsLineBreak(child))))
            return true;
    }
    return false;
}

bool isCellElement(const xmlNode* node)
{
    return isNamed(node, {"td", "th"});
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

QString fromXml(const xmlChar* text)
{
    return text ? QString::fromUtf8(reinterpret_cast<const char*>(text)) : QString();
}

// The text of a node and what it holds, in document order.
void addText(const xmlNode* node, TextBuilder& out, bool preformatted)
{
    for (const xmlNode* child = node; child; child = child->next) {
        if (child->type == XML_TEXT_NODE || child->type == XML_CDATA_SECTION_NODE) {
            out.text(fromXml(child->content), preformatted);
            continue;
        }
        if (child->type != XML_ELEMENT_NODE || isHiddenElement(child))
            continue;
        if (isNamed(child, {"br"})) {
            out.lineBreak();
            continue;
        }
        const bool paragraph = isParagraphElement(child) && holdsLineBreak(child);
        const bool block = isBlockElement(child);
        if (paragraph)
            out.paragraphBoundary();
        else if (block)
            out.blockBoundary();
        else if (isCellElement(child))
            out.cellBoundary();
        addText(child->children, out, preformatted || isNamed(child, {"pre"}));
        if (paragraph)
            out.paragraphBoundary();
        else if (block)
            out.blockBoundary();
    }
}

struct DocumentDeleter
{
    void operator()(xmlDoc* document) const { xmlFreeDoc(document); }
};

} // namespace

QString HtmlText::toPlainText(QStringView html)
{
    const QByteArray utf8 = html.toUtf8();
    // libxml2's HTML parser, as forgiving as a browser: broken markup is read as far as it goes, every
    // HTML 4 named reference and every numeric one is decoded, and nothing is fetched.
    const std::unique_ptr<xmlDoc, DocumentDeleter> document(
        htmlReadMemory(utf8.constData(), int(utf8.size()), nullptr, "UTF-8",
                       HTML_PARSE_RECOVER | HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING | HTML_PARSE_NONET));
    TextBuilder out;
    if (document)
        addText(document->children, out, false);
    return out.finish();
}
