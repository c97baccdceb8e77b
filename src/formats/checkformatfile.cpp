/*
 * Keeps check formats as 448-byte records, one after another without a header, numbered from 1.
 * Only the path is held between calls, so each call sees the file as it is then. Changes read the
 * whole file, edit the bytes in memory and write everything back through SettingsFile, while a
 * single format is read straight from its offset. Printing goes through readFirstFormat, which
 * refuses a file without a complete record.
 */
#include "formats/checkformatfile.h"

#include "common/cp1252.h"
#include "common/datafolder.h"
#include "common/settingsfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {
constexpr qsizetype kRecord = CheckFormat::kRecordSize;

QString nameOf(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

QString failure(const QString& what, const QString& path, const QString& reason)
{
    // One arg() call fills the three places in a single pass, so a "%1" inside a path or reason
    // stays as it is.
    return QStringLiteral("Could not %1 the check format file %2: %3").arg(what, nameOf(path), reason);
}
} // namespace

CheckFormatFile::CheckFormatFile(QString path) : m_path(std::move(path)) {}

// An existing file counts as success and keeps its contents; a new one is empty, so count() then
// gives 0.
Status CheckFormatFile::create() const
{
    QFile file(m_path);
    if (file.exists())
        return succeeded();
    // Append mode creates the file without touching one that appears meanwhile.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        return failed(failure(QStringLiteral("create"), m_path, file.errorString()));
    file.close();
    return succeeded();
}

Result<QByteArray> CheckFormatFile::readAll() const
{
    QFile file(m_path);
    if (!file.open(QIODevice::ReadOnly))
        return Result<QByteArray>::failure(failure(QStringLiteral("open"), m_path, file.errorString()));
    QByteArray bytes = file.readAll();
    // QFile::readAll() reports no failure itself; unchecked, a partial read would be edited and
    // written back as the whole file.
    if (file.error() != QFileDevice::NoError)
        return Result<QByteArray>::failure(failure(QStringLiteral("read"), m_path, file.errorString()));
    return Result<QByteArray>::success(std::move(bytes));
}

Status CheckFormatFile::replaceAll(const QByteArray& bytes) const
{
    if (const Status saved = SettingsFile::replace(m_path, bytes); !saved)
        return failed(failure(QStringLiteral("write"), m_path, saved.error()));
    return succeeded();
}

Result<int> CheckFormatFile::count() const
{
    QFileInfo info(m_path);
    if (!info.exists()) {
        QFile file(m_path);
        file.open(QIODevice::ReadOnly); // for the system's reason
        return Result<int>::failure(failure(QStringLiteral("open"), m_path, file.errorString()));
    }
    // Only complete records count: 1000 bytes hold 2 formats, and the 104 bytes left over are
    // ignored.
    return Result<int>::success(int(info.size() / kRecord));
}

Result<CheckFormat> CheckFormatFile::read(int r) const
{
    if (r < 1)
        return Result<CheckFormat>::failure(QStringLiteral("There is no check format number %1.").arg(r));
    QFile file(m_path);
    if (!file.open(QIODevice::ReadOnly))
        return Result<CheckFormat>::failure(failure(QStringLiteral("open"), m_path, file.errorString()));
    const qint64 offset = qint64(r - 1) * kRecord;
    // A number past the last complete record gives a blank format, not a failure: in 1000 bytes
    // format 3 would need 1344. Callers that must tell a missing record from a blank one ask
    // count() first.
    if (file.size() < offset + kRecord)
        return Result<CheckFormat>::success(CheckFormat::blank());
    if (!file.seek(offset))
        return Result<CheckFormat>::failure(failure(QStringLiteral("read"), m_path, file.errorString()));
    const QByteArray record = file.read(kRecord);
    // The file may have shrunk since its size was checked, and fromBytes() needs exactly one whole
    // record.
    if (record.size() != kRecord)
        return Result<CheckFormat>::failure(failure(QStringLiteral("read"), m_path, file.errorString()));
    return Result<CheckFormat>::success(fromBytes(record));
}

Status CheckFormatFile::write(int r, const CheckFormat& format) const
{
    Result<QByteArray> bytes = readAll();
    if (!bytes)
        return failed(bytes.error());
    QByteArray& data = bytes.value();
    const int records = int(data.size() / kRecord);
    // One past the last record is allowed, which is how append() adds a format; anything further
    // would leave a gap.
    if (r < 1 || r > records + 1)
        return failed(QStringLiteral("There is no check format number %1 in %2 (it holds %3).")
                          .arg(r)
                          .arg(nameOf(m_path))
                          .arg(records));
    const qsizetype offset = qsizetype(r - 1) * kRecord;
    // Bytes of an unfinished last record are overwritten only by the record written after the last.
    const qsizetype replaced = std::min<qsizetype>(kRecord, data.size() - offset);
    // In 1000 bytes, format 3 replaces the 104 left over at offset 896 and the file grows to 1344;
    // format 2 replaces its own 448 and the size stays.
    data.replace(offset, replaced, toBytes(format));
    return replaceAll(data);
}

