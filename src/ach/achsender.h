#pragma once

#include "ach/achsettings.h"
#include "ach/nachafile.h"
#include "amount/amountlimit.h"
#include "common/result.h"
#include "register/printregister.h"

#include <functional>
#include <QDate>
#include <QList>
#include <QString>

class ClientStore;

// The one path that writes client records as debits into an ACH file: it reads each chosen record
// into a debit (AchDebit::fromRecord), leaves out, naming why, a client that cannot go into an entry,
// and runs the print register's guard (a client whose check was printed or debited and is not void is
// the same check: transit, account and check number), which a reprint answer overrides. Then, holding
// the printing lock from the register's answers to its record, it gives the file its modifier, records
// each debit as a print register entry ("ACH file NAME") with its trace number (AchRegister) in one
// write, hands the file whole to its output and commits that write only when the output took it: a
// file that could not be written leaves no entry, and an entry is never left without its file.
class AchSender
{
public:
    struct Settings
    {
        QString achSettingsPath = AchSettings::pathInDataFolder();
        QString amountLimitPath = AmountLimit::pathInDataFolder();
        int lockWaitMs = 10000;
    };

    struct Client
    {
        int number = 0; // from 1 in table order
        qint64 key = -1;
    };

    struct Choice
    {
        NachaFile::Sec sec = NachaFile::Sec::Web;
        QDate effective;
        NachaFile::PaymentType paymentType = NachaFile::PaymentType::Single;
        // Debit clients the register holds as printed or debited (not void) again.
        bool reprint = false;
        // Leave such clients out without naming them: only those not yet sent are chosen.
        bool notSentOnly = false;
    };

    struct Ready
    {
        Client client;
        PrintRegister::Entry entry; // the register's entry for the debit, without its time and destination
        AchDebit debit;
    };
    struct LeftOut
    {
        enum class Why
        {
            Unfit,         // cannot go into an entry
            SentBefore,    // printed or debited before, not void
            SameInThisRun, // the same check as an earlier client of this file
        };
        Client client;
        QString name;
        Why why = Why::Unfit;
        QString reason;
    };
    struct Prepared
    {
        QList<Ready> ready; // not kept by countReady()
        QList<LeftOut> leftOut;
        qint64 totalCents = 0;
        int readyCount = 0; // how many are ready, also where `ready` is not kept
    };
    // Asked before each client is judged, with the clients judged so far and all of them; false stops.
    using Progress = std::function<bool(int done, int total)>;
    struct Written
    {
        Prepared prepared;
        QChar modifier;
        NachaFile::Written file;
    };

    AchSender(ClientStore& store, Settings settings);

    // The settings file's problems and its values' problems; empty when a file can be written.
    static QStringList settingsProblems(const AchSettings& settings);

    // The clients judged without writing anything or taking the lock. A `progress` that answers false
    // stops the judging, which then fails with stoppedMessage().
    Result<Prepared> prepare(const QList<Client>& clients, const Choice& choice,
                             const Progress& progress = {});
    // The same for a window that says what a choice comes to and lists those left out: each ready client
    // is judged and let go, counted in `readyCount` and `totalCents`; `ready` stays empty, so that a
    // choice of a whole table keeps little of each client.
    Result<Prepared> countReady(const QList<Client>& clients, const Choice& choice, const Progress& progress);
    // The file of the chosen clients, made and not recorded (a dry run): the modifier is the one the
    // next file of the day would get.
    Result<Written> draft(const QList<Client>& clients, const Choice& choice);
    // The whole path; `output` takes the file's bytes (written whole or not at all) and `destination`
    // names it in the register ("ACH file NAME"). With no client to debit nothing is written, and the
    // result holds no ready client.
    Result<Written> send(const QList<Client>& clients, const Choice& choice, const QString& destination,
                         const std::function<Status(const QByteArray& bytes)>& output);

    // The next banking day after `day`: weekends and the Federal Reserve's holidays skipped.
    static QDate nextBankingDay(const QDate& day);
    // Whether the Federal Reserve settles ACH entries on that day: Monday to Friday, its holidays aside
    // (a holiday on a Sunday is kept on the Monday; one on a Saturday closes no banking day).
    static bool isBankingDay(const QDate& day);
    // What keeps a date from being an effective entry date chosen on `today`; nothing when it may be.
    static std::optional<QString> effectiveDateProblem(const QDate& effective, const QDate& today);
    static QString reasonSentBefore(const PrintRegister::Entry& earlier);
    static QString sentMessage(int count, qint64 cents, const QString& placeText);
    static QString stoppedMessage() { return QStringLiteral("The clients were not judged: stopped."); }
    // "3 debits, $1,234.00"
    static QString countAndTotal(int count, qint64 cents);

private:
    Result<AchSettings> readSettings() const;
    enum class Keep
    {
        Ready,
        CountOnly,
    };
    Result<Prepared> prepareKeeping(const QList<Client>& clients, const Choice& choice,
                                    const Progress& progress, Keep keep);
    Result<Written> make(const AchSettings& settings, Prepared prepared, const Choice& choice, QChar modifier,
                         const QDateTime& created);

    ClientStore& m_store;
    Settings m_settings;
};
