/*
 * Asks where to save a file and remembers the folder of the answer. choose() offers a path in
 * startFolder() to the installed chooser, or to Qt's dialog when none is installed. The chooser
 * and the last folder are static, so all callers share them.
 */
#include "print/savefilechooser.h"

#include "common/datafolder.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

QString SaveFileChooser::startFolder()
{
    const QString& last = lastFolder();
    if (!last.isEmpty() && QFileInfo(last).isDir())
        return last;
    return DataFolder::path();
}

QString SaveFileChooser::choose(QWidget* parent, const QString& caption, const QString& fileName,
                                const QString& filter)
{
    const QString suggested = QDir(startFolder()).filePath(fileName);
    const QString chosen = installed() ? installed()(parent, caption, suggested, filter)
                                       : QFileDialog::getSaveFileName(parent, caption, suggested, filter);
    // A cancelled dialog gives an empty path and must not change the remembered folder.
    if (!chosen.isEmpty())
        lastFolder() = QFileInfo(chosen).absolutePath();
    return chosen;
}

SaveFileChooser::Chooser& SaveFileChooser::installed()
{
    static Chooser chooser;
    return chooser;
}

QString& SaveFileChooser::lastFolder()
{
    // Kept while the program runs.
    static QString folder;
    return folder;
}

// m_previous takes the old chooser before the body installs the new one. Nested overrides must end
// in reverse order to restore it.
SaveFileChooser::Override::Override(Chooser chooser) : m_previous(std::move(installed()))
{
    installed() = std::move(chooser);
}

SaveFileChooser::Override::~Override()
{
    installed() = std::move(m_previous);
}
