#include "common/clock.h"
#include "records/clientrecord.h"
#include "store/clientstore.h"
#include "support/pdfreadback.h"
#include "support/storedrecords.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <sys/stat.h>

// "checkwright import" run as the user runs it, on a data folder of its own.
class TestImportCommand : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;

    // A subfolder of the temporary folder, so the input files that tests write straight into m_dir
    // lie beside the data folder and not in it.
    QString data() const { return m_dir->filePath(QStringLiteral("data")); }
    // The data path must be a macro that expands to a string literal, because it is joined to
    // "/import/" at compile time. The name may climb out with "../", as one row of
    // refusedFiles_data does.
    static QString fixture(const QString& name)
    {
        return QStringLiteral(CHECKWRIGHT_TEST_DATA "/import/") + name;
    }

    // The defaults describe a run without a usable result. The exit code -1 differs from the 0, 1
    // and 2 that the tests expect, so such a run cannot pass for a good one.
    struct Run
    {
        int exitCode = -1;
        QStringList out;
        QStringList errors;
    };

    // A run that outlasts the time given is ended and has the exit code -1.
    Run run(const QStringList& arguments, int endAfterMs = 0) const
    {
        return runCommand(QStringList{QStringLiteral("import")} + arguments, QString(), endAfterMs);
    }

    // Any command, as a user whose locale is `locale` (an LC_ALL value; empty: the test's own).
    Run runCommand(const QStringList& arguments, const QString& locale, int endAfterMs = 0) const
    {
        QProcess process;
        if (!locale.isEmpty()) {
            QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
            environment.insert(QStringLiteral("LC_ALL"), locale);
            environment.insert(QStringLiteral("LANG"), locale);
            process.setProcessEnvironment(environment);
        }
        process.start(QStringLiteral(CHECKWRIGHT_EXECUTABLE),
                      QStringList{QStringLiteral("--data-dir"), data()} + arguments);
        if (!process.waitForFinished(endAfterMs > 0 ? endAfterMs : 60000)) {
            if (endAfterMs == 0)
                qFatal("checkwright did not end");
            process.kill();
            process.waitForFinished();
            return Run{};
        }
        Run result;
        result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
        result.out =
            QString::fromUtf8(process.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        result.errors =
            QString::fromUtf8(process.readAllStandardError()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        return result;
    }

    QList<ClientRecord> storedRecords() const
    {
        return storedRecordsOf(QDir(data()).filePath(QStringLiteral("check.mdb")));
    }

private slots:
    // Qt Test calls this before every test function and again before every data row, so record
    // counts start from zero each time.
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(QDir().mkpath(data()));
        // The name after "payto=" is the payee that savesEachFile expects in the stored record.
        // The file is closed, and so flushed, when this function returns, which is before a test
        // starts the program.
        QFile payto(QDir(data()).filePath(QStringLiteral("payto.txt")));
        QVERIFY(payto.open(QIODevice::WriteOnly));
        payto.write("payto=Sample Merchant Inc.\r\n");
    }

    // An order whose bank numbers a bank's reader would refuse is saved as read, and the wrong values
    // are named for correction.
    void wrongBankNumbersAreSavedAndNamed()
    {
        // The ABA check weights the nine digits 3, 7, 1 in turn, and the sum must be a multiple of
        // 10. For 123456780 it is 36 + 105 + 9 = 150, which passes; with 9 as the last digit it is
        // 159, which fails.
        QFile source(fixture("plain_crlf.txt"));
        QVERIFY(source.open(QIODevice::ReadOnly));
        QByteArray order = source.readAll();
        // Makes sure that the text to be replaced is there; otherwise the replacement would change
        // nothing and the order would stay correct.
        QVERIFY(order.contains("transit_number: 123456780"));
        order.replace("transit_number: 123456780", "transit_number: 123456789");
        order.replace("account_number: 000123456789", "account_number: 000-123456");
        const QString file = m_dir->filePath(QStringLiteral("typo.txt"));
        QFile typo(file);
        QVERIFY(typo.open(QIODevice::WriteOnly));
        typo.write(order);
        // Closing writes out the buffered bytes, so the child process finds the complete order.
        typo.close();

        const Run result = run({file});
        QCOMPARE(result.exitCode, 0);
        QCOMPARE(result.out, QStringList{QStringLiteral("Record saved to database of clients.")});
        const QString shown = QDir::toNativeSeparators(file);
        // One line for each wrong value, the transit number before the account number, although
        // the run still counts as a success.
        QCOMPARE(result.errors.size(), 2);
        QVERIFY2(
            result.errors.at(0).startsWith(shown + QStringLiteral(": The transit number 123456789 fails the "
                                                                  "ABA check digit")),
            qPrintable(result.errors.join(u'\n')));
        QVERIFY2(result.errors.at(1).startsWith(shown + QStringLiteral(": The account number may hold only")),
                 qPrintable(result.errors.join(u'\n')));
        const QList<ClientRecord> records = storedRecords();
        QCOMPARE(records.size(), 1);
        QCOMPARE(records.at(0)[ClientRecord::transit], QStringLiteral("123456789"));
        QCOMPARE(records.at(0)[ClientRecord::account], QStringLiteral("000-123456"));
    }

    void savesEachFile()
    {
        // The same file twice, without --outlook: the duplicate check does not apply, so two equal
        // records are expected.
        const Run result = run({fixture("plain_crlf.txt"), fixture("plain_crlf.txt")});
        QCOMPARE(result.exitCode, 0);
        QCOMPARE(result.out, QStringList(2, QStringLiteral("Record saved to database of clients.")));
        QVERIFY(result.errors.isEmpty());

        const QList<ClientRecord> records = storedRecords();
        QCOMPARE(records.size(), 2); // no empty first record
        const ClientRecord& record = records.at(0);
        QCOMPARE(record[ClientRecord::address1], QStringLiteral("Jane Q. Sample"));
        QCOMPARE(record[ClientRecord::bank2], QStringLiteral("100 Bank Plaza"));
        QCOMPARE(record[ClientRecord::amount], QStringLiteral("25.00")); // stored as a plain decimal
        QCOMPARE(record[ClientRecord::payee], QStringLiteral("Sample Merchant Inc."));
        // The child process has its own clock, so the expected value is the real current date and
        // not one set in this process.
        QCOMPARE(record[ClientRecord::checkdate], Clock::checkDate(QDate::currentDate()));
        QCOMPARE(record[ClientRecord::transit], QStringLiteral("123456780"));
        // The two spaces on each side of "Five" are part of the stored wording.
        QCOMPARE(record[ClientRecord::longhand], QStringLiteral("Twenty  Five  and 00/100"));
        QCOMPARE(records.at(1), record);
    }

    // An order e-mail's total read by the amount rule under the user's locale, with a limit of
    // 25,000.00: stored as the plain decimal with its words, and printed by `print --pdf` as the same
    // check under every locale; a total that reads two ways is refused with both readings named and
    // nothing stored.
    void orderTotalsInTheUsersLocale_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QByteArray>("total"); // as the quoted-printable e-mail writes it
        QTest::addColumn<QString>("stored");   // empty: refused
        QTest::addColumn<QString>("printed");  // the check's amount, or the refusal's start
        QTest::addColumn<QString>("words");
        const QString twelveThousand = QStringLiteral("Twelve Thousand Three Hundred Forty Five and 67/100");
        const QString oneThousand = QStringLiteral("One Thousand Two Hundred Thirty Four and 00/100");
        const QString twoWaysPoint = QStringLiteral("The amount \"1.234\" can be read two ways: $1,234.00, "
                                                    "with \".\" between the thousands, or $1.23");
        const QString twoWaysComma = QStringLiteral("The amount \"1,234\" can be read two ways: $1,234.00, "
                                                    "with \",\" between the thousands, or $1.23");
        for (const char* locale : {"en_US.UTF-8", "de_DE.UTF-8", "fr_FR.UTF-8"}) {
            QTest::addRow("%s US grouping", locale) << locale << QByteArray("12,345.67") << "12345.67"
                                                    << "$12,345.67" << twelveThousand;
            QTest::addRow("%s currency form", locale) << locale << QByteArray("$12,345.67") << "12345.67"
                                                      << "$12,345.67" << twelveThousand;
        }
        QTest::newRow("en_US point") << "en_US.UTF-8" << QByteArray("1.234") << "1.23"
                                     << "$1.23"
                                     << "One and 23/100";
        QTest::newRow("en_US comma grouping") << "en_US.UTF-8" << QByteArray("1,234") << "1234.00"
                                              << "$1,234.00" << oneThousand;
        QTest::newRow("de_DE grouped") << "de_DE.UTF-8" << QByteArray("12.345,67") << "12345.67"
                                       << "$12,345.67" << twelveThousand;
        QTest::newRow("de_DE grouped whole") << "de_DE.UTF-8" << QByteArray("1.234,00") << "1234.00"
                                             << "$1,234.00" << oneThousand;
        QTest::newRow("de_DE point, two ways")
            << "de_DE.UTF-8" << QByteArray("1.234") << QString() << twoWaysPoint << QString();
        QTest::newRow("de_DE comma, two ways")
            << "de_DE.UTF-8" << QByteArray("1,234") << QString() << twoWaysComma << QString();
        QTest::newRow("fr_FR narrow no-break space")
            << "fr_FR.UTF-8" << QByteArray("12=E2=80=AF345,67") << "12345.67"
            << "$12,345.67" << twelveThousand;
        QTest::newRow("fr_FR space") << "fr_FR.UTF-8" << QByteArray("12 345,67") << "12345.67"
                                     << "$12,345.67" << twelveThousand;
        QTest::newRow("fr_FR comma, two ways")
            << "fr_FR.UTF-8" << QByteArray("1,234") << QString() << twoWaysComma << QString();
    }
    void orderTotalsInTheUsersLocale()
    {
        QFETCH(QString, locale);
        QFETCH(QByteArray, total);
        QFETCH(QString, stored);
        QFETCH(QString, printed);
        QFETCH(QString, words);
        QVERIFY(QFile::copy(QStringLiteral(CHECKWRIGHT_SAMPLES "/coordinates.dat"),
                            QDir(data()).filePath(QStringLiteral("coordinates.dat"))));
        QFile limit(QDir(data()).filePath(QStringLiteral("amountlimit.txt")));
        QVERIFY(limit.open(QIODevice::WriteOnly));
        limit.write("25000.00\n");
        limit.close();

        QFile source(fixture("mail_quotedprintable.eml"));
        QVERIFY(source.open(QIODevice::ReadOnly));
        QByteArray mail = source.readAll();
        QVERIFY(mail.contains("product_total: $25.00"));
        mail.replace("product_total: $25.00", "product_total: " + total);
        const QString file = m_dir->filePath(QStringLiteral("order.eml"));
        QFile order(file);
        QVERIFY(order.open(QIODevice::WriteOnly));
        order.write(mail);
        order.close();

        const Run imported = runCommand({QStringLiteral("import"), file}, locale);
        if (stored.isEmpty()) {
            QCOMPARE(imported.exitCode, 1);
            QCOMPARE(imported.errors.size(), 1);
            QVERIFY2(imported.errors.first().contains(printed), qPrintable(imported.errors.join(u'\n')));
            QVERIFY(storedRecords().isEmpty());
            return;
        }
        QVERIFY2(imported.errors.isEmpty(), qPrintable(imported.errors.join(u'\n')));
        QCOMPARE(imported.exitCode, 0);
        const QList<ClientRecord> records = storedRecords();
        QCOMPARE(records.size(), 1);
        QCOMPARE(records.at(0)[ClientRecord::amount], stored);
        QCOMPARE(records.at(0)[ClientRecord::longhand].simplified(), words);

        // The stored amount prints as the same check whatever the locale of the printing user (printed
        // again each time, as the register knows the check after the first).
        QString first;
        for (const char* printing : {"en_US.UTF-8", "de_DE.UTF-8", "fr_FR.UTF-8"}) {
            const QString pdf = m_dir->filePath(QStringLiteral("%1.pdf").arg(QLatin1StringView(printing)));
            const Run print =
                runCommand({QStringLiteral("print"), QStringLiteral("--record"), QStringLiteral("1"),
                            QStringLiteral("--reprint"), QStringLiteral("--pdf"), pdf},
                           QString::fromLatin1(printing));
            QVERIFY2(print.exitCode == 0, qPrintable(print.errors.join(u'\n')));
            const QString text = PdfReadback::text(pdf).simplified();
            QVERIFY2(text.contains(printed), qPrintable(text));
            QVERIFY2(text.contains(words), qPrintable(text));
            if (first.isEmpty())
                first = text;
            QCOMPARE(text, first);
        }
    }

    // An order e-mail in each form a mail program saves is stored exactly as the same order saved as
    // plain text.
    void emailsAreStoredAsTheirText_data()
    {
        QTest::addColumn<QString>("file");
        for (const char* file : {"mail_quotedprintable.eml", "mail_base64.eml", "mail_html.eml",
                                 "mail_latin1.eml", "mail_alternative.eml"})
            QTest::newRow(file) << QString::fromLatin1(file);
    }
    void emailsAreStoredAsTheirText()
    {
        QFETCH(QString, file);
        // The plain text goes first, so record 0 is the reference and record 1 comes from the
        // e-mail.
        const Run result = run({fixture("order_mail.txt"), fixture(file)});
        QVERIFY2(result.errors.isEmpty(), qPrintable(result.errors.join(u'\n')));
        QCOMPARE(result.exitCode, 0);
        QCOMPARE(result.out, QStringList(2, QStringLiteral("Record saved to database of clients.")));
        const QList<ClientRecord> records = storedRecords();
        QCOMPARE(records.size(), 2);
        // Checks the reference itself; two records decoded wrongly in the same way would still be
        // equal.
        QCOMPARE(records.at(0)[ClientRecord::address1], QStringLiteral("José Müller"));
        QCOMPARE(records.at(1), records.at(0));
    }

    // Each message of a mailbox is one order, saved or refused on its own with a line of its own; the
    // saved ones are stored as the same orders saved as text.
    void mailboxSavesEachMessage()
    {
        const QString mailbox = fixture("orders.mbox");
        const Run result = run({mailbox});
        // One refused message is enough for exit code 1, even though the other two were saved.
        QCOMPARE(result.exitCode, 1);
        // The numbers count the messages in the mailbox, refused ones included, so the saved ones
        // are 1 and 3.
        QCOMPARE(
            result.out,
            (QStringList{mailbox + QStringLiteral(", message 1 (Online order 1001 – José Müller): Record "
                                                  "saved to database of clients."),
                         mailbox + QStringLiteral(", message 3 (Online order 1003): Record saved to "
                                                  "database of clients.")}));
        QCOMPARE(result.errors, QStringList{mailbox + QStringLiteral(", message 2 (Online order 1002): Check "
                                                                     "Amount text field is missing.")});
        QCOMPARE(storedRecords().size(), 2);

        // A second run on the same data folder adds to the database: records 0 and 1 are from the
        // mailbox, 2 and 3 from the text files, in the same order.
        QCOMPARE(run({fixture("order_mail.txt"), fixture("plain_crlf.txt")}).exitCode, 0);
        const QList<ClientRecord> records = storedRecords();
        QCOMPARE(records.size(), 4);
        QCOMPARE(records.at(0), records.at(2));
        QCOMPARE(records.at(1), records.at(3));
        QCOMPARE(records.at(1)[ClientRecord::address1], QStringLiteral("Jane Q. Sample"));
    }

    // HTML order e-mails (tests/data/import/html, made by its make_html_orders.py): references as PHP's
    // htmlentities writes them or numeric, a paragraph, a div or a table row per line, a paragraph per
    // section, broken markup. Each is stored as the same record as the plain text of the order.
    void htmlOrdersAreStoredAsTheirText_data()
    {
        QTest::addColumn<QString>("mail");
        for (const char* name :
             {"p_named", "p_numeric", "div_named", "table_named", "sections_named", "broken_named"})
            QTest::newRow(name) << fixture(QStringLiteral("html/%1.eml").arg(QLatin1StringView(name)));
    }
    void htmlOrdersAreStoredAsTheirText()
    {
        QFETCH(QString, mail);
        const Run text = run({fixture("html/order.txt")});
        QVERIFY2(text.exitCode == 0, qPrintable(text.errors.join(QLatin1Char('\n'))));
        const Run html = run({mail});
        QVERIFY2(html.exitCode == 0, qPrintable(html.errors.join(QLatin1Char('\n'))));
        const QList<ClientRecord> records = storedRecords();
        QCOMPARE(records.size(), 2);
        QCOMPARE(records.at(0)[ClientRecord::address1], QStringLiteral("Zo\u00eb M\u00fcller"));
        QCOMPARE(records.at(0)[ClientRecord::address2],
                 QStringLiteral("B\u00e2timent \u00d6, 12 rue \u00abMoli\u00e8re\u00bb"));
        for (const ClientRecord::Field field : ClientRecord::kAllFields)
            QCOMPARE(records.at(1)[field], records.at(0)[field]);
    }

    void refusedFiles_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("saved");
        QTest::addColumn<QStringList>("errors");

        // Both files hold the same client. The second is refused because the first was saved
        // moments earlier in the same run.
        QTest::newRow("outlook duplicate within one run")
            << QStringList{"--outlook", fixture("outlook_lf.txt"), fixture("outlook_crlf.txt")} << 1
            << QStringList{fixture("outlook_crlf.txt") +
                           ": This Client has been found to already be an entry."};
        // The refused file comes first here, which shows that the files after it are still
        // imported.
        QTest::newRow("missing required value")
            << QStringList{fixture("outlook_lf.txt"), fixture("plain_crlf.txt")} << 1
            << QStringList{fixture("outlook_lf.txt") + ": Account 1 text field is missing."};
        // The path leads to the build file beside the test data folder, a readable text without an
        // order. The error repeats the path as it was given, "../" included.
        QTest::newRow("no data")
            << QStringList{fixture("plain_crlf.txt"), fixture("../../CMakeLists.txt")} << 1
            << QStringList{fixture("../../CMakeLists.txt") +
                           ": Could not find any data containing an online order within this file."};
    }
    void refusedFiles()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, saved);
        QFETCH(QStringList, errors);
        const Run result = run(arguments);
        QCOMPARE(result.exitCode, 1);
        QCOMPARE(result.out, QStringList(saved, QStringLiteral("Record saved to database of clients.")));
        QCOMPARE(result.errors, errors);
        QCOMPARE(storedRecords().size(), saved);
    }

    void tooLargeAndMissingFiles()
    {
        const QString large = m_dir->filePath(QStringLiteral("large.txt"));
        QFile file(large);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // One byte more than the 100,000 allowed.
        file.write(QByteArray(100001, 'x'));
        file.close();
        const QString missing = m_dir->filePath(QStringLiteral("missing.txt"));
        const Run result = run({large, missing});
        QCOMPARE(result.exitCode, 1);
        QVERIFY(result.out.isEmpty());
        QCOMPARE(result.errors.size(), 2);
        QCOMPARE(result.errors.at(0), large + QStringLiteral(": File Size exceeds the 100,000K limit."));
        // Just the start is compared, which leaves the wording of the reason open.
        QVERIFY(result.errors.at(1).startsWith(missing + QStringLiteral(": ")));
        QVERIFY(storedRecords().isEmpty());
    }

    // An input that is no regular file (a device, a pipe) is refused before it is opened, as settings
    // files are: opening a pipe without a writer, or reading an endless device, would never end. The
    // other files of the run are imported all the same. (No writer is started for the pipe: one would
    // wait on it for ever, since it is never opened.)
    void nonRegularInputsAreRefused_data()
    {
        QTest::addColumn<QString>("input"); // a device, or "pipe" for a pipe
        QTest::newRow("endless device") << "/dev/zero";
        QTest::newRow("pipe without a writer") << "pipe";
    }
    void nonRegularInputsAreRefused()
    {
        QFETCH(QString, input);
        if (input == QLatin1String("pipe")) {
            input = m_dir->filePath(QStringLiteral("pipe"));
            QCOMPARE(::mkfifo(QFile::encodeName(input).constData(), 0600), 0);
        }
        // A run that waits on the input is ended and fails here with exit code -1.
        const Run result = run({input, fixture("plain_crlf.txt")}, 30000);
        QCOMPARE(result.exitCode, 1);
        QCOMPARE(
            result.errors,
            QStringList{
                input +
                QStringLiteral(": Cannot open \"%1\": it is a device or a pipe, not a file.").arg(input)});
        QCOMPARE(result.out, QStringList{QStringLiteral("Record saved to database of clients.")});
        QCOMPARE(storedRecords().size(), 1);
    }

    void usageErrors_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("no file") << QStringList{};
        QTest::newRow("only the option") << QStringList{"--outlook"};
        // A misspelt option must stop the command although the file after it is a good order.
        QTest::newRow("unknown option") << QStringList{"--outlok", fixture("plain_crlf.txt")};
    }
    void usageErrors()
    {
        QFETCH(QStringList, arguments);
        const Run result = run(arguments);
        QCOMPARE(result.exitCode, 2);
        QVERIFY(result.out.isEmpty());
        QVERIFY(result.errors.contains(QStringLiteral(
            "Usage: checkwright [--data-dir DIR] [--database URL] import [--outlook] FILE...")));
        // The command line is checked before the database is touched, so no database file may
        // appear.
        QVERIFY(!QFile::exists(QDir(data()).filePath(QStringLiteral("check.mdb"))));
    }
};

// No widgets are used in this process, so a plain core application without a display is enough.
QTEST_GUILESS_MAIN(TestImportCommand)
#include "support/storedrecords.h"
#include "test_importcommand.moc"
