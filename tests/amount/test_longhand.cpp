/*
 * Checks the wording of dollar amounts in two ways: against tables of exact strings, and by
 * turning words back into cents with a small reader written here. The table amounts are typed as
 * people write them and go through centsOf before they reach Longhand::words. The reader splits at
 * blanks and ignores how many there are, so spacing is held only by the exact strings and the
 * length count. Amounts from 1.00 to 999.99 are all read back by way of AmountCheck, larger ones
 * only as a sample. The reader has refusal tests of its own, since the read-back tests are worth
 * no more than it is.
 */
#include "amount/amountcheck.h"
#include "amount/longhand.h"

#include <algorithm>
#include <QHash>
#include <QTest>
#include <utility>

namespace {

// Reads the words of 1 to 999 dollars from the tokens at i: [unit "Hundred"] [teen | decade [unit] |
// unit]. Gives 0 when there are none there.
int groupFromWords(const QStringList& tokens, qsizetype& i)
{
    // Static, so the tables are built once although the sweep below comes through here several
    // times for each amount. Lookups are exact, capitals included: a misspelled word is no key and
    // is left unread for the caller to stumble on.
    static const QHash<QString, int> units = {{"One", 1},   {"Two", 2},   {"Three", 3},
                                              {"Four", 4},  {"Five", 5},  {"Six", 6},
                                              {"Seven", 7}, {"Eight", 8}, {"Nine", 9}};
    static const QHash<QString, int> teens = {
        {"Ten", 10},     {"Eleven", 11},  {"Twelve", 12},    {"Thirteen", 13}, {"Fourteen", 14},
        {"Fifteen", 15}, {"Sixteen", 16}, {"Seventeen", 17}, {"Eighteen", 18}, {"Nineteen", 19}};
    static const QHash<QString, int> decades = {{"Twenty", 20}, {"Thirty", 30}, {"Forty", 40},
                                                {"Fifty", 50},  {"Sixty", 60},  {"Seventy", 70},
                                                {"Eighty", 80}, {"Ninety", 90}};
    // Sees the current i because it captures by reference. Past the last token it gives a null
    // QString, which is no key, so the lookups below need no bounds check.
    const auto next = [&]() { return i < tokens.size() ? tokens[i] : QString(); };
    int dollars = 0;
    // Looks one word ahead before taking the unit: in "Five and 50/100" the "Five" is not a
    // hundreds digit and must stay for the last branch.
    if (units.contains(next()) && i + 1 < tokens.size() && tokens[i + 1] == QLatin1String("Hundred")) {
        dollars = 100 * units.value(next());
        i += 2;
    }
    // One branch at most is taken, so a teen is never followed by a unit. "One Hundred Twenty
    // Five" gives 100, then 20, then 5, and leaves i four words further on.
    if (teens.contains(next())) {
        dollars += teens.value(tokens[i++]);
    } else if (decades.contains(next())) {
        dollars += decades.value(tokens[i++]);
        if (units.contains(next()))
            dollars += units.value(tokens[i++]);
    } else if (units.contains(next())) {
        dollars += units.value(tokens[i++]);
    }
    // At most 999. When the result is 0, i has not moved.
    return dollars;
}

// Reads longhand words back into cents, knowing only how amounts are said in English:
// [group "Million"] [group "Thousand"] [group] "and" "NN/100". Gives -1 for anything else,
// including a misspelled word, a word out of place or a cents part not of two digits.
qint64 centsFromWords(const QString& words)
{
    // Skipping empty parts lets "Twenty  Five" with two blanks split into the same two words as
    // with one.
    const QStringList tokens = words.split(u' ', Qt::SkipEmptyParts);
    qsizetype i = 0;
    const auto next = [&]() { return i < tokens.size() ? tokens[i] : QString(); };
    qint64 dollars = 0;
    // Largest scale first, each tried once, so "Thousand" before "Million" is refused. For "Twelve
    // Thousand Three Hundred Forty Five and 67/100" the first pass reads 12, finds no "Million"
    // and goes back; the second reads 12 again and adds 12000; the last group adds 345, and the
    // result is 1234567.
    for (const auto& [scale, factor] :
         {std::pair{QStringLiteral("Million"), 1000000}, std::pair{QStringLiteral("Thousand"), 1000}}) {
        const qsizetype start = i;
        const int group = groupFromWords(tokens, i);
        if (group > 0 && next() == scale) {
            dollars += qint64(group) * factor;
            ++i;
        } else {
            // The group belongs to a smaller scale or to the last group, so its words are given
            // back to be read again.
            i = start;
        }
    }
    // The last group has no scale word and may be missing, as in "One Million and 00/100".
    dollars += groupFromWords(tokens, i);
    // Any word the groups could not use stands here in place of "and". Zero dollars are refused
    // too, so amounts under a dollar cannot be read back, and the read-back tests start at one
    // dollar or above.
    if (dollars == 0 || next() != QLatin1String("and"))
        return -1;
    ++i;
    const QString fraction = next();
    // The fraction must be the last token; this also catches words that end at "and". Its length
    // is tested before its first two characters are looked at, and "5/100" fails there with five
    // characters instead of six.
    if (i + 1 != tokens.size() || fraction.size() != 6 || !fraction.endsWith(QLatin1String("/100")) ||
        !fraction[0].isDigit() || !fraction[1].isDigit())
        return -1;
    // Needs 64 bits: 99,999,999 dollars are 9,999,999,900 cents, more than an int holds.
    return dollars * 100 + fraction.left(2).toInt();
}

// The cents of an amount written "D.CC", with or without "," between groups of digits.
qint64 centsOf(QString amount)
{
    amount.remove(u',');
    const qsizetype point = amount.indexOf(u'.');
    // Expects a point and exactly two digits after it: "7.05" gives 700 + 5 = 705, but "7.5" would
    // give 705 as well.
    return amount.left(point).toLongLong() * 100 + amount.mid(point + 1).toLongLong();
}

} // namespace

