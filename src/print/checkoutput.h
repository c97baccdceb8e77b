#pragma once

#include "alignment/printablearea.h"
#include "common/result.h"
#include "page/checkpage.h"
#include "print/checkdocument.h"

#include <functional>
#include <optional>
#include <QList>
#include <QString>

// Where checks go: a printer or a PDF file. The one path that sends checks asks it where its pages can
// land, whether it may be written at all, and then hands it the complete pages.
class CheckOutput
{
public:
    virtual ~CheckOutput() = default;

    // The name under which the checks sent here are entered in the print register: the printer's name
    // (the default printer's own name) or the PDF file's full path.
    virtual QString registerName() const = 0;
    // "on the printer "CheckPDF"", "into /home/jo/checks.pdf": for the message that says where they went.
    virtual QString placeText() const = 0;
    // A failure when the printer does not exist or its offsets cannot be read.
    virtual Result<PrintableArea> printableArea() const = 0;
    // Called once every question about the checks was answered, just before they are sent: where the
    // destination is chosen only now (a file name asked for). False: the user gave up, nothing is sent.
    virtual bool choose() { return true; }
    // Why nothing may be sent here (an output that would replace one of the program's own files);
    // nothing when it may.
    virtual std::optional<QString> refusal() const { return std::nullopt; }
    // Sends the pages as one document, each page made only as it is painted; a failure or a cancel
    // sends nothing.
    virtual Status send(const PageSource& pages, const CheckDocument::Progress& progress) = 0;
    // The same with the pages made already.
    Status send(const QList<CheckPage>& pages, const CheckDocument::Progress& progress)
    {
        return send(PageSource::of(pages), progress);
    }
    // The print system's number of the job the last send() made, whose state tells whether the
    // document was printed; 0 where there is no such job (a file, written whole once sent, or a
    // printer reached only through Qt's print support).
    virtual int jobId() const { return 0; }
};

// A PDF file of US Letter pages, moved by the offset given; the printer that prints the file later
// applies its own offsets.
class PdfCheckOutput : public CheckOutput
{
public:
    explicit PdfCheckOutput(QString path, const PrinterOffset& offset = {},
                            CheckDocument::Kind kind = CheckDocument::Kind::checks());

    const QString& path() const { return m_path; }
    // The file is asked for once the questions are answered; an empty answer gives up.
    void setPathChooser(std::function<QString()> chooser) { m_chooser = std::move(chooser); }

    QString registerName() const override;
    QString placeText() const override;
    Result<PrintableArea> printableArea() const override;
    bool choose() override;
    std::optional<QString> refusal() const override;
    using CheckOutput::send;
    Status send(const PageSource& pages, const CheckDocument::Progress& progress) override;

private:
    QString m_path;
    PrinterOffset m_offset;
    CheckDocument::Kind m_kind;
    std::function<QString()> m_chooser;
};
