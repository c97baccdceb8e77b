#include "common/printsystem.h"

#include <QBuffer>
#include <QDeadlineTimer>
#include <QThread>

#ifdef CHECKWRIGHT_WITH_CUPS
#include <algorithm>
#include <cups/cups.h>
#include <functional>
#include <memory>

namespace {
// A hundredth of a millimetre (IPP's unit of media sizes and margins) in points.
constexpr double kPointsPerHundredthMm = 72.0 / 2540.0;

// Frees an array of one, which is what cupsGetNamedDest() allocates; the longer array in
// printerNames() is freed there with its own count.
struct DestFree
{
    void operator()(cups_dest_t* dest) const { cupsFreeDests(1, dest); }
};
using Dest = std::unique_ptr<cups_dest_t, DestFree>;
struct InfoFree
{
    void operator()(cups_dinfo_t* info) const { cupsFreeDestInfo(info); }
};
using DestInfo = std::unique_ptr<cups_dinfo_t, InfoFree>;
struct IppFree
{
    void operator()(ipp_t* ipp) const { ippDelete(ipp); }
};
using Ipp = std::unique_ptr<ipp_t, IppFree>;
// For the connection submitPdf() opens itself. CUPS_HTTP_DEFAULT belongs to libcups and must not
// be put in an Http.
struct HttpClose
{
    void operator()(http_t* http) const { httpClose(http); }
};
using Http = std::unique_ptr<http_t, HttpClose>;

// The message is that of the thread's latest libcups call, so another call in between replaces it.
QString lastError()
{
    return QString::fromUtf8(cupsLastErrorString());
}

QString noSuchPrinter(const QString& printer)
{
    return QStringLiteral("There is no printer named \"%1\".").arg(printer);
}

// A null name is how libcups is asked for the default printer, so an empty one is turned into
// null. The result is null when there is no such printer.
Dest namedDest(const QString& printer)
{
    const QByteArray name = printer.toUtf8();
    return Dest(cupsGetNamedDest(CUPS_HTTP_DEFAULT, printer.isEmpty() ? nullptr : name.constData(), nullptr));
}

// The printer's attributes asked for, straight from the print system (never a cached copy).
Ipp printerAttributes(const QString& printer, const QList<const char*>& wanted)
{
    char uri[HTTP_MAX_URI];
    // The coding flag escapes the name within the address: "Front Desk" becomes
    // /printers/Front%20Desk.
    httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", ippPort(),
                     "/printers/%s", printer.toUtf8().constData());
    // cupsDoRequest() frees the request whatever comes of it, so it stays a bare pointer; the
    // response is the caller's to free.
    ipp_t* request = ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri);
    ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", int(wanted.size()),
                  nullptr, wanted.constData());
    Ipp response(cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/"));
    // The IPP status codes up to this one are successes, some with attributes ignored or in
    // conflict. A null result thus means either no answer or an error answer, such as a printer
    // not found.
    if (!response || ippGetStatusCode(response.get()) > IPP_STATUS_OK_CONFLICTING)
        return nullptr;
    return response;
}

// Reads an attribute of whatever type, as the messages are IPP text and the reasons keywords. A
// missing attribute gives an empty list, and a value that is not a string is left out.
QStringList strings(ipp_t* ipp, const char* name)
{
    QStringList values;
    if (ipp_attribute_t* attribute = ippFindAttribute(ipp, name, IPP_TAG_ZERO)) {
        for (int i = 0; i < ippGetCount(attribute); ++i) {
            if (const char* value = ippGetString(attribute, i, nullptr))
                values.append(QString::fromUtf8(value));
        }
    }
    return values;
}

// "Rejecting Jobs", "the printer is paused (paused)": what the print system says of the printer.
QString stateWords(ipp_t* attributes)
{
    QStringList words;
    const QString message = strings(attributes, "printer-state-message").join(u' ').trimmed();
    if (!message.isEmpty())
        words.append(message);
    // IPP reports "none" where there is no reason, which would read as one. The message "Out of
    // paper" with the reason media-empty gives "Out of paper (media-empty)".
    QStringList reasons = strings(attributes, "printer-state-reasons");
    reasons.removeAll(QStringLiteral("none"));
    if (!reasons.isEmpty())
        words.append(QStringLiteral("(%1)").arg(reasons.join(QStringLiteral(", "))));
    return words.join(u' ');
}
} // namespace

bool PrintSystem::available()
{
    return true;
}

QString PrintSystem::defaultPrinter()
{
    const Dest dest = namedDest(QString());
    return dest ? QString::fromUtf8(dest->name) : QString();
}

