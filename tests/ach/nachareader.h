#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

// A NACHA file read back by the record layouts NACHA publishes (the ACH Rules' appendix on file
// exchange): each field by its position, counted from 1, and its length. Nothing here comes from the
// program's writer.
namespace NachaReader {

struct Field
{
    const char* name;
    int position; // first character, from 1
    int length;
};

// File Header Record, type 1.
inline const QList<Field>& fileHeader()
{
    static const QList<Field> fields = {
        {"recordType", 1, 1},        {"priority", 2, 2},          {"immediateDestination", 4, 10},
        {"immediateOrigin", 14, 10}, {"creationDate", 24, 6},     {"creationTime", 30, 4},
        {"fileIdModifier", 34, 1},   {"recordSize", 35, 3},       {"blockingFactor", 38, 2},
        {"formatCode", 40, 1},       {"destinationName", 41, 23}, {"originName", 64, 23},
        {"referenceCode", 87, 8},
    };
    return fields;
}

// Company/Batch Header Record, type 5.
inline const QList<Field>& batchHeader()
{
    static const QList<Field> fields = {
        {"recordType", 1, 1},          {"serviceClass", 2, 3},      {"companyName", 5, 16},
        {"discretionaryData", 21, 20}, {"companyId", 41, 10},       {"sec", 51, 3},
        {"entryDescription", 54, 10},  {"descriptiveDate", 64, 6},  {"effectiveDate", 70, 6},
        {"settlementDate", 76, 3},     {"originatorStatus", 79, 1}, {"odfi", 80, 8},
        {"batchNumber", 88, 7},
    };
    return fields;
}

// Entry Detail Record, type 6, of PPD, TEL and WEB entries (positions 77-78: discretionary data for
// PPD, the payment type code for TEL and WEB).
inline const QList<Field>& entryDetail()
{
    static const QList<Field> fields = {
        {"recordType", 1, 1},       {"transactionCode", 2, 2}, {"rdfi", 4, 8},
        {"checkDigit", 12, 1},      {"account", 13, 17},       {"amount", 30, 10},
        {"identification", 40, 15}, {"name", 55, 22},          {"paymentType", 77, 2},
        {"addenda", 79, 1},         {"trace", 80, 15},
    };
    return fields;
}

// Company/Batch Control Record, type 8.
inline const QList<Field>& batchControl()
{
    static const QList<Field> fields = {
        {"recordType", 1, 1},   {"serviceClass", 2, 3},  {"entryCount", 5, 6},   {"entryHash", 11, 10},
        {"debitTotal", 21, 12}, {"creditTotal", 33, 12}, {"companyId", 45, 10},  {"authentication", 55, 19},
        {"reserved", 74, 6},    {"odfi", 80, 8},         {"batchNumber", 88, 7},
    };
    return fields;
}

// File Control Record, type 9.
inline const QList<Field>& fileControl()
{
    static const QList<Field> fields = {
        {"recordType", 1, 1},  {"batchCount", 2, 6},   {"blockCount", 8, 6},    {"entryCount", 14, 8},
        {"entryHash", 22, 10}, {"debitTotal", 32, 12}, {"creditTotal", 44, 12}, {"reserved", 56, 39},
    };
    return fields;
}

using Record = QMap<QString, QString>;

inline Record read(const QByteArray& line, const QList<Field>& layout)
{
    Record record;
    for (const Field& field : layout)
        record.insert(QString::fromLatin1(field.name),
                      QString::fromLatin1(line.mid(field.position - 1, field.length)));
    return record;
}

struct Batch
{
    Record header;
    QList<Record> entries;
    Record control;
};

struct File
{
    QString error; // empty when every record was read
    int records = 0;
    int fillers = 0; // records of nines after the file control
    Record header;
    QList<Batch> batches;
    Record control;
};

// Each record is 94 characters and ends with CR LF (a lone LF is taken as well).
inline File readFile(const QByteArray& bytes)
{
    File file;
    QList<QByteArray> lines = bytes.split('\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    bool ended = false;
    for (QByteArray line : lines) {
        if (line.endsWith('\r'))
            line.chop(1);
        ++file.records;
        if (line.size() != 94) {
            file.error = QStringLiteral("record %1 has %2 characters").arg(file.records).arg(line.size());
            return file;
        }
        if (ended) {
            if (line != QByteArray(94, '9')) {
                file.error =
                    QStringLiteral("record %1 follows the file control and is no filler").arg(file.records);
                return file;
            }
            ++file.fillers;
            continue;
        }
        switch (line.at(0)) {
        case '1':
            file.header = read(line, fileHeader());
            break;
        case '5':
            file.batches.append({read(line, batchHeader()), {}, {}});
            break;
        case '6':
            if (file.batches.isEmpty()) {
                file.error = QStringLiteral("an entry outside a batch");
                return file;
            }
            file.batches.last().entries.append(read(line, entryDetail()));
            break;
        case '8':
            file.batches.last().control = read(line, batchControl());
            break;
        case '9':
            file.control = read(line, fileControl());
            ended = true;
            break;
        default:
            file.error = QStringLiteral("record %1 is of no type").arg(file.records);
            return file;
        }
    }
    return file;
}

} // namespace NachaReader
