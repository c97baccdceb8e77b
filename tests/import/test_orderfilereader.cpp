/*
 * Runs the plain and the Outlook 98 entry points of the order reader on small byte strings and
 * fixture files, and checks the outcome, the message and the values left in the order. A typical
 * test writes its bytes to one temporary file, passes the path and an order to read(), and
 * compares the order with one built by changed(). The clock date, the stored client names and the
 * recorded questions are shared between tests. The clock must therefore be set before the first
 * read, and a test whose Outlook file holds a client name sets the stored names itself.
 */
#include "common/clock.h"
#include "import/orderfilereader.h"

#include <QTemporaryDir>
#include <QTest>

using F = ImportedOrder::Field;
using Outcome = OrderFileReader::Report::Outcome;

// QTest keeps table cells as QVariant, so addColumn and QFETCH on these two types compile only
// with this declaration.
Q_DECLARE_METATYPE(ImportedOrder)
Q_DECLARE_METATYPE(Outcome)

namespace {

// Picks the reader function in read(). It is not declared as a metatype, so the data tables carry
// it as an int and the tests cast it back.
enum class Layout
{
    Plain,
    Outlook98
};

// Every value holds a text of its own before a read, so a test sees which values a read changed.
ImportedOrder filledOrder()
{
    // The loop casts 0 to FieldCount - 1 to a field, so it relies on the fields being numbered
    // from 0 without gaps.
    ImportedOrder order;
    for (int f = 0; f < ImportedOrder::FieldCount; ++f)
        order[F(f)] = QStringLiteral("old ") + ImportedOrder::boxName(F(f));
    return order;
}

// Builds an expected order from a base plus the fields a read should set. With the default base, a
// field not listed must still hold its "old ..." text, so a row also fails when the reader touches
// too much. The fixtures pass an empty order as base instead.
ImportedOrder changed(std::initializer_list<std::pair<F, QString>> changes,
                      ImportedOrder order = filledOrder())
{
    for (const auto& [field, value] : changes)
        order[field] = value;
    return order;
}

// The date the clock is set to, as a check writes it.
QString today()
{
    // Must agree with the date initTestCase() gives the clock, 9 March 2024. Day and month differ
    // and both have one digit, so swapped parts (09/03/2024) or missing zeros (3/9/2024) would
    // show up.
    return QStringLiteral("03/09/2024");
}

// Ends the last line as well, so a trailing "" in the list adds a real empty line: {"a", ""}
// becomes "a\r\n\r\n". Rows use this to close an address or bank section with a blank line.
QByteArray crlf(const QStringList& lines)
{
    return lines.join(QStringLiteral("\r\n")).toUtf8() + "\r\n";
}

// Lists the fields for a failure message. The quotes make leading and trailing spaces visible,
// which matters because several rows differ only in trimming.
QString describe(const ImportedOrder& order)
{
    QStringList parts;
    for (int f = 0; f < ImportedOrder::FieldCount; ++f)
        parts.append(ImportedOrder::boxName(F(f)) + QStringLiteral("='") + order[F(f)] + QLatin1Char('\''));
    return parts.join(QStringLiteral(", "));
}

} // namespace

// Qt Test calls the private slots by name: a slot ending in _data fills the table for the slot of
// the same name, which then runs once per row. Renaming one of a pair means renaming the other.
class TestOrderFileReader : public QObject
{
    Q_OBJECT

private:
    // Holds the file under test and is deleted with the test object.
    QTemporaryDir m_dir;
    // Names the duplicate check treats as already stored. Nothing resets them between tests, so a
    // test that depends on them assigns them first.
    QStringList m_storedClients;
    // Names the check was asked about, in order. They pile up over the whole run, so a test that
    // inspects them clears the list first.
    QStringList m_askedNames;

    // Uses the same path on each call and truncates it, so a later call replaces the earlier file.
    // Read one file before writing the next.
    QString write(const QByteArray& bytes)
    {
        const QString path = m_dir.filePath(QStringLiteral("order.txt"));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            qFatal("cannot write the order file");
        file.write(bytes);
        // The QFile goes out of scope here, which flushes and closes it, so the reader finds the
        // full contents when it opens the returned path.
        return path;
    }

