#include "common/outputfile.h"

#include "common/datafolder.h"
#include "common/filepath.h"
#include "common/sqlitefile.h"

#include <filesystem>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#if defined(Q_OS_UNIX)
#include <sys/stat.h>
#endif

namespace {
namespace fs = std::filesystem;

fs::path fsPath(const QString& path)
{
    return QFileInfo(path).filesystemFilePath();
}

// Paths under /dev and /proc (/dev/stdout, /dev/fd/3, /proc/self/fd/1) name open streams and devices
// even where they lead to a regular file, which the shell may have opened for appending: they are
// written in place.
bool namesAStream(const QString& path)
{
    const QString absolute = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    return absolute.startsWith(QLatin1String("/dev/")) || absolute.startsWith(QLatin1String("/proc/"));
}

// The file a write to the path reaches: links (also dangling ones) followed, the path made absolute.
QString fileReached(const QString& path, bool exists)
{
    return exists ? QFileInfo(path).canonicalFilePath() : FilePath::linksFollowed(path);
}

// The end of the name of the lock file the program keeps beside a client database file while it prints
// checks from it ("check.mdb-printing.lock"); known by its name wherever it lies, since the database
// file need not be the data folder's.
const QLatin1String kPrintingLockEnd("-printing.lock");

// Why an output never goes to a file of the program's own, "what" saying which file it is.
QString ownFileRefusal(const QString& what)
{
    return QStringLiteral("it is %1, which an output never replaces. Choose another file.").arg(what);
}

// The data folder's own file that the path names, by name (in any letter case, through links and
// relative spellings) or by identity (the same file under another name); empty when none.
QString dataFolderFileNamed(const QString& path, bool exists)
{
    const QString folder = DataFolder::path();
    if (folder.isEmpty())
        return QString();
    const QString canonicalFolder = QFileInfo(folder).canonicalFilePath();
    const QFileInfo targetInfo(fileReached(path, exists));
    const bool inDataFolder = !canonicalFolder.isEmpty() &&
                              QFileInfo(targetInfo.absolutePath()).canonicalFilePath() == canonicalFolder;
    for (const QString& name : DataFolder::ownFileNames()) {
        if (inDataFolder && targetInfo.fileName().compare(name, Qt::CaseInsensitive) == 0)
            return name;
        const QString own = DataFolder::filePath(name);
        std::error_code error;
        if (exists && QFileInfo::exists(own) && fs::equivalent(fsPath(path), fsPath(own), error))
            return name;
    }
    return QString();
}

enum class Way
{
    Replace, // a regular file or a new one, through a temporary file
    InPlace, // a device or a pipe
    Refuse
};

struct Decision
{
    Way way = Way::Refuse;
    QString target; // the file to open
    QString reason; // why it is refused
};

// Why the path is refused as a file SQLite keeps beside a database (its journal, write-ahead log or
// shared-memory index), wherever the database lies and whichever link leads to it: written over, it
// would undo or damage the database's last writes. Nothing when it is none.
std::optional<QString> companionRefusal(const QString& reached)
{
    const std::optional<SqliteFile::Companion> companion = SqliteFile::companionOf(reached);
    if (!companion || !SqliteFile::looksLikeDatabase(companion->database))
        return std::nullopt;
    const QString name = QFileInfo(reached).fileName();
    const QString database = QFileInfo(companion->database).fileName();
    const QString folderDatabase =
        DataFolder::path().isEmpty() ? QString() : DataFolder::filePath(DataFile::clientDatabase);
    std::error_code error;
    if (!folderDatabase.isEmpty() && QFileInfo::exists(folderDatabase) &&
        fs::equivalent(fsPath(companion->database), fsPath(folderDatabase), error)) {
        return ownFileRefusal(QStringLiteral("%1, one of the data folder's own files (%2; the %3 of %4, "
                                             "the same file as its %5)")
                                  .arg(name, QDir::toNativeSeparators(DataFolder::path()), companion->what,
                                       database, DataFile::clientDatabase));
    }
    return ownFileRefusal(QStringLiteral("%1, the %2 of the SQLite database %3 beside it")
                              .arg(name, companion->what, database));
}

Decision decide(const QString& path, bool databaseTarget)
{
    if (path.isEmpty())
        return {Way::Refuse, QString(), QStringLiteral("no file name was given.")};
    std::error_code error;
    const fs::file_status status = fs::status(fsPath(path), error);
    const bool exists = fs::exists(status);
    const QString own = dataFolderFileNamed(path, exists);
    if (!own.isEmpty()) {
        return {Way::Refuse, QString(),
                ownFileRefusal(QStringLiteral("%1, one of the data folder's own files (%2)")
                                   .arg(own, QDir::toNativeSeparators(DataFolder::path())))};
    }
    // Written over, the lock would stop keeping two programs from printing the same checks, and the
    // output would be deleted with the lock when the printing ends.
    const QString reached = fileReached(path, exists);
    const QString reachedName = QFileInfo(reached).fileName();
    if (reachedName.endsWith(kPrintingLockEnd, Qt::CaseInsensitive)) {
        return {Way::Refuse, QString(),
                ownFileRefusal(QStringLiteral("%1, the lock kept beside a client database while checks are "
                                              "printed from it")
                                   .arg(reachedName))};
    }
    if (const std::optional<QString> companion = companionRefusal(reached))
        return {Way::Refuse, QString(), *companion};
    // Another folder's client database (or any program's SQLite database) is lost when an output replaces
    // it; records are copied into one with copy-clients, never written over it.
    if (!databaseTarget && exists && fs::is_regular_file(status) && SqliteFile::looksLikeDatabase(path)) {
        return {Way::Refuse, QString(),
                ownFileRefusal(
                    QStringLiteral("%1, an SQLite database such as a client database").arg(reachedName))};
    }
    if (!exists)
        return {Way::Replace, FilePath::linksFollowed(path), QString()};
    switch (status.type()) {
    case fs::file_type::regular:
        if (namesAStream(path))
            return {Way::InPlace, path, QString()};
        return {Way::Replace, QFileInfo(path).canonicalFilePath(), QString()};
    case fs::file_type::character:
    case fs::file_type::fifo:
        return {Way::InPlace, path, QString()};
    case fs::file_type::directory:
        return {Way::Refuse, QString(), QStringLiteral("it is a folder.")};
    case fs::file_type::block:
        return {Way::Refuse, QString(),
                QStringLiteral("it is a block device (a disk), which an output is never written into.")};
    default:
        break;
    }
    return {Way::Refuse, QString(),
            QStringLiteral("it is neither a regular file, a character device nor a pipe.")};
}
} // namespace

