#include "formats/checkformatfile.h"

#include <QTest>

// The coordinates.dat shipped in samples/: a business check (8.5 x 3.5 in) at the top of a letter
// sheet, printed on a printer whose printable area starts at the sheet's corner.
class TestSampleCoordinates : public QObject
{
    Q_OBJECT

    static constexpr double kCheckWidth = 8.5;
    static constexpr double kCheckHeight = 3.5;
    static constexpr double kClearBand = 5.0 / 8;
    // The MICR font's cell top lies its ascender (800 of 1000 units) of 12 pt above the baseline.
    static constexpr double kMicrAscent = 0.8 * 12 / 72;

    CheckFormat m_format;

    double value(CheckFormat::Field field) const
    {
        bool ok = false;
        const double v = m_format[field].trimmed().toDouble(&ok);
        if (!ok)
            qWarning() << "not a number:" << m_format[field];
        return ok ? v : -1;
    }

private slots:
    void initTestCase()
    {
        const CheckFormatFile file(QStringLiteral(CHECKWRIGHT_SAMPLES "/coordinates.dat"));
        QCOMPARE(file.count().value(), 1);
        m_format = file.read(1).value();
        QCOMPARE(m_format[CheckFormat::format_name], QStringLiteral("Business"));
    }

    void everyPositionLiesOnTheCheck()
    {
        for (int k = 0; k < CheckFormat::format_name; ++k) {
            const auto field = CheckFormat::Field(k);
            const double v = value(field);
            static const QList<int> ys = {
                CheckFormat::branch_y,     CheckFormat::date_y,     CheckFormat::checkno_y,
                CheckFormat::acct1_y,      CheckFormat::acct2_y,    CheckFormat::acct3_y,
                CheckFormat::acct4_y,      CheckFormat::acct5_y,    CheckFormat::bank1_y,
                CheckFormat::bank2_y,      CheckFormat::bank3_y,    CheckFormat::bank4_y,
                CheckFormat::bank5_y,      CheckFormat::amount_y,   CheckFormat::amount_line_y,
                CheckFormat::transit_y,    CheckFormat::account_y,  CheckFormat::sig1_y,
                CheckFormat::sig2_y,       CheckFormat::payto_y,    CheckFormat::payee_y,
                CheckFormat::payee_line_y, CheckFormat::longhand_y, CheckFormat::longhand_line_y,
                CheckFormat::memo1_y,      CheckFormat::memo2_y};
            QCOMPARE(ys.size(), 26);
            const double limit = ys.contains(k) ? kCheckHeight : kCheckWidth;
            QVERIFY2(v > 0 && v < limit,
                     qPrintable(QStringLiteral("field %1: %2").arg(k).arg(m_format[field])));
        }
    }

    void onlyTheMicrLineIsInTheClearBand()
    {
        // An 8 or 10 pt line of text is under 0.15 in high.
        const CheckFormat::Field ys[] = {
            CheckFormat::branch_y, CheckFormat::date_y,     CheckFormat::checkno_y,
            CheckFormat::acct5_y,  CheckFormat::bank5_y,    CheckFormat::amount_y,
            CheckFormat::payee_y,  CheckFormat::payto_y,    CheckFormat::memo2_y,
            CheckFormat::sig2_y,   CheckFormat::longhand_y, CheckFormat::longhand_line_y};
        for (const CheckFormat::Field y : ys)
            QVERIFY2(value(y) + 0.15 <= kCheckHeight - kClearBand, qPrintable(QString::number(y)));
        QVERIFY(value(CheckFormat::transit_y) > kCheckHeight - kClearBand);
    }

    void micrLineSitsOnItsBaselineAndPositions()
    {
        const double baseline = value(CheckFormat::transit_y) + kMicrAscent;
        QVERIFY2(qAbs(baseline - (kCheckHeight - 3.0 / 16)) < 0.001, qPrintable(QString::number(baseline)));
        // "C1001C A": the first transit symbol is the 8th character of a line with a 4-digit check
        // number and must fill position 43, whose left edge is 5/16 + 43/8 in from the right edge.
        const double transitSymbol = value(CheckFormat::transit_x) + 7 * 0.125;
        QVERIFY2(qAbs(transitSymbol - (kCheckWidth - 5.0 / 16 - 43 * 0.125)) < 0.001,
                 qPrintable(QString::number(transitSymbol)));
    }
};

QTEST_GUILESS_MAIN(TestSampleCoordinates)
#include "test_samplecoordinates.moc"
