/*
 * Recognises SQLite files by their first 16 bytes or by the end of their name, without the SQLite
 * library.
 */
#include "common/sqlitefile.h"

#include <QFile>

bool SqliteFile::looksLikeDatabase(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // The length is given because the header's 16th byte is a NUL; a shorter file reads as fewer
    // bytes and compares unequal.
    static const QByteArray magic("SQLite format 3\0", 16);
    return file.read(16) == magic;
}

std::optional<SqliteFile::Companion> SqliteFile::companionOf(const QString& path)
{
    static const std::pair<QLatin1String, const char*> ends[] = {
        {QLatin1String("-journal"), "journal"},
        {QLatin1String("-wal"), "write-ahead log"},
        {QLatin1String("-shm"), "shared-memory index"},
    };
    for (const auto& [end, what] : ends) {
        if (path.size() > end.size() && path.endsWith(end, Qt::CaseInsensitive))
            return Companion{path.chopped(end.size()), QString::fromLatin1(what)};
    }
    return std::nullopt;
}
