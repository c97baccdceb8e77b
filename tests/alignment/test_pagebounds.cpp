#include "formats/checkformatfile.h"
#include "alignment/alignmenttestpage.h"
#include "page/checkpagebuilder.h"
#include "page/checkpainter.h"
#include "page/micrfont.h"
#include "alignment/pagebounds.h"

#include <QtTest>

// Elements that would miss the paper, named before printing: past each edge of the printable area and
// of the check; and the alignment test page's rulers, boxes and crosshairs as data.
// Elements are columns of the test tables: declared before their first use, in every build type.
Q_DECLARE_METATYPE(PageElement)

class TestPageBounds : public QObject
{
    Q_OBJECT

    // The words of one of the largest amounts, 77,777,777.77.
    static constexpr const char* kLongestWords = "Seventy Seven Million Seven Hundred Seventy Seven Thousand "
                                                 "Seven Hundred Seventy Seven and 77/100";

    static CheckPage pageOf(const QList<PageElement>& elements)
    {
        CheckPage page;
        page.elements = elements;
        return page;
    }
    static PageElement text(const char* name, float x, float y, const char* text = "Sample")
    {
        return PageElement::makeText(QString::fromLatin1(name), QString::fromLatin1(text),
                                     PageElement::Face::Sans8, x, y);
    }

private slots:
    void initTestCase() { QVERIFY(MicrFont::registerFont()); }

    // The message names the element, where it lies and where the area ends; when only its far end
    // crosses, how far it reaches.
    void messagesOfTheAmount()
    {
        const CheckPage placed = pageOf({PageElement::makeText(
            QStringLiteral("amount"), QStringLiteral("$123.45"), PageElement::Face::Times10, 8.9f, 1.38f)});
        QList<PageBounds::Finding> found =
            PageBounds::outsidePrintableArea(placed, QRectF(0, 0, 8.25, 10.5), QStringLiteral("CheckPDF"));
        QCOMPARE(found.size(), 1);
        QCOMPARE(found[0].element, QStringLiteral("amount"));
        QCOMPARE(found[0].message,
                 QStringLiteral(
                     "Amount at 8.9 in lies outside the printable area of CheckPDF, which ends at 8.25 in"));

        const CheckPage reaching =
            pageOf({PageElement::makeLine(QStringLiteral("amount underline"), 6.55f, 1.53f, 8.9f, 1.53f)});
        found =
            PageBounds::outsidePrintableArea(reaching, QRectF(0, 0, 8.25, 10.5), QStringLiteral("CheckPDF"));
        QCOMPARE(found.size(), 1);
        QCOMPARE(found[0].message,
                 QStringLiteral("Amount underline at 6.55 in reaches 8.9 in, outside the printable "
                                "area of CheckPDF, which ends at 8.25 in"));
        // A printable area that begins before the page's origin (a printer that reaches past its
        // default margins).
        QVERIFY(PageBounds::outsidePrintableArea(pageOf({text("memo 1", -0.1f, 0.3f)}),
                                                 QRectF(-0.14, -0.14, 8.27, 11.69), QStringLiteral("Wide"))
                    .isEmpty());
    }

