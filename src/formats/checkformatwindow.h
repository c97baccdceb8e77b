#pragma once

#include "formats/checkformat.h"
#include "formats/checkformatfile.h"

#include <array>
#include <functional>
#include <QDialog>
#include <QList>

class QAction;
class QGridLayout;
class QLayout;
class QLineEdit;
class QListWidget;
class QScrollArea;
class QToolBar;
class QVBoxLayout;

// The Coordinates Setup window: the boxes of one check format of coordinates.dat. It opens on record 1,
// the one the print job uses; Update writes the boxes into the current record, New appends a record,
// Delete removes the current record, and Exit or the close box hand the format's name to the caller.
class CheckFormatWindow : public QDialog
{
    Q_OBJECT

public:
    static constexpr int kBoxCount = 55;
    // The file field each coordinate box carries: the box indexes follow the window's rows, not the file.
    // clang-format off
    static constexpr std::array<CheckFormat::Field, kBoxCount> kBoxField = {
        CheckFormat::branch_x,           CheckFormat::branch_y,           // 0, 1
        CheckFormat::checkno_x,          CheckFormat::checkno_y,          // 2, 3
        CheckFormat::date_x,             CheckFormat::date_y,             // 4, 5
        CheckFormat::acct1_x,            CheckFormat::acct1_y,            // 6, 7
        CheckFormat::acct2_x,            CheckFormat::acct2_y,            // 8, 9
        CheckFormat::acct3_x,            CheckFormat::acct3_y,            // 10, 11
        CheckFormat::acct4_x,            CheckFormat::acct4_y,            // 12, 13
        CheckFormat::acct5_x,            CheckFormat::acct5_y,            // 14, 15
        CheckFormat::bank1_x,            CheckFormat::bank1_y,            // 16, 17
        CheckFormat::bank2_x,            CheckFormat::bank2_y,            // 18, 19
        CheckFormat::bank3_x,            CheckFormat::bank3_y,            // 20, 21
        CheckFormat::bank4_x,            CheckFormat::bank4_y,            // 22, 23
        CheckFormat::bank5_x,            CheckFormat::bank5_y,            // 24, 25
        CheckFormat::payto_x,            CheckFormat::payto_y,            // 26, 27
        CheckFormat::payee_x,            CheckFormat::payee_y,            // 28, 29
        CheckFormat::payee_line_x,       CheckFormat::payee_line_y,       // 30, 31
        CheckFormat::amount_x,           CheckFormat::amount_y,           // 32, 33
        CheckFormat::amount_line_x,      CheckFormat::amount_line_y,      // 34, 35
        CheckFormat::longhand_x,         CheckFormat::longhand_y,         // 36, 37
        CheckFormat::longhand_line_x,    CheckFormat::longhand_line_y,    // 38, 39
        CheckFormat::transit_x,          CheckFormat::transit_y,          // 40, 41
        CheckFormat::account_x,          CheckFormat::account_y,          // 42, 43
        CheckFormat::memo1_x,            CheckFormat::memo1_y,            // 44, 45
        CheckFormat::memo2_x,            CheckFormat::memo2_y,            // 46, 47
        CheckFormat::sig1_x,             CheckFormat::sig1_y,             // 48, 49
        CheckFormat::sig2_x,             CheckFormat::sig2_y,             // 50, 51
        CheckFormat::payee_line_end_x,                                    // 52
        CheckFormat::longhand_line_end_x,                                 // 53
        CheckFormat::amount_line_end_x,                                   // 54
    };
    // clang-format on

    // handOverName receives the trimmed format name when the window closes (Exit or the close box).
    CheckFormatWindow(const QString& filePath, std::function<void(const QString&)> handOverName,
                      QWidget* parent = nullptr);

    QLineEdit* coordinateBox(int index) const { return m_coordinateBoxes[index]; }
    QLineEdit* formatNameBox() const { return m_formatNameBox; }
    QToolBar* toolbar() const { return m_toolbar; }
    int formatCount() const { return m_formatCount; }
    int currentFormat() const { return m_currentFormat; }

    // Reads the current record and shows its fields, trimmed, in the boxes.
    void showCurrentFormat();

    // The format as the boxes show it now, fitted to the file's fields as Update would write it.
    CheckFormat shownFormat() const;
    // Adds a pane below the boxes (the check preview) and grows the window to hold it. A pane whose
    // height follows its width (a picture of the check) is shown smaller, by up to a third, where that
    // lets the window fit the screen without scrolling.
    void addPane(QWidget* pane);

signals:
    // A box's text changed, by typing or by showing another record.
    void boxesEdited();

public slots:
    // The toolbar's commands.
    // Update: writes the boxes into the current record.
    void updateFormat();
    // New: Update, then a blank record after the last one becomes the current record; the boxes keep
    // what they show, so a following Update stores a copy of the shown format.
    void addNew();
    // Delete: asks, then removes the current record; the window shows the format now at that number.
    void deleteFormat();
    // Exit: hands the format name over and closes the window.
    void exitWindow();

    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void buildWindow();
    void addRow(QGridLayout* grid, const char* label, std::initializer_list<int> boxes);
    void orderTabs();
    void fitFixedSize();
    // The size the window's contents need as they are laid out now, and the room the screen gives them.
    QSize wantedSize() const;
    void openFile();
    void showNoEntries();
    void clearBoxes();
    void reportFailure(const QString& message);
    // Writes the boxes into the current record; false when the file could not be written.
    bool writeShownFormat();

    CheckFormatFile m_file;
    std::function<void(const QString&)> m_handOverName;
    int m_formatCount = 1;
    int m_currentFormat = 1;
    CheckFormat m_buffer = CheckFormat::blank();

    QToolBar* m_toolbar = nullptr;
    std::array<QLineEdit*, kBoxCount> m_coordinateBoxes{};
    QLineEdit* m_formatNameBox = nullptr;
    QListWidget* m_formatList = nullptr;
    QLayout* m_outer = nullptr;
    QWidget* m_body = nullptr; // what scrolls below the toolbar: the panels and the panes
    QVBoxLayout* m_bodyLayout = nullptr;
    QList<QWidget*> m_panes;
    QScrollArea* m_scroll = nullptr;
    QGridLayout* m_leftPanel = nullptr;
    QGridLayout* m_rightPanel = nullptr;
    bool m_centred = false;
};
