#include "store/printinglock.h"

#include "store/clientstore.h"
#include "store/storeconnection.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>
#include <QVariant>

#if defined(Q_OS_LINUX)
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {
using Taken = Result<std::shared_ptr<void>>;

// A server's advisory lock on printing, let go when this goes.
struct ServerPrintingLock
{
    ServerPrintingLock(QSqlDatabase database, QString key) : db(std::move(database)), key(std::move(key)) {}
    ~ServerPrintingLock()
    {
        // A session lock can be released only by the session that took it, so db is a handle to
        // that same connection, not a new one.
        QSqlQuery release(db);
        release.exec(QStringLiteral("SELECT pg_advisory_unlock(%1)").arg(key));
    }
    QSqlDatabase db;
    QString key;
};

Taken takeServerLock(ClientStore& store, const QSqlDatabase& db, int waitMs)
{
    // One key for every workstation's printing from this database, held by this program's session: an
    // advisory lock belongs to the database it is taken in, so the key needs no database name.
    const QString key = QStringLiteral("hashtext('checkwright printing')");
    QDeadlineTimer deadline(waitMs);
    for (;;) {
        QSqlQuery query(db);
        if (!query.exec(QStringLiteral("SELECT pg_try_advisory_lock(%1)").arg(key)) || !query.next())
            return Taken::failure(store.describe(query.lastError()));
        if (query.value(0).toBool())
            break;
        if (deadline.hasExpired()) {
            return Taken::failure(QStringLiteral("Another workstation is printing checks from %1 right now. "
                                                 "Print again when it has finished.")
                                      .arg(store.where()));
        }
        QThread::msleep(20);
    }
    return Taken::success(std::make_shared<ServerPrintingLock>(db, key));
}
QString shownPath(const ClientStore& store)
{
    return QDir::toNativeSeparators(QFileInfo(store.path()).absoluteFilePath());
}

QString busyMessage(const ClientStore& store)
{
    return QStringLiteral("Another program is printing checks from %1 right now. Print again when it has "
                          "finished.")
        .arg(shownPath(store));
}

Taken cannotTake(const ClientStore& store, const QString& reason)
{
    return Taken::failure(
        QStringLiteral("The printing lock on %1 cannot be taken (%2): without it two programs "
                       "could print the same checks, so nothing is done.")
            .arg(shownPath(store), reason));
}

#if defined(Q_OS_LINUX)
static_assert(sizeof(off_t) >= 8, "the locked byte lies past 4 GiB");

// The byte locked: past the largest database SQLite can hold (2^48 bytes) and far from the bytes its own
// locks use (0x40000000 to 0x400001FF), so that neither lock ever meets the other and no data is locked.
constexpr off_t kLockedByte = off_t(1) << 62;

QString systemReason(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// One descriptor of each database file, open for the rest of the program: closing any descriptor of a
// file lets go every POSIX lock the program holds on that file, SQLite's own among them, so none is
// ever closed. The lock on it is the descriptor's own (an open file description lock), which SQLite's
// descriptors neither take nor let go; within the program `held` keeps a second taker out, since a lock
// of the same descriptor would be granted to it again.
struct DatabaseFile
{
    int descriptor = -1;
    bool held = false;
};

class DatabaseFiles
{
public:
    static DatabaseFiles& instance()
    {
        static DatabaseFiles files;
        return files;
    }

    std::mutex mutex;
    // By device and inode: the file itself, whichever name led to it.
    std::map<std::pair<dev_t, ino_t>, DatabaseFile> files;
};

// Let go when the last copy goes.
struct FileRangeLock
{
    explicit FileRangeLock(DatabaseFile& file) : file(file) {}
    ~FileRangeLock()
    {
        std::lock_guard guard(DatabaseFiles::instance().mutex);
        struct flock range = {};
        range.l_type = F_UNLCK;
        range.l_whence = SEEK_SET;
        range.l_start = kLockedByte;
        range.l_len = 1;
        ::fcntl(file.descriptor, F_OFD_SETLK, &range);
        file.held = false;
    }
    DatabaseFile& file;
};

Taken takeFileLock(ClientStore& store, int waitMs)
{
    const QByteArray path = QFile::encodeName(QFileInfo(store.path()).absoluteFilePath());
    struct stat named = {};
    if (::stat(path.constData(), &named) != 0)
        return cannotTake(store, systemReason(errno));
    DatabaseFiles& registry = DatabaseFiles::instance();
    std::unique_lock guard(registry.mutex);
    auto found = registry.files.find({named.st_dev, named.st_ino});
    if (found == registry.files.end()) {
        const int descriptor = ::open(path.constData(), O_RDWR | O_CLOEXEC);
        if (descriptor < 0) {
            return cannotTake(store,
                              QStringLiteral("it cannot be opened for writing: %1").arg(systemReason(errno)));
        }
        // Never closed, not even here: SQLite may hold locks on this very file.
        struct stat opened = {};
        if (::fstat(descriptor, &opened) != 0)
            return cannotTake(store, systemReason(errno));
        // The file named may have been replaced since it was looked at: the one opened is the one locked
        // (a second descriptor of a file already known stays open unused).
        found = registry.files.try_emplace({opened.st_dev, opened.st_ino}).first;
        if (found->second.descriptor < 0)
            found->second.descriptor = descriptor;
    }
    DatabaseFile& file = found->second;
    const QDeadlineTimer deadline(waitMs);
    for (;;) {
        if (!file.held) {
            struct flock range = {};
            range.l_type = F_WRLCK;
            range.l_whence = SEEK_SET;
            range.l_start = kLockedByte;
            range.l_len = 1;
            if (::fcntl(file.descriptor, F_OFD_SETLK, &range) == 0) {
                file.held = true;
                return Taken::success(std::make_shared<FileRangeLock>(file));
            }
            if (errno != EAGAIN && errno != EACCES)
                return cannotTake(store, systemReason(errno));
        }
        if (deadline.hasExpired())
            return Taken::failure(busyMessage(store));
        guard.unlock();
        QThread::msleep(20);
        guard.lock();
    }
}
#else
// Where the system has no lock of a descriptor's own: a lock file beside the database file, named after
// the file itself, links followed, so that every spelling of the path meets it.
Taken takeFileLock(ClientStore& store, int waitMs)
{
    const QFileInfo given(store.path());
    const QString canonical = given.canonicalFilePath();
    const QFileInfo database(canonical.isEmpty() ? given.absoluteFilePath() : canonical);
    auto lock = std::make_shared<QLockFile>(
        database.absoluteDir().filePath(database.fileName() + QStringLiteral("-printing.lock")));
    if (lock->tryLock(waitMs))
        return Taken::success(lock);
    switch (lock->error()) {
    case QLockFile::LockFailedError:
        return Taken::failure(busyMessage(store));
    case QLockFile::PermissionError:
        return cannotTake(store, QStringLiteral("its lock file cannot be made in %1")
                                     .arg(QDir::toNativeSeparators(database.absolutePath())));
    case QLockFile::NoError:
    case QLockFile::UnknownError:
        break;
    }
    return cannotTake(store, QStringLiteral("its lock file cannot be made"));
}
#endif
} // namespace

Result<std::shared_ptr<void>> PrintingLock::take(ClientStore& store, int waitMs)
{
    if (store.dialect().isServer())
        return takeServerLock(store, store.m_connection->database(), waitMs);
    return takeFileLock(store, waitMs);
}
