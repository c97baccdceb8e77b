#pragma once

#include "common/result.h"

#include <functional>
#include <optional>
#include <QString>

class ClientStore;
class StoreLocation;

// Copying client records from one store to another (check.mdb and a server database, either way).
namespace StoreCopy {
// Appends every client record of `source` to `target` in table order, all in one transaction on the
// target, so that the target holds all of them or none. The records are read a batch at a time and
// written as they are read: memory stays small however large the table is. `progress` is told the
// records copied so far and the number in all. Returns the number copied.
// Why records must not be copied into the target file, before anything is written there: it is one
// of the data folder's own files other than check.mdb (whose settings would be replaced by a
// database), a folder, or a file that is there and is not an SQLite database. Nothing when they may.
std::optional<QString> targetRefusal(const StoreLocation& target);
Result<qint64> copyAll(ClientStore& source, ClientStore& target,
                       const std::function<void(qint64 done, qint64 total)>& progress = {});
} // namespace StoreCopy
