/*
 * Builds deposit lists straight from register entries made in memory, without a database, and
 * checks what comes out of them. check() and heading() supply fixed values, so the expected texts
 * and sums can be written out by hand. The pages go through CheckDocument::writePdf() into a
 * temporary file and are read back as text, while the CSV is written into a buffer and compared
 * whole.
 */
#include "deposit/depositlist.h"
#include "support/pdfreadback.h"

#include <QBuffer>
#include <QTemporaryDir>
#include <QtTest>

namespace {
// Everything follows from n: check(3) has number 1003, amount 30.25 and account 987654323, which a
// list shows as ****4323. A client name can be given where a test needs a special one; an empty
// name gives "Client n".
PrintRegister::Entry check(int n, const QString& client = QString())
{
    PrintRegister::Entry entry;
    entry.id = n;
    entry.client = client.isEmpty() ? QStringLiteral("Client %1").arg(n) : client;
    entry.checknumber = QString::number(1000 + n);
    entry.amount = QStringLiteral("%1.25").arg(n * 10);
    entry.transit = QStringLiteral("021000021");
    entry.account = QStringLiteral("9876%1").arg(54320 + n);
    return entry;
}

// The deposit number is 7 so that it cannot be mistaken for the entry numbers or the count of the
// short lists. The date appears as 12/16/2026 on the PDF and as 2026-12-16 in the CSV.
DepositList::Heading heading()
{
    return {QStringLiteral("Sample Merchant Supplies"), QDate(2026, 12, 16), 7, false};
}
} // namespace

// The deposit list's document and CSV, from register entries: what a bank clerk reads off the PDF, and
// what a spreadsheet gets.
class TestDepositList : public QObject
{
    Q_OBJECT

private slots:
    // An account with separators shows its last four digits like a plain one. One with fewer than
    // four digits shows what it has after the same four asterisks, so 42 becomes ****42.
    void accountShowsOnlyItsLastFourDigits_data()
    {
        QTest::addColumn<QString>("account");
        QTest::addColumn<QString>("shown");
        QTest::newRow("digits") << "123456789"
                                << "****6789";
        QTest::newRow("blanks and dashes") << "12-345 6789"
                                           << "****6789";
        QTest::newRow("MICR dash symbol") << "1234D5678"
                                          << "****5678";
        QTest::newRow("short") << "42"
                               << "****42";
    }
    void accountShowsOnlyItsLastFourDigits()
    {
        QFETCH(QString, account);
        QFETCH(QString, shown);
        QCOMPARE(DepositList::maskedAccount(account), shown);
    }

    // Every line, the heading, the count and the total read back from the PDF; no account number whole.
    void onePageListReadsBack()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("deposit.pdf"));
        const DepositList list(heading(), {check(1), check(2, QStringLiteral("Hilltop Farm")), check(3)});
        // The sum is kept in whole cents: 1025 + 2025 + 3025 is 6075, printed as $60.75.
        QCOMPARE(list.totalCents(), 1025 + 2025 + 3025);
        QVERIFY(CheckDocument::writePdf(path, list.pages(), DepositList::documentKind()).ok());
        QCOMPARE(PdfReadback::pageCount(path), 1);
        const QString text = PdfReadback::text(path);
        for (const QString& expected :
             {QStringLiteral("Deposit List"), QStringLiteral("Sample Merchant Supplies"),
              QStringLiteral("Deposit number: 7"), QStringLiteral("Date: 12/16/2026"),
              QStringLiteral("Page 1 of 1"), QStringLiteral("Checks: 3"), QStringLiteral("Total: $60.75")})
            QVERIFY2(text.contains(expected), qPrintable(expected + QStringLiteral(" in:\n") + text));
        const QStringList lines = text.split(u'\n');
        for (const PrintRegister::Entry& entry : list.checks()) {
            // Finds the first text line that names the client. simplified() reduces the gaps
            // between columns to single blanks, so the comparison does not depend on their width;
            // a client that is not found gives an empty string, which fails the comparison.
            const QString line = [&] {
                for (const QString& l : lines)
                    if (l.contains(entry.client))
                        return l.simplified();
                return QString();
            }();
            QCOMPARE(line, QStringLiteral("%1 %2 %3 ****%4 $%5")
                               .arg(entry.checknumber, entry.client, entry.transit, entry.account.right(4),
                                    entry.amount));
            // The masked form is in the text, but the full account number must not be anywhere on
            // the page, not just missing from this line.
            QVERIFY(!text.contains(entry.account));
        }
    }

    // A list longer than a page goes on over further pages, each headed again and numbered; the count
    // and total stand once, after the last line.
    void longListContinuesOnFurtherPages()
    {
        QList<PrintRegister::Entry> checks;
        // Two full pages and five lines more need a third page, which gives the page count of 3
        // below.
        for (int n = 1; n <= 2 * DepositList::kLinesPerPage + 5; ++n)
            checks.append(check(n));
        const DepositList list(heading(), checks);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("long.pdf"));
        QVERIFY(CheckDocument::writePdf(path, list.pages(), DepositList::documentKind()).ok());
        QCOMPARE(PdfReadback::pageCount(path), 3);
        int lines = 0;
        for (int page = 1; page <= 3; ++page) {
            const QString text = PdfReadback::text(path, page);
            QVERIFY(text.contains(QStringLiteral("Page %1 of 3").arg(page)));
            QVERIFY(text.contains(QStringLiteral("Deposit number: 7")));
            QVERIFY(text.contains(QStringLiteral("Check #")) && text.contains(QStringLiteral("Amount")));
            QCOMPARE(text.contains(QStringLiteral("Total:")), page == 3);
            // The transit number is the same on all checks and stands once on a line, so counting
            // it counts the lines. The sum over the pages shows that no check was lost or repeated
            // at a page break.
            lines += int(text.count(QStringLiteral("021000021")));
        }
        QCOMPARE(lines, checks.size());
        // Everything lies inside half-inch margins of a Letter page.
        for (const CheckPage& page : list.pages()) {
            for (const PageElement& e : page.elements) {
                // Letter paper is 8.5 by 11 inches, so half-inch margins leave 0.5 to 8.0 across
                // and 0.5 to 10.5 down. An element may have a second point, and the larger
                // coordinate of the two is held against the far edge.
                QVERIFY2(e.x >= 0.5f && std::max(e.x, e.toX) <= 8.0f, qPrintable(e.name));
                QVERIFY2(e.y >= 0.5f && std::max(e.y, e.toY) <= 10.5f, qPrintable(e.name));
            }
        }
    }

    // One row per check under the export's rules: cells a spreadsheet would run are guarded.
    void csvRows()
    {
        const DepositList list(heading(), {check(1, QStringLiteral("=cmd|' /C calc'!A0")), check(2)});
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        QVERIFY(list.writeCsv(buffer).ok());
        // The last row ends with a line end too, hence the empty string at the end of the expected
        // list. The apostrophe goes before the client that starts with an equals sign, and "Client
        // 2" stays as it is.
        QCOMPARE(QString::fromUtf8(buffer.data()).split(QStringLiteral("\r\n")),
                 QStringList({"deposit,date,entry,checknumber,client,transit,account,amount",
                              "7,2026-12-16,1,1001,'=cmd|' /C calc'!A0,021000021,****4321,10.25",
                              "7,2026-12-16,2,1002,Client 2,021000021,****4322,20.25", ""}));
    }
};

QTEST_MAIN(TestDepositList)
#include "test_depositlist.moc"
