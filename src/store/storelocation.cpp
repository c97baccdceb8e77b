/*
 * Describes where the client store is, a file or a PostgreSQL database, and makes that description
 * from a command line option, a settings file or a plain text. choose decides which source counts
 * and sends URLs to fromUrl, which refuses one that holds a password and quotes the URL in its
 * messages as shownUrl gives it. Parsing does not change the location in use: the caller passes
 * the result to use, and inUse gives it back from then on. That location, the remembered passwords
 * and the asker are statics that last as long as the program and have no locking of their own.
 */
#include "store/storelocation.h"

#include "common/datafolder.h"
#include "common/filepath.h"
#include "common/textlinereader.h"

#include <filesystem>
#include <QDir>
#include <QFileInfo>
#include <QMap>
#include <QRegularExpression>
#include <QUrl>

#ifdef Q_OS_UNIX
#include <pwd.h>
#include <unistd.h>
#endif

namespace {
const QString kSettingsFile = QString(DataFile::databaseSettings);

// A static inside a function is made at the first call, so it is ready even for code that runs
// while other files' static objects are being set up. The next two functions do the same.
std::optional<StoreLocation>& chosen()
{
    static std::optional<StoreLocation> location;
    return location;
}

QMap<QString, QString>& passwords()
{
    static QMap<QString, QString> remembered;
    return remembered;
}

StoreLocation::PasswordAsker& asker()
{
    static StoreLocation::PasswordAsker function;
    return function;
}

// The line breaks keep the parts apart: without them database "ab" with user "c" and database "a"
// with user "bc" would share a key. The parts count as they are spelt, so a location without a
// user and one that names the same login have separate entries, although samePlaceAs may call them
// equal.
QString passwordKey(const StoreLocation& location)
{
    return QStringLiteral("%1\n%2\n%3\n%4")
        .arg(location.host(), QString::number(location.port()), location.database(), location.user());
}

QString decoded(const QString& text)
{
    // Turns %40 into "@", for example; a plus sign stays a plus sign.
    return QUrl::fromPercentEncoding(text.toUtf8());
}

const QString kWhereThePasswordGoes =
    QStringLiteral("A password does not belong in the URL, on the command line or in database.txt: put it "
                   "in the password file of the PostgreSQL client (~/.pgpass, or the file named by "
                   "PGPASSFILE), or leave it out and Checkwright asks for it once.");

// A URL taken apart at its user part: "scheme://" (empty for a text without one), what stands before the
// "@" that ends the server's address (nothing when there is none) and the rest. A URL with an "@" after
// the server's address (in the path or the settings) cannot be read: where its user part ends is
// unclear, so all of it may be a password.
struct UrlParts
{
    bool readable = true;
    QString scheme;
    std::optional<QString> userInfo;
    QString rest;
};

UrlParts splitUrl(const QString& text)
{
    UrlParts parts;
    const qsizetype schemeEnd = text.indexOf(QLatin1String("://"));
    QString afterScheme = text;
    if (schemeEnd >= 0) {
        parts.scheme = text.left(schemeEnd + 3);
        afterScheme = text.mid(schemeEnd + 3);
    }
    // The address ends at the first "/", "?" or "#", whichever comes earliest, or else at the end
    // of the text.
    qsizetype addressEnd = afterScheme.size();
    for (const QChar end : {QLatin1Char('/'), QLatin1Char('?'), QLatin1Char('#')}) {
        const qsizetype found = afterScheme.indexOf(end);
        if (found >= 0 && found < addressEnd)
            addressEnd = found;
    }
    // The last "@" is the one that counts, so that a password with an unescaped "@" stays whole in
    // the user part: ann:x@y@db/clients gives "ann:x@y" and not a host that begins with "y".
    const qsizetype lastAt = afterScheme.lastIndexOf(QLatin1Char('@'));
    // In ann:x/y@db the "/" comes before the "@", so this is where it stops. userInfo stays unset,
    // and only the text after the last "@" is kept. Without an "@" lastAt is -1 and the test
    // fails.
    if (lastAt >= addressEnd) {
        parts.readable = false;
        parts.rest = afterScheme.mid(lastAt + 1);
        return parts;
    }
    if (lastAt >= 0)
        parts.userInfo = afterScheme.left(lastAt);
    // Without an "@" this is mid(0), the whole text.
    parts.rest = afterScheme.mid(lastAt + 1);
    return parts;
}

// The settings after "?" without a password setting.
QString withoutPasswordSetting(const QString& text)
{
    const qsizetype question = text.indexOf(QLatin1Char('?'));
    if (question < 0)
        return text;
    QStringList kept;
    for (const QString& pair : text.mid(question + 1).split(QLatin1Char('&'))) {
        // The name is decoded and put in lower case before it is compared, so PASSWORD and
        // pass%77ord are found too.
        const QString key = decoded(pair.section(QLatin1Char('='), 0, 0)).trimmed().toLower();
        if (key != QLatin1String("password"))
            kept.append(pair);
    }
    const QString settings = kept.join(QLatin1Char('&'));
    // "db?password=x&sslmode=require" becomes "db?sslmode=require"; when nothing is left the
    // question mark goes too, and "db?password=x" becomes "db".
    return settings.isEmpty() ? text.left(question) : text.left(question + 1) + settings;
}

bool holdsPasswordSetting(const QString& text)
{
    return withoutPasswordSetting(text) != text;
}

const QStringList kSslModes = {QStringLiteral("disable"),   QStringLiteral("allow"),
                               QStringLiteral("prefer"),    QStringLiteral("require"),
                               QStringLiteral("verify-ca"), QStringLiteral("verify-full")};
} // namespace

