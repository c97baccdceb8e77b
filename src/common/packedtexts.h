#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// The texts of many items (a few texts each) kept as UTF-8 one after the other in large blocks, so that
// a long run holds a few bytes a text rather than a string each. Items are numbered from 0 in the order
// appended; each is read back with as many texts as it was given.
class PackedTexts
{
public:
    void append(const QStringList& texts);
    QStringList at(int index) const;
    int size() const { return int(m_places.size()); }

private:
    static constexpr qsizetype kBlockSize = 256 * 1024;
    struct Place
    {
        int block;
        int offset;
        int count; // texts
    };
    QList<QByteArray> m_blocks;
    QList<Place> m_places;
};
