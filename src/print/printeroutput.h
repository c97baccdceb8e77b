#pragma once

#include "alignment/printerpages.h"
#include "common/printsystem.h"
#include "print/checkoutput.h"

#include <optional>
#include <QSizeF>
#include <QString>

// A printer of the print system as the sending path's destination, through the print system's own
// interface: asked whether it takes jobs before anything is sent, its pages laid out on the paper it
// holds from the corner of its printable area, the document sent as one job whose number is kept.
class PrinterCheckOutput : public CheckOutput
{
public:
    // The printer of that name, or the default printer when the name is empty; the options and the
    // paper size (points) a print dialog chose, when one did.
    explicit PrinterCheckOutput(QString printer, CheckDocument::Kind document = CheckDocument::Kind::checks(),
                                PrintSystem::Options options = {},
                                std::optional<QSizeF> paperPoints = std::nullopt);

    QString registerName() const override;
    QString placeText() const override;
    Result<PrintableArea> printableArea() const override;
    std::optional<QString> refusal() const override;
    using CheckOutput::send;
    Status send(const PageSource& pages, const CheckDocument::Progress& progress) override;
    int jobId() const override { return m_job; }

private:
    QString m_printer;
    CheckDocument::Kind m_document;
    PrintSystem::Options m_options;
    std::optional<QSizeF> m_paperPoints;
    // The paper, printable area and alignment read for printableArea(), sent on by send().
    mutable std::optional<PrinterPages::Sheet> m_sheet;
    int m_job = 0;
};