    // The duplicate check over the address lines in m_storedClients, trimmed and lower-cased as the
    // record store compares them.
    OrderFileReader::KnownClientCheck knownClients()
    {
        // Captures this, not a copy of the list, so it sees m_storedClients as it is when the
        // reader calls. Only the stored side is normalised here: stored "A. Client" matches the
        // question "a. client" but not "A. Client", so a reader that passed the raw name would
        // miss the duplicate.
        return [this](const QString& name) {
            m_askedNames.append(name);
            for (const QString& stored : std::as_const(m_storedClients)) {
                if (stored.trimmed().toLower() == name)
                    return Result<bool>::success(true);
            }
            return Result<bool>::success(false);
        };
    }

    // Sends the case to the function for its layout. Only the Outlook function takes a duplicate
    // check, so the stored clients have no effect on plain reads.
    OrderFileReader::Report read(Layout layout, const QString& path, ImportedOrder& order)
    {
        return layout == Layout::Plain ? OrderFileReader::readPlainOrder(path, order)
                                       : OrderFileReader::readOutlook98Order(path, order, knownClients());
    }

    // Grows the bytes to exactly the given size, which must not be less than their present length.
    // The loop leaves a rest of 0 to 79 bytes. Example: 27 bytes padded to 99,982 take 1,249
    // filler lines of 80 bytes, giving 99,947, and then 35 times 'y'.
    static QByteArray paddedTo(QByteArray bytes, qsizetype size)
    {
        // Filler lines of text without a key, each ending in CRLF, then the last bytes without one.
        while (bytes.size() + 80 <= size)
            bytes += QByteArray(78, 'x') + "\r\n";
        bytes += QByteArray(size - bytes.size(), 'y');
        return bytes;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        // Set once for all tests. Without it the check date would not match today().
        Clock::setToday(QDate(2024, 3, 9));
    }
    void cleanupTestCase() { Clock::setToday(QDate()); }

