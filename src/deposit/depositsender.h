#pragma once

#include "common/printsystem.h"
#include "common/result.h"
#include "deposit/depositlist.h"
#include "print/checkdocument.h"
#include "register/printregister.h"

#include <functional>
#include <optional>
#include <QList>
#include <QString>

class CheckOutput;
class ClientStore;

// Makes and sends deposit lists, the one path for the Deposit List window and the deposit command. A
// list is sent to a printer or into a PDF file, and only once it was sent whole are its checks marked
// deposited in the print register, under its number and date; a cancelled or failed list marks
// nothing. From reading the checks' states to marking them it holds the printing lock, which every
// program that sends or deposits from the same database takes, so that no check gets onto two lists.
class DepositSender
{
public:
    struct Settings
    {
        QString payToPath;      // payto.txt: its payee is the merchant the list names
        int lockWaitMs = 10000; // how long to wait for another program's printing or deposit to end
        // How long a printer's job of the list is followed: its checks are marked deposited only when
        // the printer has printed the list within this time.
        int jobWaitMs = 30000;
    };

    // A chosen check that another program deposited or voided since it was chosen.
    struct LeftOut
    {
        PrintRegister::Entry entry;
        QString reason;
    };

    struct Hooks
    {
        // Told the chosen checks that are left out, before anything is sent, with the list the others
        // make; false gives up.
        std::function<bool(const QList<LeftOut>& leftOut, const DepositList& rest)> goOnWithout;
        // Given the list composed, just before it is sent; a failure sends nothing.
        std::function<Status(const DepositList& list)> beforeSending;
        // Told after each page painted; false cancels, and nothing is sent or marked.
        CheckDocument::Progress progress;
    };

    struct Sent
    {
        DepositList list; // the list sent and marked; no checks when there was nothing to deposit
        QList<LeftOut> leftOut;
        bool gaveUp = false; // no file chosen, or the user would not go on without the checks left out
        QString placeText;   // "on the printer "CheckPDF"", "into FILE"
        int jobId = 0;       // the print system's job that printed the list; 0 for a file
    };

    DepositSender(ClientStore& store, Settings settings);

    // Fills the settled marks of a register made before them (PrintRegister::markSettledEntries), told
    // after each step; false stops. A register that cannot be written keeps its lists right
    // without them, only slower: the failure is handed back for the caller to tell or pass over.
    Status
    markSettledChecks(const std::function<bool(const PrintRegister::SettlingStep& step)>& progress = {});
    // The checks that may be deposited now: printed, neither void, deposited nor printed again later, in
    // the order printed.
    Result<QList<PrintRegister::Entry>> depositable();
    // A list of every depositable check that marks nothing, under the number the next deposit gets and
    // marked as a draft on its pages.
    Result<DepositList> draft();
    // Sends the list of the chosen register entries (every depositable check when none are given,
    // chosen once the lock is held) to the output, then marks them deposited.
    Result<Sent> send(const std::optional<QList<qint64>>& chosen, CheckOutput& output,
                      const Hooks& hooks = {});

    // "Deposit list 12 (3 checks, total $1,234.50) was printed on the printer "CheckPDF"; its checks are
    // marked deposited."
    static QString sentMessage(const DepositList& list, const QString& placeText);
    static QString nothingToDepositMessage();
    // The list was sent as a job that did not print (within the time followed): nothing is marked.
    static QString notPrintedMessage(int number, const QString& placeText, int jobId,
                                     const PrintSystem::JobStatus& job);
    // "These checks were deposited or voided by another program meanwhile and are left out: ..."
    static QString leftOutText(const QList<LeftOut>& leftOut);

private:
    DepositList::Heading heading(int number) const;
    // Hands over the checks depositable() lists, one at a time, without holding them.
    Status eachDepositable(const std::function<void(const PrintRegister::Entry& entry)>& take);
    // Why an entry chosen earlier is no longer depositable.
    QString leftOutReason(const PrintRegister::Entry& entry) const;

    ClientStore& m_store;
    Settings m_settings;
};