Result<int> CheckFormatFile::append(const CheckFormat& format) const
{
    // Fails when the file does not exist, so create() has to come before the first append.
    Result<int> records = count();
    if (!records)
        return records;
    const int r = records.value() + 1;
    if (Status written = write(r, format); !written)
        return Result<int>::failure(written.error());
    return Result<int>::success(r);
}

Status CheckFormatFile::remove(int r) const
{
    Result<QByteArray> bytes = readAll();
    if (!bytes)
        return failed(bytes.error());
    QByteArray& data = bytes.value();
    const int records = int(data.size() / kRecord);
    if (r < 1 || r > records)
        return failed(QStringLiteral("There is no check format number %1 in %2 (it holds %3).")
                          .arg(r)
                          .arg(nameOf(m_path))
                          .arg(records));
    // Later formats move down by one: after format 2 of 4 is removed, the former 3 is read as 2,
    // so numbers kept from before no longer fit.
    data.remove(qsizetype(r - 1) * kRecord, kRecord);
    return replaceAll(data);
}

Result<CheckFormat> CheckFormatFile::readRecord(const QString& path, int r)
{
    return CheckFormatFile(path).read(r);
}

QString CheckFormatFile::fitted(QStringView value)
{
    // Longer text is cut without notice: "12.3456789" becomes "12.34567", and "1.25" gets four
    // blanks.
    return value.left(CheckFormat::kFieldWidth).toString().leftJustified(CheckFormat::kFieldWidth, u' ');
}

QByteArray CheckFormatFile::toBytes(const CheckFormat& format)
{
    QByteArray record;
    record.reserve(kRecord);
    for (const QString& field : format.fields)
        record.append(Cp1252::encode(fitted(field)));
    // A record of another length would shift every record after it, since offsets are computed
    // from the number alone.
    Q_ASSERT(record.size() == kRecord);
    return record;
}

CheckFormat CheckFormatFile::fromBytes(QByteArrayView record)
{
    Q_ASSERT(record.size() == kRecord);
    CheckFormat format;
    // Field k starts at byte 8 * k, so format_name, number 55, takes bytes 440 to 447. The order
    // of CheckFormat::Field is therefore the file layout.
    for (int k = 0; k < CheckFormat::FieldCount; ++k)
        format.fields[k] =
            Cp1252::decode(record.sliced(k * CheckFormat::kFieldWidth, CheckFormat::kFieldWidth));
    return format;
}

namespace {
QString setupHint()
{
    return QStringLiteral(
        "Open Setup Printing Coordinates, enter the positions of the check and press Update "
        "(or copy a coordinates.dat into that folder), then print again.");
}
} // namespace

Result<CheckFormat> CheckFormatFile::readFirstFormat(const QString& path)
{
    const QString folder = QDir::toNativeSeparators(QFileInfo(path).absolutePath());
    if (!QFileInfo(path).isFile()) {
        return Result<CheckFormat>::failure(
            QStringLiteral("The check cannot be printed: the check format file coordinates.dat is missing "
                           "from %1. ")
                .arg(folder) +
            setupHint());
    }
    const CheckFormatFile file(path);
    const Result<int> count = file.count();
    if (!count)
        return Result<CheckFormat>::failure(QStringLiteral("The check cannot be printed: ") + count.error());
    // Needed before read(1), which would answer a file of 447 bytes with a blank format, and the
    // check would have no positions.
    if (count.value() < 1) {
        return Result<CheckFormat>::failure(
            QStringLiteral(
                "The check cannot be printed: coordinates.dat in %1 holds no complete check format "
                "(a format takes %2 bytes; the file has %3). ")
                .arg(folder)
                .arg(CheckFormat::kRecordSize)
                .arg(QFileInfo(path).size()) +
            setupHint());
    }
    const Result<CheckFormat> format = file.read(1);
    if (!format)
        return Result<CheckFormat>::failure(QStringLiteral("The check cannot be printed: ") + format.error());
    return format;
}

Result<CheckFormat> CheckFormatFile::readFirstFormat()
{
    return readFirstFormat(DataFolder::filePath(DataFile::checkFormats));
}
