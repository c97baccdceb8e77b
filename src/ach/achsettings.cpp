/*
 * Reads, judges, writes and compares a small text file of "key: value" lines that says who sends
 * ACH files and through which bank. One table of keys drives every loop, and one function judges a
 * single value, so reading a file and saving one apply the same rules. Reading doesn't stop at a
 * bad line: it collects problems beside the values that passed, and a caller has to look at those
 * problems before using the values. Saving judges the current values first and leaves the file
 * alone if one of them fails.
 */
#include "ach/achsettings.h"

#include "common/settingsfile.h"
#include "common/text.h"
#include "common/textlinereader.h"

#include <array>
#include <QDir>
#include <QFileInfo>

namespace {

using Key = AchSettings::Key;

// The order here is the order of the lines text() writes and of the problems valueProblems()
// reports. A key left out would be neither read, written, judged nor compared, and the compiler
// wouldn't object: a std::array with too few initialisers fills the rest with value-initialised
// keys.
constexpr std::array<Key, AchSettings::kKeyCount> kKeys = {
    Key::ImmediateDestination, Key::DestinationName,  Key::ImmediateOrigin,
    Key::OriginName,           Key::CompanyName,      Key::CompanyId,
    Key::OriginatingDfi,       Key::EntryDescription, Key::OffsetAccount,
};

// Only ASCII 0 to 9 pass, so digits of other scripts, which QChar::isDigit() would accept, are
// refused. An empty text passes, which is why callers test the length as well.
bool allDigits(const QString& text)
{
    for (const QChar c : text) {
        if (c < u'0' || c > u'9')
            return false;
    }
    return true;
}

// Shortens a line for a message: beyond 60 characters it shows the first 60 and "...", so a
// damaged file with a huge line still gives a readable problem.
QString quoted(const QString& line)
{
    return QStringLiteral("\"%1\"").arg(line.size() > 60 ? line.left(60) + QStringLiteral("...") : line);
}

// A name field: required or not, at most `most` characters of NACHA's alphanumeric set.
std::optional<QString> nameProblem(const QString& what, const QString& value, int most, bool required)
{
    if (value.isEmpty())
        return required ? std::optional<QString>(QStringLiteral("The %1 is missing.").arg(what))
                        : std::nullopt;
    // The folded form is judged, not the typed one, because folding can change the length:
    // "Straße" has 6 characters but folds to "STRASSE" with 7. The value itself is stored as
    // typed.
    const QString folded = AchSettings::foldedAscii(value);
    if (!AchSettings::isAlphanumeric(folded))
        return QStringLiteral("The %1 \"%2\" holds characters an ACH file cannot carry: use letters, digits, "
                              "blanks and ASCII punctuation.")
            .arg(what, value);
    if (folded.size() > most)
        return QStringLiteral("The %1 \"%2\" has %3 characters; the bank takes at most %4.")
            .arg(what, value)
            .arg(folded.size())
            .arg(most);
    return std::nullopt;
}

} // namespace

QString AchSettings::pathInDataFolder()
{
    return DataFolder::filePath(fileName());
}