    void reading_data()
    {
        // The columns are streamed in this order in each row below: layout, bytes, outcome,
        // expected order.
        QTest::addColumn<int>("layout");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<Outcome>("outcome");
        QTest::addColumn<ImportedOrder>("expected");

        const int plain = int(Layout::Plain);
        const int outlook = int(Layout::Outlook98);
        const ImportedOrder unchanged = filledOrder();

        // An empty file leaves even the check date alone, while a file with text but no key gets
        // the check date although its outcome is NoData too.
        QTest::newRow("empty file") << plain << QByteArray() << Outcome::NoData << unchanged;
        QTest::newRow("empty file, outlook") << outlook << QByteArray() << Outcome::NoData << unchanged;
        QTest::newRow("one line without a key")
            << plain << QByteArray("Hello there") << Outcome::NoData << changed({{F::checkDate, today()}});
        QTest::newRow("mail headers only")
            << outlook << crlf({"From: shop", "Subject: Order", "", "Greetings"}) << Outcome::NoData
            << changed({{F::checkDate, today()}});

        QTest::newRow("NAME: in capitals")
            << plain << crlf({"NAME: A. Client", "12 Main St", "Anytown", ""}) << Outcome::Read
            << changed({{F::clientLine1, "A. Client"},
                        {F::clientLine2, "12 Main St"},
                        {F::clientLine3, "Anytown"},
                        {F::checkDate, today()}});
        QTest::newRow("Name: capitalised")
            << plain << crlf({"Name: A. Client", "12 Main St", "Anytown", ""}) << Outcome::Read
            << changed({{F::clientLine1, "A. Client"},
                        {F::clientLine2, "12 Main St"},
                        {F::clientLine3, "Anytown"},
                        {F::checkDate, today()}});
        QTest::newRow("Transit_Number: mixed case")
            << plain << crlf({"Transit_Number: 123456789"}) << Outcome::Read
            << changed({{F::transit, "123456789"}, {F::checkDate, today()}});

        QTest::newRow("plain address lines 4 and 5")
            << plain << crlf({"name:  A. Client ", " 12 Main St ", "Anytown", "  Apt 4  ", "   Apt 4   "})
            << Outcome::Read
            << changed({{F::clientLine1, "A. Client"},
                        {F::clientLine2, "12 Main St"},
                        {F::clientLine3, "Anytown"},
                        {F::clientLine4, "Apt 4"},
                        {F::clientLine5, "   Apt 4   "},
                        {F::checkDate, today()}});
        QTest::newRow("plain address lines 2 and 3 always taken")
            << plain << crlf({"name: A. Client", "", "  ", "Town", ""}) << Outcome::Read
            << changed({{F::clientLine1, "A. Client"},
                        {F::clientLine2, ""},
                        {F::clientLine3, ""},
                        {F::clientLine4, "Town"},
                        {F::checkDate, today()}});
        QTest::newRow("a key line inside a section is a value")
            << plain << crlf({"name: A. Client", "transit_number: 111", "check_number: 9", ""})
            << Outcome::Read
            << changed({{F::clientLine1, "A. Client"},
                        {F::clientLine2, "transit_number: 111"},
                        {F::clientLine3, "check_number: 9"},
                        {F::checkDate, today()}});
        QTest::newRow("plain bank line 1 only")
            << plain << crlf({"bank_name: Sample Bank", "", "Anytown"}) << Outcome::Read
            << changed({{F::bankLine1, "Sample Bank"}, {F::checkDate, today()}});
        QTest::newRow("plain bank line 3 always taken")
            << plain << crlf({"bank_name: Sample Bank", "Head Office", "", "Anytown", ""}) << Outcome::Read
            << changed({{F::bankLine1, "Sample Bank"},
                        {F::bankLine2, "Head Office"},
                        {F::bankLine3, ""},
                        {F::bankLine4, "Anytown"},
                        {F::checkDate, today()}});
        QTest::newRow("plain bank section of five lines")
            << plain << crlf({"BANK_NAME:  B1 ", "B2", " B3 ", "B4", " B5 ", "B6"}) << Outcome::Read
            << changed({{F::bankLine1, "B1"},
                        {F::bankLine2, "B2"},
                        {F::bankLine3, "B3"},
                        {F::bankLine4, "B4"},
                        {F::bankLine5, "B5"},
                        {F::checkDate, today()}});
        // In the plain layout this key counts only at the very start of a line, whereas the other
        // keys may stand behind spaces, as a later row shows.
        QTest::newRow("plain bank_name behind spaces opens nothing")
            << plain << crlf({"  bank_name: Sample Bank", "Head Office"}) << Outcome::NoData
            << changed({{F::checkDate, today()}});
        // The fifth address line is stored and then still examined as a bank key, so one line
        // fills both clientLine5 and bankLine1. The Outlook layout differs, see its row for the
        // same case below.
        QTest::newRow("plain bank_name as address line 5 also opens the bank section")
            << plain << crlf({"name: A", "L2", "L3", "L4", "bank_name: Sample Bank", "Head Office", ""})
            << Outcome::Read
            << changed({{F::clientLine1, "A"},
                        {F::clientLine2, "L2"},
                        {F::clientLine3, "L3"},
                        {F::clientLine4, "L4"},
                        {F::clientLine5, "bank_name: Sample Bank"},
                        {F::bankLine1, "Sample Bank"},
                        {F::bankLine2, "Head Office"},
                        {F::bankLine3, ""},
                        {F::checkDate, today()}});

        QTest::newRow("outlook bank lines given the same lines as plain")
            << outlook << crlf({"bank_name:", "", "Sample Bank", "Head Office", "", "Anytown", ""})
            << Outcome::Read
            << changed(
                   {{F::bankLine1, "Sample Bank"}, {F::bankLine2, "Head Office"}, {F::checkDate, today()}});
        QTest::newRow("outlook bank_name behind spaces opens the section")
            << outlook << crlf({"   Bank_Name:", "skipped", " B1 ", " B2 ", "B3", "B4", "B5", "B6"})
            << Outcome::Read
            << changed({{F::bankLine1, "B1"},
                        {F::bankLine2, "B2"},
                        {F::bankLine3, "B3"},
                        {F::bankLine4, "B4"},
                        {F::bankLine5, "B5"},
                        {F::checkDate, today()}});
        QTest::newRow("outlook key-line text ignored")
            << outlook
            << crlf({"name: A. Client", "B. Skipped", " C. Client ", "L2", "L3", "  L4  ", "  L5  ", "after"})
            << Outcome::Read
            << changed({{F::clientLine1, "C. Client"},
                        {F::clientLine2, "L2"},
                        {F::clientLine3, "L3"},
                        {F::clientLine4, "L4"},
                        {F::clientLine5, "  L5  "},
                        {F::checkDate, today()}});
        // Here the fifth address line is used up by the name section, so no bank field changes.
        QTest::newRow("outlook bank_name as address line 5 opens nothing")
            << outlook << crlf({"name:", "", "A", "L2", "L3", "L4", "bank_name: Sample Bank", "x", "Bank"})
            << Outcome::Read
            << changed({{F::clientLine1, "A"},
                        {F::clientLine2, "L2"},
                        {F::clientLine3, "L3"},
                        {F::clientLine4, "L4"},
                        {F::clientLine5, "bank_name: Sample Bank"},
                        {F::checkDate, today()}});

        // One character behind the colon is dropped before the total is taken. This row drops a
        // space and the next a dollar sign.
        QTest::newRow("product_total: with a space")
            << plain << crlf({"product_total: 25.00"}) << Outcome::Read
            << changed({{F::total, "25.00"}, {F::checkDate, today()}});
        QTest::newRow("product_total: with a dollar sign")
            << outlook << crlf({"product_total:$25.00"}) << Outcome::Read
            << changed({{F::total, "25.00"}, {F::checkDate, today()}});
        // The dropped character can be a digit too: "25.00" directly behind the colon yields
        // "5.00".
        QTest::newRow("product_total: first digit skipped")
            << plain << crlf({"product_total:25.00"}) << Outcome::Read
            << changed({{F::total, "5.00"}, {F::checkDate, today()}});
        // The character U+1F4B0 takes two QChars in a QString. Dropping a single QChar would leave
        // half a surrogate pair in front of "25.00".
        QTest::newRow("product_total: skipped character outside the BMP")
            << plain << QString::fromUtf8("product_total:\U0001F4B025.00").toUtf8() << Outcome::Read
            << changed({{F::total, "25.00"}, {F::checkDate, today()}});
        // A key with no value still counts as data: the outcome is Read and the old total is
        // replaced by empty text.
        QTest::newRow("product_total: with nothing behind it")
            << plain << crlf({"product_total:"}) << Outcome::Read
            << changed({{F::total, ""}, {F::checkDate, today()}});
        // Unlike the total, these values lose no character when they follow the colon directly, as
        // "Widget" shows. Values stay text, so the zeros in "000123" survive.
        QTest::newRow("single-line keys")
            << outlook
            << crlf({"branch_number: 11-1111/1111", "check_number: 1001", "account_number:  000123 ",
                     "product_name:Widget", "transit_number:123456789"})
            << Outcome::Read
            << changed({{F::branch, "11-1111/1111"},
                        {F::checkNumber, "1001"},
                        {F::account, "000123"},
                        {F::productName, "Widget"},
                        {F::transit, "123456789"},
                        {F::checkDate, today()}});
        // The later value wins. The blank line closes the name section, so the second check_number
        // is read as a key again.
        QTest::newRow("a key given twice")
            << plain << crlf({"check_number: 1001", "name: A", "L2", "L3", "", "check_number: 1002"})
            << Outcome::Read
            << changed({{F::checkNumber, "1002"},
                        {F::clientLine1, "A"},
                        {F::clientLine2, "L2"},
                        {F::clientLine3, "L3"},
                        {F::checkDate, today()}});
        // The value must be cut from where the key was found. Cutting at a fixed column would
        // leave part of the key in the value for indented lines.
        QTest::newRow("keys behind spaces are cut behind the key")
            << plain
            << crlf({"   transit_number: 123456789", "  product_total:$9.99", "  name:  A. Client", "L2",
                     "L3"})
            << Outcome::Read
            << changed({{F::transit, "123456789"},
                        {F::total, "9.99"},
                        {F::clientLine1, "A. Client"},
                        {F::clientLine2, "L2"},
                        {F::clientLine3, "L3"},
                        {F::checkDate, today()}});
        QTest::newRow("a key behind a tab is no key")
            << plain << crlf({"\ttransit_number: 123456789"}) << Outcome::NoData
            << changed({{F::checkDate, today()}});
        QTest::newRow("end of file inside the plain name section")
            << plain << QByteArray("name: A. Client\r\n12 Main St") << Outcome::Read
            << changed(
                   {{F::clientLine1, "A. Client"}, {F::clientLine2, "12 Main St"}, {F::checkDate, today()}});
        // The key alone makes the outcome Read, even though no value follows it.
        QTest::newRow("end of file behind the outlook name key")
            << outlook << QByteArray("name:\n") << Outcome::Read << changed({{F::checkDate, today()}});
        QTest::newRow("end of file behind the outlook bank key")
            << outlook << QByteArray("bank_name:\nskipped") << Outcome::Read
            << changed({{F::checkDate, today()}});
        // A carriage return, a line feed and the pair each end one line. Here "\r\n" ends L3 and
        // the next "\r" makes an empty line, which closes the section before check_number.
        QTest::newRow("lone carriage returns and line feeds")
            << plain << QByteArray("name: A\rL2\nL3\r\n\rcheck_number: 7\n") << Outcome::Read
            << changed({{F::clientLine1, "A"},
                        {F::clientLine2, "L2"},
                        {F::clientLine3, "L3"},
                        {F::checkNumber, "7"},
                        {F::checkDate, today()}});

        // The duplicate check compares with m_storedClients = {"A. Client"}.
        QTest::newRow("duplicate client empties all values")
            << outlook
            << crlf({"transit_number: 1", "name:", "", "A. CLIENT ", "L2", "L3", "", "check_number: 5"})
            << Outcome::Duplicate << ImportedOrder();
        // The name matches the stored "A. Client", yet the order is read as usual.
        QTest::newRow("the plain layout has no duplicate check")
            << plain << crlf({"name: A. Client", "L2", "L3"}) << Outcome::Read
            << changed({{F::clientLine1, "A. Client"},
                        {F::clientLine2, "L2"},
                        {F::clientLine3, "L3"},
                        {F::checkDate, today()}});
    }

