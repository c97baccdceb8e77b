/*
 * Checks the rules that turn the text of an amount box into a verdict, a new box text, words, a
 * message and a decision about the focus. Large tables feed typed texts to AmountCheck::check()
 * and compare the parts of its Outcome; further tests pass the result through the check again,
 * read stored amounts with checkStored() and ask wordsToStore() what a record would keep. The
 * default locale is shared state that decides how a text is read, so init() sets it to US English
 * before each row and some tests change it afterwards. Without an explicit limit the highest
 * amount is 999.99.
 */
#include "amount/amountcheck.h"
#include "amount/amountlimit.h"

#include <QTest>

namespace {
// refused() in check_data() compares against this text and kOver to choose the verdict, words,
// title and icon of a row, so these are more than expected output.
const QString kInvalid = QStringLiteral(
    "An Invalid character has been entered in the amount section. Please re-enter a correct amount.");
const QString kOver = QStringLiteral("Limited value of 999.99 or less in this version.");
const QString kUnder = QStringLiteral("Invalid entry. Checks must be drawn for atleast $1.00 or more");
// Stands for the words in the box before a check. It shows up in a comparison only when the
// outcome leaves the longhand box alone.
const QString kEarlierWords = QStringLiteral("Eight and 00/100");
} // namespace

// Qt Test carries the values of a data row through the meta-type system, so both enums have to be
// declared before addColumn() and QFETCH can use them.
Q_DECLARE_METATYPE(MessagePort::Icon)
Q_DECLARE_METATYPE(AmountCheck::Verdict)

