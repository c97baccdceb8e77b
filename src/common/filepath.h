#pragma once

#include <QString>

namespace FilePath {
// The path made absolute with its symbolic links followed (dangling ones too), up to 40 in a row; for
// files that need not exist yet, where QFileInfo::canonicalFilePath() has no answer.
QString linksFollowed(const QString& path);
} // namespace FilePath
