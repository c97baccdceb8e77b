// Feeds arbitrary text to AmountCheck::check as the amount box's text: no crash, and every outcome is one
// the boxes can take. An accepted amount lies within 1.00 to 999.99, the box shows it in currency form
// and that text passes the check again with the same words; a refusal never gives longhand words.
#include "amount/amountcheck.h"
#include "common/money.h"

#include <cstdlib>
#include <QString>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static AmountCheck check;
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    const AmountCheck::Outcome outcome = check.check(text);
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