QStringList PrintSystem::printerNames()
{
    cups_dest_t* dests = nullptr;
    const int count = cupsGetDests2(CUPS_HTTP_DEFAULT, &dests);
    QStringList names;
    for (int i = 0; i < count; ++i) {
        // An instance is a saved set of options for a printer that is listed under the same name
        // without one; leaving instances out keeps the name from appearing twice.
        if (!dests[i].instance)
            names.append(QString::fromUtf8(dests[i].name));
    }
    cupsFreeDests(count, dests);
    return names;
}

std::optional<QString> PrintSystem::refusal(const QString& printer)
{
    const QString name = printer.isEmpty() ? defaultPrinter() : printer;
    if (name.isEmpty())
        return QStringLiteral("No printer is chosen as the default printer.");
    const Ipp attributes = printerAttributes(name, {"printer-is-accepting-jobs", "printer-state",
                                                    "printer-state-reasons", "printer-state-message"});
    // No attributes can mean a wrong name or a print system that does not answer; the list of
    // installed printers tells the two apart.
    if (!attributes) {
        if (!printerNames().contains(name))
            return QStringLiteral("There is no printer named \"%1\". Installed printers: %2.")
                .arg(name, printerNames().join(QStringLiteral(", ")));
        return QStringLiteral("The printer \"%1\" cannot be asked whether it takes jobs: %2")
            .arg(name, lastError());
    }
    // Adds the colon just when there are words to follow it, so that the sentence ends well
    // without them.
    const auto reasonText = [&] {
        const QString words = stateWords(attributes.get());
        return words.isEmpty() ? QString() : QStringLiteral(": ") + words;
    };
    // A missing attribute counts as false here, so a printer that does not say it accepts jobs is
    // refused.
    if (!ippGetBoolean(ippFindAttribute(attributes.get(), "printer-is-accepting-jobs", IPP_TAG_BOOLEAN), 0))
        return QStringLiteral("The printer \"%1\" does not accept jobs%2.").arg(name, reasonText());
    // Asked apart from the check above because a stopped printer can still accept jobs, which
    // would then wait in its queue. A missing state reads as 0 and does not refuse.
    if (ippGetInteger(ippFindAttribute(attributes.get(), "printer-state", IPP_TAG_ENUM), 0) ==
        IPP_PSTATE_STOPPED)
        return QStringLiteral("The printer \"%1\" is stopped%2.").arg(name, reasonText());
    return std::nullopt;
}

// Tries the size asked for, then the printer's media-default, then libcups's default, and takes
// the first that is found. A size the printer does not have is therefore no failure: the caller
// gets another paper and can tell by its points.
Result<PrintSystem::Paper> PrintSystem::paper(const QString& printer,
                                              const std::optional<QSizeF>& pointsAsked)
{
    using R = Result<Paper>;
    const Dest dest = namedDest(printer);
    if (!dest)
        return R::failure(printer.isEmpty() ? QStringLiteral("No printer is chosen as the default printer.")
                                            : noSuchPrinter(printer));
    const DestInfo info(cupsCopyDestInfo(CUPS_HTTP_DEFAULT, dest.get()));
    if (!info)
        return R::failure(QStringLiteral("The printer \"%1\" cannot be asked for its paper: %2")
                              .arg(QString::fromUtf8(dest->name), lastError()));
    cups_size_t size{};
    bool found = false;
    if (pointsAsked) {
        // Points become hundredths of a millimetre, rounded to whole ones: Letter, 612 by 792
        // points, is asked for as 21590 by 27940.
        found = cupsGetDestMediaBySize(
            CUPS_HTTP_DEFAULT, dest.get(), info.get(), qRound(pointsAsked->width() / kPointsPerHundredthMm),
            qRound(pointsAsked->height() / kPointsPerHundredthMm), CUPS_MEDIA_FLAGS_DEFAULT, &size);
    }
    // The printer's own default (IPP media-default, the PPD's default PageSize): libcups's default
    // media is US Letter unless the user's options name one.
    if (!found) {
        // The name found, not the one passed in, which is empty when the default printer is meant.
        const QString name = QString::fromUtf8(dest->name);
        if (const Ipp attributes = printerAttributes(name, {"media-default"})) {
            const QStringList media = strings(attributes.get(), "media-default");
            // By its size: libcups misreads some names it makes itself ("oe_letter_8.5x11in").
            const pwg_media_t* named =
                media.isEmpty() ? nullptr : pwgMediaForPWG(media.constFirst().toUtf8().constData());
            if (named)
                found = cupsGetDestMediaBySize(CUPS_HTTP_DEFAULT, dest.get(), info.get(), named->width,
                                               named->length, CUPS_MEDIA_FLAGS_DEFAULT, &size);
        }
    }
    if (!found)
        found = cupsGetDestMediaDefault(CUPS_HTTP_DEFAULT, dest.get(), info.get(), CUPS_MEDIA_FLAGS_DEFAULT,
                                        &size);
    if (!found)
        return R::failure(QStringLiteral("The printer \"%1\" does not say which paper it holds: %2")
                              .arg(QString::fromUtf8(dest->name), lastError()));
    // The way back from libcups's units: 21590 gives 612 points again.
    const auto points = [](int hundredthsMm) { return hundredthsMm * kPointsPerHundredthMm; };
    // The media's own name, not the variant (borderless, a tray) the size was found under.
    const pwg_media_t* named = pwgMediaForSize(size.width, size.length);
    // QMarginsF takes left, top, right, bottom, which is not the order of the fields in
    // cups_size_t.
    return R::success(
        {QString::fromUtf8(named ? named->pwg : size.media), QSizeF(points(size.width), points(size.length)),
         QMarginsF(points(size.left), points(size.top), points(size.right), points(size.bottom))});
}

