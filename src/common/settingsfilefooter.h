#pragma once

#include <functional>
#include <QString>

class QDialog;
class QLabel;
class QVBoxLayout;

// The foot of a window that edits one settings file of the data folder: the line that names what is
// wrong with the file as read (hidden when nothing is), where the file is kept, and Save (the default
// button, which closes the window once `save` has stored the file) beside Cancel. Object names follow
// `name`: "<name>Problem", "Save<name>", "Cancel<name>".
namespace SettingsFileFooter {
// Adds the foot to the window's layout; yields the problem line.
QLabel* add(QDialog& window, QVBoxLayout& layout, const QString& name, const QString& problem,
            const QString& path, std::function<bool()> save);
} // namespace SettingsFileFooter
