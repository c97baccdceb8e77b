/*
 * Follows links one by one, even to a missing target.
 */
#include "common/filepath.h"

#include <QFileInfo>

QString FilePath::linksFollowed(const QString& path)
{
    QString resolved = QFileInfo(path).absoluteFilePath();
    // Without the cap a link cycle would loop forever.
    for (int hops = 0; hops < 40; ++hops) {
        const QFileInfo info(resolved);
        if (!info.isSymLink())
            break;
        resolved = info.symLinkTarget();
    }
    return resolved;
}
