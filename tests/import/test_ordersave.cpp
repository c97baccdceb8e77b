/*
 * Checks the steps between a reviewed order and its stored record: finding the first required
 * value that is missing, turning the order into field edits and a dollar amount, and the message
 * shown after saving. Each test of an order fills an ImportedOrder, changes what it needs and
 * compares what OrderSave returns, without touching a database. The default locale is state shared
 * by the whole process; it is set again before each test because the currency test changes it.
 */
#include "import/ordersave.h"

#include <QSet>
#include <QTest>

using F = ImportedOrder::Field;

namespace {

// An order that passes every check of Save Import.
ImportedOrder completeOrder()
{
    ImportedOrder order;
    order[F::branch] = QStringLiteral("11-1111/1111");
    order[F::checkNumber] = QStringLiteral("1001");
    order[F::transit] = QStringLiteral("123456780");
    order[F::account] = QStringLiteral("000123");
    order[F::clientLine1] = QStringLiteral("A. Client");
    order[F::clientLine2] = QStringLiteral("12 Main St");
    order[F::clientLine3] = QStringLiteral("Anytown");
    order[F::bankLine1] = QStringLiteral("Sample Bank");
    order[F::total] = QStringLiteral("25.00");
    return order;
}

} // namespace

class TestOrderSave : public QObject
{
    Q_OBJECT

private slots:
    // QTest calls init() before each row of a data table as well as before each plain test, so a
    // German or French default does not leak into the next one.
    void init() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }

    void requiredValues_data()
    {
        QTest::addColumn<QStringList>("emptied"); // box names set to the text below
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("missingBox"); // empty: nothing missing
        QTest::addColumn<QString>("message");

        // These are all 17 boxes. A misspelt name would match no field in the loop of the test and
        // silently leave that value filled.
        const QStringList all{"txtimportbranch",      "txtimportchknum",  "txtimportchkdate",
                              "txtimporttransit",     "txtimportaccount", "txtimportacc1",
                              "txtimportacc2",        "txtimportacc3",    "txtimportacc4",
                              "txtimportacc5",        "txtbankacct1",     "txtbankacct2",
                              "txtbankacct3",         "txtbankacct4",     "txtbankacct5",
                              "txtimportproductname", "txtimportTotal"};
        // With everything empty, only the branch is reported, which shows that the search stops at
        // the first gap.
        QTest::newRow("every box empty") << all << ""
                                         << "txtimportbranch"
                                         << "Branch number text field is missing.";
        // Rows that empty two boxes pin down the order of the checks: here the check number has to
        // be reported before the total.
        QTest::newRow("check number") << QStringList{"txtimportchknum", "txtimportTotal"} << ""
                                      << "txtimportchknum"
                                      << "Check number text field is missing.";
        QTest::newRow("transit") << QStringList{"txtimporttransit", "txtimportacc1"} << ""
                                 << "txtimporttransit"
                                 << "Transit Number text field is missing.";
        QTest::newRow("account") << QStringList{"txtimportaccount"} << ""
                                 << "txtimportaccount"
                                 << "Account Number text field is missing.";
        QTest::newRow("account 1") << QStringList{"txtimportacc1", "txtbankacct1"} << ""
                                   << "txtimportacc1"
                                   << "Account 1 text field is missing.";
        QTest::newRow("account 2") << QStringList{"txtimportacc2"} << ""
                                   << "txtimportacc2"
                                   << "Account 2 text field is missing.";
        QTest::newRow("account 3") << QStringList{"txtimportacc3"} << ""
                                   << "txtimportacc3"
                                   << "Account 3 text field is missing.";
        QTest::newRow("bank line 1") << QStringList{"txtbankacct1", "txtimportTotal"} << ""
                                     << "txtbankacct1"
                                     << "Bank Line 1 text field is missing.";
        QTest::newRow("only the total") << QStringList{"txtimportTotal"} << ""
                                        << "txtimportTotal"
                                        << "Check Amount text field is missing.";
        // A value of spaces alone is treated like an empty one, but the next row keeps a tab as a
        // value. The check therefore cannot be replaced by QString::trimmed(), which removes both.
        QTest::newRow("spaces count as missing") << QStringList{"txtimportacc2"} << "   "
                                                 << "txtimportacc2"
                                                 << "Account 2 text field is missing.";
        QTest::newRow("a tab is a value") << QStringList{"txtimportacc2"} << "\t"
                                          << ""
                                          << "";
        // All eight optional boxes are emptied together, so making any one of them required would
        // break this row.
        QTest::newRow("optional values empty")
            << QStringList{"txtimportchkdate", "txtimportacc4", "txtimportacc5", "txtbankacct2",
                           "txtbankacct3",     "txtbankacct4",  "txtbankacct5",  "txtimportproductname"}
            << ""
            << ""
            << "";
    }
    void requiredValues()
    {
        QFETCH(QStringList, emptied);
        QFETCH(QString, text);
        QFETCH(QString, missingBox);
        QFETCH(QString, message);

        ImportedOrder order = completeOrder();
        for (int f = 0; f < ImportedOrder::FieldCount; ++f) {
            // Fields are chosen by box name, so the table does not depend on the numbering of the
            // enumerators.
            if (emptied.contains(ImportedOrder::boxName(F(f))))
                order[F(f)] = text;
        }
        const auto missing = OrderSave::firstMissingValue(order);
        // An empty box name in the row means that no value may be reported, and there is then no
        // message to compare.
        if (missingBox.isEmpty()) {
            QVERIFY(!missing);
            return;
        }
        // Has to stand before the lines below, which dereference the result.
        QVERIFY(missing);
        QCOMPARE(ImportedOrder::boxName(missing->field), missingBox);
        QCOMPARE(missing->message.text, message);
        QCOMPARE(missing->message.title, QStringLiteral("Error"));
        QCOMPARE(missing->message.icon, MessagePort::Icon::Stop);
    }

    // Each value lands in its own field of the new record, client lines and numbers trimmed, bank lines
    // as they are; the product name and the total go into no field, and no field is written twice.
    void recordEdits()
    {
        ImportedOrder order;
        // Each field holds its own box name between two blanks on either side. A value that lands
        // in the wrong column is thus recognised by name, and the blanks show whether it was
        // trimmed.
        for (int f = 0; f < ImportedOrder::FieldCount; ++f)
            order[F(f)] = QStringLiteral("  ") + ImportedOrder::boxName(F(f)) + QStringLiteral("  ");
        // The total needs a real number, since a box name would not be turned into an amount. The
        // blanks around 25 must not keep it from becoming $25.00.
        order[F::total] = QStringLiteral(" 25 ");
        const OrderSave::RecordEdits edits = OrderSave::recordEdits(order);

        ClientRecord record;
        QSet<ClientRecord::Field> written;
        for (const OrderSave::FieldEdit& edit : edits.fields) {
            // Applying the edits to a record would hide a field written twice, because the later
            // text replaces the earlier one, so the set catches it first.
            QVERIFY2(!written.contains(edit.field), qPrintable(ClientRecord::columnName(edit.field)));
            written.insert(edit.field);
            record[edit.field] = edit.text;
        }

        // Fields not named here keep their initial value, and so do those of the record above
        // unless an edit writes them.
        ClientRecord expected;
        expected[ClientRecord::branch] = QStringLiteral("txtimportbranch");
        expected[ClientRecord::checknumber] = QStringLiteral("txtimportchknum");
        expected[ClientRecord::checkdate] = QStringLiteral("txtimportchkdate");
        expected[ClientRecord::transit] = QStringLiteral("txtimporttransit");
        expected[ClientRecord::account] = QStringLiteral("txtimportaccount");
        expected[ClientRecord::address1] = QStringLiteral("txtimportacc1");
        expected[ClientRecord::address2] = QStringLiteral("txtimportacc2");
        expected[ClientRecord::address3] = QStringLiteral("txtimportacc3");
        expected[ClientRecord::address4] = QStringLiteral("txtimportacc4");
        expected[ClientRecord::address5] = QStringLiteral("txtimportacc5");
        // Bank lines keep their outer blanks, unlike the ten values above.
        expected[ClientRecord::bank1] = QStringLiteral("  txtbankacct1  ");
        expected[ClientRecord::bank2] = QStringLiteral("  txtbankacct2  ");
        expected[ClientRecord::bank3] = QStringLiteral("  txtbankacct3  ");
        expected[ClientRecord::bank4] = QStringLiteral("  txtbankacct4  ");
        expected[ClientRecord::bank5] = QStringLiteral("  txtbankacct5  ");
        // Going through all fields of the record, not just the expected ones, also catches a
        // product name or total that ends up in some other column.
        for (const ClientRecord::Field field : ClientRecord::kAllFields)
            QVERIFY2(record[field] == expected[field],
                     qPrintable(QStringLiteral("%1: \"%2\", not \"%3\"")
                                    .arg(ClientRecord::columnName(field), record[field], expected[field])));
        // The 17 values less the product name and the total leave 15 edits: ten trimmed ones and
        // five bank lines. An edit with an empty text would pass the comparison above but not this
        // count.
        QCOMPARE(written.size(), qsizetype(15));
        QCOMPARE(edits.amount, QStringLiteral("$25.00"));
    }

    // The total is shown as dollars whatever the user's locale: read with "." as the point (the
    // locale's decimal separator also), "," between groups of three.
    void totalInCurrencyForm_data()
    {
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<QString>("total");
        QTest::addColumn<QString>("amount");
        const QLocale us(QLocale::English, QLocale::UnitedStates);
        const QLocale german(QLocale::German, QLocale::Germany);
        QTest::newRow("decimal") << us << "25.00"
                                 << "$25.00";
        // The comma groups three digits, so the value is 1234.5, and the missing second decimal is
        // added.
        QTest::newRow("grouped") << us << "1,234.5"
                                 << "$1,234.50";
        QTest::newRow("dollar sign") << us << "$40.50"
                                     << "$40.50";
        // Text that cannot be read as a number is passed on unchanged, without a dollar sign or an
        // error.
        QTest::newRow("not a number stays") << us << "five dollars"
                                            << "five dollars";
        // German uses the point to group thousands, so reading this by the locale alone could give
        // 12550 instead of 125.50.
        QTest::newRow("de_DE point") << german << "125.50"
                                     << "$125.50";
        QTest::newRow("de_DE dollar sign") << german << "$125.50"
                                           << "$125.50";
        // Only two digits follow the comma, so it cannot separate a group of three and is read as
        // the German decimal separator.
        QTest::newRow("de_DE comma") << german << "125,50"
                                     << "$125.50";
        // Here the comma is followed by three digits and a point, so it is a group separator even
        // though German uses it for decimals.
        QTest::newRow("de_DE grouped") << german << "$1,234.50"
                                       << "$1,234.50";
        QTest::newRow("fr_FR point") << QLocale(QLocale::French, QLocale::France) << "125.50"
                                     << "$125.50";
        // The locale's own currency is the pound, yet the amount still has to carry a dollar sign.
        QTest::newRow("en_GB") << QLocale(QLocale::English, QLocale::UnitedKingdom) << "125.50"
                               << "$125.50";
        QTest::newRow("C") << QLocale::c() << "125.50"
                           << "$125.50";
    }
    void totalInCurrencyForm()
    {
        QFETCH(QLocale, locale);
        QFETCH(QString, total);
        QFETCH(QString, amount);
        // recordEdits() is given no locale, so the test can only reach it through the process-wide
        // default. init() puts the US locale back before the next row.
        QLocale::setDefault(locale);
        ImportedOrder order = completeOrder();
        order[F::total] = total;
        QCOMPARE(OrderSave::recordEdits(order).amount, amount);
    }

    void savedMessage()
    {
        // Success is shown with no title and no icon, whereas a missing value comes with the title
        // "Error" and the Stop icon.
        const auto message = OrderSave::savedMessage();
        QCOMPARE(message.text, QStringLiteral("Record saved to database of clients."));
        QVERIFY(message.title.isEmpty());
        QCOMPARE(message.icon, MessagePort::Icon::None);
    }
};

QTEST_GUILESS_MAIN(TestOrderSave)
#include "test_ordersave.moc"
