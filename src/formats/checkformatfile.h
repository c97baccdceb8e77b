#pragma once

#include "common/result.h"
#include "formats/checkformat.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

// The check format file coordinates.dat: fixed records of 448 bytes (56 fields of 8 Windows-1252
// characters, left-justified and blank-filled), numbered from 1, with no header and nothing between
// records. Bytes after the last whole record are never counted or read.
//
// Each operation opens the file, does its work and closes it again. Every change is written as a
// whole new file through QSaveFile, so a failure (a read-only file, a full disk) leaves the file as it
// was and never with a half-written record.
class CheckFormatFile
{
public:
    explicit CheckFormatFile(QString path);

    const QString& path() const { return m_path; }

    // Makes sure the file exists, creating it empty when it is missing.
    Status create() const;
    // Number of whole records.
    Result<int> count() const;
    // Record r (from 1). A record beyond the end of the file reads as 56 blank fields.
    Result<CheckFormat> read(int r) const;
    // Writes record r (from 1 to count + 1; count + 1 makes the file one record longer).
    Status write(int r, const CheckFormat& format) const;
    // Writes the record after the last one; yields the new count.
    Result<int> append(const CheckFormat& format) const;
    // Removes record r: later records move up by one and the file shrinks by one record.
    Status remove(int r) const;

    // One read of record r of the file at path, for users that need nothing else (the print job).
    // A missing or unreadable file is a failure; a record beyond the end reads as blanks.
    static Result<CheckFormat> readRecord(const QString& path, int r);

    // Record 1 of the check format file at path, the format checks are printed with. A missing file, or
    // one without a complete first record, is a failure whose message says what to do.
    static Result<CheckFormat> readFirstFormat(const QString& path);
    // The same for coordinates.dat in the data folder.
    static Result<CheckFormat> readFirstFormat();

    // A value fitted into a field: cut to its first 8 characters, blanks appended up to 8.
    static QString fitted(QStringView value);
    // The 448 bytes of a record; characters Windows-1252 cannot hold are stored as '?'.
    static QByteArray toBytes(const CheckFormat& format);
    // The 56 texts of a record from its 448 bytes.
    static CheckFormat fromBytes(QByteArrayView record);

private:
    Result<QByteArray> readAll() const;
    Status replaceAll(const QByteArray& bytes) const;

    QString m_path;
};
