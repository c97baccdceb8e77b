#pragma once

#include "common/datafolder.h"
#include "common/result.h"

#include <optional>
#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>

// What the merchant's bank (the originating depository financial institution) has given for ACH
// files, kept in ach.txt in the data folder:
//   immediate destination: 091000019   the routing number the file is sent to (9 digits, check digit)
//   destination name: FIRST BANK       the bank's name (up to 23 characters)
//   immediate origin: 1234567890       who sends the file: 10 digits, or a routing number of 9
//   origin name: SAMPLE MERCHANT       the sender's name (up to 23 characters)
//   company name: SAMPLE MERCHANT      the name the customer's statement shows (1 to 16 characters)
//   company id: 1234567890             the merchant's company identification (10 characters)
//   originating dfi: 09100001          the first 8 digits of the bank's routing number
//   entry description: PURCHASE        what the statement says of the debit (1 to 10 characters)
//   offset account: 123456789          optional: the merchant's own account at that bank, credited
//                                      with each batch's total so that the batch balances
// Keys are matched in lower case at the start of a line, values trimmed; blank lines and lines
// starting with "#" are skipped. Every value is checked as the bank checks it; a damaged line is named
// with its line number, and a file with a damaged or missing value writes no ACH file.
class AchSettings
{
public:
    static QString fileName() { return QString(DataFile::achSettings); }
    static QString pathInDataFolder();

    QString immediateDestination;
    QString destinationName;
    QString immediateOrigin;
    QString originName;
    QString companyName;
    QString companyId;
    QString originatingDfi;
    QString entryDescription;
    QString offsetAccount; // empty: the file holds debits only

    // Why the file's values cannot be used (a damaged line, an unreadable file); each names the file
    // and, for a line, its number. Empty when nothing is wrong with what the file holds.
    QStringList problems;
    // The values of damaged lines, as the file gives them: the window shows them for correcting, so that
    // saving never drops one unseen.
    QMap<int, QString> damagedValues; // by Key

    // The settings the file at the path holds; empty values where it is missing or damaged.
    static AchSettings read(const QString& path);
    static AchSettings inDataFolder() { return read(pathInDataFolder()); }
    // Whether the file is there at all.
    static bool existsAt(const QString& path);

    // What is wrong with the values, one sentence each; empty when an ACH file can be written with them.
    QStringList valueProblems() const;
    // The file's text for these values.
    QByteArray text() const;
    // Writes the file whole: either the new file or the old one stays, never a part. Refused with the
    // values' problems.
    Status store(const QString& path) const;

    bool operator==(const AchSettings& other) const;

    // The routing number of the originating bank: its 8 digits and their ABA check digit; empty when
    // originatingDfi is not 8 digits.
    QString originatingRoutingNumber() const;

    // The ABA check digit of 8 digits (weights 3, 7, 1); nothing when they are not 8 digits.
    static std::optional<int> checkDigit(const QString& eightDigits);
    // NACHA's alphanumeric fields take the printable ASCII characters, blank to "~".
    static bool isAlphanumeric(const QString& text);
    // Upper-case ASCII for a NACHA field: accents dropped ("Zoë Núñez" -> "ZOE NUNEZ"), letters that
    // decompose to none spelt out ("ß" -> "SS", "Æ" -> "AE"), blanks and control characters made single
    // blanks, the ends trimmed. Characters that have no ASCII form are kept, so that isAlphanumeric()
    // refuses the result.
    static QString foldedAscii(const QString& text);

    // The keys in the file's order, with their names as the file writes them.
    enum class Key
    {
        ImmediateDestination,
        DestinationName,
        ImmediateOrigin,
        OriginName,
        CompanyName,
        CompanyId,
        OriginatingDfi,
        EntryDescription,
        OffsetAccount,
    };
    static constexpr int kKeyCount = 9;
    static QString keyText(Key key); // "immediate destination"
    QString& value(Key key);
    const QString& value(Key key) const;
    // What is wrong with one value; nothing when it is fine.
    static std::optional<QString> valueProblem(Key key, const QString& value);
};