// The order is fixed by the protocol: create the job, start its document, write the data, finish.
// Once the job exists, each way out on failure cancels it, so that no empty or cut-off job is left
// in the queue.
Result<int> PrintSystem::submitPdf(const QString& printer, const QString& title, QIODevice& pdf,
                                   const Options& options)
{
    using R = Result<int>;
    const Dest dest = namedDest(printer);
    if (!dest)
        return R::failure(noSuchPrinter(printer));
    const QString name = QString::fromUtf8(dest->name);
    const auto failedWith = [&name](const QString& what) {
        return R::failure(QStringLiteral("The printer \"%1\" %2: %3").arg(name, what, lastError()));
    };
    char resource[256];
    // Waits at most 30 seconds for the connection. The steps below share it, because the document
    // travels as the body of a request begun on it.
    const Http http(cupsConnectDest(dest.get(), CUPS_DEST_FLAGS_NONE, 30000, nullptr, resource,
                                    sizeof resource, nullptr, nullptr));
    if (!http)
        return failedWith(QStringLiteral("cannot be reached"));
    const DestInfo info(cupsCopyDestInfo(http.get(), dest.get()));
    if (!info)
        return failedWith(QStringLiteral("cannot be asked for its options"));

    cups_option_t* jobOptions = nullptr;
    int count = 0;
    // Set first so that the caller can override it: cupsAddOption() replaces an option of the same
    // name. With "copies" added the count becomes 2; with another "print-scaling" it stays 1.
    count = cupsAddOption("print-scaling", "none", count, &jobOptions);
    for (const auto& [option, value] : options)
        count = cupsAddOption(option.toUtf8().constData(), value.toUtf8().constData(), count, &jobOptions);
    // Takes ownership after the last addition, since each one may move the array and change the
    // count.
    const std::unique_ptr<cups_option_t, std::function<void(cups_option_t*)>> freed(
        jobOptions, [count](cups_option_t* o) { cupsFreeOptions(count, o); });

    int job = 0;
    const QByteArray jobTitle = title.toUtf8();
    if (cupsCreateDestJob(http.get(), dest.get(), info.get(), &job, jobTitle.constData(), count,
                          jobOptions) != IPP_STATUS_OK ||
        job <= 0)
        return failedWith(QStringLiteral("did not take the job"));
    // The final 1 marks this as the job's last document. HTTP_STATUS_CONTINUE means that the
    // server is ready for the data.
    if (cupsStartDestDocument(http.get(), dest.get(), info.get(), job, jobTitle.constData(), CUPS_FORMAT_PDF,
                              0, nullptr, 1) != HTTP_STATUS_CONTINUE) {
        cupsCancelDestJob(http.get(), dest.get(), job);
        return failedWith(QStringLiteral("did not take the document"));
    }
    constexpr qint64 kChunk = 1 << 16;
    QByteArray chunk(kChunk, Qt::Uninitialized);
    // A device just written to stands at its end, where the first read would find nothing.
    pdf.seek(0);
    for (;;) {
        // A document of 150000 bytes goes out as 65536, 65536 and 18928, and the next read yields
        // 0 and ends the loop.
        const qint64 read = pdf.read(chunk.data(), kChunk);
        if (read == 0)
            break;
        if (read < 0) {
            // The request is still open at this point; it has to be finished before the connection
            // can carry the cancelling. The reason comes from the device, as the print system did
            // not fail here.
            cupsFinishDestDocument(http.get(), dest.get(), info.get());
            cupsCancelDestJob(http.get(), dest.get(), job);
            return R::failure(QStringLiteral("The document for the printer \"%1\" could not be read: %2")
                                  .arg(name, pdf.errorString()));
        }
        if (cupsWriteRequestData(http.get(), chunk.constData(), size_t(read)) != HTTP_STATUS_CONTINUE) {
            cupsFinishDestDocument(http.get(), dest.get(), info.get());
            cupsCancelDestJob(http.get(), dest.get(), job);
            return failedWith(QStringLiteral("did not take the whole document"));
        }
    }
    // The server's verdict on the whole document arrives here, so data written without error does
    // not yet mean that it was accepted.
    if (cupsFinishDestDocument(http.get(), dest.get(), info.get()) > IPP_STATUS_OK_CONFLICTING) {
        cupsCancelDestJob(http.get(), dest.get(), job);
        return failedWith(QStringLiteral("did not take the document"));
    }
    // The print system has the job now, which does not mean that it is printed; follow() tells
    // that.
    return R::success(job);
}

