#pragma once

#include "common/result.h"

#include <QLatin1String>
#include <QString>
#include <QStringList>

// The names of the files the program keeps in the data folder.
namespace DataFile {
inline constexpr QLatin1String clientDatabase{"check.mdb"};
inline constexpr QLatin1String checkFormats{"coordinates.dat"};
inline constexpr QLatin1String login{"login.txt"};
inline constexpr QLatin1String payTo{"payto.txt"};
inline constexpr QLatin1String webOptions{"weboptions.txt"};
inline constexpr QLatin1String sponsors{"advertise.txt"};
inline constexpr QLatin1String printerAlignment{"printeralignment.txt"};
inline constexpr QLatin1String databaseSettings{"database.txt"};
inline constexpr QLatin1String amountLimit{"amountlimit.txt"};
inline constexpr QLatin1String draftOptions{"draftoptions.txt"};
inline constexpr QLatin1String achSettings{"ach.txt"};
// The folder of saved order e-mails the import window opens first.
inline constexpr QLatin1String orders{"orders"};
} // namespace DataFile

// The folder that holds every data file: check.mdb, coordinates.dat and the settings files.
class DataFolder
{
public:
    // Chooses the folder: the command line's folder, else $CHECKWRIGHT_DATA_DIR, else the executable's
    // folder when it holds check.mdb or is writable, else the per-user data folder.
    static QString choose(const QString& commandLineFolder, const QString& executableFolder);
    // Makes the chosen folder the one in use, creating it when missing.
    static Status use(const QString& folder);
    static QString path();
    static QString filePath(const QString& fileName);
    // The files the program keeps in the folder (check.mdb with the journal files the database makes
    // beside it and the lock held on it while checks are printed, coordinates.dat and the settings
    // files, database.txt among them), which no output may replace.
    static const QStringList& ownFileNames();

private:
    static QString s_path;
};
