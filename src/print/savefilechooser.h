#pragma once

#include <functional>
#include <QString>

class QWidget;

// Asks the user for the name of a file to write. The program asks through a file dialog; a test
// answers in its place by installing its own chooser for as long as an Override lives.
class SaveFileChooser
{
public:
    // The chosen path; empty when the user cancelled.
    using Chooser = std::function<QString(QWidget* parent, const QString& caption, const QString& suggested,
                                          const QString& filter)>;

    static QString choose(QWidget* parent, const QString& caption, const QString& suggested,
                          const QString& filter);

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
};