    void reading()
    {
        QFETCH(int, layout);
        QFETCH(QByteArray, bytes);
        QFETCH(Outcome, outcome);
        QFETCH(ImportedOrder, expected);

        m_storedClients = {QStringLiteral("A. Client")};
        ImportedOrder order = filledOrder();
        const auto report = read(Layout(layout), write(bytes), order);
        QCOMPARE(report.outcome, outcome);
        // Compares by hand because QCOMPARE would not print the fields of an order, and a bare
        // mismatch would not tell which one differs.
        if (order != expected)
            QFAIL(qPrintable(QStringLiteral("got %1\nwanted %2").arg(describe(order), describe(expected))));
        // A message is present exactly when the read did not succeed.
        QCOMPARE(report.message.has_value(), outcome != Outcome::Read);
    }

    // Texts and titles are compared letter for letter, so a change of wording in the reader has to
    // be made here as well.
    void messages_data()
    {
        QTest::addColumn<int>("layout");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("title");
        QTest::newRow("no data") << int(Layout::Plain) << QByteArray("hello")
                                 << "Could not find any data containing an online order within this file."
                                 << "Incorrect Data fields";
        QTest::newRow("too large") << int(Layout::Outlook98) << QByteArray(100001, 'x')
                                   << "File Size exceeds the 100,000K limit."
                                   << "File to large to open.";
        QTest::newRow("duplicate") << int(Layout::Outlook98) << QByteArray("name:\n\nA. Client\n")
                                   << "This Client has been found to already be an entry."
                                   << "Duplicated entry found";
    }
    void messages()
    {
        QFETCH(int, layout);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        QFETCH(QString, title);
        m_storedClients = {QStringLiteral("a. client")};
        ImportedOrder order;
        const auto report = read(Layout(layout), write(bytes), order);
        // QVERIFY leaves the test on failure, so the lines below never dereference an empty
        // message.
        QVERIFY(report.message);
        QCOMPARE(report.message->text, text);
        QCOMPARE(report.message->title, title);
        QCOMPARE(report.message->icon, MessagePort::Icon::Stop);
        QCOMPARE(report.message->buttons, MessagePort::Buttons::Ok);
    }

