/*
 * Packs each item's texts into one run of length-prefixed UTF-8 and records where it starts, so
 * that reading an item back walks just its own bytes.
 */
#include "common/packedtexts.h"

#include <algorithm>
#include <cstring>

void PackedTexts::append(const QStringList& texts)
{
    QByteArray packed;
    for (const QString& text : texts) {
        const QByteArray utf8 = text.toUtf8();
        // A length below 255 takes one byte; a longer one 255 and four bytes.
        if (utf8.size() < 255) {
            packed.append(char(utf8.size()));
        } else {
            // A text of 300 bytes takes 305: the marker 255, four bytes of length, then the text.
            const quint32 size = quint32(utf8.size());
            packed.append(char(255));
            packed.append(reinterpret_cast<const char*>(&size), sizeof size);
        }
        packed.append(utf8);
    }
    // A run is never split between blocks, and one larger than kBlockSize gets a block reserved to
    // its size.
    if (m_blocks.isEmpty() || m_blocks.last().size() + packed.size() > m_blocks.last().capacity()) {
        m_blocks.append(QByteArray());
        m_blocks.last().reserve(std::max(kBlockSize, packed.size()));
    }
    m_places.append({int(m_blocks.size() - 1), int(m_blocks.last().size()), int(texts.size())});
    m_blocks.last().append(packed);
}

QStringList PackedTexts::at(int index) const
{
    const Place place = m_places.at(index);
    const char* next = m_blocks.at(place.block).constData() + place.offset;
    QStringList texts;
    texts.reserve(place.count);
    for (int i = 0; i < place.count; ++i) {
        quint32 size = quint8(*next++);
        if (size == 255) {
            // The length may lie at an odd address, hence memcpy; its byte order is the machine's
            // own.
            std::memcpy(&size, next, sizeof size);
            next += sizeof size;
        }
        texts.append(QString::fromUtf8(next, qsizetype(size)));
        next += size;
    }
    return texts;
}