// QFileInfo::exists() follows a symbolic link and is false when its target is gone. Asking
// isSymLink() too makes such a link count as present, so read() goes on to report a file that
// cannot be read rather than one that is missing.
bool AchSettings::existsAt(const QString& path)
{
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

// These texts are the file's format as well as words for messages: text() writes them and read()
// looks for them in a lower-cased line. They must stay in lower case, and changing one makes
// existing files unreadable for that key.
QString AchSettings::keyText(Key key)
{
    switch (key) {
    case Key::ImmediateDestination:
        return QStringLiteral("immediate destination");
    case Key::DestinationName:
        return QStringLiteral("destination name");
    case Key::ImmediateOrigin:
        return QStringLiteral("immediate origin");
    case Key::OriginName:
        return QStringLiteral("origin name");
    case Key::CompanyName:
        return QStringLiteral("company name");
    case Key::CompanyId:
        return QStringLiteral("company id");
    case Key::OriginatingDfi:
        return QStringLiteral("originating dfi");
    case Key::EntryDescription:
        return QStringLiteral("entry description");
    case Key::OffsetAccount:
        break;
    }
    return QStringLiteral("offset account");
}

QString& AchSettings::value(Key key)
{
    // Casting const away is sound because this overload runs only on a non-const object; it keeps
    // the mapping from key to field in one place.
    return const_cast<QString&>(std::as_const(*this).value(key));
}

const QString& AchSettings::value(Key key) const
{
    switch (key) {
    case Key::ImmediateDestination:
        return immediateDestination;
    case Key::DestinationName:
        return destinationName;
    case Key::ImmediateOrigin:
        return immediateOrigin;
    case Key::OriginName:
        return originName;
    case Key::CompanyName:
        return companyName;
    case Key::CompanyId:
        return companyId;
    case Key::OriginatingDfi:
        return originatingDfi;
    case Key::EntryDescription:
        return entryDescription;
    case Key::OffsetAccount:
        break;
    }
    return offsetAccount;
}

// Weights the eight digits 3, 7, 1 in turn and returns what lifts the sum to the next multiple of
// ten. For 12345678 the sum is 3+14+3+12+35+6+21+56 = 150, so 10 - 0 gives 10 and the outer % 10
// turns it into 0. Anything but eight digits gives no value.
std::optional<int> AchSettings::checkDigit(const QString& eightDigits)
{
    if (eightDigits.size() != 8 || !allDigits(eightDigits))
        return std::nullopt;
    static constexpr int kWeights[8] = {3, 7, 1, 3, 7, 1, 3, 7};
    int sum = 0;
    for (int i = 0; i < 8; ++i)
        sum += kWeights[i] * (eightDigits[i].unicode() - u'0');
    return (10 - sum % 10) % 10;
}

// Appends the computed check digit, so 12345678 becomes 123456780; the result is empty while the
// originating dfi isn't eight digits.
QString AchSettings::originatingRoutingNumber() const
{
    const std::optional<int> digit = checkDigit(originatingDfi);
    return digit ? originatingDfi + QString::number(*digit) : QString();
}

// Accepts the printable ASCII range from blank to tilde, punctuation and lower case included; an
// empty text passes.
bool AchSettings::isAlphanumeric(const QString& text)
{
    for (const QChar c : text) {
        if (c < u' ' || c > u'~')
            return false;
    }
    return true;
}

// Turns typed text into capital ASCII as far as it can: "  José   Núñez " becomes "JOSE NUNEZ".
// Characters with no known replacement stay in the result, so a caller must still ask
// isAlphanumeric().
QString AchSettings::foldedAscii(const QString& text)
{
    QString folded;
    folded.reserve(text.size());
    bool blankPending = false;
    // Compatibility decomposition splits "é" into "e" and a combining accent, which the next test
    // drops, and also resolves forms such as ligatures and no-break spaces.
    for (const QChar c : text.normalized(QString::NormalizationForm_KD)) {
        if (c.category() == QChar::Mark_NonSpacing || c.category() == QChar::Mark_SpacingCombining ||
            c.category() == QChar::Mark_Enclosing)
            continue;
        if (c.isSpace() || c.category() == QChar::Other_Control) {
            // A blank is only remembered here and written before the next kept character. Runs
            // therefore shrink to one blank, leading ones vanish because nothing is folded yet,
            // and trailing ones are never written.
            blankPending = !folded.isEmpty();
            continue;
        }
        if (blankPending) {
            folded += u' ';
            blankPending = false;
        }
        // These characters have no decomposition that would lead to ASCII, so each is replaced by
        // hand; the letters go straight to capitals because they skip the toUpper() below.
        switch (c.unicode()) {
        case 0x00DF: // ß
            folded += QStringLiteral("SS");
            continue;
        case 0x00C6: // Æ
        case 0x00E6:
            folded += QStringLiteral("AE");
            continue;
        case 0x0152: // Œ
        case 0x0153:
            folded += QStringLiteral("OE");
            continue;
        case 0x00D8: // Ø
        case 0x00F8:
            folded += u'O';
            continue;
        case 0x0141: // Ł
        case 0x0142:
            folded += u'L';
            continue;
        case 0x0110: // Đ
        case 0x0111:
        case 0x00D0: // Ð
        case 0x00F0:
            folded += u'D';
            continue;
        case 0x00DE: // Þ
        case 0x00FE:
            folded += QStringLiteral("TH");
            continue;
        case 0x0131: // dotless i
            folded += u'I';
            continue;
        case 0x2018: // quotation marks and dashes of typed text
        case 0x2019:
            folded += u'\'';
            continue;
        case 0x201C:
        case 0x201D:
            folded += u'"';
            continue;
        case 0x2010:
        case 0x2011:
        case 0x2012:
        case 0x2013:
        case 0x2014:
            folded += u'-';
            continue;
        default:
            break;
        }
        // Non-ASCII characters are passed on unchanged so that nameProblem() can refuse them
        // instead of losing them unnoticed.
        folded += c.unicode() < 0x80 ? c.toUpper() : c;
    }
    return folded;
}

// Returns the problem as a sentence, or nothing when the value is acceptable. Passing an empty
// value tells whether a key is required, which read() relies on for lines the file lacks.
std::optional<QString> AchSettings::valueProblem(Key key, const QString& value)
{
    switch (key) {
    case Key::ImmediateDestination:
        if (value.isEmpty())
            return QStringLiteral("The immediate destination (the bank's routing number) is missing.");
        if (value.size() != 9 || !allDigits(value))
            return QStringLiteral("The immediate destination \"%1\" is no routing number: it has 9 digits.")
                .arg(value);
        // The length and digit test above has to come first: it guarantees that value[8] exists
        // and that checkDigit() returns a digit to compare.
        if (checkDigit(value.left(8)) != value[8].unicode() - u'0')
            return QStringLiteral("The immediate destination \"%1\" fails the routing number's check digit.")
                .arg(value);
        return std::nullopt;
    case Key::DestinationName:
        return nameProblem(QStringLiteral("destination name"), value, 23, false);
    case Key::ImmediateOrigin:
        if (value.isEmpty())
            return QStringLiteral("The immediate origin is missing.");
        if ((value.size() != 9 && value.size() != 10) || !allDigits(value))
            return QStringLiteral("The immediate origin \"%1\" has 10 digits (or a routing number's 9).")
                .arg(value);
        return std::nullopt;
    case Key::OriginName:
        return nameProblem(QStringLiteral("origin name"), value, 23, false);
    case Key::CompanyName:
        return nameProblem(QStringLiteral("company name"), value, 16, true);
    case Key::CompanyId:
        if (value.isEmpty())
            return QStringLiteral("The company id is missing.");
        if (value.size() != 10 || !isAlphanumeric(value) || value != value.toUpper() || value.contains(u' '))
            return QStringLiteral(
                       "The company id \"%1\" has 10 characters, digits or capital letters, as the "
                       "bank gave it.")
                .arg(value);
        return std::nullopt;
    case Key::OriginatingDfi:
        if (value.isEmpty())
            return QStringLiteral("The originating dfi (the first 8 digits of the bank's routing number) is "
                                  "missing.");
        if (value.size() != 8 || !allDigits(value))
            return QStringLiteral(
                       "The originating dfi \"%1\" has 8 digits: the bank's routing number without "
                       "its check digit.")
                .arg(value);
        return std::nullopt;
    case Key::EntryDescription:
        return nameProblem(QStringLiteral("entry description"), value, 10, true);
    case Key::OffsetAccount:
        if (!value.isEmpty() && (value.size() > 17 || !allDigits(value)))
            return QStringLiteral("The offset account \"%1\" is no account number of 1 to 17 digits.")
                .arg(value);
        return std::nullopt;
    }
    return std::nullopt;
}

// Always returns an object, even for a missing or unreadable file; failure shows only in
// `problems`.
AchSettings AchSettings::read(const QString& path)
{
    AchSettings settings;
    const QString shown = QDir::toNativeSeparators(path);
    if (!existsAt(path)) {
        settings.problems.append(QStringLiteral("There are no ACH settings: %1 is missing. Fill them in with "
                                                "About software & misc. options > ACH Settings...")
                                     .arg(shown));
        return settings;
    }
    TextLineReader reader;
    if (const Status opened = reader.openSettings(path); !opened) {
        settings.problems.append(
            QStringLiteral("The ACH settings file %1 cannot be read: %2").arg(shown, opened.error()));
        return settings;
    }
    // Holds the line number where each key was last seen, 0 for not yet. It is indexed by the
    // key's numeric value, so the enumerators must stay within 0 to kKeyCount - 1.
    std::array<int, kKeyCount> seenOn{};
    int lineNumber = 0;
    while (!reader.atEnd()) {
        const QString line = reader.readLine();
        ++lineNumber;
        const QString trimmed = Text::trimSpaces(line);
        if (trimmed.isEmpty() || trimmed.startsWith(u'#'))
            continue;
        const QString lower = trimmed.toLower();
        const auto damaged = [&](const QString& why) {
            settings.problems.append(QStringLiteral("The ACH settings file %1 is damaged: line %2 (%3) %4")
                                         .arg(shown)
                                         .arg(lineNumber)
                                         .arg(quoted(line), why));
        };
        bool known = false;
        for (const Key key : kKeys) {
            // The colon belongs to the match, so "Company Name: Acme" is recognised but "company
            // name : Acme" is not. The value is cut from `trimmed`, not `lower`, to keep its
            // capitals.
            const QString keyWithColon = keyText(key) + u':';
            if (!lower.startsWith(keyWithColon))
                continue;
            known = true;
            int& seen = seenOn[static_cast<std::size_t>(key)];
            const QString value = Text::trimSpaces(QStringView(trimmed).mid(keyWithColon.size()));
            // A repeated key never replaces what the earlier line gave, even when that line was
            // damaged and this one would pass.
            if (seen != 0) {
                damaged(QStringLiteral("gives the %1 again (line %2 gave it).").arg(keyText(key)).arg(seen));
            } else if (const std::optional<QString> why = valueProblem(key, value)) {
                damaged(*why);
                // The refused text is kept apart from the field, which stays unset, so that it is
                // still available without being taken for a valid setting.
                settings.damagedValues.insert(int(key), value);
            } else {
                settings.value(key) = value;
            }
            // Set for damaged lines too, so that the check after the loop doesn't also report the
            // key as having no line.
            seen = lineNumber;
            break;
        }
        if (!known)
            damaged(QStringLiteral("is no ACH setting: a line starts with \"immediate destination:\", "
                                   "\"company name:\" or another key of the file."));
    }
    // Values taken before a read error stay in the result, with the error added to the problems.
    if (reader.hasError())
        settings.problems.append(
            QStringLiteral("The ACH settings file %1 cannot be read: %2").arg(shown, reader.error()));
    // A key the file lacks is named too; a damaged line has said why its key is empty already.
    for (const Key key : kKeys) {
        // Judging an empty value picks out the required keys: a missing "offset account:" or
        // "origin name:" line passes silently, a missing "company id:" line is reported.
        if (seenOn[static_cast<std::size_t>(key)] == 0 && valueProblem(key, QString()))
            settings.problems.append(
                QStringLiteral("The ACH settings file %1 has no line \"%2:\".").arg(shown, keyText(key)));
    }
    return settings;
}

// Judges the fields as they are now, independently of `problems`, so it also covers values set
// after reading.
QStringList AchSettings::valueProblems() const
{
    QStringList found;
    for (const Key key : kKeys) {
        if (const std::optional<QString> why = valueProblem(key, value(key)))
            found.append(*why);
    }
    return found;
}

// Every key gets a line, an empty one as the bare key and colon, which read() takes back as an
// empty value. Comment lines of an earlier file are not carried over.
QByteArray AchSettings::text() const
{
    QString text;
    for (const Key key : kKeys) {
        const QString& given = value(key);
        text += keyText(key) + u':' + (given.isEmpty() ? QString() : u' ' + given) + u'\n';
    }
    return text.toUtf8();
}

Status AchSettings::store(const QString& path) const
{
    // Judged before anything is written, so a refused save leaves the existing file as it was; all
    // problems are returned together, one per line.
    if (const QStringList why = valueProblems(); !why.isEmpty())
        return failed(why.join(u'\n'));
    const QString shown = QDir::toNativeSeparators(path);
    if (const Status saved = SettingsFile::replace(path, text()); !saved)
        return failed(QStringLiteral("The ACH settings cannot be saved in %1: %2").arg(shown, saved.error()));
    return succeeded();
}

// Compares the settings' values only: two objects with different `problems` or `damagedValues` can
// still be equal.
bool AchSettings::operator==(const AchSettings& other) const
{
    for (const Key key : kKeys) {
        if (value(key) != other.value(key))
            return false;
    }
    return true;
}