// Qt Test runs each test slot once for every row of the slot with the same name and "_data", or
// once if there is none. The class has no members, so no test relies on another having run.
class TestLonghand : public QObject
{
    Q_OBJECT

private slots:
    // Runs before the first test and makes a default QLocale US English whatever the machine is
    // set to. centsOf does not depend on it, as toLongLong reads numbers in the C locale.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }

    void words_data()
    {
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("words");
        QTest::newRow("1.00") << "1.00"
                              << "One and 00/100";
        QTest::newRow("5.50") << "5.50"
                              << "Five and 50/100";
        QTest::newRow("10.00") << "10.00"
                               << "Ten  and 00/100";
        QTest::newRow("17.25") << "17.25"
                               << "Seventeen and 25/100";
        QTest::newRow("18.25") << "18.25"
                               << "Eighteen  and 25/100";
        QTest::newRow("20.00") << "20.00"
                               << "Twenty  and 00/100";
        QTest::newRow("25.50") << "25.50"
                               << "Twenty  Five  and 50/100";
        QTest::newRow("40.00") << "40.00"
                               << "Forty  and 00/100";
        QTest::newRow("44.44") << "44.44"
                               << "Forty  Four  and 44/100";
        QTest::newRow("100.00") << "100.00"
                                << "One Hundred and 00/100";
        QTest::newRow("105.50") << "105.50"
                                << "One Hundred Five and 50/100";
        QTest::newRow("117.00") << "117.00"
                                << "One Hundred Seventeen and 00/100";
        // Compare "25.50" above: the blanks between "Twenty" and "Five" stay two, but after a
        // hundreds word only one blank comes before "and".
        QTest::newRow("125.50") << "125.50"
                                << "One Hundred Twenty  Five and 50/100";
        QTest::newRow("340.10") << "340.10"
                                << "Three Hundred Forty and 10/100";
        QTest::newRow("999.99") << "999.99"
                                << "Nine Hundred Ninety  Nine and 99/100";
        QTest::newRow("exact hundreds") << "300.00"
                                        << "Three Hundred and 00/100";
        QTest::newRow("units after hundreds") << "101.01"
                                              << "One Hundred One and 01/100";
        QTest::newRow("ten after hundreds") << "990.00"
                                            << "Nine Hundred Ninety and 00/100";
        QTest::newRow("teen after hundreds") << "212.00"
                                             << "Two Hundred Twelve and 00/100";
        // The cents keep their leading zero.
        QTest::newRow("cents below ten") << "7.05"
                                         << "Seven and 05/100";
        QTest::newRow("tens and units") << "37.00"
                                        << "Thirty  Seven  and 00/100";
        // With no whole dollars there is no word for zero; the text starts at "and".
        QTest::newRow("under a dollar") << "0.50"
                                        << "and 50/100";
    }
    void words()
    {
        QFETCH(QString, amount);
        QFETCH(QString, words);
        QCOMPARE(Longhand::words(centsOf(amount)), words);
    }

