#pragma once

#include "common/datafolder.h"
#include "common/result.h"
#include "records/banknumbers.h"

#include <optional>
#include <QByteArray>
#include <QString>
#include <QStringList>

// What draftoptions.txt in the data folder sets for every draft printed:
//   check number digits: 4   the length of check number the format's transit_x was set for: the MICR
//                            line of such a check starts at transit_x, and a shorter or longer check
//                            number grows leftwards from the same transit field
//   epc: 6                   the external processing code printed in position 44 ("epc:" for none)
//   legend: TEXT             the statement printed on signature line 1 of a draft without signature
//                            texts ("legend:" for none)
// Keys are matched in lower case at the start of a line, values trimmed; blank lines and lines
// starting with "#" are skipped. Without the file every default applies; a damaged line is named with
// its line number and its key's default applies.
class DraftOptions
{
public:
    static constexpr int kDefaultCheckNumberDigits = 4;
    // The auxiliary on-us field (positions 45 to 65) holds the check number between two on-us symbols.
    static constexpr int kMostCheckNumberDigits = BankNumbers::kMostCheckNumberCharacters;
    // A statement is one short line of the check.
    static constexpr int kMostLegendCharacters = 120;

    static QString fileName() { return QString(DataFile::draftOptions); }
    static QString pathInDataFolder();
    static QString defaultLegend();

    int checkNumberDigits = kDefaultCheckNumberDigits;
    QString epc;                      // one digit, or empty for none
    QString legend = defaultLegend(); // empty for none
    // Why some of the file's values are not in force (a damaged line, an unreadable file); each names
    // the file and, for a line, its number. Empty when nothing is wrong.
    QStringList problems;

    // The options the file at the path sets; the defaults where it is missing or damaged.
    static DraftOptions read(const QString& path);
    static DraftOptions inDataFolder() { return read(pathInDataFolder()); }

    // What is wrong with the values; nothing when they can be stored.
    std::optional<QString> problem() const;
    // The file's text for these values.
    QByteArray text() const;
    // Writes the file whole: either the new file or the old one stays, never a part.
    Status store(const QString& path) const;

    bool operator==(const DraftOptions& other) const
    {
        return checkNumberDigits == other.checkNumberDigits && epc == other.epc && legend == other.legend;
    }
};
