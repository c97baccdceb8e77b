#pragma once

#include "common/datafolder.h"
#include "common/result.h"

#include <optional>
#include <QString>
#include <QStringView>

// The largest amount a check may be drawn for. amountlimit.txt in the data folder sets it: one line,
// the amount in plain decimal form with "." ("25000.00"), from 1.00 to 99,999,999.99, the largest
// amount the longhand words and the check hold. Without the file the limit is 999.99, with its own
// message. A damaged or unreadable file keeps the 999.99 limit in force and says why, naming the file
// and its line, until it is corrected or removed; it is never written over unasked.
//
// Every place that checks an amount (leaving the amount box, the words a record stores, printing in
// any way, imports) takes its limit from here.
class AmountLimit
{
public:
    // The limit without the file.
    static constexpr qint64 kWrittenCents = 99999;
    // The limits the file may set: a check is drawn for 1.00 at least, and the words reach 99,999,999.99.
    static constexpr qint64 kLowestCents = 100;
    static constexpr qint64 kHighestCents = 9999999999;

    static QString fileName() { return QString(DataFile::amountLimit); }

    // The limit without the file: 999.99.
    AmountLimit() = default;
    // A limit of so many cents, from kLowestCents to kHighestCents.
    static AmountLimit of(qint64 cents);

    // The limit the file at the path sets: 999.99 when it is missing, and 999.99 with the problem when
    // it cannot be read or is damaged.
    static AmountLimit read(const QString& path);
    // The file in the data folder.
    static AmountLimit inDataFolder();
    static QString pathInDataFolder();

    // The limit the file sets, or why it sets none (unreadable, damaged). A missing file sets 999.99.
    static Result<qint64> readFile(const QString& path);
    // Writes the limit into the file whole: either the new file or the old one stays, never a part.
    static Status store(const QString& path, qint64 cents);

    // Reads a limit as the file writes it: digits, optionally "." and one or two decimals, blanks
    // around allowed; the failure says what is wrong with it.
    static Result<qint64> parse(QStringView text);

    qint64 cents() const { return m_cents; }
    // Why the file's limit is not in force; empty when nothing is wrong.
    const QString& problem() const { return m_problem; }

    // The message an amount over the limit gets: "Limited value of 999.99 or less in this version."
    // for the 999.99 limit, "Limited value of 25,000.00 or less." for any other.
    QString overLimitMessage() const;
    // The text the amount box is set to when an amount is over the limit, in the box's currency form:
    // "$999.99", "$25,000.00".
    QString boxText() const;
    // The limit as a person reads it: "25,000.00".
    static QString shownText(qint64 cents);
    // The limit as the file holds it: "25000.00".
    static QString fileText(qint64 cents);

private:
    qint64 m_cents = kWrittenCents;
    QString m_problem;
};