    void sizeLimit_data()
    {
        QTest::addColumn<int>("layout");
        QTest::addColumn<qsizetype>("size");
        QTest::addColumn<Outcome>("outcome");
        for (const int layout : {int(Layout::Plain), int(Layout::Outlook98)}) {
            const QByteArray name = layout == int(Layout::Plain) ? "plain " : "outlook ";
            // The limit is inclusive: 100,000 bytes are read and one byte more is refused.
            QTest::newRow(name + "100,000 bytes") << layout << qsizetype(100000) << Outcome::Read;
            QTest::newRow(name + "100,001 bytes") << layout << qsizetype(100001) << Outcome::TooLarge;
        }
    }
    void sizeLimit()
    {
        QFETCH(int, layout);
        QFETCH(qsizetype, size);
        QFETCH(Outcome, outcome);
        // The tail "\r\ncheck_number: 42" is 18 bytes long, hence size - 18. Changing the tail
        // means changing that number, which the next check guards. The keys at both ends show that
        // the file was read from first to last line.
        const QByteArray bytes =
            paddedTo(crlf({"transit_number: 123456789"}), size - 18) + "\r\ncheck_number: 42";
        QCOMPARE(bytes.size(), size);
        ImportedOrder order = filledOrder();
        const auto report = read(Layout(layout), write(bytes), order);
        QCOMPARE(report.outcome, outcome);
        if (outcome == Outcome::TooLarge) {
            // Not even the check date may change when the file is refused.
            QVERIFY(order == filledOrder());
        } else {
            QCOMPARE(order[F::transit], QStringLiteral("123456789"));
            QCOMPARE(order[F::checkNumber], QStringLiteral("42")); // the very last line was read
        }
    }

