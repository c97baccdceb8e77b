#pragma once

#include "common/result.h"

#include <functional>
#include <optional>
#include <QString>

// Where the client records live: the SQLite file check.mdb (the default), or a database on a
// PostgreSQL server that several workstations share. A server is named by a URL
// "postgresql://user@host:port/dbname?sslmode=..."; its password never travels in the URL, the
// command line or a data file: libpq reads it from its own password file (PGPASSFILE or ~/.pgpass), or
// the user types it once and the program keeps it in memory only.
class StoreLocation
{
public:
    enum class Engine
    {
        Sqlite,
        PostgreSql
    };

    // The SQLite file at the path.
    static StoreLocation file(const QString& path);
    // A server URL ("postgresql://" or "postgres://"). A URL holding a password, or a setting this
    // program does not know, is refused with a message saying what is wrong.
    static Result<StoreLocation> fromUrl(const QString& url);
    // A server URL, or else the path of an SQLite file.
    static Result<StoreLocation> fromText(const QString& text);
    static bool looksLikeUrl(const QString& text);
    // A URL (or any text given as a store) as messages show it: without a password, and a URL that
    // cannot be read without whatever stands before its last "@".
    static QString shownUrl(const QString& text);

    // The store the program uses: the URL given with --database, else the "url=" line of database.txt
    // in the data folder, else check.mdb in the data folder. A database.txt that cannot be read or
    // holds no usable URL is refused with a message naming the file.
    static Result<StoreLocation> choose(const QString& databaseOption);
    // The store chosen at start; check.mdb in the data folder until one is chosen.
    static void use(const StoreLocation& location);
    static StoreLocation inUse();

    Engine engine() const { return m_engine; }
    bool isServer() const { return m_engine == Engine::PostgreSql; }
    const QString& path() const { return m_path; }
    const QString& host() const { return m_host; }
    int port() const { return m_port; }
    const QString& database() const { return m_database; }
    const QString& user() const { return m_user; }
    const QString& sslMode() const { return m_sslMode; }

    // Names the store for people, never with a password: "check.mdb in the folder /data" or
    // "the database clients on the server db.example.com port 5432 (user shop, sslmode require)".
    QString description() const;
    // The server part alone: "the server db.example.com port 5432, database clients".
    QString serverName() const;
    // The same place: the same file, or the same database on the same server as the same user.
    bool samePlaceAs(const StoreLocation& other) const;

    // A password typed by the user for a server, kept in memory for the rest of the run.
    static std::optional<QString> rememberedPassword(const StoreLocation& location);
    static void rememberPassword(const StoreLocation& location, const QString& password);
    static void forgetPassword(const StoreLocation& location);
    // Asks the user for a server's password (the windows install a dialog); nothing when the user
    // gives none. Without an asker, no password is asked for.
    using PasswordAsker =
        std::function<std::optional<QString>(const StoreLocation& location, const QString& reason)>;
    static void setPasswordAsker(PasswordAsker asker);
    static const PasswordAsker& passwordAsker();

private:
    Engine m_engine = Engine::Sqlite;
    QString m_path;
    QString m_host;
    int m_port = 5432;
    QString m_database;
    QString m_user;
    QString m_sslMode;
};
