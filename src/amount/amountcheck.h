#pragma once

#include "amount/amountlimit.h"
#include "common/messageport.h"

#include <optional>
#include <QLocale>
#include <QString>

// The check an amount gets when the user leaves the amount box: refuses what is not an amount the
// check may be drawn for, and for an accepted amount gives its longhand words and its currency form.
// An empty box holds no amount: the check shows nothing for it, and it is not accepted for printing.
// Widget-free: the amount box watcher applies the outcome to the boxes, printing from the command line
// runs the same check on a stored amount, and a record written with a changed amount stores the words
// the check gives for it. The upper limit is the amount limit's (999.99 unless amountlimit.txt sets
// another).
class AmountCheck
{
public:
    enum class Verdict
    {
        Accepted,
        InvalidCharacter,
        OverLimit,
        UnderLimit,
        // The text states two amounts a thousand times apart ("1.234" where the locale groups with ".").
        TwoReadings,
        // The box holds nothing but blanks: no amount, so no message, and no words.
        Empty
    };

    struct Outcome
    {
        Verdict verdict = Verdict::Accepted;
        // The message box to show, if any.
        std::optional<MessagePort::Message> message;
        // The amount box's new text; none: the box keeps its text. A refusal that writes an amount
        // (1.00 for an invalid character, the limit for an amount over it) writes its currency form.
        std::optional<QString> amountText;
        // The longhand box's new text: the words of the amount the box ends with, empty when it ends
        // with no amount a check may be drawn for; none only when nothing was checked.
        std::optional<QString> longhand;
        // Whether the focus goes back into the amount box.
        bool focusBack = false;
        // The accepted amount in cents.
        qint64 cents = 0;
    };

    static constexpr qint64 kUpperLimitCents = AmountLimit::kWrittenCents;

    // A check with the given upper limit; 999.99 unless told otherwise.
    explicit AmountCheck(AmountLimit limit = AmountLimit()) : m_limit(std::move(limit)) {}
    void setLimit(AmountLimit limit) { m_limit = std::move(limit); }
    const AmountLimit& limit() const { return m_limit; }

    // Checks the text of the amount box, read by the amount rule (Money::readAmount) under the user's
    // locale or the one given.
    Outcome check(const QString& boxText);
    Outcome check(const QString& boxText, const QLocale& locale);
    // Checks a record's amount column as it is stored, without the locale (Money::centsFromRecord):
    // a text there that is none of the column's forms is refused as an invalid character.
    Outcome checkStored(const QString& amountColumn);

    // The longhand words a record stores with the amount box's text: those of an accepted amount, none
    // (empty) for a refused one or an empty box. Shows nothing; the boxes are not touched.
    QString wordsToStore(const QString& boxText);

    // The amount box's text as the last check read it: without the blanks around it, the currency
    // symbol and a leading "+".
    const QString& amountText() const { return m_amountText; }

private:
    AmountLimit m_limit;
    QString m_amountText;
};
