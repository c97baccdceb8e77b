#pragma once

#include "formats/checkformat.h"
#include "print/checkpage.h"
#include "print/checktexts.h"

#include <QWidget>

class CheckFormatWindow;

// A picture of the check as a check format places it, drawn by the check's own paint function at the
// pane's scale over the top of the page: 8.5 in wide, 3.75 in high. Client fields show sample texts.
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
};
