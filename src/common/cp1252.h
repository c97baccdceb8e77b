#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

// Windows-1252 text: the one-byte code page of the check format file and of older order files.
namespace Cp1252 {
QString decode(QByteArrayView bytes);
// Characters the code page cannot hold become '?'.
QByteArray encode(QStringView text);
bool canEncode(QStringView text);
} // namespace Cp1252
