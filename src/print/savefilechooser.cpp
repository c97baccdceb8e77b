/*
 * Sends each request for a file name to the installed chooser, or to Qt's save dialog when none is
 * installed.
 */
#include "print/savefilechooser.h"

#include <QFileDialog>

QString SaveFileChooser::choose(QWidget* parent, const QString& caption, const QString& suggested,
                                const QString& filter)
{
    if (installed())
        return installed()(parent, caption, suggested, filter);
    return QFileDialog::getSaveFileName(parent, caption, suggested, filter);
}

SaveFileChooser::Chooser& SaveFileChooser::installed()
{
    static Chooser chooser;
    return chooser;
}

// The former chooser is kept, so nested Overrides must end in reverse order to restore correctly.
SaveFileChooser::Override::Override(Chooser chooser) : m_previous(std::move(installed()))
{
    installed() = std::move(chooser);
}

SaveFileChooser::Override::~Override()
{
    installed() = std::move(m_previous);
}
