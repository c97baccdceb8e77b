#include "page/coordinatereader.h"

#include "common/text.h"

#include <cmath>
#include <QString>

double CoordinateReader::generalValue(QStringView field)
{
    QString compact;
    compact.reserve(field.size());
    for (QChar c : field) {
        if (c != u' ')
            compact.append(c);
    }

    qsizetype end = 0;
    if (end < compact.size() && (compact[end] == u'+' || compact[end] == u'-'))
        ++end;
    bool seenPoint = false;
    bool seenDigit = false;
    for (; end < compact.size(); ++end) {
        const QChar c = compact[end];
        if (c >= u'0' && c <= u'9') {
            seenDigit = true;
        } else if (c == u'.' && !seenPoint) {
            seenPoint = true;
        } else {
            break;
        }
    }
    if (!seenDigit)
        return 0.0;
    // The C locale reads "." as the decimal point and accepts "1.", ".5", "+1" and "-.5".
    bool ok = false;
    const double value = QLocale::c().toDouble(QStringView(compact).left(end), &ok);
    return ok ? value : 0.0;
}

std::optional<float> CoordinateReader::checkNumber(QStringView field, const QLocale& locale)
{
    QString number = Text::trimSpaces(field);
    const QString localePoint = locale.decimalPoint();
    if (localePoint == QLatin1String(","))
        number.replace(localePoint, QStringLiteral("."));
    QLocale pointReader = QLocale::c();
    pointReader.setNumberOptions(QLocale::RejectGroupSeparator);
    bool ok = false;
    const double value = pointReader.toDouble(number, &ok);
    if (!ok || !std::isfinite(value) || std::fabs(value) > kLargestCheckNumberPosition)
        return std::nullopt;
    return static_cast<float>(value);
}