    void duplicateCheckSeesTheNameTrimmedAndLowerCased()
    {
        m_storedClients.clear();
        m_askedNames.clear();
        ImportedOrder order;
        const auto report =
            read(Layout::Outlook98, write(crlf({"name:", "", "  Jos\u00c9 CLIENT  ", "L2", "L3"})), order);
        QCOMPARE(report.outcome, Outcome::Read);
        // Exactly one question is asked, in lower case and without outer spaces. The accented
        // capital shows that lower-casing covers more than ASCII, while the order itself keeps the
        // case of the file.
        QCOMPARE(m_askedNames, QStringList{QStringLiteral("jos\u00e9 client")});
        QCOMPARE(order[F::clientLine1], QStringLiteral("Jos\u00c9 CLIENT"));
    }

    void orderWithoutANameIsNoDuplicate()
    {
        // The empty stored name would match an empty client name, so the read would end as
        // Duplicate if the check were asked at all.
        m_storedClients = {QString(), QStringLiteral("A. Client")};
        m_askedNames.clear();
        ImportedOrder order;
        const auto report = read(Layout::Outlook98, write(crlf({"name:", "", "   ", "L2", "L3"})), order);
        QCOMPARE(report.outcome, Outcome::Read);
        QVERIFY(m_askedNames.isEmpty());
        QCOMPARE(order[F::clientLine2], QStringLiteral("L2"));
    }