// Nothing is checked: the file need not exist and the path is kept as given. description and
// samePlaceAs make it absolute when they need to.
StoreLocation StoreLocation::file(const QString& path)
{
    StoreLocation location;
    location.m_engine = Engine::Sqlite;
    location.m_path = path;
    return location;
}

bool StoreLocation::looksLikeUrl(const QString& text)
{
    const QString trimmed = text.trimmed();
    // Only the beginning is tested, so a URL with a mistake further on is still sent to fromUrl
    // and gets its message, instead of being taken for a file name.
    return trimmed.startsWith(QLatin1String("postgresql://"), Qt::CaseInsensitive) ||
           trimmed.startsWith(QLatin1String("postgres://"), Qt::CaseInsensitive);
}

// Also takes texts that are no URL, such as a refused --database value; without "://" the scheme
// is simply empty.
QString StoreLocation::shownUrl(const QString& text)
{
    const UrlParts parts = splitUrl(text);
    if (!parts.readable)
        return QStringLiteral("...@") + withoutPasswordSetting(parts.rest);
    QString shown = parts.scheme;
    // What follows the first colon of the user part is dropped: ann:x@db/clients is shown as
    // ann@db/clients.
    if (parts.userInfo)
        shown += parts.userInfo->section(QLatin1Char(':'), 0, 0) + QLatin1Char('@');
    return shown + withoutPasswordSetting(parts.rest);
}

