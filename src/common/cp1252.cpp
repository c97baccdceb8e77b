/*
 * Converts between UTF-16 text and Windows-1252 bytes. Decoding and byteFor read the same table,
 * so each byte decodes to a character that encodes back to it. encode and canEncode both rely on
 * byteFor, so text that canEncode accepts gets no substitute "?".
 */
#include "common/cp1252.h"

#include <array>

namespace {
// 0x80..0x9F; 0 marks the five unassigned bytes, which decode as their C1 control code.
constexpr std::array<char16_t, 32> kHighTable = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

int byteFor(char16_t c)
{
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return c;
    for (int i = 0; i < int(kHighTable.size()); ++i) {
        // U+20AC at index 0 gives 0x80; U+0081 matches the 0 at index 1 and gives 0x81. U+0080
        // matches nothing, as its place is taken.
        if (kHighTable[i] == c || (kHighTable[i] == 0 && c == 0x80 + i))
            return 0x80 + i;
    }
    return -1;
}
} // namespace

namespace Cp1252 {

QString decode(QByteArrayView bytes)
{
    QString text(bytes.size(), Qt::Uninitialized);
    QChar* out = text.data();
    for (const char byte : bytes) {
        const auto b = static_cast<unsigned char>(byte);
        if (b >= 0x80 && b < 0xA0 && kHighTable[b - 0x80] != 0)
            *out++ = QChar(kHighTable[b - 0x80]);
        else
            *out++ = QChar(b);
    }
    return text;
}

QByteArray encode(QStringView text)
{
    QByteArray bytes;
    bytes.reserve(text.size());
    // Works on UTF-16 units, so a character outside the basic plane becomes two "?".
    for (const QChar c : text) {
        const int b = byteFor(c.unicode());
        bytes.append(b < 0 ? '?' : static_cast<char>(b));
    }
    return bytes;
}

bool canEncode(QStringView text)
{
    for (const QChar c : text) {
        if (byteFor(c.unicode()) < 0)
            return false;
    }
    return true;
}

} // namespace Cp1252
