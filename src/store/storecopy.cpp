#include "store/storecopy.h"

#include "store/clientstore.h"

#include <limits>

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
    qint64 lastKey = std::numeric_limits<qint64>::min();
    qint64 read = 0;
    const Status copied = target.insertAll(
        [&](ClientRecord& record) {
            if (inBatch >= batch.size()) {
                if (read >= total)
                    return Result<bool>::success(false);
                const auto more = source.readAfter(lastKey, kBatch);
                if (!more)
                    return Result<bool>::failure(more.error());
                batch = more.value();
                inBatch = 0;
                if (batch.isEmpty())
                    return Result<bool>::success(false);
            }
            lastKey = batch.at(inBatch).key;
            record = batch.at(inBatch++).record;
            ++read;
            return Result<bool>::success(true);
        },
        [&](qint64 done) {
            if (progress)
                progress(done, total);
        });
    if (!copied)
        return Result<qint64>::failure(copied.error());
    return Result<qint64>::success(read);
}
