#pragma once

#include "app/toolbarlayout.h"
#include "print/printrecorder.h"

#include <functional>
#include <map>
#include <QMainWindow>

struct CheckTexts;
class QAction;
class QDialog;
class QMenu;
class QToolBar;
class RecordArea;
class QToolButton;

// The main window: the current client's check draft below the toolbar from which every command is
// reached.
class MainWindow : public QMainWindow
{
    Q_OBJECT

public:
    explicit MainWindow(QWidget* parent = nullptr);

    // "Checkwright  v1.1.9" for version 1.1.0.9: major, minor and the revision (the fourth number).
    static QString captionFor(const QString& product, int major, int minor, int revision);

    // The action of a toolbar command: the menu items are these actions, and a plain button's face
    // triggers its action. The window runs Exit, the web menu's commands and About itself; the other
    // parts of the program connect theirs when the main window is put together.
    QAction* action(ToolbarCommand command) const;

    QToolBar* toolbar() const { return m_toolbar; }
    QToolButton* toolbarButton(int index) const; // 1-based, as the toolbar is numbered left to right

    // Ends the program at once, without a question. Edits pending in the record boxes are written
    // first; when that fails the Error message is shown and the program stays open.
    void endProgram();

    // The record area below the toolbar: the current client's boxes and the record navigator.
    RecordArea* recordArea() const { return m_recordArea; }

    // Shows a window of the program modally; when it has closed, the main window is active again and
    // re-opens the client table on its first record (pending edits are written into the record left).
    void runModalWindow(QDialog* window);

    // The amount check that every way of printing the check runs first on the amount box, exactly as
    // leaving the box does; it answers whether the amount was accepted.
    void setAmountCheck(std::function<bool()> check) { m_amountCheck = std::move(check); }
    // Runs it: true when the check may be printed, false when the amount was refused (its message shown).
    bool amountAcceptedForPrinting();

    // Prints the check the boxes show now (unsaved edits included) on one page of the default printer,
    // placed by the first check format of coordinates.dat, after the amount check accepted the amount.
    // A failure is shown in one message box.
    void printCheck();
    // The texts of the boxes a printed check shows.
    CheckTexts checkTexts() const;
    // Asked before a check is printed or saved as PDF, told after it was sent (the print register).
    void setPrintHooks(PrintHooks hooks) { m_printHooks = std::move(hooks); }
    const PrintHooks& printHooks() const { return m_printHooks; }

signals:
    // The program is about to end (Exit or the close box): the last chance to keep pending edits.
    void aboutToEnd();

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private slots:
    void confirmExit();
    void readWebOptions();
    void fillAdvertisingMenu(QMenu* menu);
    void openHomepage();
    void orderChecksOnline();
    void showAbout();

private:
    void buildToolbar();
    QAction* makeAction(const QString& text, const QString& key, ToolbarCommand command);
    void reportMissingFile(const QString& fileName);

    QToolBar* m_toolbar;
    RecordArea* m_recordArea;
    bool m_activatedOnce = false;
    std::map<ToolbarCommand, QAction*> m_actions;
    std::function<bool()> m_amountCheck;
    PrintHooks m_printHooks;
};
