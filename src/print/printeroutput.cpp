/*
 * Sends a document's pages to a named printer, or to the default one when the name is empty.
 * printableArea() reads the printer's sheet and keeps it in m_sheet, and send() then uses that
 * same sheet, so the pages go out on the paper they were measured against. If no sheet was read,
 * send() passes the printer's name and the chosen paper size instead.
 */
#include "print/printeroutput.h"

#include "alignment/printerpages.h"

PrinterCheckOutput::PrinterCheckOutput(QString printer, CheckDocument::Kind document,
                                       PrintSystem::Options options, std::optional<QSizeF> paperPoints)
    : m_printer(std::move(printer)), m_document(std::move(document)), m_options(std::move(options)),
      m_paperPoints(paperPoints)
{
}

QString PrinterCheckOutput::registerName() const
{
    // Gives the default printer's real name, looked up at each call, so that an entry does not
    // carry an empty name.
    return m_printer.isEmpty() ? PrintSystem::defaultPrinter() : m_printer;
}

QString PrinterCheckOutput::placeText() const
{
    if (m_printer.isEmpty())
        return QStringLiteral("on the default printer");
    return QStringLiteral("on the printer \"%1\"").arg(m_printer);
}

Result<PrintableArea> PrinterCheckOutput::printableArea() const
{
    const Result<PrinterPages::Sheet> sheet = PrinterPages::sheet(m_printer, m_paperPoints);
    if (!sheet)
        return Result<PrintableArea>::failure(sheet.error());
    m_sheet = sheet.value();
    return Result<PrintableArea>::success(PrinterPages::printableArea(sheet.value()));
}

// Nothing returned means that no reason against printing was found.
std::optional<QString> PrinterCheckOutput::refusal() const
{
    if (m_printer.isEmpty() && PrintSystem::defaultPrinter().isEmpty())
        return PrinterPages::noPrinterMessage(m_document.what);
    if (std::optional<QString> refused = PrintSystem::refusal(m_printer)) {
        // Depends on the wording of PrintSystem::refusal(): a message that starts with "The
        // printer" is put behind a colon, so its first letter is made small; others are returned
        // as they are.
        if (!refused->startsWith(QLatin1String("The printer")))
            return refused;      // no such printer, or no default one
        refused->front() = u't'; // "the printer "Q" does not accept jobs"
        return QStringLiteral("The %1 cannot be printed: %2").arg(m_document.what, *refused);
    }
    return std::nullopt;
}

Status PrinterCheckOutput::send(const PageSource& pages, const CheckDocument::Progress& progress)
{
    // Cleared first, so that after a failed send jobId() gives 0 and not the number of an earlier
    // job.
    m_job = 0;
    // The sheet the pages were judged on, whose printer was asked just now whether it takes jobs.
    const Result<int> job =
        m_sheet ? PrinterPages::send(*m_sheet, m_document.name, pages, m_options, progress)
                : PrinterPages::send(m_printer, m_document.name, pages, m_options, m_paperPoints, progress);
    if (!job)
        return failed(job.error());
    m_job = job.value();
    return succeeded();
}
