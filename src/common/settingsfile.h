#pragma once

#include "common/result.h"

#include <QByteArray>
#include <QString>

// Writing one of the data folder's own files (the settings files, coordinates.dat, login.txt).
namespace SettingsFile {
// Replaces the file's contents whole, through a temporary file renamed into place, or leaves the file as
// it was; a failure is the system's reason, for the caller to say which file it was saving.
Status replace(const QString& path, const QByteArray& bytes);
} // namespace SettingsFile
