/*
 * Turns the limit file's text into an amount in cents and back, and words the messages about it.
 * read() wraps readFile(): a value becomes the limit, while a failure leaves the default limit
 * with the reason kept beside it, so the caller gets a limit to work with either way. readFile()
 * picks out the one line with text and hands it to parse(), which the limit window also uses on
 * typed text. For that reason parse() gives bare reasons, and readFile() puts the path and line
 * around them.
 */
#include "amount/amountlimit.h"

#include "common/datafolder.h"
#include "common/money.h"
#include "common/settingsfile.h"
#include "common/textlinereader.h"

#include <QDir>
#include <QFileInfo>

namespace {

// The file holds one short line: anything larger is not this file, and is not read further.
constexpr qint64 kMaxBytes = 4096;

// How a line is shown in a message: its beginning, enough to recognise it.
QString quoted(const QString& line)
{
    return QStringLiteral("\"%1\"").arg(line.size() > 60 ? line.left(60) + QStringLiteral("...") : line);
}

QString writtenLimitApplies()
{
    return QStringLiteral("Until it is corrected or removed, checks are limited to %1.")
        .arg(AmountLimit::shownText(AmountLimit::kWrittenCents));
}

} // namespace

AmountLimit AmountLimit::of(qint64 cents)
{
    AmountLimit limit;
    // Clamps silently: 50 becomes 100. A caller that must report an amount out of range has to
    // test it first, as parse() and store() do.
    limit.m_cents = qBound(kLowestCents, cents, kHighestCents);
    return limit;
}

QString AmountLimit::pathInDataFolder()
{
    return DataFolder::filePath(fileName());
}

AmountLimit AmountLimit::inDataFolder()
{
    return read(pathInDataFolder());
}

AmountLimit AmountLimit::read(const QString& path)
{
    const Result<qint64> cents = readFile(path);
    if (cents)
        return of(cents.value());
    // The default 99999 cents stay in force here. A missing file gives the same amount through the
    // success branch above, so only the problem text tells the two cases apart.
    AmountLimit written;
    written.m_problem = cents.error();
    return written;
}

Result<qint64> AmountLimit::parse(QStringView text)
{
    using R = Result<qint64>;
    const QStringView trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return R::failure(QStringLiteral("it holds no amount."));
    if (trimmed.startsWith(u'-'))
        return R::failure(QStringLiteral("a limit cannot be negative."));
    // Without a point the index is -1 and the whole text is dollars. "25." has a point but an
    // empty fraction and is refused below, while "25" passes; a second point lands in the fraction
    // and fails the digit test.
    const qsizetype point = trimmed.indexOf(u'.');
    const QStringView whole = point < 0 ? trimmed : trimmed.left(point);
    const QStringView fraction = point < 0 ? QStringView() : trimmed.mid(point + 1);
    const auto digitsOnly = [](QStringView digits) {
        for (const QChar c : digits) {
            // An explicit range, since QChar::isDigit() also takes the digits of other scripts. A
            // grouping comma fails here too, so "25,000.00" is refused.
            if (c < u'0' || c > u'9')
                return false;
        }
        return true;
    };
    if (whole.isEmpty() || !digitsOnly(whole) ||
        (point >= 0 && (fraction.isEmpty() || !digitsOnly(fraction))))
        return R::failure(
            QStringLiteral("it is not an amount written with digits and \".\", such as 25000.00."));
    if (fraction.size() > 2)
        return R::failure(QStringLiteral("an amount has at most two decimals."));
    qsizetype firstDigit = 0;
    // Stops before the last digit, so that "000" still counts as one digit. Leading zeros do not
    // use up the length allowed below: "0000025000" counts as five digits.
    while (firstDigit < whole.size() - 1 && whole[firstDigit] == u'0')
        ++firstDigit;
    const QString tooLarge = QStringLiteral("the limit is at most %1.").arg(shownText(kHighestCents));
    // More digits than the largest limit has are too large, however many there are.
    if (whole.size() - firstDigit > 8)
        return R::failure(tooLarge);
    // A single decimal means tenths: "25.5" gives 2500 + 5 * 10 = 2550, "25.05" gives 2500 + 5 =
    // 2505. With at most eight significant digits the product stays far inside 64 bits.
    const qint64 cents = whole.toLongLong() * 100 +
                         (fraction.isEmpty() ? 0 : fraction.toLongLong() * (fraction.size() == 1 ? 10 : 1));
    if (cents > kHighestCents)
        return R::failure(tooLarge);
    if (cents < kLowestCents)
        return R::failure(QStringLiteral("a check is drawn for %1 at least.").arg(shownText(kLowestCents)));
    return R::success(cents);
}