Result<StoreLocation> StoreLocation::fromUrl(const QString& url)
{
    using Parsed = Result<StoreLocation>;
    const QString text = url.trimmed();
    const QString shown = shownUrl(text);
    // A password is looked for before anything else, so that no other message repeats a part of it.
    const UrlParts parts = splitUrl(text);
    if (!parts.readable)
        return Parsed::failure(QStringLiteral("The database URL \"%1\" cannot be read: it holds an \"@\" "
                                              "after the server's address. An \"@\" in a user name or a "
                                              "setting is written %40. ")
                                   .arg(shown) +
                               kWhereThePasswordGoes);
    // A colon in the user part is enough, even with nothing after it, so ann:@db/clients is
    // refused too. A user name that contains a colon has to write it as %3A.
    if ((parts.userInfo && parts.userInfo->contains(QLatin1Char(':'))) || holdsPasswordSetting(parts.rest))
        return Parsed::failure(QStringLiteral("The database URL \"%1\" holds a password. ").arg(shown) +
                               kWhereThePasswordGoes);
    static const QRegularExpression form(
        QStringLiteral("^postgres(?:ql)?://(?:([^@/?]*)@)?([^/?]*)(?:/([^?]*))?(?:\\?(.*))?$"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = form.match(text);
    if (!match.hasMatch())
        return Parsed::failure(QStringLiteral("\"%1\" is not a PostgreSQL URL of the form "
                                              "postgresql://user@host:port/database?sslmode=require.")
                                   .arg(shown));
    StoreLocation location;
    location.m_engine = Engine::PostgreSql;
    location.m_user = decoded(match.captured(1));

    QString hostPort = match.captured(2);
    QString portText;
    // An IPv6 address has colons of its own, so the brackets show where it ends: [::1]:5433 gives
    // the host ::1 and the port text 5433.
    if (hostPort.startsWith(QLatin1Char('['))) {
        const qsizetype close = hostPort.indexOf(QLatin1Char(']'));
        if (close < 0)
            return Parsed::failure(
                QStringLiteral("The server address in \"%1\" lacks its closing ].").arg(shown));
        location.m_host = hostPort.mid(1, close - 1);
        const QString rest = hostPort.mid(close + 1);
        if (rest.startsWith(QLatin1Char(':')))
            portText = rest.mid(1);
    } else {
        const qsizetype colon = hostPort.lastIndexOf(QLatin1Char(':'));
        if (colon >= 0) {
            portText = hostPort.mid(colon + 1);
            hostPort.truncate(colon);
        }
        // Decoding waits until the port is cut off. A socket folder can therefore be written
        // %2Fvar%2Frun%2Fpostgresql, where plain slashes would end the address.
        location.m_host = decoded(hostPort);
    }
    location.m_database = decoded(match.captured(3));

    const QString query = match.captured(4);
    if (!query.isEmpty()) {
        for (const QString& pair : query.split(QLatin1Char('&'), Qt::SkipEmptyParts)) {
            // The pair is cut at its first "=" before it is decoded, so a value may hold %26 or
            // %3D. A name without "=" gets an empty value, which for sslmode is refused below.
            const qsizetype equals = pair.indexOf(QLatin1Char('='));
            const QString key = decoded(equals < 0 ? pair : pair.left(equals)).toLower();
            const QString value = equals < 0 ? QString() : decoded(pair.mid(equals + 1));
            if (key == QLatin1String("sslmode")) {
                // The setting's name was put in lower case but its value was not, so
                // sslmode=REQUIRE is refused.
                if (!kSslModes.contains(value))
                    return Parsed::failure(QStringLiteral("The sslmode \"%1\" is not one of %2.")
                                               .arg(value, kSslModes.join(QStringLiteral(", "))));
                location.m_sslMode = value;
            } else if (key == QLatin1String("host")) {
                location.m_host = value;
            } else if (key == QLatin1String("port")) {
                portText = value;
            } else if (key == QLatin1String("user")) {
                location.m_user = value;
            } else if (key == QLatin1String("dbname")) {
                location.m_database = value;
            } else {
                // An unknown setting stops the parse, since passing over it would connect without
                // something the URL asks for.
                return Parsed::failure(
                    QStringLiteral("The database URL \"%1\" holds the setting \"%2\", which "
                                   "Checkwright does not use; it knows host, port, user, "
                                   "dbname and sslmode.")
                        .arg(shown, key));
            }
        }
    }
    // Checked after the settings because either place may give the port: in
    // db:99999/clients?port=5432 only 5432 is tested. Without a port text m_port keeps the value
    // it was made with.
    if (!portText.isEmpty()) {
        bool number = false;
        const int port = portText.toInt(&number);
        if (!number || port < 1 || port > 65535)
            return Parsed::failure(
                QStringLiteral("The port \"%1\" in the database URL is not a port number.").arg(portText));
        location.m_port = port;
    }
    if (location.m_database.isEmpty())
        return Parsed::failure(
            QStringLiteral("The database URL \"%1\" names no database; write it after the server, as in "
                           "postgresql://user@host:5432/clients.")
                .arg(shown));
    return Parsed::success(location);
}

Result<StoreLocation> StoreLocation::fromText(const QString& text)
{
    if (looksLikeUrl(text))
        return fromUrl(text);
    if (text.contains(QLatin1String("://")))
        return Result<StoreLocation>::failure(
            QStringLiteral("\"%1\" is neither a postgresql:// URL nor a file.").arg(shownUrl(text)));
    return Result<StoreLocation>::success(file(text));
}

Result<StoreLocation> StoreLocation::choose(const QString& databaseOption)
{
    using Chosen = Result<StoreLocation>;
    // A given option settles the matter, whether it parses or not: the settings file is not read,
    // so an error in it does not get in the way.
    if (!databaseOption.isEmpty()) {
        if (!looksLikeUrl(databaseOption))
            return Chosen::failure(QStringLiteral("--database takes a postgresql:// URL, not \"%1\".")
                                       .arg(shownUrl(databaseOption)));
        return fromUrl(databaseOption);
    }
    const QString settings = DataFolder::filePath(kSettingsFile);
    if (!QFileInfo::exists(settings))
        return Chosen::success(file(DataFolder::filePath(DataFile::clientDatabase)));
    const Result<QStringList> lines = TextLineReader::readAllLines(settings);
    if (!lines)
        return Chosen::failure(lines.error());
    std::optional<QString> url;
    for (const QString& line : lines.value()) {
        // "url=" must stand at the very start of the line, in any letter case; "url =" is not
        // found. If there are several such lines the last one counts, and other lines are passed
        // over.
        if (line.left(4).trimmed().toLower() == QLatin1String("url="))
            url = line.mid(4).trimmed();
    }
    const QString where = QDir::toNativeSeparators(settings);
    // A settings file without a URL is an error and not a reason to fall back to check.mdb: its
    // presence says that a server is wanted, and records would otherwise go to the wrong store
    // unnoticed.
    if (!url || url->isEmpty())
        return Chosen::failure(
            QStringLiteral("%1 holds no line \"url=postgresql://user@host:port/database\". "
                           "Write one, or remove the file to use check.mdb.")
                .arg(where));
    const Result<StoreLocation> parsed = fromUrl(*url);
    // The message is given the file's name in front, since the user did not type this URL on the
    // command line.
    if (!parsed)
        return Chosen::failure(where + QStringLiteral(": ") + parsed.error());
    return parsed;
}

void StoreLocation::use(const StoreLocation& location)
{
    // Later calls of inUse give this location; copies it handed out before stay as they were.
    chosen() = location;
}

StoreLocation StoreLocation::inUse()
{
    // Until use has been called the answer is the data folder's own database. The settings file is
    // not consulted here; choose does that.
    if (chosen())
        return *chosen();
    return file(DataFolder::filePath(DataFile::clientDatabase));
}

QString StoreLocation::serverName() const
{
    return QStringLiteral("the server %1 port %2, database %3")
        .arg(m_host.isEmpty() ? QStringLiteral("localhost") : m_host, QString::number(m_port), m_database);
}

QString StoreLocation::description() const
{
    if (m_engine == Engine::Sqlite) {
        const QFileInfo info(m_path);
        return QStringLiteral("%1 in the folder %2")
            .arg(info.fileName(), QDir::toNativeSeparators(info.absolutePath()));
    }
    QStringList details;
    if (!m_user.isEmpty())
        details.append(QStringLiteral("user %1").arg(m_user));
    if (!m_sslMode.isEmpty())
        details.append(QStringLiteral("sslmode %1").arg(m_sslMode));
    // Gives, for example, "PostgreSQL: the server db port 5432, database clients (user ann,
    // sslmode require)"; the brackets are left out when neither detail is set.
    QString text = QStringLiteral("PostgreSQL: ") + serverName();
    if (!details.isEmpty())
        text += QStringLiteral(" (%1)").arg(details.join(QStringLiteral(", ")));
    return text;
}

namespace {
// The user a connection without one logs in as: PGUSER, else the operating system's user, as libpq does.
QString defaultServerUser()
{
    const QString fromEnvironment = qEnvironmentVariable("PGUSER");
    if (!fromEnvironment.isEmpty())
        return fromEnvironment;
#ifdef Q_OS_UNIX
    // getpwuid gives null when the system has no entry for the user. Its entry lies in memory that
    // a later call may overwrite, so the name is copied at once.
    if (const passwd* entry = getpwuid(geteuid()))
        return QString::fromLocal8Bit(entry->pw_name);
    return QString();
#else
    return qEnvironmentVariable("USERNAME");
#endif
}

// The server a connection reaches: without a host, PGHOST's; a socket folder however its path is spelt;
// a host name in any letter case.
QString serverHost(const QString& host)
{
    const QString given = host.isEmpty() ? qEnvironmentVariable("PGHOST") : host;
    // A leading "/" is a socket folder and a leading "@" an abstract socket. Letter case matters
    // in both, so they return before the lower-casing; cleanPath makes /tmp/ and /tmp equal.
    if (given.startsWith(QLatin1Char('/')) || given.startsWith(QLatin1Char('@')))
        return QDir::cleanPath(given);
    return given.toLower();
}

// The file a path reaches, for comparing paths of files that do not exist yet: links followed, the
// folder's spelling made canonical.
QString fileReached(const QString& path)
{
    const QFileInfo info(FilePath::linksFollowed(path));
    // Only the folder is made canonical, because canonicalFilePath gives empty text for anything
    // that does not exist and the file may still be missing. If the folder is missing too, its
    // absolute path is used.
    const QString folder = QFileInfo(info.absolutePath()).canonicalFilePath();
    return QDir::cleanPath((folder.isEmpty() ? info.absolutePath() : folder) + QLatin1Char('/') +
                           info.fileName());
}
} // namespace

bool StoreLocation::samePlaceAs(const StoreLocation& other) const
{
    if (m_engine != other.m_engine)
        return false;
    if (m_engine == Engine::Sqlite) {
        // One file under two names (a link, a linked folder, another hard link) is one store.
        namespace fs = std::filesystem;
        const fs::path mine = QFileInfo(m_path).filesystemAbsoluteFilePath();
        const fs::path theirs = QFileInfo(other.m_path).filesystemAbsoluteFilePath();
        std::error_code error;
        // equivalent compares the files themselves and not their names, but needs both to exist;
        // otherwise the paths are compared below. If it fails it gives false, and the two count as
        // different places.
        if (fs::exists(mine, error) && fs::exists(theirs, error))
            return fs::equivalent(mine, theirs, error);
        return fileReached(m_path) == fileReached(other.m_path);
    }
    // With PGUSER set to ann, a location without a user and one that names ann are the same place.
    const auto user = [](const QString& given) { return given.isEmpty() ? defaultServerUser() : given; };
    // The sslmode is left out on purpose of the comparison: it changes how the server is reached,
    // not which database is behind it.
    return serverHost(m_host) == serverHost(other.m_host) && m_port == other.m_port &&
           m_database == other.m_database && user(m_user) == user(other.m_user);
}

std::optional<QString> StoreLocation::rememberedPassword(const StoreLocation& location)
{
    const auto found = passwords().constFind(passwordKey(location));
    // Nothing remembered is nullopt, which a caller can tell from a remembered password that is
    // empty.
    if (found == passwords().cend())
        return std::nullopt;
    return found.value();
}

void StoreLocation::rememberPassword(const StoreLocation& location, const QString& password)
{
    // Replaces a password remembered earlier under the same key.
    passwords().insert(passwordKey(location), password);
}

void StoreLocation::forgetPassword(const StoreLocation& location)
{
    // Does nothing when no password is remembered, so callers need not ask first.
    passwords().remove(passwordKey(location));
}

void StoreLocation::setPasswordAsker(PasswordAsker function)
{
    asker() = std::move(function);
}

const StoreLocation::PasswordAsker& StoreLocation::passwordAsker()
{
    // This is a reference to the stored function, so a later setPasswordAsker changes what the
    // caller sees through it.
    return asker();
}
