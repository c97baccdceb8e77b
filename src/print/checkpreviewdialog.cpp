/*
 * Shows finished check pages in Qt's print preview and lets the user send them from there. Qt asks
 * for the pages through paintRequested, which paints them with the shared Printers code. The
 * preview's Print action is rerouted: it opens a print dialog on the preview's own printer and
 * passes that printer to the handler, which does the sending.
 */
#include "print/checkpreviewdialog.h"

#include "alignment/printers.h"
#include "common/messageport.h"
#include "print/checkprintjob.h"

#include <QAction>
#include <QCoreApplication>
#include <QPageLayout>
#include <QPageSize>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>

// The base class gets the raw pointer first and does not own the printer; m_printer takes
// ownership afterwards, as bases are initialized before members.
CheckPreviewDialog::CheckPreviewDialog(std::unique_ptr<QPrinter> printer, QList<CheckPage> pages,
                                       QWidget* parent)
    : QPrintPreviewDialog(printer.get(), parent), m_printer(std::move(printer)), m_pages(std::move(pages))
{
    setObjectName(QStringLiteral("CheckPreviewDialog"));
    setWindowTitle(QStringLiteral("Print Preview"));
    connect(this, &QPrintPreviewDialog::paintRequested, this, &CheckPreviewDialog::paintPages);
    // The preview's own Print would paint the pages on the printer directly, past the print register:
    // it is taken over here and goes through the print handler, or is hidden when there is none.
    const QString printText = QCoreApplication::translate("QPrintPreviewDialog", "Print");
    // The action is recognized by its text, translated in Qt's own context so that it matches in
    // other languages too. Without a match the pointer stays null, hence the checks before each
    // use.
    for (QAction* action : findChildren<QAction*>()) {
        if (action->text() == printText) {
            m_printAction = action;
            break;
        }
    }
    if (m_printAction) {
        // Cuts the action's existing connections to this dialog. It has to come before the connect
        // below, which it would otherwise undo as well.
        m_printAction->disconnect(this);
        m_printAction->setObjectName(QStringLiteral("PreviewPrint"));
        m_printAction->setVisible(false);
        connect(m_printAction, &QAction::triggered, this, &CheckPreviewDialog::printChosen);
    }
}

void CheckPreviewDialog::setPrintHandler(std::function<bool(QPrinter& printer)> handler)
{
    m_printHandler = std::move(handler);
    if (m_printAction)
        m_printAction->setVisible(bool(m_printHandler));
}

void CheckPreviewDialog::printChosen()
{
    if (!m_printHandler)
        return;
    QPrintDialog dialog(m_printer.get(), this);
    dialog.setObjectName(QStringLiteral("PreviewPrintDialog"));
    // The handler receives a printer but no page range, so choices that would print only part of
    // the pages are turned off.
    dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
    dialog.setOption(QAbstractPrintDialog::PrintCurrentPage, false);
    if (dialog.exec() != QDialog::Accepted)
        return;
    if (m_printHandler(*m_printer))
        accept();
}

// Defined here because destroying the unique_ptr needs the complete QPrinter type, which the
// header only declares.
CheckPreviewDialog::~CheckPreviewDialog() = default;

std::unique_ptr<QPrinter> CheckPreviewDialog::previewPrinter()
{
    const QPrinterInfo info = QPrinterInfo::defaultPrinter();
    if (!info.isNull()) {
        auto printer = std::make_unique<QPrinter>(info, QPrinter::HighResolution);
        printer->setDocName(CheckPrintJob::documentName());
        // The preview and the print dialog start from the paper and printable area the printer has.
        Printers::usePrintersPaper(*printer);
        return printer;
    }
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setFullPage(true);
    printer->setPageLayout(QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Portrait,
                                       QMarginsF(0, 0, 0, 0), QPageLayout::Inch));
    printer->setDocName(CheckPrintJob::documentName());
    return printer;
}

void CheckPreviewDialog::paintPages(QPrinter* printer)
{
    ++m_paintRuns;
    // Reset first, so a failed run reports zero elements and not those of the run before.
    m_paintedElements = 0;
    const Status painted = Printers::paintPages(*printer, m_pages);
    if (!painted) {
        MessagePort::inform(this, painted.error());
        return;
    }
    for (const CheckPage& page : m_pages)
        m_paintedElements += page.elements.size();
}
