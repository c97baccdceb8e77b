#include "money.h"

namespace {
constexpr int kMaxWholeDigits = 15;
}

namespace Money {

QLocale locale()
{
    const QLocale system;
    if (system.language() == QLocale::C || system.currencySymbol().isEmpty())
        return QLocale(QLocale::English, QLocale::UnitedStates);
    return system;
}

QString currencyText(qint64 cents)
{
    const QLocale loc = locale();
    const qint64 magnitude = cents < 0 ? -cents : cents;
    // The locale's pattern (symbol side, spacing, sign) taken from a whole number, whose digits are then
    // replaced by the exact amount: no binary floating point on the way.
    const QString marker = QStringLiteral("7");
    const QString pattern = loc.toCurrencyString(qlonglong(cents < 0 ? -7 : 7));
    const QString number = loc.toString(qlonglong(magnitude / 100)) + loc.decimalPoint() +
                           QStringLiteral("%1").arg(magnitude % 100, 2, 10, QLatin1Char('0'));
    const qsizetype at = pattern.indexOf(marker);
    if (at < 0)
        return number;
    return pattern.left(at) + number + pattern.mid(at + marker.size());
}

std::optional<qint64> centsFromDecimal(QStringView text, QChar decimalPoint)
{
    bool negative = false;
    if (!text.isEmpty() && (text.front() == u'-' || text.front() == u'+')) {
        negative = text.front() == u'-';
        text = text.mid(1);
    }
    const qsizetype point = text.indexOf(decimalPoint);
    const QStringView whole = point < 0 ? text : text.left(point);
    const QStringView fraction = point < 0 ? QStringView() : text.mid(point + 1);
    if (whole.isEmpty() && fraction.isEmpty())
        return std::nullopt;
    if (whole.size() > kMaxWholeDigits)
        return std::nullopt;
    const auto allDigits = [](QStringView part) {
        for (const QChar c : part) {
            if (c < u'0' || c > u'9')
                return false;
        }
        return true;
    };
    if (!allDigits(whole) || !allDigits(fraction))
        return std::nullopt;
    qint64 cents = 0;
    for (const QChar c : whole)
        cents = cents * 10 + (c.unicode() - u'0');
    const auto digitAt = [&](qsizetype i) { return i < fraction.size() ? fraction[i].unicode() - u'0' : 0; };
    cents = cents * 100 + digitAt(0) * 10 + digitAt(1);
    if (digitAt(2) >= 5)
        ++cents;
    return negative ? -cents : cents;
}

std::optional<qint64> centsFromLocaleText(const QString& text)
{
    const QLocale loc = locale();
    QString t = text.trimmed();
    bool negative = false;
    if (t.startsWith(u'-')) {
        negative = true;
        t = t.mid(1).trimmed();
    }
    for (const QString& symbol : {loc.currencySymbol(), QStringLiteral("$")}) {
        if (!symbol.isEmpty() && t.startsWith(symbol)) {
            t = t.mid(symbol.size()).trimmed();
            break;
        }
        if (!symbol.isEmpty() && t.endsWith(symbol)) {
            t = t.chopped(symbol.size()).trimmed();
            break;
        }
    }
    if (!negative && t.startsWith(u'-')) {
        negative = true;
        t = t.mid(1);
    }
    // Group separators may stand only in the whole part.
    const QString decimal = loc.decimalPoint();
    const qsizetype point = t.indexOf(decimal);
    QString whole = point < 0 ? t : t.left(point);
    const QString fraction = point < 0 ? QString() : t.mid(point + decimal.size());
    whole.remove(loc.groupSeparator());
    const auto cents = centsFromDecimal(QString(whole + u'.' + fraction), u'.');
    if (!cents || (whole.isEmpty() && fraction.isEmpty()))
        return std::nullopt;
    return negative ? -*cents : *cents;
}

QString currencyForm(const QString& text)
{
    const auto cents = centsFromLocaleText(text);
    return cents ? currencyText(*cents) : text;
}

} // namespace Money
