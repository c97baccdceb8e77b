#include "page/draftoptions.h"

#include "common/settingsfile.h"
#include "common/text.h"
#include "common/textlinereader.h"

#include <QDir>
#include <QFileInfo>

namespace {

const QString kDigitsKey = QStringLiteral("check number digits:");
const QString kEpcKey = QStringLiteral("epc:");
const QString kLegendKey = QStringLiteral("legend:");

std::optional<int> parseDigits(const QString& value)
{
    bool ok = false;
    const int digits = value.toInt(&ok);
    for (const QChar c : value) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
    }
    if (!ok || digits < 1 || digits > DraftOptions::kMostCheckNumberDigits)
        return std::nullopt;
    return digits;
}

bool isEpc(const QString& value)
{
    return value.isEmpty() || (value.size() == 1 && value[0] >= u'0' && value[0] <= u'9');
}

std::optional<QString> legendProblem(const QString& legend)
{
    if (legend.size() > DraftOptions::kMostLegendCharacters)
        return QStringLiteral("the statement has %1 characters; it may have at most %2.")
            .arg(legend.size())
            .arg(DraftOptions::kMostLegendCharacters);
    if (Text::holdsControlCharacter(legend))
        return QStringLiteral("the statement holds a control character.");
    return std::nullopt;
}

QString quoted(const QString& line)
{
    return QStringLiteral("\"%1\"").arg(line.size() > 60 ? line.left(60) + QStringLiteral("...") : line);
}

} // namespace

QString DraftOptions::pathInDataFolder()
{
    return DataFolder::filePath(fileName());
}

QString DraftOptions::defaultLegend()
{
    return QStringLiteral("Authorized by account holder. No signature required.");
}

DraftOptions DraftOptions::read(const QString& path)
{
    DraftOptions options;
    const QString shown = QDir::toNativeSeparators(path);
    const QFileInfo info(path);
    if (!info.exists() && !info.isSymLink())
        return options;
    TextLineReader reader;
    if (const Status opened = reader.openSettings(path); !opened) {
        options.problems.append(
            QStringLiteral("The draft options file %1 cannot be read: %2 The defaults apply.")
                .arg(shown, opened.error()));
        return options;
    }
    const auto damaged = [&](int lineNumber, const QString& line, const QString& why) {
        options.problems.append(QStringLiteral("The draft options file %1 is damaged: line %2 (%3) %4")
                                    .arg(shown)
                                    .arg(lineNumber)
                                    .arg(quoted(line), why));
    };
    int lineNumber = 0;
    while (!reader.atEnd()) {
        const QString line = reader.readLine();
        ++lineNumber;
        const QString trimmed = Text::trimSpaces(line);
        if (trimmed.isEmpty() || trimmed.startsWith(u'#'))
            continue;
        const QString lower = trimmed.toLower();
        const auto valueAfter = [&trimmed](const QString& key) {
            return Text::trimSpaces(QStringView(trimmed).mid(key.size()));
        };
        if (lower.startsWith(kDigitsKey)) {
            if (const std::optional<int> digits = parseDigits(valueAfter(kDigitsKey)))
                options.checkNumberDigits = *digits;
            else
                damaged(lineNumber, line,
                        QStringLiteral("is not a number of check number digits from 1 to %1; %2 apply.")
                            .arg(kMostCheckNumberDigits)
                            .arg(kDefaultCheckNumberDigits));
        } else if (lower.startsWith(kEpcKey)) {
            const QString epc = valueAfter(kEpcKey);
            if (isEpc(epc))
                options.epc = epc;
            else
                damaged(lineNumber, line,
                        QStringLiteral("is not an external processing code of one digit; none is printed."));
        } else if (lower.startsWith(kLegendKey)) {
            const QString legend = valueAfter(kLegendKey);
            if (const std::optional<QString> why = legendProblem(legend))
                damaged(lineNumber, line,
                        QStringLiteral("is no statement: %1 The default statement applies.").arg(*why));
            else
                options.legend = legend;
        } else {
            damaged(lineNumber, line,
                    QStringLiteral("is none of \"check number digits:\", \"epc:\" and \"legend:\"."));
        }
    }
    if (reader.hasError())
        options.problems.append(
            QStringLiteral("The draft options file %1 cannot be read: %2").arg(shown, reader.error()));
    return options;
}

std::optional<QString> DraftOptions::problem() const
{
    if (checkNumberDigits < 1 || checkNumberDigits > kMostCheckNumberDigits)
        return QStringLiteral("A check number has from 1 to %1 digits.").arg(kMostCheckNumberDigits);
    if (!isEpc(epc))
        return QStringLiteral("The external processing code is one digit, or none.");
    if (const std::optional<QString> why = legendProblem(legend)) {
        QString sentence = *why;
        sentence[0] = sentence[0].toUpper();
        return sentence;
    }
    return std::nullopt;
}

QByteArray DraftOptions::text() const
{
    return (kDigitsKey + u' ' + QString::number(checkNumberDigits) + u'\n' + kEpcKey +
            (epc.isEmpty() ? QString() : u' ' + epc) + u'\n' + kLegendKey +
            (legend.isEmpty() ? QString() : u' ' + legend) + u'\n')
        .toUtf8();
}

Status DraftOptions::store(const QString& path) const
{
    if (const std::optional<QString> why = problem())
        return failed(*why);
    const QString shown = QDir::toNativeSeparators(path);
    if (const Status saved = SettingsFile::replace(path, text()); !saved)
        return failed(QStringLiteral("The draft options cannot be saved in %1: %2").arg(shown, saved.error()));
    return succeeded();
}