    void pastEachEdge_data()
    {
        QTest::addColumn<PageElement>("element");
        QTest::addColumn<int>("offsetX"); // hundredths
        QTest::addColumn<int>("offsetY");
        QTest::addColumn<QString>("printable"); // the finding against the printable area, or empty
        QTest::addColumn<QString>("check");     // the finding against the check, or empty
        const PageElement inside = text("memo 1", 0.4f, 2.45f);
        QTest::newRow("inside both") << inside << 0 << 0 << ""
                                     << "";
        QTest::newRow("right of the printable area")
            << text("branch number", 8.0f, 0.5f) << 0 << 0 << "Branch number at 8 in reaches 8."
            << "";
        QTest::newRow("moved right past the printable area")
            << text("branch number", 7.9f, 0.5f) << 40 << 0 << "which ends at 8.25 in"
            << "";
        QTest::newRow("left of both")
            << text("account line 1", -0.1f, 0.3f) << 0 << 0
            << "Account line 1 at -0.1 in lies outside the printable area of Test, which "
               "begins at 0 in"
            << "Account line 1 at -0.1 in lies outside the check, which begins at 0 in";
        QTest::newRow("moved left past the printable area only")
            << text("account line 1", 0.2f, 0.3f) << -30 << 0 << "which begins at 0 in"
            << "";
        QTest::newRow("above both") << text("check number", 7.5f, -0.05f) << 0 << 0
                                    << "from the top lies outside the printable area"
                                    << "Check number at -0.05 in from the top lies outside the check, which "
                                       "begins at 0 in from the top";
        QTest::newRow("moved up past the printable area")
            << text("check number", 7.5f, 0.1f) << 0 << -20 << "which begins at 0 in from the top"
            << "";
        QTest::newRow("below the check") << text("signature line 2", 5.2f, 3.45f) << 0 << 0 << ""
                                         << "Signature line 2 at 3.45 in from the top reaches 3.";
        QTest::newRow("below the printable area")
            << text("memo 2", 0.4f, 10.45f) << 0 << 0 << "which ends at 10.5 in from the top"
            << "which ends at 3.5 in from the top";
        QTest::newRow("a line past the right edge")
            << PageElement::makeLine(QStringLiteral("payee underline"), 1.4f, 1.53f, 8.6f, 1.53f) << 0 << 0
            << "Payee underline at 1.4 in reaches 8.6 in, outside the printable area of Test, which ends at "
               "8.25 in"
            << "Payee underline at 1.4 in reaches 8.6 in, outside the check, which ends at 8.5 in";
        QTest::newRow("an empty text prints nothing") << text("memo 2", 9.0f, 9.0f, "") << 0 << 0 << ""
                                                      << "";
    }
    void pastEachEdge()
    {
        QFETCH(PageElement, element);
        QFETCH(int, offsetX);
        QFETCH(int, offsetY);
        QFETCH(QString, printable);
        QFETCH(QString, check);
        const CheckPage page = pageOf({element});
        const QList<PageBounds::Finding> onPrinter = PageBounds::outsidePrintableArea(
            page, QRectF(0, 0, 8.25, 10.5), QStringLiteral("Test"), {offsetX, offsetY});
        const QList<PageBounds::Finding> onCheck = PageBounds::outsideCheck(page);
        QCOMPARE(onPrinter.size(), printable.isEmpty() ? 0 : 1);
        QCOMPARE(onCheck.size(), check.isEmpty() ? 0 : 1);
        if (!printable.isEmpty())
            QVERIFY2(onPrinter[0].message.contains(printable), qPrintable(onPrinter[0].message));
        if (!check.isEmpty())
            QVERIFY2(onCheck[0].message.contains(check), qPrintable(onCheck[0].message));
        const QList<PageBounds::Finding> all = PageBounds::findings(
            {page}, QRectF(0, 0, 8.25, 10.5), QStringLiteral("Test"), {offsetX, offsetY});
        QCOMPARE(all.size(), onPrinter.size() + onCheck.size());
        if (!all.isEmpty()) {
            const QString question = PageBounds::question(all);
            for (const PageBounds::Finding& f : all)
                QVERIFY(question.contains(f.message));
            QVERIFY(question.endsWith(QStringLiteral("Print anyway?")));
        }
    }

    // A text's box is as wide as its text in the check's font: a longer text reaches further.
    // A printer whose printable area is wider than the check: only the check's edge is crossed.
    void pastTheCheckOnly()
    {
        const CheckPage page = pageOf({text("branch number", 8.4f, 0.5f)});
        QVERIFY(PageBounds::outsidePrintableArea(page, QRectF(0, 0, 9.5, 10.5), QStringLiteral("Wide"))
                    .isEmpty());
        const QList<PageBounds::Finding> found = PageBounds::outsideCheck(page);
        QCOMPARE(found.size(), 1);
        QVERIFY2(found[0].message.startsWith(QStringLiteral("Branch number at 8.")),
                 qPrintable(found[0].message));
        QVERIFY(found[0].message.endsWith(QStringLiteral("outside the check, which ends at 8.5 in")));
    }

