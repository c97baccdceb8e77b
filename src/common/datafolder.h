#pragma once

#include "common/result.h"

#include <QString>
#include <QStringList>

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
