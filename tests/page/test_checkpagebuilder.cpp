#include "page/checkpagebuilder.h"
#include "page/checktexts.h"

#include <QtTest>

// The check as data: element order, the two coordinate rules, the texts and the MICR line.
namespace {
using F = CheckFormat::Field;

// A format whose every coordinate field holds its own field number / 10 + 0.05 ("1.25", "3.05", ...),
// so each element's position names the fields it came from.
CheckFormat numberedFormat()
{
    CheckFormat format = CheckFormat::blank();
    for (int f = 0; f < F::format_name; ++f)
        format.fields[f] = QString::number(f / 10.0 + 0.05, 'f', 2).leftJustified(8, u' ');
    format[F::format_name] = QStringLiteral("Business");
    return format;
}

float fieldValue(int f)
{
    return static_cast<float>(f / 10.0 + 0.05);
}

CheckTexts filledTexts()
{
    CheckTexts texts;
    for (int i = 0; i < 5; ++i) {
        texts.address[i] = QStringLiteral("Address %1").arg(i + 1);
        texts.bank[i] = QStringLiteral("Bank %1").arg(i + 1);
    }
    texts.branch = QStringLiteral("11-1111/1111");
    texts.checknumber = QStringLiteral("1001");
    texts.checkdate = QStringLiteral("03/14/2026");
    texts.payee = QStringLiteral("Acme Supplies");
    texts.amount = QStringLiteral("$1,234.50");
    texts.longhand = QStringLiteral("One Thousand Two Hundred Thirty Four and 50/100");
    texts.memo1 = QStringLiteral("Order 77");
    texts.memo2 = QStringLiteral("Phone");
    texts.sig1 = QStringLiteral("Signature on file");
    texts.sig2 = QStringLiteral("Authorized by phone");
    texts.transit = QStringLiteral("111000025");
    texts.account = QStringLiteral("123456");
    return texts;
}

struct Expected
{
    const char* name;
    bool line;
    int x, y, endX; // field numbers; -1 where not used
    PageElement::Face face;
};
} // namespace

class TestCheckPageBuilder : public QObject
{
    Q_OBJECT

private slots:
    void init() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
    void elementsInPrintingOrder();
    void generalRule_data();
    void generalRule();
    void checkNumberRule_data();
    void checkNumberRule();
    void unreadableCheckNumberPositionStopsAfterTheTenLines_data();
    void unreadableCheckNumberPositionStopsAfterTheTenLines();
    void dollarsCaptionSitsOneTenthAboveTheLonghandLine();
    void micrLineOfACheck();
    void everyBoxEmpty();
    void textsAreTrimmedAndOtherwiseUntouched();
    void accountPositionMovesNothing();
    void transitPositionMovesTheWholeMicrLine();
    void textsOfAClientRecord();
};

