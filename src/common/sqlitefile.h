#pragma once

#include <optional>
#include <QString>

// What the program knows of SQLite's files without opening them: a database file by its first bytes, and
// the files SQLite keeps beside a database while it writes it (named after the database file).
namespace SqliteFile {
// The first bytes of every SQLite 3 database file.
bool looksLikeDatabase(const QString& path);

// A file SQLite keeps beside a database: the database's path and what the file is to it.
struct Companion
{
    QString database; // the path without its end
    QString what;     // "journal", "write-ahead log", "shared-memory index"
};
// The database a path names a companion of by its end ("-journal", "-wal", "-shm", in any letter case),
// whether or not that database exists; nothing for any other name.
std::optional<Companion> companionOf(const QString& path);
} // namespace SqliteFile