    // Three checks a sheet: a check is measured where its slot puts it, so an element near the bottom of
    // the check format lies on the paper in slot 1 and 2 and off it in slot 3, named with its slot; the
    // check's own edge is the stock's check height.
    void lowerSlotsMeasuredWhereTheyLand()
    {
        const CheckPage check = pageOf({text("MICR line", 2.0f, 3.3f)});
        const QRectF letter(0, 0, 8.25, 10.4);
        const SheetLayout threeASheet{3, 2, 350};
        // Four checks from slot 2: slots 2, 3, 1, 2; only the one in slot 3 falls off the printable area.
        const QList<PageBounds::Finding> found = PageBounds::findings(
            {check, check, check, check}, letter, QStringLiteral("CheckPDF"), {}, threeASheet);
        QCOMPARE(found.size(), 1);
        QVERIFY2(found[0].message.startsWith(
                     QStringLiteral("Slot 3: MICR line at 10.3 in from the top reaches 10.")),
                 qPrintable(found[0].message));
        QVERIFY2(found[0].message.endsWith(QStringLiteral(
                     "outside the printable area of CheckPDF, which ends at 10.4 in from the top")),
                 qPrintable(found[0].message));
        // One check a sheet: nothing falls off.
        QVERIFY(PageBounds::findings({check, check}, letter, QStringLiteral("CheckPDF")).isEmpty());
        // Checks 3.30 in high: the element lies below the check's own edge, in every slot.
        const QList<PageBounds::Finding> low =
            PageBounds::findings({check}, QRectF(0, 0, 8.5, 11), QStringLiteral("CheckPDF"), {}, {3, 1, 330});
        QCOMPARE(low.size(), 1);
        QVERIFY2(
            low[0].message.endsWith(QStringLiteral("outside the check, which ends at 3.3 in from the top")),
            qPrintable(low[0].message));
    }

