#include "common/datafolder.h"
#include "import/orderimport.h"
#include "import/ordersave.h"
#include "records/clientrecord.h"
#include "recordset/clientrecordset.h"
#include "recordset/recordactions.h"
#include "store/clientstore.h"
#include "support/plainboxes.h"
#include "support/scriptedmessageport.h"
#include "support/storedrecords.h"
#include "support/testfiles.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

QString fixture(const QString& name)
{
    return QStringLiteral(CHECKWRIGHT_TEST_DATA "/import/") + name;
}

} // namespace

// An imported order becomes the same client record whichever way it is imported: by "checkwright
// import", or read as the import window reads it and saved as the window saves it (through the main
// window's recordset), each into a check.mdb of its own data folder.
class TestOrderStore : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;

    QString folder(const char* name) const { return m_dir->filePath(QString::fromLatin1(name)); }
    static QString database(const QString& dataFolder)
    {
        return QDir(dataFolder).filePath(QStringLiteral("check.mdb"));
    }

    void makeDataFolder(const QString& path)
    {
        QVERIFY(QDir().mkpath(path));
        QFile payto(QDir(path).filePath(QStringLiteral("payto.txt")));
        QVERIFY(payto.open(QIODevice::WriteOnly));
        payto.write("payto=Sample Merchant Inc.\r\n");
    }

    // "checkwright import" as the user runs it; its exit code.
    int importByCommand(const QString& file, bool outlook)
    {
        QStringList arguments{QStringLiteral("--data-dir"), folder("command"), QStringLiteral("import")};
        if (outlook)
            arguments.append(QStringLiteral("--outlook"));
        QProcess process;
        process.start(QStringLiteral(CHECKWRIGHT_EXECUTABLE), arguments << file);
        if (!process.waitForFinished(60000))
            qFatal("checkwright did not end");
        return process.exitCode();
    }

    // Import Now reads the order; Save Import stores it as the main window stores it and shows it.
    struct WindowSave
    {
        bool saved = false;
        QList<ClientRecord> shown; // the boxes after the save, as a record (amount from the amount box)
        QString caption;
    };
    WindowSave importByWindow(const QString& file, bool outlook)
    {
        WindowSave result;
        if (!DataFolder::use(folder("window")).ok())
            qFatal("cannot use the data folder");
        PlainBoxes boxes;
        ClientRecordset recordset(boxes);
        recordset.setDatabasePath(database(folder("window")));
        RecordActions commands(recordset, boxes, nullptr);
        if (!recordset.openTable())
            qFatal("cannot open check.mdb");
        ImportedOrder order;
        ClientStore* store = recordset.store();
        OrderImport::readOrder(file, outlook, order,
                               [store](const QString& name) { return store->hasClientWithFirstLine(name); });
        result.saved = commands.addStoredRecord(
            [&order](ClientStore& target) { return OrderSave::storeClient(target, order); });
        ClientRecord shown;
        for (const ClientRecord::Field field : ClientRecord::kAllFields)
            shown[field] = boxes.fieldText(field);
        shown[ClientRecord::amount] = boxes.amountText();
        result.shown.append(shown);
        result.caption = recordset.caption();
        return result;
    }

private slots:
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        makeDataFolder(folder("command"));
        makeDataFolder(folder("window"));
    }

    void bothWaysStoreTheSameRecord_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<bool>("outlook");
        QTest::newRow("plain text") << "plain_crlf.txt" << false;
        QTest::newRow("Outlook 98, LF") << "outlook_lf.txt" << true;
        QTest::newRow("Outlook 98, CR LF") << "outlook_crlf.txt" << true;
        QTest::newRow("quoted-printable e-mail") << "mail_quotedprintable.eml" << false;
        QTest::newRow("HTML e-mail") << "mail_html.eml" << false;
        QTest::newRow("Latin-1 e-mail") << "mail_latin1.eml" << false;
    }
    void bothWaysStoreTheSameRecord()
    {
        QFETCH(QString, file);
        QFETCH(bool, outlook);
        QCOMPARE(importByCommand(fixture(file), outlook), 0);
        const WindowSave window = importByWindow(fixture(file), outlook);
        QVERIFY(window.saved);

        const QList<ClientRecord> byCommand = storedRecordsOf(database(folder("command")));
        const QList<ClientRecord> byWindow = storedRecordsOf(database(folder("window")));
        QCOMPARE(byCommand.size(), 1);
        QCOMPARE(byWindow.size(), 1);
        for (const ClientRecord::Field field : ClientRecord::kAllFields)
            QCOMPARE(byWindow.at(0)[field], byCommand.at(0)[field]);
        // The rule's own values are there: the default payee, the amount as a plain decimal and its words.
        const ClientRecord& stored = byCommand.at(0);
        QCOMPARE(stored[ClientRecord::payee], QStringLiteral("Sample Merchant Inc."));
        QVERIFY2(!stored[ClientRecord::amount].startsWith(QLatin1Char('$')),
                 qPrintable(stored[ClientRecord::amount]));
        QVERIFY(!stored[ClientRecord::longhand].isEmpty());
        QVERIFY(!stored[ClientRecord::address1].isEmpty());
        // The main window moved to the new client: its boxes show the record as stored.
        QCOMPARE(window.shown, byWindow);
        QCOMPARE(window.caption, QStringLiteral("Currently viewing client record # 1"));
    }

    // An order without a required value is refused with that value's message, and nothing is stored:
    // not by the command, not by the one storing step, and the main window keeps its record.
    void refusedOrderStoresNothing()
    {
        QByteArray text = readTestFile(fixture("plain_crlf.txt"));
        QVERIFY(text.contains("product_total: 25.00\r\n"));
        text.replace("product_total: 25.00\r\n", "");
        const QString file = writeTestFile(m_dir->filePath(QStringLiteral("no-total.txt")), text);

        QCOMPARE(importByCommand(file, false), 1);
        QVERIFY(storedRecordsOf(database(folder("command"))).isEmpty());

        ScriptedMessagePort port;
        const WindowSave window = importByWindow(file, false);
        QVERIFY(!window.saved);
        QCOMPARE(port.texts(), QStringList{"Error: Check Amount text field is missing."});
        QVERIFY(storedRecordsOf(database(folder("window"))).isEmpty());
        QCOMPARE(window.shown, QList<ClientRecord>{ClientRecord()});
    }
};

QTEST_GUILESS_MAIN(TestOrderStore)
#include "test_orderstore.moc"
