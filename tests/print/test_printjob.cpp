/*
 * Checks how printing a check ends when something it needs is missing or unusable. Some tests
 * choose Print Check in a real main window and read the outcome from the messages
 * ScriptedMessagePort collects; these need the TestPrinter queue and are skipped without it. The
 * others call CheckPrintJob and CheckDocument directly and read the returned Status. init points
 * DataFolder at a fresh folder before the window is made, so a test decides what coordinates.dat
 * holds before it prints.
 */
#include "app/assembly.h"
#include "app/mainwindow.h"
#include "common/datafolder.h"
#include "formats/checkformatfile.h"
#include "page/checkpagebuilder.h"
#include "print/checkprintjob.h"
#include "support/recordboxes.h"
#include "support/scriptedmessageport.h"
#include "support/testprinter.h"

#include <QAction>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

// The print job's failures: each gives one clear message, nothing reaches a printer and no file is
// left half-written.
class TestPrintJob : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void unusableFormatFile_data();
    void unusableFormatFile();
    void unreadableCheckNumberPositionShowsTheFailure();
    void unknownPrinterIsNamed();
    void pdfIsWrittenWholeOrNotAtAll();

private:
    void choosePrintCheck();
    CheckFormat sampleFormat() const;

    // The default printer: Print Check reads the printer's paper before it reads the check format.
    TestPrinter m_printer;
    // Members are destroyed in reverse order, so even without cleanup the window goes first, then
    // the port, then the folder.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<ScriptedMessagePort> m_port;
    std::unique_ptr<MainWindow> m_window;
};

void TestPrintJob::initTestCase()
{
    // A machine without the queue is no failure here, so the tests that need no printer still run.
    if (m_printer.made())
        QVERIFY(m_printer.makeDefault());
}

void TestPrintJob::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(DataFolder::use(m_dir->path()).ok());
    // Stands before the window is made, so messages shown while it starts are collected too.
    m_port = std::make_unique<ScriptedMessagePort>();
    m_window = Assembly::makeMainWindow();
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    // A whole check with an amount the check accepts: printing checks the amount before anything else.
    ClientRecord record;
    record[ClientRecord::address1] = QStringLiteral("Jane Doe");
    record[ClientRecord::bank1] = QStringLiteral("First Example Bank");
    record[ClientRecord::checknumber] = QStringLiteral("1001");
    record[ClientRecord::transit] = QStringLiteral("021000021");
    record[ClientRecord::account] = QStringLiteral("123456");
    record[ClientRecord::amount] = QStringLiteral("25");
    fillRecordBoxes(m_window.get(), record);
    // Drops whatever the set-up showed, so the tests can count messages from zero.
    m_port->clear();
}

void TestPrintJob::cleanup()
{
    // The reverse of init: the window goes while its port and data folder still exist.
    m_window.reset();
    m_port.reset();
    m_dir.reset();
}

CheckFormat TestPrintJob::sampleFormat() const
{
    // The loop stops before format_name, so the name stays as blank() gives it. All elements share
    // the point 1.5, 1.5, which is enough for tests that look at messages and page counts.
    CheckFormat format = CheckFormat::blank();
    for (int f = 0; f < CheckFormat::format_name; ++f)
        format.fields[f] = CheckFormatFile::fitted(QStringLiteral("1.5"));
    return format;
}

void TestPrintJob::choosePrintCheck()
{
    // Finds the button by its tooltip. Triggering the action runs the print code before returning,
    // so its message can be checked at once; if no item matched, the callers' count of one message
    // would fail.
    for (QToolButton* button : m_window->findChildren<QToolButton*>()) {
        if (button->toolTip() != QStringLiteral("Print Options"))
            continue;
        for (QAction* action : button->menu()->actions())
            if (action->text() == QStringLiteral("Print Check"))
                action->trigger();
    }
}

void TestPrintJob::unusableFormatFile_data()
{
    QTest::addColumn<int>("bytes"); // -1: no file
    QTest::addColumn<QString>("says");
    QTest::newRow("missing") << -1 << QStringLiteral("coordinates.dat is missing");
    QTest::newRow("empty") << 0 << QStringLiteral("holds no complete check format");
    QTest::newRow("short") << 447 << QStringLiteral("holds no complete check format");
}