    // What a bank could not read is named before printing, in each check's own frame: words that run
    // over " DOLLARS" even at their smallest size, and anything but the MICR line in the clear band, the
    // bottom 5/8 in of a check as high as the stock's (from 2.875 in on a 3.5 in check).
    void unreadableElements_data()
    {
        QTest::addColumn<PageElement>("element");
        QTest::addColumn<int>("checkHeight"); // hundredths of an inch
        QTest::addColumn<QString>("found");   // the finding's message, or empty for none
        const QString band =
            QStringLiteral("the clear band (the bottom 5/8 in of the check, below %1 in from "
                           "the top), which a bank's reader keeps for the MICR line");
        PageElement longWords = text("longhand", 0.4f, 1.8f, kLongestWords);
        longWords.fitWidth = 6.85f; // the sample format's: the words drawn smaller keep within it
        QTest::newRow("words that fit drawn smaller") << longWords << 350 << "";
        longWords.fitWidth = 3.5f;
        QTest::newRow("words past DOLLARS") << longWords << 350
                                            << "Longhand at 0.4 in is %1 in long even at its smallest size, "
                                               "longer than the 3.5 in it has, and "
                                               "runs over \"DOLLARS\"";
        QTest::newRow("memo 2 in the clear band")
            << text("memo 2", 0.4f, 3.05f) << 350
            << QStringLiteral("Memo 2 at 3.05 in from the top lies in ") + band.arg(QStringLiteral("2.88"));
        QTest::newRow("signature reaching into it")
            << text("signature line 1", 5.2f, 2.8f) << 350
            << QStringLiteral("Signature line 1 at 2.8 in from the top reaches %1 in, into %2")
                   .arg(QStringLiteral("%1"), band.arg(QStringLiteral("2.88")));
        QTest::newRow("a line in it")
            << PageElement::makeLine(QStringLiteral("payee underline"), 1.4f, 3.0f, 6.2f, 3.0f) << 350
            << QStringLiteral("Payee underline at 3 in from the top lies in ") +
                   band.arg(QStringLiteral("2.88"));
        QTest::newRow("above it") << text("memo 2", 0.4f, 2.6f) << 350 << "";
        QTest::newRow("above it on a 3.5 in check, in it on a 3.3 in one")
            << text("memo 2", 0.4f, 2.72f) << 330
            << QStringLiteral("Memo 2 at 2.72 in from the top lies in ") + band.arg(QStringLiteral("2.67"));
        QTest::newRow("the MICR line in its band")
            << PageElement::makeText(QStringLiteral("MICR line"),
                                     QStringLiteral("C1001C A021000021A 654321C"), PageElement::Face::Micr12,
                                     1.86f, 3.18f)
            << 350 << "";
        QTest::newRow("below the check: named as outside it") << text("memo 2", 0.4f, 3.45f) << 350 << "";
    }
    void unreadableElements()
    {
        QFETCH(PageElement, element);
        QFETCH(int, checkHeight);
        QFETCH(QString, found);
        const PageElement dollars =
            PageElement::makeText(QStringLiteral("dollars caption"), QStringLiteral(" DOLLARS"),
                                  PageElement::Face::Sans8, element.x + element.fitWidth, 1.8f);
        const CheckPage page = pageOf({element, dollars});
        const QList<PageBounds::Finding> unreadable = PageBounds::unreadable(page, checkHeight / 100.0);
        QCOMPARE(unreadable.size(), found.isEmpty() ? 0 : 1);
        // Three checks a sheet: the check in slot 2 is measured in its own frame, its band its own.
        const QList<PageBounds::Finding> all = PageBounds::findings(
            {page, page}, QRectF(0, 0, 8.5, 11), QStringLiteral("CheckPDF"), {}, {3, 1, checkHeight});
        const auto isUnreadable = [](const PageBounds::Finding& f) {
            return f.kind == PageBounds::Finding::Kind::Unreadable;
        };
        QCOMPARE(std::count_if(all.cbegin(), all.cend(), isUnreadable), found.isEmpty() ? 0 : 2);
        QCOMPARE(PageBounds::anyUnreadable(all), !found.isEmpty());
        if (found.isEmpty())
            return;
        const PageBounds::Finding& finding = unreadable.first();
        QCOMPARE(finding.element, element.name);
        QCOMPARE(finding.kind, PageBounds::Finding::Kind::Unreadable);
        const QRectF box = PageBounds::extent(element);
        // The far end or length the message names, as PageBounds measures the element.
        const QString measured = PageBounds::inchesText(element.fitWidth > 0 ? box.width() : box.bottom());
        QCOMPARE(finding.message, found.contains(u'%') ? found.arg(measured) : found);
        const QString question = PageBounds::question(unreadable);
        QVERIFY2(question.startsWith(
                     QStringLiteral("A bank could not read the check as it would be printed:\n\n") +
                     finding.message + u'.'),
                 qPrintable(question));
        QVERIFY(question.endsWith(QStringLiteral("Print anyway?")));
    }

    void textExtentGrowsWithTheText()
    {
        const QRectF shortText = PageBounds::extent(text("payee", 1.0f, 1.0f, "Ab"));
        const QRectF longText = PageBounds::extent(text("payee", 1.0f, 1.0f, "Ab Ab Ab Ab"));
        QCOMPARE(shortText.left(), 1.0);
        QCOMPARE(shortText.top(), 1.0);
        QVERIFY(shortText.width() > 0.05 && shortText.width() < 0.3);
        QVERIFY(longText.width() > 3 * shortText.width());
        // 8 pt is 0.11 in; the cell is a little higher than that.
        QVERIFY(shortText.height() > 0.1 && shortText.height() < 0.2);
        // The MICR line: 0.125 in a character.
        const PageElement micr = PageElement::makeText(QStringLiteral("MICR line"), QStringLiteral("C1001C"),
                                                       PageElement::Face::Micr12, 2.0f, 3.0f);
        QVERIFY(std::abs(PageBounds::extent(micr).width() - 6 * 0.125) < 0.005);
    }

