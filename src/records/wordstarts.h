#pragma once

#include <QString>
#include <QStringList>

// The find's rule for matching what a user typed against a client's texts: each typed word is the start
// of a word of the text, letter case and accents aside ("zoe" finds "Zoë", "100" finds check 1001).
// The full-text index, the pass over the table and lists filtered in the program all follow it.
namespace WordStarts {
// The words of a text as the index splits them: letters and digits, lower-cased.
QStringList words(const QString& text);
// A word as the index keeps it: accents taken off (decomposed, marks dropped), letter case folded.
QString folded(const QString& word);
// Whether every typed word starts a word of the text. Nothing typed matches everything.
bool matches(const QString& typed, const QString& text);

// What was typed, its words folded once, for matching it against many texts (a list filtered as the
// user types): matches() of each text, without folding a text that is plain ASCII.
class Typed
{
public:
    explicit Typed(const QString& typed);
    bool matches(const QString& text) const;

private:
    QStringList m_words; // folded
};
} // namespace WordStarts
