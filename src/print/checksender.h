#pragma once

#include "amount/amountcheck.h"
#include "amount/amountlimit.h"
#include "common/packedtexts.h"
#include "common/result.h"
#include "formats/checkformat.h"
#include "page/checkpage.h"
#include "page/checktexts.h"
#include "page/draftoptions.h"
#include "print/checkdocument.h"
#include "print/checkoutput.h"
#include "print/sendquestions.h"
#include "records/clientrecord.h"
#include "register/printregister.h"

#include <functional>
#include <memory>
#include <optional>
#include <QList>
#include <QString>

class CheckPageBuilder;
class ClientStore;

// One check a way of sending offers: a stored client record, or the check the main window's boxes show.
struct CheckToSend
{
    int number = 0;  // the record's number, from 1 in table order; 0 for the main window's check
    qint64 key = -1; // the stored record to read, when `boxes` holds none
    // The boxes' record, unsaved edits included; its amount box was checked as leaving the box checks
    // it, and its longhand is printed as the box shows it. A stored record gets the words of its
    // amount, as leaving the amount box would write them. Held apart, so that a long list of stored
    // records to send stays small.
    std::shared_ptr<const ClientRecord> boxes;

    // Filled as the check is composed: the texts its page shows.
    CheckTexts texts;

    static CheckToSend fromBoxes(const ClientRecord& record);
    static CheckToSend stored(int number, qint64 key);
    // The client's name, as the first account line holds it.
    QString client() const { return texts.address[0].trimmed(); }
};

// The checks of a run, each made only when it is composed, so that a long run holds none of them whole:
// how many there are, and the check at an index (from 0).
struct CheckSource
{
    int count = 0;
    std::function<CheckToSend(int index)> check;

    // The checks of a list, which the source shares.
    static CheckSource of(const QList<CheckToSend>& checks);
};

// The one path that sends checks, one or many, to a printer or into a PDF file. For each check it
// composes the texts from the client record, runs the amount check, the rule that a check is whole,
// the bank-number rules and the print register's guard against a second print; it asks the way of
// sending (SendQuestions) about each concern, and about elements that would miss the paper. Then,
// holding the printing lock on the database from the register's answers to its record, it makes sure
// the register can take every check, lays the checks on sheets of stock (one, two or three a sheet,
// SheetLayout), sends them as one document and records them, one entry per check.
class CheckSender
{
public:
    struct Settings
    {
        QString formatPath;     // coordinates.dat: its first check format places every check
        int lockWaitMs = 10000; // how long to wait for another program's printing to end
        // The format of formatPath when the caller has read it already; else it is read for each run.
        std::optional<CheckFormat> format;
        // amountlimit.txt: the largest amount a check may be drawn for, read each time checks are composed
        QString amountLimitPath = AmountLimit::pathInDataFolder();
        // draftoptions.txt: the MICR line's check number length, external processing code and the
        // statement of an unsigned draft, read each time checks are composed
        QString draftOptionsPath = DraftOptions::pathInDataFolder();
        // The options of draftOptionsPath when the caller has read them already; else read for each run.
        std::optional<DraftOptions> draftOptions;
        // Checks on one sheet of stock (1 to 3) and the slot the first check takes on the first sheet,
        // which may be partly used; the height of a check is the printer's (its alignment).
        int perSheet = 1;
        int startAt = 1;
        // How long a printer's job is followed once sent: a job that ends within it badly (aborted,
        // cancelled) is reported and recorded as not printed; one still waiting stays "sent" in the
        // register, brought up to date whenever the register is read.
        int jobWaitMs = 30000;
    };

    struct Ready
    {
        CheckToSend check;
        CheckPage page; // left empty by send(), which makes each page again as it is painted
    };
    struct LeftOut
    {
        CheckToSend check;
        SendQuestions::Concern concern;
        QString reason;
        bool answeredNo = false; // asked, and the answer was no
    };
    // The checks left out of a run, in order. Of each only what names it (its number, key, boxes and
    // client()) and why it was left out are kept, packed, so that a long run of checks left out stays
    // small; each is read back as a LeftOut.
    class LeftOutList
    {
    public:
        void append(const LeftOut& left);
        LeftOut at(qsizetype index) const;
        LeftOut value(qsizetype index) const { return at(index); }
        LeftOut last() const { return at(size() - 1); }
        qsizetype size() const { return m_kept.size(); }
        bool isEmpty() const { return m_kept.isEmpty(); }

        struct Iterator
        {
            const LeftOutList* list;
            qsizetype index;
            LeftOut operator*() const { return list->at(index); }
            Iterator& operator++()
            {
                ++index;
                return *this;
            }
            bool operator!=(const Iterator& other) const { return index != other.index; }
        };
        Iterator begin() const { return {this, 0}; }
        Iterator end() const { return {this, size()}; }