Result<qint64> AmountLimit::readFile(const QString& path)
{
    using R = Result<qint64>;
    const QString shown = QDir::toNativeSeparators(path);
    const QFileInfo info(path);
    // exists() follows links, so it is false for a link whose target is gone. The link test keeps
    // that case from passing as a missing file; it is reported below as not a regular file.
    if (!info.exists() && !info.isSymLink())
        return R::success(kWrittenCents);
    const auto damaged = [&shown](const QString& why) {
        return R::failure(QStringLiteral("The amount limit file %1 is damaged: %2 %3")
                              .arg(shown, why, writtenLimitApplies()));
    };
    if (!info.isFile())
        return damaged(QStringLiteral("it is not a regular file."));
    TextLineReader reader;
    if (const Status opened = reader.open(path); !opened)
        return R::failure(QStringLiteral("The amount limit file %1 cannot be read: %2 %3")
                              .arg(shown, opened.error(), writtenLimitApplies()));
    if (!reader.readWhole(kMaxBytes))
        return damaged(QStringLiteral("it is larger than an amount limit file can be."));
    // The amount stands on the first line that is not blank; every other line is blank.
    std::optional<qint64> cents;
    int amountLine = 0;
    int lineNumber = 0;
    while (!reader.atEnd()) {
        const QString line = reader.readLine();
        ++lineNumber;
        if (line.trimmed().isEmpty())
            continue;
        // A second line with text is refused even when it repeats the same amount.
        if (cents)
            return damaged(QStringLiteral("line %1 (%2) is more than the one line with the amount (line %3).")
                               .arg(lineNumber)
                               .arg(quoted(line))
                               .arg(amountLine));
        const Result<qint64> parsed = parse(line);
        if (!parsed)
            return damaged(
                QStringLiteral("line %1 (%2): %3").arg(lineNumber).arg(quoted(line), parsed.error()));
        cents = parsed.value();
        amountLine = lineNumber;
    }
    // Tested before the amount is, so that a failed read is neither reported as a file without an
    // amount nor accepted with the amount found so far.
    if (reader.hasError())
        return R::failure(QStringLiteral("The amount limit file %1 cannot be read: %2 %3")
                              .arg(shown, reader.error(), writtenLimitApplies()));
    if (!cents)
        return damaged(QStringLiteral("it holds no amount."));
    return R::success(*cents);
}

Status AmountLimit::store(const QString& path, qint64 cents)
{
    const QString shown = QDir::toNativeSeparators(path);
    // Out of range is an error here, not clamped as in of(), so the file never gets an amount
    // other than the one asked for.
    if (cents < kLowestCents || cents > kHighestCents)
        return failed(QStringLiteral("The amount limit lies between %1 and %2.")
                          .arg(shownText(kLowestCents), shownText(kHighestCents)));
    if (const Status saved = SettingsFile::replace(path, fileText(cents).toLatin1() + '\n'); !saved)
        return failed(QStringLiteral("The amount limit cannot be saved in %1: %2").arg(shown, saved.error()));
    return succeeded();
}

QString AmountLimit::overLimitMessage() const
{
    // Decided by the amount, not by where it came from: a file that sets 999.99 gets this wording
    // too.
    if (m_cents == kWrittenCents)
        return QStringLiteral("Limited value of 999.99 or less in this version.");
    return QStringLiteral("Limited value of %1 or less.").arg(shownText(m_cents));
}

QString AmountLimit::boxText() const
{
    return Money::currencyText(m_cents);
}

QString AmountLimit::shownText(qint64 cents)
{
    return Money::currencyText(cents).mid(1); // without the dollar sign
}

QString AmountLimit::fileText(qint64 cents)
{
    return Money::storedText(cents);
}
