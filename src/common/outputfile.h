#pragma once

#include "common/result.h"

#include <memory>
#include <optional>
#include <QString>

class QFile;
class QIODevice;
class QSaveFile;

// A file the program writes for the user: a CSV export, a PDF. What the path names decides how:
// - a regular file, or nothing yet: the output goes to a temporary file beside it, which replaces it on
//   commit, so a failure leaves the old file as it was; a link is followed and its target replaced;
// - a character device or a pipe (/dev/null, /dev/stdout, a FIFO, anything under /dev or /proc that
//   exists): written in place, never replaced;
// - one of the data folder's own files (check.mdb, coordinates.dat, the settings files) whatever the
//   spelling of the path, through a link or another hard link; the printing lock beside any client
//   database ("<database>-printing.lock"), wherever the database lives; the journal, write-ahead log and
//   shared-memory index of an SQLite database ("<database>-journal", "-wal", "-shm"), wherever it lives
//   and whichever link leads to it; an SQLite database file (another folder's client database); a
//   folder, a block device, a socket: refused before anything is written.
// Messages are reasons without the file's name; the caller says which file it was writing.
class OutputFile
{
public:
    explicit OutputFile(QString path);
    ~OutputFile();
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    Status open();
    // The open output; valid between a successful open() and commit() or cancel().
    QIODevice& device();
    // Everything written reaches the file: a replaced file is renamed into place, a device flushed.
    Status commit();
    // Gives up: a replaced file stays as it was.
    void cancel();
    // Whether writes to the two paths reach one file: one file under two names (links, a linked folder,
    // hard links, /dev/stdout and /proc/self/fd/1 beside the file standard output goes to), or two
    // spellings of a file that is not there yet.
    static bool sameFile(const QString& one, const QString& other);

    // Why a write to the open output failed (the disk or the device full); nothing while every write
    // went through. A writer that stops at a failed write (a PDF writer refusing the next page) is told
    // apart from one that stopped for a reason of its own.
    std::optional<QString> writeFailure() const;

    // Why the path must not be written as an output; nothing when it may.
    static std::optional<QString> refusal(const QString& path);
    // The same for a path that is to hold a client database (the target of a copy of client records): an
    // SQLite database there is what is wanted, the rest is refused as for any output.
    static std::optional<QString> databaseTargetRefusal(const QString& path);

private:
    QString m_path;
    std::unique_ptr<QSaveFile> m_replaced;
    std::unique_ptr<QFile> m_inPlace;
};
