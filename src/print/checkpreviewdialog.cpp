#include "print/checkpreviewdialog.h"

#include "common/messageport.h"
#include "print/checkprintjob.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <QPrinterInfo>

CheckPreviewDialog::CheckPreviewDialog(std::unique_ptr<QPrinter> printer, QList<CheckPage> pages,
                                       QWidget* parent)
    : QPrintPreviewDialog(printer.get(), parent), m_printer(std::move(printer)), m_pages(std::move(pages))
{
    setObjectName(QStringLiteral("CheckPreviewDialog"));
    setWindowTitle(QStringLiteral("Print Preview"));
    connect(this, &QPrintPreviewDialog::paintRequested, this, &CheckPreviewDialog::paintPages);
}

CheckPreviewDialog::~CheckPreviewDialog() = default;

std::unique_ptr<QPrinter> CheckPreviewDialog::previewPrinter()
{
    const QPrinterInfo info = QPrinterInfo::defaultPrinter();
    if (!info.isNull()) {
        auto printer = std::make_unique<QPrinter>(info, QPrinter::HighResolution);
        printer->setDocName(CheckPrintJob::documentName());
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
    m_paintedElements = 0;
    const Status painted = CheckPrintJob::paintPages(*printer, m_pages);
    if (!painted) {
        MessagePort::inform(this, painted.error());
        return;
    }
    for (const CheckPage& page : m_pages)
        m_paintedElements += page.elements.size();
}
