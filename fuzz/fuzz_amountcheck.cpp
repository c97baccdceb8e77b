// Feeds arbitrary text to AmountCheck::check as the amount box's text: no crash, and every outcome is one
// the boxes can take. An accepted amount lies within 1.00 to 999.99, the box shows it in currency form
// and that text passes the check again with the same words; a refusal never gives longhand words. Only
// a text of blanks is empty: it shows nothing, keeps the box and empties the longhand box.
#include "amount/amountcheck.h"
#include "common/money.h"

#include <algorithm>
#include <cstdlib>
#include <QString>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static AmountCheck check;
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    const AmountCheck::Outcome outcome = check.check(text);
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
        if (outcome.longhand || !outcome.message || !outcome.focusBack)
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
    const AmountCheck::Outcome again = check.check(*outcome.amountText);
    if (again.verdict != AmountCheck::Verdict::Accepted || again.longhand != outcome.longhand ||
        again.amountText != outcome.amountText)
        std::abort();
    return 0;
}