    // A text with a width to keep within is measured as it is drawn: smaller when it is wider than
    // that width, but never below three quarters of its face's size.
    void textKeptWithinItsWidth_data()
    {
        QTest::addColumn<float>("share"); // the width to keep within, as a share of the text's width
        QTest::addColumn<double>("factor");
        QTest::newRow("none") << 0.0f << 1.0;
        QTest::newRow("wide enough") << 100.0f << 1.0;
        QTest::newRow("shrunk") << 0.9f << 0.0; // 0: between the smallest size and 1
        QTest::newRow("no smaller than 6 pt") << 0.1f << CheckPainter::kSmallestFactor;
    }
    void textKeptWithinItsWidth()
    {
        QFETCH(float, share);
        QFETCH(double, factor);
        PageElement words = text("longhand", 1.0f, 1.0f, "One Thousand Two Hundred and 00/100");
        const double fullWidth = PageBounds::extent(words).width();
        QVERIFY(fullWidth > 1.0 && fullWidth < 3.0);
        const float fitWidth = share * float(fullWidth);
        words.fitWidth = fitWidth;
        const QRectF box = PageBounds::extent(words);
        if (factor == 0.0) {
            QVERIFY2(box.width() <= fitWidth, qPrintable(QString::number(box.width())));
            QVERIFY(box.width() > 0.85 * fitWidth);
        } else {
            QVERIFY2(std::abs(box.width() - fullWidth * factor) < 0.02 * fullWidth,
                     qPrintable(QStringLiteral("%1 %2").arg(box.width()).arg(fullWidth)));
        }
        QCOMPARE(CheckPainter::sizeFactor(words, fullWidth) < 1.0, factor != 1.0);
    }

    void inchesTexts()
    {
        QCOMPARE(PageBounds::inchesText(8.9), QStringLiteral("8.9"));
        QCOMPARE(PageBounds::inchesText(8.25), QStringLiteral("8.25"));
        QCOMPARE(PageBounds::inchesText(8.0), QStringLiteral("8"));
        QCOMPARE(PageBounds::inchesText(-0.001), QStringLiteral("0"));
    }

