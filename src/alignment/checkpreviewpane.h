#pragma once

#include "alignment/pagebounds.h"
#include "alignment/printeroffset.h"
#include "formats/checkformat.h"
#include "page/checkpage.h"
#include "page/checktexts.h"

#include <optional>

#include <QWidget>

class CheckFormatWindow;

// A picture of the check as a check format places it, drawn by the check's own paint function at the
// pane's scale over the top of the page: 8.5 in wide, 3.75 in high. Client fields show sample texts.
// Elements that fall outside the check or the printable area are marked in red.
class CheckPreviewPane : public QWidget
{
    Q_OBJECT

public:
    static constexpr double kWidthInches = 8.5;
    static constexpr double kHeightInches = 3.75;

    explicit CheckPreviewPane(QWidget* parent = nullptr);

    // Puts a pane into the Coordinates Setup window, redrawn whenever one of its boxes changes.
    static CheckPreviewPane* install(CheckFormatWindow& window);

    void setFormat(const CheckFormat& format);
    void setTexts(const CheckTexts& texts);
    const CheckPage& page() const { return m_page; }

    // Draws the check moved by a printer's offsets over the outline of where the stock lies.
    void setOffset(const PrinterOffset& offset);
    // The printable area the elements are held against, in the page's frame (the default printer's at
    // first; none: only the check is).
    void setPrintableArea(const std::optional<QRectF>& inches, const QString& printerName);
    // The elements that fall outside the check or the printable area, marked in red, with why.
    const QList<PageBounds::Finding>& outsideElements() const { return m_outside; }

    // Texts standing in for a client's boxes.
    static CheckTexts sampleTexts();

    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void rebuild();

    CheckFormat m_format = CheckFormat::blank();
    CheckTexts m_texts;
    CheckPage m_page;
    PrinterOffset m_offset;
    std::optional<QRectF> m_printable;
    QString m_printerName;
    QList<PageBounds::Finding> m_outside;
};
