/*
 * Checks and trims text one character at a time, by exact space or by Unicode category.
 */
#include "common/text.h"

namespace Text {

QString trimSpaces(QStringView text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text[begin] == u' ')
        ++begin;
    while (end > begin && text[end - 1] == u' ')
        --end;
    return text.mid(begin, end - begin).toString();
}

bool holdsControlCharacter(QStringView text)
{
    for (const QChar c : text) {
        const QChar::Category category = c.category();
        // Other_Control covers U+0080 to U+009F as well as the ASCII control characters.
        if (category == QChar::Other_Control || category == QChar::Separator_Line ||
            category == QChar::Separator_Paragraph)
            return true;
    }
    return false;
}

} // namespace Text