    // The test page: rulers every tenth of an inch across the printable area, numbered at each inch,
    // the check's outline, a box for every element of the format and the crosshairs, labelled.
    void alignmentTestPage()
    {
        CheckFormat format = CheckFormat::blank();
        const auto set = [&format](CheckFormat::Field f, const char* v) {
            format.fields[f] = CheckFormatFile::fitted(QString::fromLatin1(v));
        };
        set(CheckFormat::checkno_x, "7.5");
        set(CheckFormat::checkno_y, "0.3");
        set(CheckFormat::amount_x, "6.7");
        set(CheckFormat::amount_y, "1.38");
        // A printable area 0.25 in inside the paper's edges, printed with offsets of 0.12 in right and
        // 0.05 in up: the rulers count inches from the paper's edges and, once the page is moved by the
        // offsets, lie along the printable area's edges.
        const QRectF printable(0.25, 0.25, 8.0, 10.5);
        const PrinterOffset offset{12, -5};
        const CheckPage page = AlignmentTestPage::build(format, printable, printable.topLeft(),
                                                        QStringLiteral("CheckPDF"), offset);
        QVERIFY(page.complete());
        // A point of the page as the printer puts it on the paper.
        const auto onPaperX = [&](float x) { return x + offset.xInches() + printable.left(); };
        const auto onPaperY = [&](float y) { return y + offset.yInches() + printable.top(); };
        int topTicks = 0, leftTicks = 0;
        QStringList topNumbers, leftNumbers;
        for (const PageElement& e : page.elements) {
            if (e.name == QLatin1String("top ruler") && e.kind == PageElement::Kind::Line && e.x == e.toX) {
                ++topTicks;
                QVERIFY(std::abs(onPaperY(e.y) - printable.top()) < 1e-4);
            }
            if (e.name == QLatin1String("left ruler") && e.kind == PageElement::Kind::Line && e.y == e.toY) {
                ++leftTicks;
                QVERIFY(std::abs(onPaperX(e.x) - printable.left()) < 1e-4);
            }
            if (e.name == QLatin1String("top ruler") && e.kind == PageElement::Kind::Text) {
                topNumbers << e.text;
                QVERIFY2(std::abs(onPaperX(e.x) - (e.text.toInt() + 0.02)) < 1e-4, qPrintable(e.text));
            }
            if (e.name == QLatin1String("left ruler") && e.kind == PageElement::Kind::Text) {
                leftNumbers << e.text;
                QVERIFY2(std::abs(onPaperY(e.y) - (e.text.toInt() - 0.04)) < 1e-4, qPrintable(e.text));
            }
        }
        QCOMPARE(topTicks, 80);   // 0.3 to 8.2 in from the paper's left edge, in tenths
        QCOMPARE(leftTicks, 105); // 0.3 to 10.7 in from its top edge
        QCOMPARE(topNumbers.join(u' '), QStringLiteral("1 2 3 4 5 6 7 8"));
        // A printable area narrower than the check is said on the page; a letter page's is not.
        const auto saysTooSmall = [](const CheckPage& built) {
            return std::any_of(built.elements.cbegin(), built.elements.cend(), [](const PageElement& e) {
                return e.text.contains(QStringLiteral("part of the check is cut off"));
            });
        };
        QVERIFY(saysTooSmall(page));
        QVERIFY(!saysTooSmall(
            AlignmentTestPage::build(format, QRectF(0, 0, 8.5, 11), {}, QStringLiteral("CheckPDF"), offset)));
        QCOMPARE(leftNumbers.size(), 10);

        // The check's outline: 8.5 by 3.5 in from the corner.
        QRectF outline;
        for (const PageElement& e : page.elements)
            if (e.name == QLatin1String("check outline"))
                outline |= QRectF(QPointF(e.x, e.y), QPointF(e.toX, e.toY)).normalized();
        QCOMPARE(outline, QRectF(0, 0, 8.5, 3.5));
        // The second and third check of a sheet of three below it, each labelled with its place.
        for (int slot = 2; slot <= 3; ++slot) {
            QRectF lower;
            bool labelled = false;
            for (const PageElement& e : page.elements) {
                if (e.name == QStringLiteral("check %1 outline").arg(slot))
                    lower |= QRectF(QPointF(e.x, e.y), QPointF(e.toX, e.toY)).normalized();
                const QPointF place = AlignmentTestPage::slotLabelPlace(350) + QPointF(0, (slot - 1) * 3.5);
                labelled |= e.text == AlignmentTestPage::slotLabel(slot, 350) &&
                            std::abs(e.x - place.x()) < 1e-4 && std::abs(e.y - place.y()) < 1e-4;
            }
            QCOMPARE(lower, QRectF(0, (slot - 1) * 3.5, 8.5, 3.5));
            QVERIFY(labelled);
        }
        QCOMPARE(AlignmentTestPage::slotLabel(3, 367), QStringLiteral("Check 3 at 7.34 in"));

        // Every text element of the check has its box and its label at its place.
        const CheckPage check = CheckPageBuilder::build(format, CheckTexts::sample());
        for (const PageElement& element : check.elements) {
            if (element.kind != PageElement::Kind::Text)
                continue;
            bool labelled = false;
            QRectF box;
            for (const PageElement& e : page.elements) {
                if (e.name != element.name)
                    continue;
                if (e.kind == PageElement::Kind::Text && e.text == element.name)
                    labelled = true;
                if (e.kind == PageElement::Kind::Line)
                    box |= QRectF(QPointF(e.x, e.y), QPointF(e.toX, e.toY)).normalized();
            }
            QVERIFY2(labelled, qPrintable(element.name));
            QCOMPARE(box.topLeft(), QPointF(element.x, element.y));
        }

        // The crosshairs, each labelled with its place.
        for (const QPointF& at : AlignmentTestPage::crosshairs()) {
            bool label = false;
            for (const PageElement& e : page.elements)
                label |= e.kind == PageElement::Kind::Text && e.text == AlignmentTestPage::crosshairLabel(at);
            QVERIFY(label);
        }
        bool title = false;
        for (const PageElement& e : page.elements)
            title |= e.text.contains(QStringLiteral("CheckPDF: offsets 0.12 in across, -0.05 in down"));
        QVERIFY(title);
    }
};

QTEST_MAIN(TestPageBounds)
#include "test_pagebounds.moc"
