#include "records/wordstarts.h"

#include <QtTest>

// The find's rule for what was typed against a text, folded once for many texts (WordStarts::Typed) and
// for one text (WordStarts::matches) alike: plain ASCII texts, which are matched without folding, and
// texts with accents or other letters, which are folded.
class TestWordStarts : public QObject
{
    Q_OBJECT

private slots:
    void matches_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("matching");
        QTest::newRow("start of a word") << "jan" << "Jane Doe" << true;
        QTest::newRow("start of the second word, any case") << "DO" << "Jane Doe" << true;
        QTest::newRow("inside a word") << "ane" << "Jane Doe" << false;
        QTest::newRow("longer than the word") << "janet" << "Jane Doe" << false;
        QTest::newRow("two words, both starts") << "doe ja" << "Jane Doe" << true;
        QTest::newRow("two words, one missing") << "ja smith" << "Jane Doe" << false;
        QTest::newRow("a word behind punctuation") << "brien" << "Pat O'Brien" << true;
        QTest::newRow("digits") << "100" << "Check 1001" << true;
        QTest::newRow("digits inside a word") << "001" << "1001" << false;
        QTest::newRow("letters and digits are one word") << "b12" << "ab123 b123" << true;
        QTest::newRow("letters and digits are one word, inside") << "123" << "ab123" << false;
        QTest::newRow("nothing typed") << "" << "Jane Doe" << true;
        QTest::newRow("only punctuation typed") << "-- " << "" << true;
        QTest::newRow("empty text") << "a" << "" << false;
        QTest::newRow("accent typed, plain text") << "zoë" << "Zoe Miller" << true;
        QTest::newRow("plain typed, accent in text") << "zoe mu" << "Zoë Müller" << true;
        QTest::newRow("accent in text, inside a word") << "ller" << "Zoë Müller" << false;
        QTest::newRow("sharp s typed, kept as it is") << "ß" << "Ssabo" << false;
        QTest::newRow("sharp s in text, kept as it is") << "groß" << "Größe" << true;
        QTest::newRow("other letters") << "σωκ" << "Σωκράτης" << true;
    }
    void matches()
    {
        QFETCH(QString, typed);
        QFETCH(QString, text);
        QFETCH(bool, matching);
        QCOMPARE(WordStarts::matches(typed, text), matching);
        QCOMPARE(WordStarts::Typed(typed).matches(text), matching);
        // Folded word by word, as the index keeps them, the text's words give the same answer.
        QStringList folded;
        for (const QString& word : WordStarts::words(text))
            folded.append(WordStarts::folded(word));
        QCOMPARE(WordStarts::Typed(typed).matches(folded.join(u' ')), matching);
    }
};

QTEST_GUILESS_MAIN(TestWordStarts)
#include "test_wordstarts.moc"
