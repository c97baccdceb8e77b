#include "print/checkcommands.h"

#include "common/messageport.h"
#include "print/checkpagebuilder.h"
#include "print/checkpreviewdialog.h"
#include "print/checkprintjob.h"
#include "print/orderform.h"
#include "print/printquestions.h"
#include "print/savefilechooser.h"

#include <QDir>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QScopeGuard>
#include <QStandardPaths>

Result<CheckPage> CheckCommands::checkPage(const CheckTexts& texts)
{
    const Result<CheckFormat> format = CheckPrintJob::readFirstFormat();
    if (!format)
        return Result<CheckPage>::failure(format.error());
    CheckPage page = CheckPageBuilder::build(format.value(), texts);
    if (!page.complete())
        return Result<CheckPage>::failure(page.failure->message());
    return Result<CheckPage>::success(std::move(page));
}

void CheckCommands::previewCheck(QWidget* parent, const CheckTexts& texts)
{
    const Result<CheckPage> page = checkPage(texts);
    if (!page) {
        MessagePort::inform(parent, page.error());
        return;
    }
    CheckPreviewDialog preview(CheckPreviewDialog::previewPrinter(), {page.value()}, parent);
    preview.exec();
}

void CheckCommands::saveCheckAsPdf(QWidget* parent, const CheckTexts& texts, const PrintHooks& hooks)
{
    // The page is composed first: a check that cannot be printed is not asked a file name for.
    const Result<CheckPage> page = checkPage(texts);
    if (!page) {
        MessagePort::inform(parent, page.error());
        return;
    }
    // A PDF carries the same MICR line and lands on a sheet the same way: the same questions first.
    // Its page is moved by no offset: the printer that prints the file later applies its own.
    if (!PrintQuestions::bankNumbersAccepted(parent, texts) ||
        !PrintQuestions::areaAccepted(parent, {page.value()}, CheckPrintJob::Destination::pdfFile(QString())))
        return;
    const auto finished = qScopeGuard([&hooks] {
        if (hooks.finished)
            hooks.finished();
    });
    if (hooks.mayPrint && !hooks.mayPrint(texts))
        return;
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (folder.isEmpty())
        folder = QDir::homePath();
    const QString path = SaveFileChooser::choose(parent, QStringLiteral("Save Check as PDF"),
                                                 QDir(folder).filePath(QStringLiteral("check.pdf")),
                                                 QStringLiteral("PDF documents (*.pdf)"));
    if (path.isEmpty())
        return; // cancelled
    const Status written = CheckPrintJob::writePdf(path, {page.value()});
    if (!written) {
        MessagePort::inform(parent, written.error());
        return;
    }
    if (hooks.printed)
        hooks.printed({texts}, CheckPrintJob::destinationName(CheckPrintJob::Destination::pdfFile(path)));
}

void CheckCommands::printOrderForm(QWidget* parent)
{
    if (QPrinterInfo::availablePrinterNames().isEmpty()) {
        MessagePort::inform(parent, CheckPrintJob::noPrinterMessage(CheckPrintJob::Document::orderForm()));
        return;
    }
    // The default printer usually holds check stock: the printer and the paper for the form are chosen
    // in the print dialog, which offers the default printer first.
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(CheckPrintJob::Document::orderForm().name);
    QPrintDialog dialog(&printer, parent);
    dialog.setObjectName(QStringLiteral("OrderFormPrintDialog"));
    dialog.setWindowTitle(QStringLiteral("Print Order Form"));
    dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
    dialog.setOption(QAbstractPrintDialog::PrintCurrentPage, false);
    if (dialog.exec() != QDialog::Accepted)
        return;
    const Status printed = CheckPrintJob::paintPages(printer, {OrderForm::page()});
    if (!printed)
        MessagePort::inform(parent, printed.error());
}