class TestAmountCheck : public QObject
{
    Q_OBJECT

private slots:
    // Also undoes the locale that localeForms() and others leave behind, as it runs again before
    // each data row.
    void init() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }

    // Each row: what the amount box holds, then the verdict, the boxes after the check (the longhand
    // box held kEarlierWords before), the message shown (empty: none) and where the focus goes.
    void check_data()
    {
        using V = AmountCheck::Verdict;
        // The three helpers below stream their values in exactly this order of columns, so a new
        // column has to be added to all of them.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<AmountCheck::Verdict>("verdict");
        QTest::addColumn<QString>("amountBox");
        QTest::addColumn<QString>("longhandBox");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("title");
        QTest::addColumn<MessagePort::Icon>("icon");
        QTest::addColumn<bool>("focusBack");

        // An accepted amount brings no message and lets the focus move on; only the box text and
        // the words differ between these rows.
        const auto accepted = [](const char* name, const QString& typed, const QString& box,
                                 const QString& words) {
            QTest::newRow(name) << typed << V::Accepted << box << words << QString() << QString()
                                << MessagePort::Icon::None << false;
        };
        // Some of the words carry two blanks in a row, as in "Twelve  and". The comparison is
        // exact, so tidying them here would make the rows fail.
        accepted("cents form", "12.50", "$12.50", "Twelve  and 50/100");
        accepted("blanks and dollar sign", " $7.25 ", "$7.25", "Seven and 25/100");
        accepted("dollar sign then blank", "$ 7.25", "$7.25", "Seven and 25/100");
        accepted("currency form again", "$12.50", "$12.50", "Twelve  and 50/100");
        accepted("upper limit", "999.99", "$999.99", "Nine Hundred Ninety  Nine and 99/100");
        accepted("lowest amount", "1.00", "$1.00", "One and 00/100");
        accepted("whole dollars", "25", "$25.00", "Twenty  Five  and 00/100");
        accepted("one decimal", "12.5", "$12.50", "Twelve  and 50/100");
        accepted("trailing point", "7.", "$7.00", "Seven and 00/100");
        // A typed 1.005 must round up to 1.01. As a binary double it lies slightly below 1.005 and
        // could come out as 1.00, so the rounding has to follow the decimal digits.
        accepted("half a cent rounds up", "1.005", "$1.01", "One and 01/100");
        accepted("less than half a cent", "1.0049", "$1.00", "One and 00/100");
        // Rounding 9.995 raises the cents to 100, which carries into the dollars and gives 10.00.
        // The words must be made from the rounded amount, hence "Ten" and not "Nine".
        accepted("rounding carries to tens", "9.995", "$10.00", "Ten  and 00/100");
        accepted("rounding carries to hundreds", "99.999", "$100.00", "One Hundred and 00/100");
        accepted("plus sign dropped", "+5.00", "$5.00", "Five and 00/100");
        accepted("plus sign before dollar sign", "+$5.00", "$5.00", "Five and 00/100");
        accepted("forty", "340.10", "$340.10", "Three Hundred Forty and 10/100");

        // A refusal that writes an amount into the box writes its currency form and its words; one that
        // keeps the box's text empties the longhand box, as that text states no amount.
        const auto refused = [](const char* name, const QString& typed, const QString& box,
                                const QString& message) {
            // The message alone decides the kind of refusal; a text that is neither kInvalid nor
            // kOver counts as under the limit.
            const bool invalid = message == kInvalid;
            const V verdict = invalid ? V::InvalidCharacter : message == kOver ? V::OverLimit : V::UnderLimit;
            // The words belong to what the box ends with: $1.00 after an invalid text, $999.99
            // after one over the limit, and none where the typed text stays.
            const QString words = invalid            ? QStringLiteral("One and 00/100")
                                  : message == kOver ? QStringLiteral("Nine Hundred Ninety  Nine and 99/100")
                                                     : QString();
            QTest::newRow(name) << typed << verdict << box << words << message
                                << (invalid ? QStringLiteral("Invalid character") : QString())
                                << (invalid ? MessagePort::Icon::Stop : MessagePort::Icon::None) << true;
        };
        // The limit applies to the amount as typed. Rounded to cents first, 999.991 would be
        // 999.99 and pass.
        refused("a thousandth over", "999.991", "$999.99", kOver);
        refused("thousand", "1000.00", "$999.99", kOver);
        refused("over with leading zero", "01000", "$999.99", kOver);
        // Thirty digits don't fit into a 64-bit integer. The text must still be found over the
        // limit and not fail as unreadable.
        refused("far over", "123456789012345678901234567890", "$999.99", kOver);
        refused("grouped thousands over", "1,000.00", "$999.99", kOver);
        refused("grouped in the currency form over", "$12,345.67", "$999.99", kOver);
        refused("below a dollar", "0.99", "0.99", kUnder);
        refused("leading point", ".99", ".99", kUnder);
        // With a leading zero the text counts as under the limit, although its digits say one
        // dollar. The row "01000" above shows that a leading zero does not hide an amount over the
        // limit.
        refused("leading zero", "01.00", "01.00", kUnder);
        refused("zero", "0", "0", kUnder);
        refused("negative", "-5.00", "-5.00", kUnder);
        refused("negative currency form", "-$5.00", "-$5.00", kUnder);
        // The sign is weighed before the size: -5000 is too low, not too high.
        refused("negative over the limit", "-5000", "-5000", kUnder);
        refused("letters", "abc", "$1.00", kInvalid);
        refused("letter inside", "12a.50", "$1.00", kInvalid);
        // An unreadable character outranks the leading zero, so this is invalid and not under the
        // limit.
        refused("letter after a zero", "0abc", "$1.00", kInvalid);
        // A US group separator needs three digits after it. With one digit, "1,5" is neither a
        // grouped amount nor a US decimal.
        refused("group separator below a thousand", "1,5", "$1.00", kInvalid);
        refused("german grouping in en_US", "1.234,50", "$1.00", kInvalid);
        refused("two points", "1.2.3", "$1.00", kInvalid);
        refused("lone point", ".", "$1.00", kInvalid);
        refused("lone sign", "-", "$1.00", kInvalid);
        refused("lone dollar sign", "$", "$1.00", kInvalid);
        refused("lone plus sign", "+", "$1.00", kInvalid);
        refused("plus sign and dollar sign", " + $ ", "$1.00", kInvalid);
        refused("negative letters", "-abc", "$1.00", kInvalid);
        refused("two signs", "+-5", "$1.00", kInvalid);
        refused("exponent", "1e2", "$1.00", kInvalid);
        // Blanks around the amount are dropped, but a tab is not treated as one of them.
        refused("tab", "5.00\t", "$1.00", kInvalid);
        refused("blank inside", "1 2.00", "$1.00", kInvalid);

        // No amount: the box keeps its text, the longhand box is emptied, nothing is shown.
        const auto empty = [](const char* name, const QString& typed) {
            QTest::newRow(name) << typed << V::Empty << typed << QString() << QString() << QString()
                                << MessagePort::Icon::None << false;
        };
        empty("empty", "");
        empty("blanks only", "   ");
        // The no-break space and the narrow no-break space count as blanks, so the box is empty
        // and not invalid.
        empty("no-break spaces", QStringLiteral("\u00a0 \u202f"));
    }
    void check()
    {
        QFETCH(QString, typed);
        QFETCH(AmountCheck::Verdict, verdict);
        QFETCH(QString, amountBox);
        QFETCH(QString, longhandBox);
        QFETCH(QString, message);
        QFETCH(QString, title);
        QFETCH(MessagePort::Icon, icon);
        QFETCH(bool, focusBack);

        AmountCheck check;
        const AmountCheck::Outcome outcome = check.check(typed);
        QCOMPARE(outcome.verdict, verdict);
        // An unset amountText means that the box keeps what was typed, so the typed text stands in
        // for it in the comparison.
        QCOMPARE(outcome.amountText.value_or(typed), amountBox);
        // An unset longhand would give kEarlierWords here and fail. For an empty box the check
        // must therefore return an empty text, which clears the words, and not leave the value
        // unset.
        QCOMPARE(outcome.longhand.value_or(kEarlierWords), longhandBox);
        // A row with an empty message expects that there is no message object at all, not one with
        // an empty text.
        QCOMPARE(outcome.message.has_value(), !message.isEmpty());
        if (outcome.message) {
            QCOMPARE(outcome.message->text, message);
            QCOMPARE(outcome.message->title, title);
            QCOMPARE(outcome.message->icon, icon);
            QCOMPARE(outcome.message->buttons, MessagePort::Buttons::Ok);
        }
        QCOMPARE(outcome.focusBack, focusBack);
    }

    // What the box shows after an accepted check passes the check again unchanged.
    void acceptedAmountIsStable_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::newRow("12.50") << "12.50";
        QTest::newRow("25") << "25";
        QTest::newRow("9.995") << "9.995";
        QTest::newRow("999.99") << "999.99";
    }
    // Feeds the box text of the first check to the second. For 9.995 that is $10.00, which has to
    // stay $10.00 with the same words, or leaving the box twice would change the amount.
    void acceptedAmountIsStable()
    {
        QFETCH(QString, typed);
        AmountCheck check;
        const AmountCheck::Outcome first = check.check(typed);
        const AmountCheck::Outcome second = check.check(*first.amountText);
        QCOMPARE(second.verdict, AmountCheck::Verdict::Accepted);
        QCOMPARE(second.amountText, first.amountText);
        QCOMPARE(second.longhand, first.longhand);
    }

    // A refusal writes a text that the next leaving of the box accepts.
    void refusalTextIsAcceptedNextTime_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("words");
        QTest::newRow("over") << "1000"
                              << "Nine Hundred Ninety  Nine and 99/100";
        QTest::newRow("invalid") << "abc"
                                 << "One and 00/100";
    }
    // The text 1000 is replaced by $999.99, and that is accepted on the next pass with its own
    // words. A replacement that was refused again would hold the user in the box.
    void refusalTextIsAcceptedNextTime()
    {
        QFETCH(QString, typed);
        QFETCH(QString, words);
        AmountCheck check;
        const AmountCheck::Outcome refusal = check.check(typed);
        const AmountCheck::Outcome next = check.check(*refusal.amountText);
        QCOMPARE(next.verdict, AmountCheck::Verdict::Accepted);
        QCOMPARE(*next.longhand, words);
    }

    // Uses one object twice. The words for 100.00 must hold nothing of "Twenty  Five", so no words
    // may be carried from one call to the next.
    void laterCheckShowsNothingOfAnEarlierOne()
    {
        AmountCheck check;
        QCOMPARE(*check.check(QStringLiteral("25.00")).longhand, QStringLiteral("Twenty  Five  and 00/100"));
        QCOMPARE(*check.check(QStringLiteral("100.00")).longhand, QStringLiteral("One Hundred and 00/100"));
    }

    // After check() the object still holds the text it read, with blanks and dollar sign removed.
    // This is 12.50 and not the currency form that goes into the box.
    void amountTextIsTheCleanedBoxText()
    {
        AmountCheck check;
        check.check(QStringLiteral("  $ 12.50 "));
        QCOMPARE(check.amountText(), QStringLiteral("12.50"));
    }

    // The amount rule under the check, in the locales a merchant types in, with a limit of 25,000.00:
    // US grouping everywhere, the locale's own grouping and decimal comma, and a text that reads two
    // ways refused with both readings named, the box keeping what was typed and the words emptied.
    void localeForms_data()
    {
        using V = AmountCheck::Verdict;
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<AmountCheck::Verdict>("verdict");
        QTest::addColumn<QString>("amountBox");
        QTest::addColumn<QString>("longhand");
        const QLocale us(QLocale::English, QLocale::UnitedStates);
        const QLocale german(QLocale::German, QLocale::Germany);
        const QLocale french(QLocale::French, QLocale::France);
        const QString twelveThousand =
            QStringLiteral("Twelve  Thousand Three Hundred Forty  Five and 67/100");
        const QString limitWords = QStringLiteral("Twenty  Five  Thousand and 00/100");
        // Makes three rows for each of the three locales. US grouping and the dollar form, which
        // the box itself writes, must be read alike in all of them.
        for (const auto& [name, locale] :
             {std::pair<const char*, QLocale>{"en_US", us}, {"de_DE", german}, {"fr_FR", french}}) {
            QTest::addRow("%s US grouping", name)
                << locale << "12,345.67" << V::Accepted << "$12,345.67" << twelveThousand;
            QTest::addRow("%s currency form", name)
                << locale << "$12,345.67" << V::Accepted << "$12,345.67" << twelveThousand;
            QTest::addRow("%s over the limit", name)
                << locale << "99999999.99" << V::OverLimit << "$25,000.00" << limitWords;
        }
        // In German both signs can mark the decimals here: "12,5" and "12.50" have fewer than
        // three digits after the sign, so neither can be a grouped thousand.
        QTest::newRow("de_DE comma") << german << "12,5" << V::Accepted << "$12.50"
                                     << "Twelve  and 50/100";
        QTest::newRow("de_DE point") << german << "12.50" << V::Accepted << "$12.50"
                                     << "Twelve  and 50/100";
        QTest::newRow("de_DE grouped")
            << german << "12.345,67" << V::Accepted << "$12,345.67" << twelveThousand;
        // The decimal comma settles the meaning of the point, so this is 1234.00 and no second
        // reading is left, unlike "1.234" alone.
        QTest::newRow("de_DE grouped whole") << german << "1.234,00" << V::Accepted << "$1,234.00"
                                             << "One Thousand Two Hundred Thirty  Four and 00/100";
        QTest::newRow("de_DE grouped over the limit")
            << german << "99.999.999,99" << V::OverLimit << "$25,000.00" << limitWords;
        // Three digits after the point allow two readings in German: 1234 with a grouping point,
        // or 1.234, which is 1.23 in cents. Neither is chosen.
        QTest::newRow("de_DE point, two ways") << german << "1.234" << V::TwoReadings << "1.234" << QString();
        QTest::newRow("de_DE comma, two ways") << german << "1,234" << V::TwoReadings << "1,234" << QString();
        QTest::newRow("fr_FR grouped")
            << french << QStringLiteral("12\u202f345,67") << V::Accepted << "$12,345.67" << twelveThousand;
        QTest::newRow("fr_FR grouped with a space")
            << french << "12 345,67" << V::Accepted << "$12,345.67" << twelveThousand;
        // Here the comma is the doubtful sign, either US grouping (1234) or the French decimal
        // comma (1.23).
        QTest::newRow("fr_FR comma, two ways") << french << "1,234" << V::TwoReadings << "1,234" << QString();
        // French does not group with a point, so only the decimal reading remains and the third
        // decimal is rounded away.
        QTest::newRow("fr_FR point") << french << "1.234" << V::Accepted << "$1.23"
                                     << "One and 23/100";
        QTest::newRow("en_US point") << us << "1.234" << V::Accepted << "$1.23"
                                     << "One and 23/100";
        QTest::newRow("en_US german grouping") << us << "12.345,67" << V::InvalidCharacter << "$1.00"
                                               << "One and 00/100";
        QTest::newRow("de_DE euro sign")
            << german << QStringLiteral("12,50\u00a0€") << V::InvalidCharacter << "$1.00"
            << "One and 00/100";
        // The comma is read as a decimal sign, giving 0.99. That is below one dollar, so the text
        // stays and the words are emptied.
        QTest::newRow("de_DE leading comma") << german << ",99" << V::UnderLimit << ",99" << QString();
    }
    void localeForms()
    {
        QFETCH(QLocale, locale);
        QFETCH(QString, typed);
        QFETCH(AmountCheck::Verdict, verdict);
        QFETCH(QString, amountBox);
        QFETCH(QString, longhand);
        QLocale::setDefault(locale);
        // The limit is given in cents: 2500000 is 25,000.00. It leaves room for the grouped
        // amounts in the rows, which the default limit of 999.99 would refuse.
        AmountCheck check(AmountLimit::of(2500000));
        const AmountCheck::Outcome outcome = check.check(typed);
        QCOMPARE(outcome.verdict, verdict);
        QCOMPARE(outcome.amountText.value_or(typed), amountBox);
        // Compares the optional itself, so a row with empty words demands an empty text that was
        // really set, not a missing value.
        QCOMPARE(outcome.longhand, std::optional<QString>(longhand));
        QCOMPARE(outcome.focusBack, verdict != AmountCheck::Verdict::Accepted);
        if (verdict == AmountCheck::Verdict::TwoReadings) {
            // Both readings have to be named in the message, so that the user can see why the text
            // was refused and which form to type instead.
            QVERIFY(outcome.message);
            QCOMPARE(outcome.message->icon, MessagePort::Icon::Exclamation);
            QVERIFY2(outcome.message->text.contains(QStringLiteral("$1,234.00")),
                     qPrintable(outcome.message->text));
            QVERIFY2(outcome.message->text.contains(QStringLiteral("$1.23")),
                     qPrintable(outcome.message->text));
            QCOMPARE(check.wordsToStore(typed), QString());
        }
        // What the box ends with reads as the same amount in every locale.
        if (outcome.amountText) {
            // Texts that the check wrote are tried again under four locales, including C. Rows
            // where the typed text stays have no amountText and skip this, as their meaning may
            // depend on the locale.
            for (const QLocale& other : {QLocale(QLocale::English, QLocale::UnitedStates),
                                         QLocale(QLocale::German, QLocale::Germany),
                                         QLocale(QLocale::French, QLocale::France), QLocale::c()}) {
                QLocale::setDefault(other);
                QCOMPARE(check.check(*outcome.amountText).amountText, outcome.amountText);
            }
        }
    }

    // A record's amount column is read in its own form, whatever the locale: a plain decimal, or the
    // currency form the box shows; any other text there is no amount, and never read by the locale.
    void storedAmount_data()
    {
        using V = AmountCheck::Verdict;
        QTest::addColumn<QString>("stored");
        QTest::addColumn<AmountCheck::Verdict>("verdict");
        QTest::addColumn<QString>("amountBox");
        QTest::newRow("plain") << "1234.50" << V::Accepted << "$1,234.50";
        // The same text is ambiguous when typed in German. In a record the point can only be the
        // decimal sign, so it gives $1.23 in each locale tried.
        QTest::newRow("plain, three decimals") << "1.234" << V::Accepted << "$1.23";
        QTest::newRow("currency form") << "$1,234.50" << V::Accepted << "$1,234.50";
        // With a dollar sign the text must have the exact currency form, and three decimals don't
        // fit it. It is refused rather than read as 1.23 or 1234.
        QTest::newRow("kept two-way text") << "$1.234" << V::InvalidCharacter << "$1.00";
        QTest::newRow("german grouping") << "1.234,50" << V::InvalidCharacter << "$1.00";
        QTest::newRow("decimal comma") << "12,50" << V::InvalidCharacter << "$1.00";
        QTest::newRow("over the limit") << "30000.00" << V::OverLimit << "$25,000.00";
        QTest::newRow("empty") << "" << V::Empty << "";
    }
    void storedAmount()
    {
        QFETCH(QString, stored);
        QFETCH(AmountCheck::Verdict, verdict);
        QFETCH(QString, amountBox);
        // Each stored text is read under three locales with the same expected result, which fails
        // as soon as checkStored() lets the default locale take part.
        for (const QLocale& locale :
             {QLocale(QLocale::English, QLocale::UnitedStates), QLocale(QLocale::German, QLocale::Germany),
              QLocale(QLocale::French, QLocale::France)}) {
            QLocale::setDefault(locale);
            AmountCheck check(AmountLimit::of(2500000));
            const AmountCheck::Outcome outcome = check.checkStored(stored);
            QCOMPARE(outcome.verdict, verdict);
            QCOMPARE(outcome.amountText.value_or(stored), amountBox);
        }
    }

    // The dollar form of an amount over the limit, as the box shows a stored one, is refused for the
    // limit, not as an invalid character; so is a stored negative amount for the lower limit.
    void shownAmountsOutsideTheLimits_data()
    {
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("message");
        QTest::newRow("over") << "$1,234.50" << kOver;
        // Parentheses mark a negative currency amount, so this is -5.50 and has to fail for the
        // lower limit, not for its characters.
        QTest::newRow("negative") << "($5.50)" << kUnder;
    }
    void shownAmountsOutsideTheLimits()
    {
        QFETCH(QString, shown);
        QFETCH(QString, message);
        AmountCheck check;
        const AmountCheck::Outcome outcome = check.check(shown);
        QVERIFY(outcome.message);
        QCOMPARE(outcome.message->text, message);
        // The words follow what the box ends with: the limit it is cut to, or none for the text kept.
        QCOMPARE(outcome.longhand,
                 std::optional<QString>(
                     message == kOver ? QStringLiteral("Nine Hundred Ninety  Nine and 99/100") : QString()));
        // Nothing is stored in either case, not even for the amount over the limit, where the box
        // itself shows the words for 999.99.
        QCOMPARE(check.wordsToStore(shown), QString());
    }

    // A record stores the words of an accepted amount and none for a refused one.
    void wordsToStore()
    {
        // For "abc" and "1000" the check offers words for the replacement amount, but a record
        // must not pair those with the refused text. Blanks alone give no words either.
        AmountCheck check;
        QCOMPARE(check.wordsToStore(QStringLiteral("250")), QStringLiteral("Two Hundred Fifty and 00/100"));
        QCOMPARE(check.wordsToStore(QStringLiteral("abc")), QString());
        QCOMPARE(check.wordsToStore(QStringLiteral("1000")), QString());
        QCOMPARE(check.wordsToStore(QStringLiteral("0.50")), QString());
        QCOMPARE(check.wordsToStore(QStringLiteral("  ")), QString());
    }

    void localeWithoutCurrencyWritesDollars()
    {
        // The C locale has no dollar sign of its own to offer, yet the box text must still be
        // $25.00. The second check shows that this text can be read back under the same locale.
        QLocale::setDefault(QLocale::c());
        AmountCheck check;
        const AmountCheck::Outcome outcome = check.check(QStringLiteral("25"));
        QCOMPARE(*outcome.amountText, QStringLiteral("$25.00"));
        QCOMPARE(*check.check(*outcome.amountText).amountText, QStringLiteral("$25.00"));
    }
};

// No widgets are needed, because the check returns its message and focus decision in the Outcome
// and leaves acting on them to the caller.
QTEST_GUILESS_MAIN(TestAmountCheck)
#include "test_amountcheck.moc"
