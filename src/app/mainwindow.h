#pragma once

#include <functional>
#include <QHash>
#include <QMainWindow>

struct CheckTexts;
class QAction;
class QDialog;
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

    // The dispatch table: toolbar button keys and menu item keys, each with its command. Subsystems add
    // their commands here when the main window is put together.
    enum class Source
    {
        Button,
        MenuItem
    };
    void setCommand(Source source, const QString& key, std::function<void()> command);

    QToolBar* toolbar() const { return m_toolbar; }
    QToolButton* toolbarButton(int index) const; // 1-based, as the toolbar is numbered left to right

    void clickButton(QToolButton* button);
    void prepareMenu(QToolButton* button);
    void chooseMenuItem(QAction* item);

    // Ends the program at once, without a question. Edits pending in the record boxes are written
    // first; when that fails the Error message is shown and the program stays open.
    void endProgram();

    // The record area below the toolbar: the current client's boxes and the navigator Data1.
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

signals:
    // The program is about to end (Exit or the close box): the last chance to keep pending edits.
    void aboutToEnd();

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildToolbar();
    void fillAdvertisingMenu(QToolButton* button);
    void reportMissingFile(const QString& fileName);
    void openHomepage();
    void orderChecksOnline();
    void showAbout();

    QToolBar* m_toolbar;
    RecordArea* m_recordArea;
    bool m_activatedOnce = false;
    QHash<QString, std::function<void()>> m_buttonCommands;
    QHash<QString, std::function<void()>> m_menuCommands;
    std::function<bool()> m_amountCheck;
};
