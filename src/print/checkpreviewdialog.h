#pragma once

#include "common/result.h"
#include "page/checkpage.h"

#include <functional>
#include <memory>
#include <QList>
#include <QPrintPreviewDialog>

class QAction;
class QPrinter;

// Shows pages as they would be printed. The preview is drawn by the same paint function as the printed
// page. Its Print button asks for a printer in the print dialog and hands it to the print handler,
// which sends the checks through the one sending path; without a handler the preview has no Print.
class CheckPreviewDialog : public QPrintPreviewDialog
{
    Q_OBJECT

public:
    CheckPreviewDialog(std::unique_ptr<QPrinter> printer, QList<CheckPage> pages, QWidget* parent = nullptr);
    ~CheckPreviewDialog() override;

    // Sends the pages to the printer chosen in the print dialog; true when they were sent, and the
    // preview then closes.
    void setPrintHandler(std::function<bool(QPrinter& printer)> handler);
    QAction* printAction() const { return m_printAction; }

    // The printer the preview lays the page out for: the default printer, or, when none is installed, a
    // US Letter PDF page whose printable area is the whole page (as "Save Check as PDF" writes it).
    static std::unique_ptr<QPrinter> previewPrinter();

    // The pages shown.
    const QList<CheckPage>& pages() const { return m_pages; }
    // How often the pages were painted, and the elements painted by the latest run.
    int paintRuns() const { return m_paintRuns; }
    qsizetype paintedElements() const { return m_paintedElements; }

private:
    void paintPages(QPrinter* printer);
    void printChosen();

    QAction* m_printAction = nullptr;
    std::function<bool(QPrinter& printer)> m_printHandler;
    std::unique_ptr<QPrinter> m_printer;
    QList<CheckPage> m_pages;
    int m_paintRuns = 0;
    qsizetype m_paintedElements = 0;
};
