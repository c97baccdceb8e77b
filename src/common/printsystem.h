#pragma once

#include "common/result.h"

#include <optional>
#include <QByteArray>
#include <QList>
#include <QMarginsF>
#include <QPair>
#include <QSizeF>
#include <QString>
#include <QStringList>

class QIODevice;

// The print system's own interface (CUPS through libcups where the build has it): whether a printer
// takes jobs now, the paper it holds and where on it it can print, a PDF document sent as one job whose
// number is known, and what became of a job. Where the build has no CUPS, available() is false and the
// printing goes through Qt's print support instead.
namespace PrintSystem {
bool available();

// The name of the default printer; empty when there is none.
QString defaultPrinter();
// The names of the printers the print system offers.
QStringList printerNames();

// Why the printer takes no job now: it does not exist, does not accept jobs or is stopped, with the
// reason and message the print system gives ("The printer "Q" does not accept jobs: Rejecting Jobs");
// nothing when it takes them.
std::optional<QString> refusal(const QString& printer);

// A sheet of paper of a printer: its media name, its size and the margins it cannot print on, in points.
struct Paper
{
    QString media; // "na_letter_8.5x11in"
    QSizeF points;
    QMarginsF margins;
};
// The paper the printer holds: its default media, or the media of that size (points) when one is asked
// for (the paper chosen in a print dialog), with the margins it reports for it.
Result<Paper> paper(const QString& printer, const std::optional<QSizeF>& pointsAsked = std::nullopt);

// Options of a job, as `lp -o name=value` takes them.
using Options = QList<QPair<QString, QString>>;

// Sends a PDF document as one job; its number. The pages are printed as they are laid out
// (print-scaling=none), unless the options say otherwise.
Result<int> submitPdf(const QString& printer, const QString& title, const QByteArray& pdf,
                      const Options& options = {});
// The same with the document read from a device (a file written whole before), from its start to its
// end, a piece at a time.
Result<int> submitPdf(const QString& printer, const QString& title, QIODevice& pdf,
                      const Options& options = {});

struct JobStatus
{
    enum class State
    {
        Waiting,   // pending, held, processing or stopped: not ended yet
        Completed, // the printer took it whole
        Aborted,   // the print system or the printer gave up on it
        Cancelled, // cancelled before it was completed
        Unknown    // the print system no longer knows the job (or cannot be asked)
    };
    State state = State::Unknown;
    QString reason; // job-printer-state-message or job-state-reasons, when it ended badly
    bool ended() const
    {
        return state == State::Completed || state == State::Aborted || state == State::Cancelled;
    }
};
// What became of the job so far.
JobStatus jobStatus(int job);
// Waits until the job has ended, at most waitMs; its state then.
JobStatus follow(int job, int waitMs);
} // namespace PrintSystem