    void failedDuplicateCheckChangesNothing()
    {
        // The check number stands before the name in the file, so an unchanged order shows that
        // values found before the failure are not passed on. The check is a lambda of its own
        // because knownClients() never fails.
        ImportedOrder order = filledOrder();
        const auto report = OrderFileReader::readOutlook98Order(
            write(crlf({"check_number: 1", "name:", "", "A", "L2", "L3"})), order,
            [](const QString&) { return Result<bool>::failure(QStringLiteral("database is locked")); });
        QCOMPARE(report.outcome, Outcome::CheckFailed);
        QVERIFY(order == filledOrder());
        QVERIFY(report.message);
        QVERIFY(report.message->text.contains(QStringLiteral("database is locked")));
    }

    void unreadableFileChangesNothing_data()
    {
        QTest::addColumn<int>("layout");
        QTest::newRow("plain") << int(Layout::Plain);
        QTest::newRow("outlook") << int(Layout::Outlook98);
    }
    void unreadableFileChangesNothing()
    {
        QFETCH(int, layout);
        ImportedOrder order = filledOrder();
        const QString missing = m_dir.filePath(QStringLiteral("no such order.txt"));
        const auto report = read(Layout(layout), missing, order);
        QCOMPARE(report.outcome, Outcome::Unreadable);
        QVERIFY(order == filledOrder());
        QVERIFY(report.message);
        QVERIFY2(report.message->text.contains(QStringLiteral("no such order.txt")),
                 qPrintable(report.message->text));
        QCOMPARE(report.message->icon, MessagePort::Icon::Stop);

        // A path that exists but is a folder must give the same outcome as a missing file.
        const auto folder = read(Layout(layout), m_dir.path(), order);
        QCOMPARE(folder.outcome, Outcome::Unreadable);
        QVERIFY(order == filledOrder());
    }

    void fixtures_data()
    {
        QTest::addColumn<int>("layout");
        QTest::addColumn<QString>("file");
        QTest::addColumn<ImportedOrder>("expected");

        const ImportedOrder plain = changed({{F::clientLine1, "Jane Q. Sample"},
                                             {F::clientLine2, "12 Main Street"},
                                             {F::clientLine3, "Springfield, IL 62701"},
                                             {F::bankLine1, "First Sample Bank"},
                                             {F::bankLine2, "100 Bank Plaza"},
                                             {F::bankLine3, "Springfield, IL 62702"},
                                             {F::transit, "123456780"},
                                             {F::account, "000123456789"},
                                             {F::productName, "Deluxe Widget"},
                                             {F::total, "25.00"},
                                             {F::branch, "11-1111/1111"},
                                             {F::checkNumber, "1001"},
                                             {F::checkDate, today()}},
                                            ImportedOrder());
        QTest::newRow("plain, CRLF") << int(Layout::Plain) << "plain_crlf.txt" << plain;

        // Used for both line-ending variants, so the two files must give identical orders.
        const ImportedOrder outlook = changed({{F::clientLine1, "John Roe"},
                                               {F::clientLine2, "45 Oak Avenue"},
                                               {F::clientLine3, "Suite 200"},
                                               {F::clientLine4, "Riverton, WY 82501"},
                                               {F::bankLine1, "Second Sample Bank"},
                                               {F::bankLine2, "9 River Road"},
                                               {F::transit, "987654320"},
                                               {F::account, "55500011"},
                                               {F::productName, "Gadget"},
                                               {F::total, "40.50"},
                                               {F::branch, "22-2222/2222"},
                                               {F::checkNumber, "2002"},
                                               {F::checkDate, today()}},
                                              ImportedOrder());
        QTest::newRow("outlook, LF") << int(Layout::Outlook98) << "outlook_lf.txt" << outlook;
        QTest::newRow("outlook, CRLF") << int(Layout::Outlook98) << "outlook_crlf.txt" << outlook;

        QTest::newRow("plain, Windows-1252")
            << int(Layout::Plain) << "plain_cp1252.txt"
            << changed({{F::clientLine1, QStringLiteral("Jos\u00e9 M\u00fcller")},
                        {F::clientLine2, QStringLiteral("R\u00fcdesheimer Stra\u00dfe 5")},
                        {F::clientLine3, QStringLiteral("K\u00f6ln")},
                        {F::bankLine1, QStringLiteral("Cr\u00e9dit Exemple")},
                        {F::total, "12.5"},
                        {F::checkDate, today()}},
                       ImportedOrder());
    }
    void fixtures()
    {
        QFETCH(int, layout);
        QFETCH(QString, file);
        QFETCH(ImportedOrder, expected);
        // This is the client of the plain fixture, which is still read because that layout has no
        // duplicate check. The Outlook fixtures name John Roe and so are no duplicates.
        m_storedClients = {QStringLiteral("Jane Q. Sample")};
        ImportedOrder order;
        // CHECKWRIGHT_TEST_DATA must be defined by the build as a string literal, because it is
        // joined with the literal next to it at compile time.
        const auto report =
            read(Layout(layout), QStringLiteral(CHECKWRIGHT_TEST_DATA "/import/") + file, order);
        QCOMPARE(report.outcome, Outcome::Read);
        if (order != expected)
            QFAIL(qPrintable(QStringLiteral("got %1\nwanted %2").arg(describe(order), describe(expected))));
    }

