#pragma once

#include "common/result.h"
#include "formats/checkformat.h"
#include "print/checkpage.h"
#include "print/checktexts.h"

#include <functional>
#include <QList>
#include <QSet>
#include <QString>

class ClientStore;

// Many checks printed as one document: the chosen records read, each amount checked as Print Check
// checks it, and each accepted check composed into its page. Refused records are listed with their
// reason and left out; so are checks that the print register lists as printed before, unless they are
// to be printed again.
class CheckBatch
{
public:
    // What the amount check made of a stored amount.
    struct CheckedAmount
    {
        bool accepted = false;
        QString amountText; // the amount box's text after the check ("$349.99")
        QString longhand;
        QString message; // why it was refused
    };
    using AmountRule = std::function<CheckedAmount(const QString& amountText)>;

    struct Check
    {
        int number = 0; // the record's number, from 1 in table order
        CheckTexts texts;
        CheckPage page;
    };
    struct Refusal
    {
        int number = 0;
        QString client;
        QString reason;
    };
    struct Composed
    {
        QList<Check> checks;
        QList<Refusal> refused;
        qint64 totalCents = 0;
        // Checks left out because the register lists them as printed (not refusals).
        int printedBefore = 0;
    };

    struct Request
    {
        QList<int> numbers; // record numbers, from 1 in table order
        QList<qint64> keys; // every key of the table, in table order
        CheckFormat format;
        AmountRule checkAmount;
        QSet<QString> printed; // the register's checks (PrintRegister::identity)
        enum class Printed
        {
            Refuse, // listed as refused: "printed before"
            Skip,   // left out quietly: the choice was "not yet printed"
            Print   // printed again
        };
        Printed printedChecks = Printed::Refuse;
        // Told after each record (records done, records in all); false stops the composing.
        std::function<bool(int done, int total)> progress;
    };

    // Reads and composes the chosen records; a failure to read the database ends it, and so does a
    // progress answer of false (the failure then says so).
    static Result<Composed> compose(ClientStore& store, const Request& request);

    static QString stoppedMessage() { return QStringLiteral("The checks were not prepared: stopped."); }
};
