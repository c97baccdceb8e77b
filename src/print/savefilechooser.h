#pragma once

#include <functional>
#include <QString>

class QWidget;

// Asks the user for the name of a file to write. The program asks through a file dialog that opens in
// the folder last chosen in any of its save dialogs (while it still exists), else in the data folder,
// with the suggested file name; a test answers in its place by installing its own chooser for as long
// as an Override lives, and is offered the same path.
class SaveFileChooser
{
public:
    // The chosen path; empty when the user cancelled.
    using Chooser = std::function<QString(QWidget* parent, const QString& caption, const QString& suggested,
                                          const QString& filter)>;

    // `fileName` is the name offered, without a folder.
    static QString choose(QWidget* parent, const QString& caption, const QString& fileName,
                          const QString& filter);
    // The folder a save dialog opens in now.
    static QString startFolder();

    class Override
    {
    public:
        explicit Override(Chooser chooser);
        ~Override();
        Override(const Override&) = delete;
        Override& operator=(const Override&) = delete;

    private:
        Chooser m_previous;
    };

private:
    static Chooser& installed();
    static QString& lastFolder();
};
