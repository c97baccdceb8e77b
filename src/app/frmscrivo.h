#pragma once

#include <functional>
#include <QHash>
#include <QMainWindow>

class QAction;
class QToolBar;
class QToolButton;

// The main window: the current client's check draft below the toolbar from which every command is
// reached.
class frmscrivo : public QMainWindow
{
    Q_OBJECT

public:
    explicit frmscrivo(QWidget* parent = nullptr);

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

    QToolBar* Toolbar1() const { return m_toolbar; }
    QToolButton* toolbarButton(int index) const; // 1-based, as the toolbar is numbered left to right

    void ButtonClick(QToolButton* button);
    void ButtonDropDown(QToolButton* button);
    void ButtonMenuClick(QAction* item);

    // Ends the program at once, without a question.
    void endProgram();

signals:
    // The program is about to end (Exit or the close box): the last chance to keep pending edits.
    void aboutToEnd();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void buildToolbar();
    void fillAdvertisingMenu(QToolButton* button);
    void reportMissingFile(const QString& fileName);
    void openHomepage();
    void orderChecksOnline();
    void showAbout();

    QToolBar* m_toolbar;
    QHash<QString, std::function<void()>> m_buttonCommands;
    QHash<QString, std::function<void()>> m_menuCommands;
};