void TestCheckPageBuilder::elementsInPrintingOrder()
{
    using Face = PageElement::Face;
    const Expected expected[] = {
        {"account line 1", false, F::acct1_x, F::acct1_y, -1, Face::Sans8},
        {"account line 2", false, F::acct2_x, F::acct2_y, -1, Face::Sans8},
        {"account line 3", false, F::acct3_x, F::acct3_y, -1, Face::Sans8},
        {"account line 4", false, F::acct4_x, F::acct4_y, -1, Face::Sans8},
        {"account line 5", false, F::acct5_x, F::acct5_y, -1, Face::Sans8},
        {"bank line 1", false, F::bank1_x, F::bank1_y, -1, Face::Sans8},
        {"bank line 2", false, F::bank2_x, F::bank2_y, -1, Face::Sans8},
        {"bank line 3", false, F::bank3_x, F::bank3_y, -1, Face::Sans8},
        {"bank line 4", false, F::bank4_x, F::bank4_y, -1, Face::Sans8},
        {"bank line 5", false, F::bank5_x, F::bank5_y, -1, Face::Sans8},
        {"check number", false, F::checkno_x, F::checkno_y, -1, Face::Sans8},
        {"branch number", false, F::branch_x, F::branch_y, -1, Face::Sans8},
        {"check date", false, F::date_x, F::date_y, -1, Face::Sans8},
        {"pay-to caption", false, F::payto_x, F::payto_y, -1, Face::Sans8},
        {"payee", false, F::payee_x, F::payee_y, -1, Face::Times10},
        {"payee underline", true, F::payee_line_x, F::payee_line_y, F::payee_line_end_x, Face::Sans8},
        {"amount underline", true, F::amount_line_x, F::amount_line_y, F::amount_line_end_x, Face::Sans8},
        {"amount", false, F::amount_x, F::amount_y, -1, Face::Times10},
        {"longhand", false, F::longhand_x, F::longhand_y, -1, Face::Sans8},
        {"longhand underline", true, F::longhand_line_x, F::longhand_line_y, F::longhand_line_end_x,
         Face::Sans8},
        {"dollars caption", false, F::longhand_line_end_x, -1, -1, Face::Sans8},
        {"memo 1", false, F::memo1_x, F::memo1_y, -1, Face::Sans8},
        {"memo 2", false, F::memo2_x, F::memo2_y, -1, Face::Sans8},
        {"signature line 1", false, F::sig1_x, F::sig1_y, -1, Face::Sans8},
        {"signature line 2", false, F::sig2_x, F::sig2_y, -1, Face::Sans8},
        {"MICR line", false, F::transit_x, F::transit_y, -1, Face::Micr12},
    };
    const CheckTexts texts = filledTexts();
    const CheckPage page = CheckPageBuilder::build(numberedFormat(), texts);
    QVERIFY(page.complete());
    QCOMPARE(page.elements.size(), 26);

    const QString printed[26] = {texts.address[0],
                                 texts.address[1],
                                 texts.address[2],
                                 texts.address[3],
                                 texts.address[4],
                                 texts.bank[0],
                                 texts.bank[1],
                                 texts.bank[2],
                                 texts.bank[3],
                                 texts.bank[4],
                                 texts.checknumber,
                                 texts.branch,
                                 texts.checkdate,
                                 QStringLiteral("Pay To Order Of"),
                                 texts.payee,
                                 {},
                                 {},
                                 texts.amount,
                                 texts.longhand,
                                 {},
                                 QStringLiteral(" DOLLARS"),
                                 texts.memo1,
                                 texts.memo2,
                                 texts.sig1,
                                 texts.sig2,
                                 QStringLiteral("C1001C A111000025A 123456C")};
    for (int i = 0; i < 26; ++i) {
        const PageElement& element = page.elements[i];
        const Expected& want = expected[i];
        QCOMPARE(element.name, QString::fromLatin1(want.name));
        QCOMPARE(element.kind, want.line ? PageElement::Kind::Line : PageElement::Kind::Text);
        QCOMPARE(element.x, fieldValue(want.x));
        if (want.y >= 0)
            QCOMPARE(element.y, fieldValue(want.y));
        if (want.line) {
            QCOMPARE(element.toX, fieldValue(want.endX));
            QCOMPARE(element.toY, fieldValue(want.y)); // horizontal at its own line's y
        } else {
            QCOMPARE(element.face, want.face);
            QCOMPARE(element.text, printed[i]);
        }
    }
}

void TestCheckPageBuilder::generalRule_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<double>("inches");
    QTest::newRow("1.5 and five blanks") << QStringLiteral("1.5     ") << 1.5;
    QTest::newRow("letters only") << QStringLiteral("abcdefgh") << 0.0;
    QTest::newRow("blanks only") << QStringLiteral("        ") << 0.0;
    QTest::newRow("point five") << QStringLiteral(".5") << 0.5;
    QTest::newRow("two points") << QStringLiteral("1.2.3") << 1.2;
    QTest::newRow("zero") << QStringLiteral("0.000") << 0.0;
    QTest::newRow("blanks inside") << QStringLiteral("1 . 7 5") << 1.75;
    QTest::newRow("negative") << QStringLiteral("-0.25") << -0.25;
    QTest::newRow("plus sign") << QStringLiteral("+2") << 2.0;
    QTest::newRow("comma ends the number") << QStringLiteral("2,75") << 2.0;
    QTest::newRow("trailing letters") << QStringLiteral("3.5in") << 3.5;
    QTest::newRow("currency sign first") << QStringLiteral("$1.00") << 0.0;
    QTest::newRow("sign alone") << QStringLiteral("-") << 0.0;
    QTest::newRow("beyond the page") << QStringLiteral("99.9") << 99.9;
    QTest::newRow("single precision") << QStringLiteral("12.34567") << double(float(12.34567));
}