    private:
        struct Kept
        {
            int number;
            qint64 key;
            std::shared_ptr<const ClientRecord> boxes;
            SendQuestions::Concern concern;
            bool answeredNo;
        };
        QList<Kept> m_kept;
        PackedTexts m_texts; // of each: its client and the reason
    };
    struct Composed
    {
        QList<Ready> ready; // not kept by countReady()
        LeftOutList leftOut;
        qint64 totalCents = 0;
        int readyCount = 0; // how many are ready, also where `ready` is not kept
    };
    struct Sent
    {
        // The checks left out and the total; send() keeps no ready check (`count` says how many went),
        // so that a long run holds only what its record needs.
        Composed composed;
        int count = 0;       // checks sent
        bool gaveUp = false; // the user answered no to the paper question or chose no file
        QString placeText;   // "on the printer "CheckPDF"", "into FILE"
        int jobId = 0;       // the print system's job that carries them; 0 for a file
        bool pending = false; // the printer had not finished the job when following it ended
    };
    struct Progress
    {
        std::function<bool(int done, int total)> composing; // false stops before anything is sent
        CheckDocument::Progress sending;                    // false cancels the document
    };

    CheckSender(ClientStore& store, SendQuestions& questions, Settings settings);

    // The checks composed and judged, without sending anything or taking the lock: what a choice would
    // send and what it leaves out, with the questions asked. A failure when the check format, a record
    // or the print register cannot be read.
    Result<Composed> compose(const QList<CheckToSend>& checks,
                             const std::function<bool(int done, int total)>& progress = {});
    Result<Composed> compose(const CheckSource& checks, const std::function<bool(int done, int total)>& progress = {});
    // The same for a window that says how many checks a choice comes to and lists those left out: each
    // ready check is made, judged and let go, its record number handed to `eachReady`; `ready` stays
    // empty, so that a choice of a whole table keeps little of each check.
    Result<Composed> countReady(const CheckSource& checks, const std::function<bool(int done, int total)>& progress,
                                const std::function<void(int number)>& eachReady);
    // The whole path, from composing to the register's record. A failure sends nothing, except where
    // the message says that the checks were sent but not recorded.
    Result<Sent> send(const QList<CheckToSend>& checks, CheckOutput& output, const Progress& progress = {});
    Result<Sent> send(const CheckSource& checks, CheckOutput& output, const Progress& progress = {});

    // The texts of the situations, the same on every way of sending.
    static QString noAmountReason();
    static QString incompleteReason(const QStringList& missing);
    static QString bankNumbersReason(const QString& problems);
    static QString printedBeforeReason(const PrintRegister::Entry& earlier);
    static QString depositedReason(const PrintRegister::Entry& deposited);
    static QString sameInThisRunReason(int number);
    static QString notRecordedMessage(int sent, const QString& reason);
    static QString sentMessage(int sent, const QString& placeText);
    // The message for what was sent: sentMessage, or that the printer has not finished the job yet.
    static QString sentMessage(const Sent& sent);
    static QString pendingMessage(int sent, const QString& placeText, int jobId);
    // The checks went to the printer, but its job was aborted or cancelled before it was printed.
    static QString notPrintedMessage(int sent, const QString& placeText, int jobId, const QString& what);
    static QString stoppedMessage() { return QStringLiteral("The checks were not prepared: stopped."); }
    // A record read again as its check was painted no longer held what was judged and composed.
    static QString changedMessage(int number);
    // What a check lacks to be whole: its name, bank, transit, account and check number, amount and
    // words; empty when it is whole.
    static QStringList missingParts(const CheckTexts& texts);
    // The fields of a client record that a check needs, by the rule above: those whose emptying alone
    // leaves a whole check not whole (the main window stars their boxes).
    static QList<ClientRecord::Field> requiredFields();

private:
    // The settings' format, or the first format of their format file.
    Result<CheckFormat> checkFormat() const;
    // The settings' draft options, or those of their draft options file.
    DraftOptions draftOptions() const;
    Result<Composed> composeKeeping(const CheckSource& checks, const std::function<bool(int done, int total)>& progress,
                                    const std::function<void(int number)>& eachReady);
    // A check's texts read from its record (or the boxes), with the amount check's outcome; its amount
    // and words are those printed when the amount is accepted.
    struct Composing
    {
        CheckTexts texts;
        AmountCheck::Outcome amount;
    };
    Result<Composing> composeTexts(const CheckToSend& check, AmountCheck& amountCheck) const;
    // The check's record: the boxes' one, or the stored one read (a failure names the record's number).
    Result<ClientRecord> recordOf(const CheckToSend& check) const;
    class EarlierPrints;
    // Composes, asking the register about each check's earlier prints as it goes. With `keep`, each
    // ready check and its page are handed to it (with its index among the ready checks and in
    // `checks`) and neither is kept in the answer's ready list.
    using Keep = std::function<void(int readyIndex, int sourceIndex, const CheckToSend& check, const CheckPage& page)>;
    Result<Composed> composeWith(const CheckSource& checks, const CheckPageBuilder& builder,
                                 AmountCheck& amountCheck,
                                 const std::function<bool(int done, int total)>& progress,
                                 const Keep& keep = {});
    static PrintRegister::Entry entryFor(const CheckTexts& texts, const QString& destination);

    ClientStore& m_store;
    SendQuestions& m_questions;
    Settings m_settings;
};