void TestPrintJob::unusableFormatFile()
{
    QFETCH(int, bytes);
    QFETCH(QString, says);
    if (!m_printer.made())
        QSKIP(TestPrinter::kNoQueue);
    // Zero creates an empty file, while -1 leaves the folder without one. The block's end closes
    // the file, so its bytes are on disk before printing reads them.
    if (bytes >= 0) {
        QFile file(DataFolder::filePath(QStringLiteral("coordinates.dat")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(bytes, '1'));
    }
    choosePrintCheck();
    QCOMPARE(m_port->shown().size(), 1);
    const QString text = m_port->shown().first().text;
    QVERIFY2(text.contains(says), qPrintable(text));
    // The message must also name the place where the user can set the format up.
    QVERIFY2(text.contains(QStringLiteral("Setup Printing Coordinates")), qPrintable(text));
    QVERIFY(m_window->isVisible()); // the program keeps running
}

void TestPrintJob::unreadableCheckNumberPositionShowsTheFailure()
{
    if (!m_printer.made())
        QSKIP(TestPrinter::kNoQueue);
    CheckFormat format = sampleFormat();
    // Blanks are no number, while the other positions stay readable, so the message can only be
    // about this one.
    format[CheckFormat::checkno_x] = QStringLiteral("        ");
    const CheckFormatFile file(DataFolder::filePath(QStringLiteral("coordinates.dat")));
    QVERIFY(file.create().ok());
    QVERIFY(file.write(1, format).ok());
    choosePrintCheck();
    QCOMPARE(m_port->shown().size(), 1);
    const MessagePort::Message& box = m_port->shown().first();
    QVERIFY2(box.text.startsWith(QStringLiteral("1:The check number position checkno_x")),
             qPrintable(box.text));
    QCOMPARE(box.icon, MessagePort::Icon::None);
    QCOMPARE(box.buttons, MessagePort::Buttons::Ok);
    QVERIFY(box.title.isEmpty()); // the application's title
}

void TestPrintJob::unknownPrinterIsNamed()
{
    // Built without the window and with empty texts, so the printer's name is the one thing wrong.
    const CheckPage page = CheckPageBuilder::build(sampleFormat(), CheckTexts{});
    const Status printed =
        CheckPrintJob::printPages({page}, CheckPrintJob::Destination::printer(QStringLiteral("NoSuchQueue")));
    QVERIFY(!printed.ok());
    QVERIFY2(printed.error().contains(QStringLiteral("\"NoSuchQueue\"")), qPrintable(printed.error()));
}

void TestPrintJob::pdfIsWrittenWholeOrNotAtAll()
{
    CheckTexts texts;
    texts.payee = QStringLiteral("Acme");
    const CheckPage page = CheckPageBuilder::build(sampleFormat(), texts);
    const QString path = m_dir->filePath(QStringLiteral("check.pdf"));
    QVERIFY(CheckDocument::writePdf(path, {page, page}).ok());
    QFile written(path);
    QVERIFY(written.open(QIODevice::ReadOnly));
    const QByteArray pdf = written.readAll();
    QVERIFY(pdf.startsWith("%PDF-"));
    // The character after "/Page" matters: the page tree's own "/Type /Pages" entry would
    // otherwise be counted along with the two pages.
    QCOMPARE(pdf.count("/Type /Page\n") + pdf.count("/Type /Page\r") + pdf.count("/Type /Page "), 2);

    // The folder does not exist, so the file cannot be opened, and the error must name it.
    const Status failed =
        CheckDocument::writePdf(m_dir->filePath(QStringLiteral("no/such/folder/check.pdf")), {page});
    QVERIFY(!failed.ok());
    QVERIFY2(failed.error().contains(QStringLiteral("check.pdf")), qPrintable(failed.error()));
}

QTEST_MAIN(TestPrintJob)
#include "test_printjob.moc"