    // Each amount is said on its own; an earlier one leaves nothing behind.
    void conversionsInSequence_data()
    {
        QTest::addColumn<QStringList>("amounts");
        QTest::addColumn<QString>("words");
        // The second amount has no tens or units, so any kept from 25 would show up after
        // "Hundred".
        QTest::newRow("25 then 100") << QStringList{"25.00", "100.00"} << "One Hundred and 00/100";
        QTest::newRow("125 then 300") << QStringList{"125.00", "300.00"} << "Three Hundred and 00/100";
        QTest::newRow("999 then 17") << QStringList{"999.99", "17.00"} << "Seventeen and 00/100";
        QTest::newRow("45 then 105") << QStringList{"45.00", "105.00"} << "One Hundred Five and 00/100";
        QTest::newRow("5 then 0.50") << QStringList{"5.00", "0.50"} << "and 50/100";
    }
    void conversionsInSequence()
    {
        QFETCH(QStringList, amounts);
        QFETCH(QString, words);
        QString last;
        for (const QString& amount : amounts)
            last = Longhand::words(centsOf(amount));
        // Only the words of the last amount count; the earlier ones are there to leave something
        // behind if anything could.
        QCOMPARE(last, words);
    }

    // From a thousand on, each group of three digits is said as that amount alone is said, and
    // "Thousand" or "Million" follows its words as "and" follows them alone (two blanks after
    // "Twelve", one after "Seventeen" and after a hundreds group). Every blank is counted.
    void wordsFromAThousand_data()
    {
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("words");
        QTest::newRow("1,000.00") << "1,000.00"
                                  << "One Thousand and 00/100";
        QTest::newRow("1,001.01") << "1,001.01"
                                  << "One Thousand One and 01/100";
        QTest::newRow("12,345.67") << "12,345.67"
                                   << "Twelve  Thousand Three Hundred Forty  Five and 67/100";
        QTest::newRow("100,000.00") << "100,000.00"
                                    << "One Hundred Thousand and 00/100";
        QTest::newRow("99,999,999.99") << "99,999,999.99"
                                       << "Ninety  Nine  Million Nine Hundred Ninety  Nine Thousand Nine "
                                          "Hundred Ninety  Nine and 99/100";
        QTest::newRow("17,017.00") << "17,017.00"
                                   << "Seventeen Thousand Seventeen and 00/100";
        QTest::newRow("25,000.00") << "25,000.00"
                                   << "Twenty  Five  Thousand and 00/100";
        // A group of zeros says nothing, not even its scale word: no "Thousand" here.
        QTest::newRow("1,000,000.00") << "1,000,000.00"
                                      << "One Million and 00/100";
        QTest::newRow("million and units") << "2,000,005.05"
                                           << "Two Million Five and 05/100";
        QTest::newRow("million and thousands") << "40,010,000.00"
                                               << "Forty  Million Ten  Thousand and 00/100";
        QTest::newRow("every group") << "1,234,567.89"
                                     << "One Million Two Hundred Thirty  Four Thousand Five Hundred Sixty  "
                                        "Seven and 89/100";
        QTest::newRow("longest words")
            << "73,373,373.77"
            << "Seventy  Three  Million Three Hundred Seventy  Three Thousand Three "
               "Hundred Seventy  Three and 77/100";
    }
    void wordsFromAThousand()
    {
        QFETCH(QString, amount);
        QFETCH(QString, words);
        QCOMPARE(Longhand::words(centsOf(amount)), words);
        // Reads the expected words, not the produced ones, so a number word mistyped in a row is
        // caught against that row's own amount.
        QCOMPARE(centsFromWords(words), centsOf(amount));
    }

    // Amounts above 99,999,999.99, and negative ones, have no words.
    void amountsOutOfRangeHaveNoWords_data()
    {
        QTest::addColumn<qint64>("cents");
        QTest::newRow("negative") << qint64(-1);
        // One cent past the limit, to hold the exact edge.
        QTest::newRow("a hundred million") << Longhand::kLargestCents + 1;
        QTest::newRow("far above") << qint64(1234567890123);
    }
    void amountsOutOfRangeHaveNoWords()
    {
        QFETCH(qint64, cents);
        QVERIFY(Longhand::words(cents).isEmpty());
    }

