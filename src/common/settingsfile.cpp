#include "common/settingsfile.h"

#include <QSaveFile>

Status SettingsFile::replace(const QString& path, const QByteArray& bytes)
{
    QSaveFile file(path);
    // A file not committed is discarded, the old one kept.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        return failed(file.errorString());
    return succeeded();
}
