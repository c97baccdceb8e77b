/*
 * Settles which folder holds the data files and builds paths into it. choose() only picks a
 * candidate; use() creates it and records it in the shared s_path, which path() and filePath()
 * read. Call use() first: until it succeeds s_path is empty.
 */
#include "common/datafolder.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

QString DataFolder::s_path;

QString DataFolder::choose(const QString& commandLineFolder, const QString& executableFolder)
{
    if (!commandLineFolder.isEmpty())
        return QDir(commandLineFolder).absolutePath();
    const QString fromEnvironment = qEnvironmentVariable("CHECKWRIGHT_DATA_DIR");
    if (!fromEnvironment.isEmpty())
        return QDir(fromEnvironment).absolutePath();
    if (!executableFolder.isEmpty()) {
        const QDir exeDir(executableFolder);
        // An existing check.mdb is enough even where the folder is read-only; without one, the
        // folder must be writable.
        if (QFileInfo::exists(exeDir.filePath(DataFile::clientDatabase)) ||
            QFileInfo(executableFolder).isWritable())
            return exeDir.absolutePath();
    }
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
}

Status DataFolder::use(const QString& folder)
{
    // mkpath() also succeeds for a folder already there; on failure s_path keeps its earlier
    // value.
    if (!QDir().mkpath(folder))
        return failed(
            QStringLiteral("Cannot create the data folder \"%1\".").arg(QDir::toNativeSeparators(folder)));
    s_path = QDir(folder).absolutePath();
    return succeeded();
}

QString DataFolder::path()
{
    return s_path;
}

QString DataFolder::filePath(const QString& fileName)
{
    // An absolute fileName comes back unchanged.
    return QDir(s_path).filePath(fileName);
}

const QStringList& DataFolder::ownFileNames()
{
    // Built once, on the first call. OutputFile refuses to write over these names, so a file added
    // to DataFile needs an entry here to be protected.
    static const QStringList names{
        QString(DataFile::clientDatabase),
        DataFile::clientDatabase + QStringLiteral("-journal"),
        DataFile::clientDatabase + QStringLiteral("-wal"),
        DataFile::clientDatabase + QStringLiteral("-shm"),
        DataFile::clientDatabase + QStringLiteral("-printing.lock"),
        QString(DataFile::checkFormats),
        QString(DataFile::login),
        QString(DataFile::payTo),
        QString(DataFile::webOptions),
        QString(DataFile::sponsors),
        QString(DataFile::printerAlignment),
        QString(DataFile::databaseSettings),
        QString(DataFile::amountLimit),
        QString(DataFile::draftOptions),
        QString(DataFile::achSettings),
    };
    return names;
}
