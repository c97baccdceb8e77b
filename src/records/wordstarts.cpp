/*
 * Splits texts into words and decides whether each typed word begins some word of a text,
 * comparing both sides in folded form.
 */
#include "records/wordstarts.h"

#include <algorithm>

QStringList WordStarts::words(const QString& text)
{
    QStringList found;
    QString word;
    for (const QChar c : text) {
        // A combining mark counts as part of the word, so an "e" followed by a separate accent
        // does not break the word in two.
        if (c.isLetterOrNumber() || c.category() == QChar::Mark_NonSpacing) {
            word.append(c);
        } else if (!word.isEmpty()) {
            found.append(word.toLower());
            word.clear();
        }
    }
    if (!word.isEmpty())
        found.append(word.toLower());
    return found;
}

QString WordStarts::folded(const QString& word)
{
    QString plain;
    for (const QChar c : word.normalized(QString::NormalizationForm_KD)) {
        if (c.category() != QChar::Mark_NonSpacing)
            plain.append(c);
    }
    return plain.toCaseFolded();
}

bool WordStarts::matches(const QString& typed, const QString& text)
{
    QStringList textWords = words(text);
    for (QString& word : textWords)
        word = folded(word);
    // Order and number do not matter: typed "an an" matches "Anna", as one word of the text may
    // serve several typed words.
    for (const QString& typedWord : words(typed)) {
        const QString wanted = folded(typedWord);
        const bool found = std::any_of(textWords.cbegin(), textWords.cend(),
                                       [&wanted](const QString& word) { return word.startsWith(wanted); });
        if (!found)
            return false;
    }
    return true;
}
