#pragma once

#include "ach/achsettings.h"
#include "common/result.h"
#include "records/clientrecord.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

// One debit of a customer's checking account, as an entry detail record carries it.
struct AchDebit
{
    QString name;           // upper-case ASCII, at most 22 characters
    QString routing;        // the receiving bank's routing number: 9 digits, the check digit right
    QString account;        // digits, at most 17
    qint64 cents = 0;       // 1 to 99,999,999.99
    QString identification; // the check number, at most 15 characters

    // The debit a client record makes: the name from its first account line folded to ASCII and cut to
    // 22 characters, its transit and account number, its stored amount (1 cent to limitCents) and its
    // check number as the identification. The failure says what keeps the client out of an ACH file.
    static Result<AchDebit> fromRecord(const ClientRecord& record, qint64 limitCents);
};

// NACHA's file format, written whole: 94-character records ended by CR LF, a file header (1), one
// batch (5, entries 6, control 8) per SEC code and effective date, a file control (9) and records of
// nines to fill the last block of 10. Each debit is a checking debit (transaction code 27) with a
// trace number of the originating bank's 8 digits and a 7-digit sequence. With an offset account a
// batch ends with one credit (code 22) of its total to the merchant's account at the originating bank,
// and is a mixed batch (service class 200); without one it holds debits only (225). WEB and TEL entries
// carry the payment type code (S single, R recurring) in positions 77-78.
class NachaFile
{
public:
    static constexpr int kRecordSize = 94;
    static constexpr int kBlockingFactor = 10;
    static constexpr int kMostNameCharacters = 22;
    static constexpr int kMostIdentificationCharacters = 15;
    static constexpr int kMostAccountCharacters = 17;
    static constexpr qint64 kMostEntryCents = 9999999999; // the 10 digits of an entry's amount
    static constexpr int kMostBatchEntries = 999999;      // the 6 digits of a batch's entry count
    static constexpr qint64 kMostBatchCents = 999999999999; // the 12 digits of a batch's totals

    enum class Sec
    {
        Tel, // authorized by telephone
        Web, // authorized on the internet
        Ppd, // authorized in writing
    };
    static QString secText(Sec sec); // "TEL"
    static std::optional<Sec> secFromText(const QString& text);

    enum class PaymentType
    {
        Single,
        Recurring,
    };

    struct Batch
    {
        Sec sec = Sec::Web;
        QDate effective;
        PaymentType paymentType = PaymentType::Single;
        QList<AchDebit> debits;
    };

    struct Written
    {
        QByteArray bytes;
        QList<QStringList> traceNumbers; // per batch, per debit, in the order given
        int entryCount = 0;              // entry detail records, offsets included
        qint64 debitCents = 0;
        qint64 creditCents = 0;
    };

    // The file of the batches, made at `created` with the file ID modifier (A-Z, 0-9). The settings
    // are those AchSettings::valueProblems() finds nothing wrong with.
    static Written write(const AchSettings& settings, const QDateTime& created, QChar modifier,
                         const QList<Batch>& batches);

    // The file ID modifiers of one day, in the order they are given: A to Z, then 0 to 9.
    static QString modifiers();
};
