/*
 * Splits texts into words and tests whether each typed word begins some word of a text. Typed
 * folds its words once in the constructor and then takes one of two paths per text: plain ASCII is
 * scanned in place, while other text is split and folded first. Both paths must give the same
 * answer, so a change to splitting or folding has to be made in both.
 */
#include "records/wordstarts.h"

#include <algorithm>

QStringList WordStarts::words(const QString& text)
{
    QStringList found;
    QString word;
    for (const QChar c : text) {
        // A combining accent counts as part of the word; otherwise an "e" followed by a separate
        // accent mark would end the word there.
        if (c.isLetterOrNumber() || c.category() == QChar::Mark_NonSpacing) {
            word.append(c);
        } else if (!word.isEmpty()) {
            found.append(word.toLower());
            word.clear();
        }
    }
    // A text that ends inside a word has no separator after it to store that word.
    if (!word.isEmpty())
        found.append(word.toLower());
    return found;
}

QString WordStarts::folded(const QString& word)
{
    QString plain;
    // Decomposing turns "ë" into "e" plus a mark, and the loop then drops the mark.
    for (const QChar c : word.normalized(QString::NormalizationForm_KD)) {
        if (c.category() != QChar::Mark_NonSpacing)
            plain.append(c);
    }
    return plain.toCaseFolded();
}

bool WordStarts::matches(const QString& typed, const QString& text)
{
    return Typed(typed).matches(text);
}

WordStarts::Typed::Typed(const QString& typed)
{
    for (const QString& word : words(typed))
        m_words.append(folded(word));
}

namespace {
bool isAsciiWordCharacter(char16_t c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9');
}

// Whether a word of a plain ASCII text starts with `wanted` (folded), the text's letters lower-cased as
// folding does to them.
bool asciiWordStarts(const QString& text, const QString& wanted)
{
    const qsizetype length = text.size();
    for (qsizetype start = 0; start < length; ++start) {
        // Only the first character of a word may begin a match: in "12 Main", "mai" is tried at 0
        // and 3, never at 1.
        if (!isAsciiWordCharacter(text.at(start).unicode()) ||
            (start > 0 && isAsciiWordCharacter(text.at(start - 1).unicode())))
            continue;
        qsizetype k = 0;
        for (; k < wanted.size() && start + k < length; ++k) {
            const char16_t c = text.at(start + k).unicode();
            if (!isAsciiWordCharacter(c))
                break;
            const char16_t lower = c >= u'A' && c <= u'Z' ? char16_t(c + (u'a' - u'A')) : c;
            if (lower != wanted.at(k).unicode())
                break;
        }
        // A mismatch or the end of the text leaves k short, so only a complete prefix counts.
        if (k == wanted.size())
            return true;
    }
    return false;
}
} // namespace

bool WordStarts::Typed::matches(const QString& text) const
{
    if (m_words.isEmpty())
        return true;
    const bool ascii = std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() < 0x80; });
    if (ascii) {
        return std::all_of(m_words.cbegin(), m_words.cend(),
                           [&text](const QString& wanted) { return asciiWordStarts(text, wanted); });
    }
    QStringList textWords = words(text);
    for (QString& word : textWords)
        word = folded(word);
    for (const QString& wanted : m_words) {
        const bool found = std::any_of(textWords.cbegin(), textWords.cend(),
                                       [&wanted](const QString& word) { return word.startsWith(wanted); });
        if (!found)
            return false;
    }
    return true;
}