    // No amount has longer words than 73,373,373.77 (101 characters): the boxes and the check are
    // sized for them. The words are the groups' words one after the other, so the longest words are
    // those of the longest group in each place.
    void longestWords()
    {
        // The loop below uses whole dollars only, so each text ends in these 10 characters. They
        // are taken off every group and counted once in the total.
        const qsizetype tail = QStringLiteral("and 00/100").size();
        qsizetype longest = tail;
        // The value in cents of one dollar, one thousand and one million. In the last place g
        // stops at 99, because 100 million is past the limit.
        for (const qint64 scale : {qint64(100), qint64(100000), qint64(100000000)}) {
            qsizetype group = 0;
            for (qint64 g = 1; g < 1000 && g * scale <= Longhand::kLargestCents; ++g)
                group = std::max(group, Longhand::words(g * scale).size() - tail);
            // With the scale word and its blanks included, the longest groups are 24 characters
            // for millions, 38 for thousands and 29 for the rest; with the 10 of the tail that
            // makes 101.
            longest += group;
        }
        QCOMPARE(longest, 101);
        QCOMPARE(Longhand::words(7337337377).size(), longest);
    }

    // Amounts from a thousand on read back from their words, a sample across the whole range.
    void largeAmountsReadBack()
    {
        // Tripling covers the range in eleven steps. The added 7919 varies the cents, which would
        // otherwise stay 00: the second amount is 3,079.19.
        for (qint64 cents = 100000; cents <= Longhand::kLargestCents; cents = cents * 3 + 7919) {
            const QString words = Longhand::words(cents);
            // QFAIL leaves the test at the first mismatch, with the amount and its words in the
            // message.
            if (centsFromWords(words) != cents)
                QFAIL(qPrintable(QStringLiteral("%1 reads back from '%2' as %3")
                                     .arg(cents)
                                     .arg(words)
                                     .arg(centsFromWords(words))));
        }
    }

    // Every amount the check accepts, read back from its words by a separate reader.
    void everyAmountReadsBack()
    {
        // One checker serves all 99,900 amounts, so anything it carried over from one to the next
        // would show as well.
        AmountCheck check;
        for (qint64 cents = 100; cents <= 99999; ++cents) {
            // The cents are padded to two digits: 705 is typed "7.05", not "7.5".
            const QString typed =
                QStringLiteral("%1.%2").arg(cents / 100).arg(cents % 100, 2, 10, QLatin1Char('0'));
            const AmountCheck::Outcome outcome = check.check(typed);
            // The words must be known to be there before they are read through the pointer syntax
            // below.
            if (outcome.verdict != AmountCheck::Verdict::Accepted || !outcome.longhand)
                QFAIL(qPrintable(QStringLiteral("%1 was not accepted").arg(typed)));
            if (centsFromWords(*outcome.longhand) != cents)
                QFAIL(qPrintable(QStringLiteral("%1 reads back from '%2' as %3")
                                     .arg(typed, *outcome.longhand)
                                     .arg(centsFromWords(*outcome.longhand))));
            // Checked apart from the words, so that the number taken and the text shown must both
            // match what was typed.
            if (outcome.cents != cents)
                QFAIL(qPrintable(QStringLiteral("%1 was taken as %2 cents").arg(typed).arg(outcome.cents)));
        }
    }

    // The reader above must itself refuse what is not an amount in words.
    void readerRefusesMalformedWords_data()
    {
        QTest::addColumn<QString>("words");
        QTest::addColumn<qint64>("cents");
        // Shows that the reader does accept good words; one that refused everything would pass all
        // the other rows.
        QTest::newRow("good") << "One Hundred Twenty  Five and 50/100" << qint64(12550);
        QTest::newRow("misspelled forty") << "Fourty  and 00/100" << qint64(-1);
        // "Twenty Five" is read as 25, then the second "Five" stands where "and" must be.
        QTest::newRow("leftover word") << "Twenty  Five Five and 00/100" << qint64(-1);
        QTest::newRow("no and") << "Five 00/100" << qint64(-1);
        QTest::newRow("one cents digit") << "Five and 5/100" << qint64(-1);
        // Longhand gives just this text for 0.50, yet the reader refuses it, because it takes zero
        // dollars as a failed reading.
        QTest::newRow("no dollars") << "and 50/100" << qint64(-1);
    }
    void readerRefusesMalformedWords()
    {
        QFETCH(QString, words);
        QFETCH(qint64, cents);
        QCOMPARE(centsFromWords(words), cents);
    }
};

// Supplies a main with a QCoreApplication only, so the test runs without a display.
QTEST_GUILESS_MAIN(TestLonghand)
#include "test_longhand.moc"