void TestCheckPageBuilder::generalRule()
{
    QFETCH(QString, field);
    QFETCH(double, inches);
    // The same text in a comma locale reads the same: "." is the point whatever the locale.
    for (const QLocale& locale :
         {QLocale(QLocale::English, QLocale::UnitedStates), QLocale(QLocale::German)}) {
        CheckFormat format = numberedFormat();
        format[F::date_x] = field.leftJustified(8, u' ');
        format[F::amount_line_y] = field.leftJustified(8, u' ');
        format[F::checkno_x] = QStringLiteral("1       "); // a number in both locales
        format[F::checkno_y] = QStringLiteral("2       ");
        const CheckPage page = CheckPageBuilder::build(format, filledTexts(), locale);
        QVERIFY(page.complete());
        QCOMPARE(page.elements[12].name, QStringLiteral("check date"));
        QCOMPARE(page.elements[12].x, static_cast<float>(inches));
        QCOMPARE(page.elements[16].name, QStringLiteral("amount underline"));
        QCOMPARE(page.elements[16].y, static_cast<float>(inches));
        QCOMPARE(page.elements[16].toY, static_cast<float>(inches));
    }
}

void TestCheckPageBuilder::checkNumberRule_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QString>("field");
    QTest::addColumn<double>("inches");
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    const QLocale german(QLocale::German, QLocale::Germany);
    QTest::newRow("point locale 1.5") << english << QStringLiteral("  1.5   ") << 1.5;
    QTest::newRow("comma locale 1,5") << german << QStringLiteral("1,5     ") << 1.5;
    QTest::newRow("point locale 7") << english << QStringLiteral("7       ") << 7.0;
    QTest::newRow("negative") << english << QStringLiteral("-0.5    ") << -0.5;
    // "." is the decimal point in every locale, as in every other field.
    QTest::newRow("comma locale 7.50") << german << QStringLiteral("7.50    ") << 7.5;
    QTest::newRow("french comma locale 7.50")
        << QLocale(QLocale::French, QLocale::France) << QStringLiteral("7.50    ") << 7.5;
    QTest::newRow("french comma locale 7,50")
        << QLocale(QLocale::French, QLocale::France) << QStringLiteral("7,50    ") << 7.5;
    QTest::newRow("largest position") << english << QStringLiteral("100     ") << 100.0;
}

void TestCheckPageBuilder::checkNumberRule()
{
    QFETCH(QLocale, locale);
    QFETCH(QString, field);
    QFETCH(double, inches);
    CheckFormat format = numberedFormat();
    format[F::checkno_x] = field;
    format[F::checkno_y] = field;
    const CheckPage page = CheckPageBuilder::build(format, filledTexts(), locale);
    QVERIFY(page.complete());
    QCOMPARE(page.elements[10].name, QStringLiteral("check number"));
    QCOMPARE(page.elements[10].x, static_cast<float>(inches));
    QCOMPARE(page.elements[10].y, static_cast<float>(inches));
}

