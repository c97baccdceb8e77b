// Feeds arbitrary text to AmountCheck::check as the amount box's text, under en_US, de_DE or fr_FR (the
// first byte chooses): no crash, and every outcome is one the boxes can take. An accepted amount lies
// within 1.00 to 999.99, the box shows it in currency form and that text passes the check again with
// the same words, in every locale. A refusal that writes an amount into the box writes one the next
// check accepts, with the words it then gives; one that keeps the box's text empties the longhand box.
// Only a text of blanks is empty: it shows nothing, keeps the box and empties the longhand box.
#include "amount/amountcheck.h"
#include "common/money.h"

#include <algorithm>
#include <cstdlib>
#include <QLocale>
#include <QString>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static AmountCheck check;
    static const QLocale locales[] = {QLocale(QLocale::English, QLocale::UnitedStates),
                                      QLocale(QLocale::German, QLocale::Germany),
                                      QLocale(QLocale::French, QLocale::France)};
    if (size == 0)
        return 0;
    const QLocale& locale = locales[data[0] % 3];
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    const AmountCheck::Outcome outcome = check.check(text, locale);
    const bool blank = std::all_of(text.begin(), text.end(), [](QChar c) {
        return c == u' ' || c == QChar(0x00a0) || c == QChar(0x202f);
    });
    if ((outcome.verdict == AmountCheck::Verdict::Empty) != blank)
        std::abort();
    if (outcome.verdict == AmountCheck::Verdict::Empty) {
        if (outcome.message || outcome.amountText || outcome.focusBack || outcome.longhand != QString())
            std::abort();
        return 0;
    }
    if (outcome.verdict != AmountCheck::Verdict::Accepted) {
        if (!outcome.message || !outcome.focusBack || !outcome.longhand)
            std::abort();
        if (!outcome.amountText) {
            if (!outcome.longhand->isEmpty())
                std::abort();
            return 0;
        }
        const AmountCheck::Outcome next = check.check(*outcome.amountText, locale);
        if (next.verdict != AmountCheck::Verdict::Accepted || next.longhand != outcome.longhand ||
            next.amountText != outcome.amountText)
            std::abort();
        return 0;
    }
    if (outcome.message || outcome.focusBack || !outcome.longhand || !outcome.amountText)
        std::abort();
    if (outcome.cents < 100 || outcome.cents > AmountCheck::kUpperLimitCents)
        std::abort();
    if (*outcome.amountText != Money::currencyText(outcome.cents) ||
        !outcome.longhand->endsWith(QLatin1String("/100")))
        std::abort();
    for (const QLocale& other : locales) {
        const AmountCheck::Outcome again = check.check(*outcome.amountText, other);
        if (again.verdict != AmountCheck::Verdict::Accepted || again.longhand != outcome.longhand ||
            again.amountText != outcome.amountText)
            std::abort();
    }
    return 0;
}