// The state stays Unknown on each early return: no answer, an error answer such as a job already
// forgotten, or an answer without a state.
PrintSystem::JobStatus PrintSystem::jobStatus(int job)
{
    JobStatus status;
    char uri[HTTP_MAX_URI];
    httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", ippPort(), "/jobs/%d",
                     job);
    ipp_t* request = ippNewRequest(IPP_OP_GET_JOB_ATTRIBUTES);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "job-uri", nullptr, uri);
    static const char* const wanted[] = {"job-state", "job-state-reasons", "job-printer-state-message"};
    // The 3 is the length of `wanted` and must change with it.
    ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", 3, nullptr, wanted);
    const Ipp response(cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/jobs/"));
    if (!response || ippGetStatusCode(response.get()) > IPP_STATUS_OK_CONFLICTING)
        return status;
    ipp_attribute_t* state = ippFindAttribute(response.get(), "job-state", IPP_TAG_ENUM);
    if (!state)
        return status;
    switch (ippGetInteger(state, 0)) {
    case IPP_JSTATE_COMPLETED:
        status.state = JobStatus::State::Completed;
        break;
    case IPP_JSTATE_ABORTED:
        status.state = JobStatus::State::Aborted;
        break;
    case IPP_JSTATE_CANCELED:
        status.state = JobStatus::State::Cancelled;
        break;
    default:
        status.state = JobStatus::State::Waiting;
        break;
    }
    // A reason is given just for a job that ended badly; one that is waiting or completed leaves
    // it empty.
    if (status.state == JobStatus::State::Aborted || status.state == JobStatus::State::Cancelled) {
        QStringList words;
        const QString message = strings(response.get(), "job-printer-state-message").join(u' ').trimmed();
        if (!message.isEmpty())
            words.append(message);
        // The printer's message, else CUPS's reasons ("job-canceled-by-user").
        QStringList reasons = strings(response.get(), "job-state-reasons");
        reasons.removeAll(QStringLiteral("none"));
        if (words.isEmpty() && !reasons.isEmpty())
            words.append(reasons.join(QStringLiteral(", ")));
        status.reason = words.join(u' ');
    }
    return status;
}

#else // Qt's print support prints; the print system is not asked.

bool PrintSystem::available()
{
    return false;
}

QString PrintSystem::defaultPrinter()
{
    return QString();
}

QStringList PrintSystem::printerNames()
{
    return {};
}

// Nothing is held against the printer, so a caller that checks first is not stopped from printing
// through Qt.
std::optional<QString> PrintSystem::refusal(const QString&)
{
    return std::nullopt;
}

Result<PrintSystem::Paper> PrintSystem::paper(const QString&, const std::optional<QSizeF>&)
{
    return Result<Paper>::failure(QStringLiteral("This build does not ask the print system for its paper."));
}

Result<int> PrintSystem::submitPdf(const QString&, const QString&, QIODevice&, const Options&)
{
    return Result<int>::failure(QStringLiteral("This build sends no documents to the print system itself."));
}

// A default JobStatus is Unknown, which makes follow() return at its first look.
PrintSystem::JobStatus PrintSystem::jobStatus(int)
{
    return {};
}
#endif

// The buffer can be local because the other submitPdf() has read the document to its end, or given
// up, before it returns.
Result<int> PrintSystem::submitPdf(const QString& printer, const QString& title, const QByteArray& pdf,
                                   const Options& options)
{
    QBuffer buffer;
    buffer.setData(pdf);
    buffer.open(QIODevice::ReadOnly);
    return submitPdf(printer, title, buffer, options);
}

// Blocks the calling thread and looks about ten times a second. The state is asked before the
// deadline is checked, so a waitMs of 0 still gets one look; with 250 the looks come at about 0,
// 100, 200 and 300 ms, and the last is returned even if the job is still waiting. Unknown ends the
// wait early.
PrintSystem::JobStatus PrintSystem::follow(int job, int waitMs)
{
    const QDeadlineTimer deadline(waitMs);
    for (;;) {
        const JobStatus status = jobStatus(job);
        if (status.ended() || status.state == JobStatus::State::Unknown || deadline.hasExpired())
            return status;
        QThread::msleep(100);
    }
}