OutputFile::OutputFile(QString path) : m_path(std::move(path)) {}

OutputFile::~OutputFile()
{
    cancel();
}

std::optional<QString> OutputFile::refusal(const QString& path)
{
    const Decision decision = decide(path, false);
    if (decision.way == Way::Refuse)
        return decision.reason;
    return std::nullopt;
}

Status OutputFile::open()
{
    cancel();
    const Decision decision = decide(m_path, false);
    switch (decision.way) {
    case Way::Refuse:
        return failed(decision.reason);
    case Way::InPlace: {
        // A regular file behind /dev/stdout is appended to: the shell may have opened it for appending.
        // A device or a pipe is simply written.
        QIODevice::OpenMode mode = QIODevice::WriteOnly | QIODevice::ExistingOnly;
        if (QFileInfo(decision.target).isFile())
            mode |= QIODevice::Append;
        m_inPlace = std::make_unique<QFile>(decision.target);
        if (!m_inPlace->open(mode)) {
            const QString reason = m_inPlace->errorString();
            m_inPlace.reset();
            return failed(reason);
        }
        return succeeded();
    }
    case Way::Replace:
        break;
    }
    m_replaced = std::make_unique<QSaveFile>(decision.target);
    if (!m_replaced->open(QIODevice::WriteOnly)) {
        const QString reason = m_replaced->errorString();
        m_replaced.reset();
        return failed(reason);
    }
    return succeeded();
}

QIODevice& OutputFile::device()
{
    if (m_inPlace)
        return *m_inPlace;
    return *m_replaced;
}

Status OutputFile::commit()
{
    if (m_inPlace) {
        const bool written = m_inPlace->error() == QFileDevice::NoError && m_inPlace->flush();
        const QString reason = m_inPlace->errorString();
        m_inPlace->close();
        m_inPlace.reset();
        return written ? succeeded() : failed(reason);
    }
    if (m_replaced) {
        const bool written = m_replaced->commit();
        const QString reason = m_replaced->errorString();
        m_replaced.reset();
        return written ? succeeded() : failed(reason);
    }
    return failed(QStringLiteral("the file was not open."));
}

std::optional<QString> OutputFile::databaseTargetRefusal(const QString& path)
{
    const Decision decision = decide(path, true);
    if (decision.way == Way::Refuse)
        return decision.reason;
    return std::nullopt;
}

bool OutputFile::sameFile(const QString& one, const QString& other)
{
    if (one.isEmpty() || other.isEmpty())
        return false;
    std::error_code error;
    const bool oneExists = fs::exists(fsPath(one), error);
    const bool otherExists = fs::exists(fsPath(other), error);
    if (oneExists && otherExists) {
#if defined(Q_OS_UNIX)
        // By device and inode, also for pipes and devices, which std::filesystem::equivalent refuses to
        // compare.
        struct stat oneFile = {};
        struct stat otherFile = {};
        return ::stat(QFile::encodeName(one).constData(), &oneFile) == 0 &&
               ::stat(QFile::encodeName(other).constData(), &otherFile) == 0 &&
               oneFile.st_dev == otherFile.st_dev && oneFile.st_ino == otherFile.st_ino;
#else
        return fs::equivalent(fsPath(one), fsPath(other), error);
#endif
    }
    if (oneExists || otherExists)
        return false;
    // Neither is there: where each would be made, the links of the name and of its folders followed.
    const auto madeAt = [](const QString& path) {
        const QFileInfo followed(FilePath::linksFollowed(path));
        const QString folder = QFileInfo(followed.absolutePath()).canonicalFilePath();
        return folder.isEmpty() ? QDir::cleanPath(followed.absoluteFilePath())
                                : QDir(folder).filePath(followed.fileName());
    };
    return madeAt(one) == madeAt(other);
}

std::optional<QString> OutputFile::writeFailure() const
{
    const QFileDevice* open = m_inPlace ? static_cast<const QFileDevice*>(m_inPlace.get()) : m_replaced.get();
    if (!open || open->error() == QFileDevice::NoError)
        return std::nullopt;
    return open->errorString();
}

void OutputFile::cancel()
{
    if (m_replaced) {
        m_replaced->cancelWriting();
        m_replaced.reset();
    }
    if (m_inPlace) {
        m_inPlace->close();
        m_inPlace.reset();
    }
}
