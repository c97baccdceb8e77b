/*
 * Implements the PDF destination for checks, describing a US Letter page and handing the pages to
 * CheckDocument::writePdf. The path may start empty: choose() then takes it from the chooser, and
 * must run before send().
 */
#include "print/checkoutput.h"

#include <QDir>
#include <QFileInfo>
#include <QPageSize>

PdfCheckOutput::PdfCheckOutput(QString path, const PrinterOffset& offset, CheckDocument::Kind kind)
    : m_path(std::move(path)), m_offset(offset), m_kind(std::move(kind))
{
}

QString PdfCheckOutput::registerName() const
{
    return QDir::toNativeSeparators(QFileInfo(m_path).absoluteFilePath());
}

QString PdfCheckOutput::placeText() const
{
    return QStringLiteral("into %1").arg(QDir::toNativeSeparators(m_path));
}

Result<PrintableArea> PdfCheckOutput::printableArea() const
{
    // The area may be asked for before a file was chosen, so an empty path gets a descriptive name
    // instead.
    const QString name = m_path.isEmpty() ? QStringLiteral("a PDF page") : QDir::toNativeSeparators(m_path);
    const QSizeF letter = QPageSize(QPageSize::Letter).size(QPageSize::Inch);
    return Result<PrintableArea>::success(
        {name, QRectF(QPointF(0, 0), letter), m_offset, SheetLayout::kDefaultCheckHeight, letter});
}

bool PdfCheckOutput::choose()
{
    if (m_chooser)
        m_path = m_chooser();
    return !m_path.isEmpty();
}

std::optional<QString> PdfCheckOutput::refusal() const
{
    // This skips the path check, so refusal() has to be asked again after choose() to judge the
    // chosen file.
    if (m_path.isEmpty() && m_chooser)
        return std::nullopt; // the file is chosen once the questions are answered
    return CheckDocument::pdfRefusal(m_path);
}

Status PdfCheckOutput::send(const PageSource& pages, const CheckDocument::Progress& progress)
{
    return CheckDocument::writePdf(m_path, pages, m_kind, m_offset, progress);
}