    void secondFileKeepsWhatItDoesNotSupply()
    {
        ImportedOrder order;
        OrderFileReader::readPlainOrder(QStringLiteral(CHECKWRIGHT_TEST_DATA "/import/plain_crlf.txt"),
                                        order);
        // Reads into the same order again. Only the check number is in the second file, so the
        // client and the total must survive from the first.
        const auto report = OrderFileReader::readPlainOrder(write(crlf({"check_number: 1002"})), order);
        QCOMPARE(report.outcome, Outcome::Read);
        QCOMPARE(order[F::checkNumber], QStringLiteral("1002"));
        QCOMPARE(order[F::clientLine1], QStringLiteral("Jane Q. Sample"));
        QCOMPARE(order[F::total], QStringLiteral("25.00"));
    }

    void checkDateIsAUsDateUnderAGermanLocale()
    {
        // A date formatted with the default locale would now come out in German style, with dots
        // and the day first.
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        ImportedOrder order;
        const auto report = OrderFileReader::readPlainOrder(write(crlf({"check_number: 1002"})), order);
        // Put back before the checks, because a failing QCOMPARE returns at once and would leave
        // the German locale to the tests that follow.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        QCOMPARE(report.outcome, Outcome::Read);
        QCOMPARE(order[F::checkDate], today());
    }

    void importFilePath_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("path");
        // The root folder already ends in a separator, so joining must not produce "//order.txt".
        QTest::newRow("root") << "/"
                              << "order.txt"
                              << "/order.txt";
        QTest::newRow("folder") << "/home/mail"
                                << "order.txt"
                                << "/home/mail/order.txt";
        QTest::newRow("folder with separator") << "/home/mail/"
                                               << "order.txt"
                                               << "/home/mail/order.txt";
        // Only the outer spaces of folder and name are removed, each before the two are joined;
        // otherwise they would end up inside the path.
        QTest::newRow("both trimmed") << "  /home/mail  "
                                      << " order.txt "
                                      << "/home/mail/order.txt";
    }
    void importFilePath()
    {
        QFETCH(QString, folder);
        QFETCH(QString, name);
        QFETCH(QString, path);
        QCOMPARE(OrderFileReader::importFilePath(folder, name), path);
    }
};

// Runs the tests on a QCoreApplication, so no display is needed. The moc include after it is
// required because a class with Q_OBJECT is defined in a source file.
QTEST_GUILESS_MAIN(TestOrderFileReader)
#include "test_orderfilereader.moc"
