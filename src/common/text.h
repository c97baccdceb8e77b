#pragma once

#include <QString>
#include <QStringView>

// Text rules shared by the settings files, the order files and the boxes.
namespace Text {
// Leading and trailing space characters removed; tabs and other blanks stay.
QString trimSpaces(QStringView text);
// Does the text hold a control character (CR, LF, NUL, tab, ...) or a Unicode line or paragraph
// separator: anything that may break a line of a text file?
bool holdsControlCharacter(QStringView text);
} // namespace Text
