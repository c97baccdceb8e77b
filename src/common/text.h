#pragma once

#include <QString>
#include <QStringView>

// Text rules shared by the settings files, the order files and the boxes.
namespace Text {
// Leading and trailing space characters removed; tabs and other blanks stay.
QString trimSpaces(QStringView text);
} // namespace Text
