#include "print/checkactions.h"

#include "alignment/printers.h"
#include "common/datafolder.h"
#include "common/messageport.h"
#include "page/orderform.h"
#include "print/checkpreviewdialog.h"
#include "print/checkprintjob.h"
#include "print/checksender.h"
#include "print/messageboxquestions.h"
#include "print/savefilechooser.h"

#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>

namespace {
QString formatPath()
{
    return DataFolder::filePath(DataFile::checkFormats);
}

bool storeOpen(QWidget* parent, ClientStore* store)
{
    if (!store)
        MessagePort::inform(parent,
                            QStringLiteral("The check is not printed: the client database is not open."));
    return store != nullptr;
}

// A preview shows the check as it would be printed, whatever would be asked before printing it.
class ShowEverything : public SendQuestions
{
public:
    explicit ShowEverything(QWidget* parent) : m_parent(parent) {}
    bool sendAnyway(Concern, const CheckToSend&, const QString&) override { return true; }
    bool sendOffPage(const QList<PageBounds::Finding>&) override { return true; }
    void leftOut(Concern, const CheckToSend&, const QString& reason, bool) override
    {
        MessagePort::inform(m_parent, reason);
    }

private:
    QWidget* m_parent;
};
} // namespace

QString CheckActions::sendCheck(QWidget* parent, ClientStore* store, const ClientRecord& boxes,
                                CheckOutput& output)
{
    if (!storeOpen(parent, store))
        return {};
    MessageBoxQuestions questions(parent);
    CheckSender sender(*store, questions, {formatPath()});
    const Result<CheckSender::Sent> sent = sender.send({CheckToSend::fromBoxes(boxes)}, output);
    if (!sent) {
        MessagePort::inform(parent, sent.error());
        return {};
    }
    return sent->count > 0 ? CheckSender::sentMessage(sent.value()) : QString();
}

QString CheckActions::printCheck(QWidget* parent, ClientStore* store, const ClientRecord& boxes)
{
    const std::unique_ptr<CheckOutput> output =
        CheckPrintJob::output(CheckPrintJob::Destination::defaultPrinter());
    return sendCheck(parent, store, boxes, *output);
}

QString CheckActions::previewCheck(QWidget* parent, ClientStore* store, const ClientRecord& boxes)
{
    if (!storeOpen(parent, store))
        return {};
    ShowEverything everything(parent);
    CheckSender sender(*store, everything, {formatPath()});
    const Result<CheckSender::Composed> composed = sender.compose({CheckToSend::fromBoxes(boxes)});
    if (!composed) {
        MessagePort::inform(parent, composed.error());
        return {};
    }
    if (composed->ready.isEmpty())
        return {}; // the reason was shown
    CheckPreviewDialog preview(CheckPreviewDialog::previewPrinter(), {composed->ready.first().page}, parent);
    // The preview's Print sends the check the boxes show through the same path as Print Check.
    QString printed;
    preview.setPrintHandler([store, boxes, &preview, &printed](QPrinter& printer) {
        const std::unique_ptr<CheckOutput> output = CheckPrintJob::output(printer);
        printed = sendCheck(&preview, store, boxes, *output);
        return !printed.isEmpty();
    });
    preview.exec();
    return printed;
}

QString CheckActions::saveCheckAsPdf(QWidget* parent, ClientStore* store, const ClientRecord& boxes)
{
    // A PDF carries the same MICR line and lands on a sheet the same way: the same questions first. Its
    // page is moved by no offset: the printer that prints the file later applies its own.
    PdfCheckOutput output{QString()};
    output.setPathChooser([parent] {
        return SaveFileChooser::choose(parent, QStringLiteral("Save Check as PDF"),
                                       QStringLiteral("check.pdf"), QStringLiteral("PDF documents (*.pdf)"));
    });
    return sendCheck(parent, store, boxes, output);
}

void CheckActions::printOrderForm(QWidget* parent)
{
    if (QPrinterInfo::availablePrinterNames().isEmpty()) {
        MessagePort::inform(parent, Printers::noPrinterMessage(CheckPrintJob::Document::orderForm().what));
        return;
    }
    // The default printer usually holds check stock: the printer and the paper for the form are chosen
    // in the print dialog, which offers the default printer first.
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(CheckPrintJob::Document::orderForm().name);
    Printers::usePrintersPaper(printer);
    QPrintDialog dialog(&printer, parent);
    dialog.setObjectName(QStringLiteral("OrderFormPrintDialog"));
    dialog.setWindowTitle(QStringLiteral("Print Order Form"));
    dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
    dialog.setOption(QAbstractPrintDialog::PrintCurrentPage, false);
    if (dialog.exec() != QDialog::Accepted)
        return;
    const Result<int> printed = Printers::send(printer, {OrderForm::page()});
    if (!printed)
        MessagePort::inform(parent, printed.error());
}
