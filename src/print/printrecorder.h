#pragma once

#include "common/result.h"
#include "print/checktexts.h"
#include "records/printregister.h"

#include <functional>
#include <memory>
#include <optional>
#include <QList>
#include <QString>

class ClientStore;

// What every way of sending checks (Print Check, Save Check as PDF..., Print Checks..., the print
// command) asks the print register before and tells it after: was this check (its transit, account
// and check number) sent before, and which checks went where.
class PrintRecorder
{
public:
    explicit PrintRecorder(ClientStore& store) : m_register(store) {}

    static PrintRegister::Entry entryFor(const CheckTexts& texts, const QString& destination);

    // The latest earlier printing of this check, if any.
    Result<std::optional<PrintRegister::Entry>> earlierPrint(const CheckTexts& texts);
    // "Check 1043 of Jane Doe for $349.99 was printed on 12/16/2026 to CheckPDF. Print it again?"
    static QString reprintQuestion(const PrintRegister::Entry& earlier, const CheckTexts& texts);
    // The three numbers that make a check the same check, blanks trimmed.
    static QString checkIdentity(const CheckTexts& texts);

    // Records the checks sent together to one destination, in one write.
    Status record(const QList<CheckTexts>& sent, const QString& destination);
    // Makes the register's table, so that a check can be recorded once it was sent.
    Status prepare() { return m_register.prepare(); }

    PrintRegister& printRegister() { return m_register; }

    // Two programs printing from the same database at once would both find a check not yet printed and
    // both print it. Whoever asks the register, sends and records holds this lock from the question to
    // the record; another program waits up to waitMs for it. Beside check.mdb it is a lock file (one
    // left by a program that ended is taken over; a folder where none can be made gives a lock of no
    // effect, as no register can be kept there either); on a server it is the server's advisory lock,
    // which every workstation sees and which ends with the program's session. Nothing (and the reason)
    // when it cannot be had; the lock is let go when the last copy of what is returned goes.
    static std::shared_ptr<void> lockPrinting(ClientStore& store, int waitMs, QString* reason);

private:
    PrintRegister m_register;
};

// The window's questions and notes around one check sent from the main window: asked before (false:
// not sent) and told after it was sent, with the printer's name or the PDF file's path.
struct PrintHooks
{
    std::function<bool(const CheckTexts& texts)> mayPrint;
    std::function<void(const QList<CheckTexts>& sent, const QString& destination)> printed;
    // Told when the printing is over, sent or not.
    std::function<void()> finished;
};
