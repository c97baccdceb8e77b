/*
 * Checks whether a file may receive copied client records, and streams the records of one store
 * into another. copyAll lists the source's keys for the total, then gives the target's insertAll a
 * callback that yields one record per call and refills its batch from the source. The two
 * functions do not call each other, so a caller asks targetRefusal before it copies.
 */
#include "store/storecopy.h"

#include "common/datafolder.h"
#include "common/outputfile.h"
#include "store/clientstore.h"
#include "store/storelocation.h"

#include <limits>
#include <QDir>
#include <QFileInfo>

std::optional<QString> StoreCopy::targetRefusal(const StoreLocation& target)
{
    // The checks below concern files, so a server target passes at once.
    if (target.isServer())
        return std::nullopt;
    const QString shown = QDir::toNativeSeparators(target.path());
    const QFileInfo info(target.path());
    if (info.isDir())
        return QStringLiteral("The target %1 is a folder, not a client database file; nothing was copied. "
                              "Name the database file itself, such as %2.")
            .arg(shown, QDir::toNativeSeparators(QDir(target.path()).filePath(DataFile::clientDatabase)));
    // The data folder's check.mdb is a client database like any other; its other files are not.
    const bool dataFolderDatabase =
        !DataFolder::path().isEmpty() &&
        target.samePlaceAs(StoreLocation::file(DataFolder::filePath(DataFile::clientDatabase)));
    if (!dataFolderDatabase) {
        if (const std::optional<QString> refusal = OutputFile::databaseTargetRefusal(target.path()))
            return QStringLiteral("The target %1 is not written: %2 Nothing was copied.")
                .arg(shown, *refusal);
    }
    if (info.exists() && !ClientStore::looksLikeSqlite(target.path()))
        return QStringLiteral("The target %1 is not a client database (not an SQLite database file); "
                              "nothing was copied. Name a client database or a file that does not exist "
                              "yet.")
            .arg(shown);
    return std::nullopt;
}

Result<qint64> StoreCopy::copyAll(ClientStore& source, ClientStore& target,
                                  const std::function<void(qint64 done, qint64 total)>& progress)
{
    const Result<QList<qint64>> sourceKeys = source.keys();
    if (!sourceKeys)
        return Result<qint64>::failure(sourceKeys.error());
    const qint64 total = sourceKeys->size();
    constexpr int kBatch = 2000;
    QList<ClientStore::KeyedRecord> batch;
    qsizetype inBatch = 0;
    // The lowest possible number, so that negative keys are read too.
    qint64 lastKey = std::numeric_limits<qint64>::min();
    qint64 read = 0;
    const Status copied = target.insertAll(
        [&](ClientRecord& record) {
            if (inBatch >= batch.size()) {
                // With 4500 keys, batches of 2000, 2000 and 500 bring read to the total, and the
                // copy ends without another query.
                if (read >= total)
                    return Result<bool>::success(false);
                const auto more = source.readAfter(lastKey, kBatch);
                if (!more)
                    return Result<bool>::failure(more.error());
                batch = more.value();
                inBatch = 0;
                // Records removed from the source since the keys were listed end the copy early
                // but normally; the result is then the number read, not the total.
                if (batch.isEmpty())
                    return Result<bool>::success(false);
            }
            // The next batch resumes after this key.
            lastKey = batch.at(inBatch).key;
            record = batch.at(inBatch++).record;
            ++read;
            return Result<bool>::success(true);
        },
        [&](qint64 done) {
            // progress is empty by default, and calling an empty std::function throws.
            if (progress)
                progress(done, total);
        });
    if (!copied)
        return Result<qint64>::failure(copied.error());
    return Result<qint64>::success(read);
}
