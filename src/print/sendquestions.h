#pragma once

#include "alignment/pagebounds.h"

#include <QList>
#include <QString>

struct CheckToSend;

// How a way of sending checks answers the questions the sending path asks before paper is spent: the
// main window with message boxes, Print Checks by leaving such checks out and listing them, the print
// command from its flags (--force, --reprint, --reprint-deposited).
class SendQuestions
{
public:
    // Why a check might better not be sent.
    enum class Concern
    {
        NoAmount,      // the amount box is empty: never sent
        AmountRefused, // the amount check refused the amount: never sent
        Incomplete,    // a check without all it needs to be a check a bank takes
        BankNumbers,   // a transit, account or check number that a bank's reader would refuse
        PrintedBefore, // the print register lists this check as sent before
        Deposited,     // the print register lists this check as sent before and deposited
        SameInThisRun  // another check of this run is the same check
    };

    virtual ~SendQuestions() = default;

    // May the check be sent although it has this concern? `reason` is the one text for the situation.
    // Asked only for the concerns a user may overrule (not NoAmount or AmountRefused).
    virtual bool sendAnyway(Concern concern, const CheckToSend& check, const QString& reason) = 0;
    // May the checks be sent although these elements would miss the check or the printable area?
    virtual bool sendOffPage(const QList<PageBounds::Finding>& findings) = 0;
    // A check is left out: refused, or the answer was no. Told once per check, in order.
    virtual void leftOut(Concern concern, const CheckToSend& check, const QString& reason, bool answeredNo)
    {
        Q_UNUSED(concern);
        Q_UNUSED(check);
        Q_UNUSED(reason);
        Q_UNUSED(answeredNo);
    }
};