void TestCheckPageBuilder::unreadableCheckNumberPositionStopsAfterTheTenLines_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<int>("field");
    QTest::addColumn<QString>("text");
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    QTest::newRow("blank x") << english << int(F::checkno_x) << QStringLiteral("        ");
    QTest::newRow("letters y") << english << int(F::checkno_y) << QStringLiteral("abc     ");
    QTest::newRow("1.2.3 x") << english << int(F::checkno_x) << QStringLiteral("1.2.3   ");
    QTest::newRow("trailing text x") << english << int(F::checkno_x) << QStringLiteral("1.5in   ");
    // Not a position on any page: nothing would be printed there.
    QTest::newRow("not a number") << english << int(F::checkno_x) << QStringLiteral("nan     ");
    QTest::newRow("infinity") << english << int(F::checkno_y) << QStringLiteral("inf     ");
    QTest::newRow("minus infinity") << english << int(F::checkno_x) << QStringLiteral("-inf    ");
    QTest::newRow("far beyond any page") << english << int(F::checkno_x) << QStringLiteral("1e38    ");
    QTest::newRow("over 100 in") << english << int(F::checkno_y) << QStringLiteral("100.01  ");
    QTest::newRow("over 100 in, negative") << english << int(F::checkno_x) << QStringLiteral("-150    ");
    QTest::newRow("group separator") << english << int(F::checkno_x) << QStringLiteral("1,000.5 ");
    QTest::newRow("comma in a point locale") << english << int(F::checkno_x) << QStringLiteral("7,50    ");
    QTest::newRow("nan in a comma locale")
        << QLocale(QLocale::German, QLocale::Germany) << int(F::checkno_x) << QStringLiteral("nan     ");
}

void TestCheckPageBuilder::unreadableCheckNumberPositionStopsAfterTheTenLines()
{
    QFETCH(QLocale, locale);
    QFETCH(int, field);
    QFETCH(QString, text);
    CheckFormat format = numberedFormat();
    format.fields[field] = text;
    const CheckPage page = CheckPageBuilder::build(format, filledTexts(), locale);
    QVERIFY(!page.complete());
    QCOMPARE(page.elements.size(), 10);
    QCOMPARE(page.elements.first().name, QStringLiteral("account line 1"));
    QCOMPARE(page.elements.last().name, QStringLiteral("bank line 5"));
    const QString message = page.failure->message();
    QVERIFY2(message.startsWith(QStringLiteral("1:")), qPrintable(message));
    QVERIFY2(
        message.contains(field == F::checkno_x ? QStringLiteral("checkno_x") : QStringLiteral("checkno_y")),
        qPrintable(message));
}

void TestCheckPageBuilder::dollarsCaptionSitsOneTenthAboveTheLonghandLine()
{
    CheckFormat format = numberedFormat();
    format[F::longhand_line_y] = QStringLiteral("1.3     ");
    format[F::longhand_line_end_x] = QStringLiteral("6.5     ");
    const CheckPage page = CheckPageBuilder::build(format, filledTexts());
    const PageElement& dollars = page.elements[20];
    QCOMPARE(dollars.name, QStringLiteral("dollars caption"));
    QCOMPARE(dollars.text, QStringLiteral(" DOLLARS"));
    QCOMPARE(dollars.x, 6.5f);
    // Subtracted before rounding to single precision; rounding first gives another value here.
    const float expected = static_cast<float>(1.3 - 0.1);
    QVERIFY(expected != static_cast<float>(static_cast<double>(1.3f) - 0.1));
    QCOMPARE(dollars.y, expected);
}

void TestCheckPageBuilder::micrLineOfACheck()
{
    CheckTexts texts = filledTexts();
    texts.checknumber = QStringLiteral(" 1001 ");
    texts.transit = QStringLiteral("  021000021");
    texts.account = QStringLiteral("654321  ");
    const CheckPage page = CheckPageBuilder::build(numberedFormat(), texts);
    const PageElement& micr = page.elements.last();
    QCOMPARE(micr.text, QStringLiteral("C1001C A021000021A 654321C"));
    QCOMPARE(micr.text.size(), 26);
    QCOMPARE(micr.face, PageElement::Face::Micr12);
}

void TestCheckPageBuilder::everyBoxEmpty()
{
    const CheckPage page = CheckPageBuilder::build(numberedFormat(), CheckTexts{});
    QVERIFY(page.complete());
    QCOMPARE(page.elements.size(), 26);
    QStringList printed;
    int lines = 0;
    for (const PageElement& element : page.elements) {
        if (element.kind == PageElement::Kind::Line)
            ++lines;
        else if (!element.text.isEmpty())
            printed << element.text;
    }
    QCOMPARE(lines, 3);
    // A draft without signature texts states the authorization on signature line 1.
    QCOMPARE(printed, (QStringList{QStringLiteral("Pay To Order Of"), QStringLiteral(" DOLLARS"),
                                   DraftOptions::defaultLegend(), QStringLiteral("CC AA C")}));
}

