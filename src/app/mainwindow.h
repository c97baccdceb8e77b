#pragma once

#include "app/toolbarlayout.h"

#include <functional>
#include <map>
#include <QMainWindow>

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
    QAction* action(ToolbarAction command) const;

    QToolBar* toolbar() const { return m_toolbar; }
    QToolButton* toolbarButton(int index) const; // 1-based, as the toolbar is numbered left to right

    // Ends the program at once. Edits pending in the record boxes are written first; when that fails
    // the Error message is shown and the program stays open. Text typed while no client is shown is
    // asked about: stored as a new client, or the program stays open.
    void endProgram();

    // The record area below the toolbar: the current client's boxes and the record navigator.
    // Takes the written size, or what the record area needs, within the screen it opens on.
    void fitToScreen();
    RecordArea* recordArea() const { return m_recordArea; }

    // What the main window shows once a window of the program has closed.
    enum class AfterWindow
    {
        FirstClient, // the window may have changed clients: the table is opened again on its first
                     // record (pending edits are written into the record left)
        SameClient   // the window changes no client: the same client, the focus where it was
    };
    // Shows a window of the program modally.
    void runModalWindow(QDialog* window, AfterWindow after);

    // The amount check that every way of printing the check runs first on the amount box, exactly as
    // leaving the box does; it answers whether printing may go on (an empty box goes on, and printing
    // refuses it with its own message).
    void setAmountCheck(std::function<bool()> check) { m_amountCheck = std::move(check); }
    // Runs it: true when the check may go on to be printed, false when the amount was refused (its
    // message shown).
    bool amountAcceptedForPrinting();

    // Says in the status bar along the window's foot what a command did ("Printed 1 check on the
    // printer "CheckPDF"."), until the next command says something; empty clears it.
    void showStatusMessage(const QString& text);
    QString statusMessage() const;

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
    QAction* makeAction(const QString& text, const QString& key, ToolbarAction command);
    void reportMissingFile(const QString& fileName);

    QToolBar* m_toolbar;
    RecordArea* m_recordArea;
    bool m_activatedOnce = false;
    std::map<ToolbarAction, QAction*> m_actions;
    std::function<bool()> m_amountCheck;
};
