#pragma once

#include "alignment/printeralignmentfile.h"
#include "alignment/printeroffset.h"

#include <QDialog>
#include <QSizeF>
#include <QString>

class CheckPreviewPane;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QPushButton;

// "Printer Alignment": the offsets of each printer, so that checks land on the stock. The user picks a
// printer, sets how far its pages move (plus or minus 0.50 in, in steps of 0.01 in; right and down are
// plus) and sees the check moved by them, and sets how high one check of the stock in that printer is
// (2.50 to 3.67 in, 3.50 for a standard check), which places the second and third check of a sheet;
// Save keeps them in printeralignment.txt and Print Test Page saves them and prints the alignment test
// page on that printer.
class PrinterAlignmentWindow : public QDialog
{
    Q_OBJECT

public:
    explicit PrinterAlignmentWindow(QWidget* parent = nullptr);
    ~PrinterAlignmentWindow() override;

    QComboBox* printerChoice() const { return m_printer; }
    QDoubleSpinBox* horizontalBox() const { return m_horizontal; }
    QDoubleSpinBox* verticalBox() const { return m_vertical; }
    QDoubleSpinBox* checkHeightBox() const { return m_checkHeight; }
    CheckPreviewPane* preview() const { return m_preview; }

    // The offsets the boxes hold now, a half-typed value included.
    PrinterOffset shownOffset() const;
    // The offsets and the check height the boxes hold now.
    PrinterAlignment shownAlignment() const;

    // The buttons: each reports a failure in a message box; true when it did its work.
    bool save();
    bool printTestPage();

protected:
    void done(int result) override;

private:
    // What the window says when the printer's printable area is smaller than the check; empty when the
    // check fits.
    static QString paperTooSmall(const QSizeF& printableInches, const QSizeF& paperInches,
                                 const QString& printerName);
    // The messages below the preview: the last one of a button or of the file, the paper's note and
    // what the preview shows in red.
    void showStatus();
    void printerChosen();
    void offsetEdited();
    // Says so when the check height typed was not one the stock can have; the box keeps its value.
    void checkHeightEdited();
    bool unsavedChanges() const;

    QComboBox* m_printer;
    QDoubleSpinBox* m_horizontal;
    QDoubleSpinBox* m_vertical;
    QDoubleSpinBox* m_checkHeight;
    QString m_checkHeightTyped; // the check height box's text as last typed
    CheckPreviewPane* m_preview;
    static constexpr int kStatusLines = 6; // the height of the messages' area
    QLabel* m_status;
    QString m_note;
    QString m_paperNote;
    QString m_outsideNote;
    QString m_checkHeightNote;
    QString m_shownPrinter;
    PrinterAlignment m_saved; // what the file holds for the shown printer
    bool m_fileReadable = true;
};