void TestCheckPageBuilder::textsAreTrimmedAndOtherwiseUntouched()
{
    CheckTexts texts = filledTexts();
    texts.payee = QStringLiteral("   Jane   Q.  Public  ");
    texts.memo1 = QStringLiteral("\tTabbed ");
    texts.amount = QStringLiteral("$12.50");
    const QString longWord(300, u'W');
    texts.longhand = QStringLiteral(" ") + longWord;
    const CheckPage page = CheckPageBuilder::build(numberedFormat(), texts);
    QCOMPARE(page.elements[14].text, QStringLiteral("Jane   Q.  Public"));
    QCOMPARE(page.elements[21].text, QStringLiteral("\tTabbed"));
    QCOMPARE(page.elements[17].text, QStringLiteral("$12.50"));
    QCOMPARE(page.elements[18].text, longWord); // no truncation or wrapping
}

void TestCheckPageBuilder::accountPositionMovesNothing()
{
    CheckFormat moved = numberedFormat();
    moved[F::account_x] = QStringLiteral("abc     ");
    moved[F::account_y] = QStringLiteral("7.77    ");
    moved[F::format_name] = QStringLiteral("Other   ");
    const CheckPage before = CheckPageBuilder::build(numberedFormat(), filledTexts());
    const CheckPage after = CheckPageBuilder::build(moved, filledTexts());
    QCOMPARE(after.elements.size(), before.elements.size());
    for (int i = 0; i < before.elements.size(); ++i) {
        QCOMPARE(after.elements[i].x, before.elements[i].x);
        QCOMPARE(after.elements[i].y, before.elements[i].y);
        QCOMPARE(after.elements[i].toX, before.elements[i].toX);
        QCOMPARE(after.elements[i].text, before.elements[i].text);
    }
}

void TestCheckPageBuilder::transitPositionMovesTheWholeMicrLine()
{
    CheckFormat format = numberedFormat();
    format[F::transit_x] = QStringLiteral("0.75    ");
    format[F::transit_y] = QStringLiteral("2.9     ");
    const CheckPage page = CheckPageBuilder::build(format, filledTexts());
    QCOMPARE(page.elements.last().x, 0.75f);
    QCOMPARE(page.elements.last().y, 2.9f);
    QVERIFY(page.elements.last().text.endsWith(QStringLiteral("123456C")));
}

// Each field of a client record lands in its own text of the check; the format name is not printed.
void TestCheckPageBuilder::textsOfAClientRecord()
{
    ClientRecord record;
    for (const ClientRecord::Field field : ClientRecord::kAllFields)
        record[field] = ClientRecord::columnName(field);
    const CheckTexts texts = CheckTexts::fromRecord(record);
    const QStringList printed = {
        texts.address[0], texts.address[1],  texts.address[2], texts.address[3], texts.address[4],
        texts.bank[0],    texts.bank[1],     texts.bank[2],    texts.bank[3],    texts.bank[4],
        texts.branch,     texts.checknumber, texts.checkdate,  texts.payee,      texts.amount,
        texts.longhand,   texts.memo1,       texts.memo2,      texts.sig1,       texts.sig2,
        texts.transit,    texts.account,
    };
    const QStringList expected = {"address1",  "address2", "address3", "address4", "address5", "bank1",
                                  "bank2",     "bank3",    "bank4",    "bank5",    "branch",   "checknumber",
                                  "checkdate", "payee",    "amount",   "longhand", "memo1",    "memo2",
                                  "sig1",      "sig2",     "transit",  "account"};
    QCOMPARE(printed, expected);
}

QTEST_GUILESS_MAIN(TestCheckPageBuilder)
#include "test_checkpagebuilder.moc"
