#include "app/assembly.h"
#include "app/mainwindow.h"
#include "common/datafolder.h"
#include "formats/checkformatfile.h"
#include "import/importorderwindow.h"
#include "page/micrfont.h"
#include "print/savefilechooser.h"
#include "register/printregister.h"
#include "store/clientstore.h"
#include "support/pdfreadback.h"
#include "support/recordboxes.h"
#include "support/scriptedmessageport.h"
#include "support/testprinter.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QPrinterInfo>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

// Before paper is spent: bank numbers a bank's reader would refuse are marked as they are typed, in
// the main window and the import window, and printing such a check asks first; elements that would
// miss the paper are named in one question. Answering No prints nothing.
class TestPrintQuestions : public QObject
{
    Q_OBJECT

    TestPrinter m_printer; // the default printer, a cups-pdf queue of this test's own
    std::unique_ptr<QTemporaryDir> m_dir;
    // Nothing passes the port to the window explicitly; init() creates it before the window and
    // cleanup() destroys it after the window, and that order must be kept.
    std::unique_ptr<ScriptedMessagePort> m_port;
    std::unique_ptr<MainWindow> m_window;

    QString path(const QString& name) const { return QDir(m_dir->path()).filePath(name); }
    QLineEdit* box(ClientRecord::Field field) const
    {
        return m_window->findChild<QLineEdit*>(recordBoxName(field));
    }
    static ClientRecord client()
    {
        ClientRecord record;
        record[ClientRecord::address1] = QStringLiteral("Jane Q. Public");
        record[ClientRecord::bank1] = QStringLiteral("First Example Bank");
        record[ClientRecord::checknumber] = QStringLiteral("1001");
        record[ClientRecord::payee] = QStringLiteral("Acme Supplies Inc.");
        record[ClientRecord::amount] = QStringLiteral("$234.50");
        record[ClientRecord::transit] = QStringLiteral("021000021");
        record[ClientRecord::account] = QStringLiteral("654321");
        return record;
    }
    // An item of the Print Options menu; none when it has no such item.
    QAction* printOption(const QString& text) const
    {
        for (QToolButton* button : m_window->findChildren<QToolButton*>())
            if (button->toolTip() == QStringLiteral("Print Options") && button->menu())
                for (QAction* action : button->menu()->actions())
                    if (action->text() == text)
                        return action;
        return nullptr;
    }
    void printCheck() const
    {
        QAction* print = printOption(QStringLiteral("Print Check"));
        QVERIFY(print);
        print->trigger();
    }
    static QString markOf(QLineEdit* box) { return box->property("bankNumberProblem").toString(); }
    // Whether the sign's button at the box's end is shown (not only its action meant to be).
    static bool signShown(QLineEdit* box)
    {
        bool shown = false;
        int signs = 0;
        for (QToolButton* button : box->findChildren<QToolButton*>()) {
            if (button->defaultAction() &&
                button->defaultAction()->objectName() == QStringLiteral("BankNumberSign")) {
                ++signs;
                shown = button->isVisibleTo(box);
            }
        }
        return signs == 1 && shown;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(MicrFont::registerFont());
        if (m_printer.made())
            QVERIFY(m_printer.makeDefault());
    }

    // Runs before each test function. The data folder is set and given its format file before the
    // window is made, and the boxes are filled last, once the window is on screen.
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(DataFolder::use(m_dir->path()).ok());
        QVERIFY(QFile::copy(QStringLiteral(CHECKWRIGHT_SAMPLES "/coordinates.dat"), path("coordinates.dat")));
        // QFile::copy() carries over the permissions of the source, so a read-only sample would
        // give a read-only copy; elementsOutsideAreNamedBeforePrinting() has to write to it.
        QFile::setPermissions(path("coordinates.dat"), QFile::ReadOwner | QFile::WriteOwner);
        m_port = std::make_unique<ScriptedMessagePort>();
        m_window = Assembly::makeMainWindow();
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
        fillRecordBoxes(m_window.get(), client());
    }

    void cleanup()
    {
        // Reverse order of init(): the window goes while its port and its data folder still exist.
        m_window.reset();
        m_port.reset();
        m_dir.reset();
    }

    // Each keystroke is judged; the mark, its tooltip and the screen reader's description follow.
    void mainWindowMarksAsTheUserTypes()
    {
        QLineEdit* transit = box(ClientRecord::transit);
        QVERIFY(transit);
        QCOMPARE(markOf(transit), QString());
        QVERIFY(!signShown(transit));
        // Right values show no sign at all.
        QVERIFY(!signShown(box(ClientRecord::account)));
        QVERIFY(!signShown(box(ClientRecord::checknumber)));
        // Starts from an empty box, so that the eight characters typed next are the whole number.
        transit->clear();
        transit->setFocus();
        QTest::keyClicks(transit, QStringLiteral("02100002"));
        QVERIFY(markOf(transit).contains(QStringLiteral("must be 9 digits; it has 8")));
        QVERIFY(signShown(transit));
        // The tooltip and the accessible description carry the very text of the mark, so one
        // wording serves mouse and screen reader users.
        QCOMPARE(transit->toolTip(), markOf(transit));
        QCOMPARE(transit->accessibleDescription(), markOf(transit));
        QCOMPARE(transit->text(), QStringLiteral("02100002")); // typing is never blocked
        // Makes 021000022, now nine digits long but wrong by the ABA weights 3, 7, 1: 7x2 + 1x1 +
        // 7x2 + 1x2 = 31, which is no multiple of 10. The complaint therefore changes from length
        // to check digit.
        QTest::keyClicks(transit, QStringLiteral("2"));
        QVERIFY(markOf(transit).contains(QStringLiteral("check digit")));
        QTest::keyClick(transit, Qt::Key_Backspace);
        // Back to 021000021, whose weighted sum is 14 + 1 + 14 + 1 = 30, so the mark, the sign and
        // the description must all go away again.
        QTest::keyClicks(transit, QStringLiteral("1"));
        QCOMPARE(markOf(transit), QString());
        QVERIFY(!signShown(transit));
        QCOMPARE(transit->accessibleDescription(), QString());

        QLineEdit* account = box(ClientRecord::account);
        // Set by setText() rather than by key presses: the judging must follow any change of the
        // text, which is also how a record loaded into the boxes arrives.
        account->setText(QStringLiteral("65-4321"));
        QVERIFY(markOf(account).contains(QStringLiteral("type D for the MICR dash")));
        QLineEdit* number = box(ClientRecord::checknumber);
        // The third character is the letter O, not a zero.
        number->setText(QStringLiteral("10O1"));
        QVERIFY(markOf(number).contains(QStringLiteral("check number")));
        // Moving to another record re-judges what it shows.
        number->setText(QStringLiteral("1001"));
        QCOMPARE(markOf(number), QString());
    }

    // Print Check with a wrong number asks first, No being the default; No prints nothing, Yes prints.
    void printingAWrongCheckAsksFirst()
    {
        if (!m_printer.made())
            QSKIP(TestPrinter::kNoQueue);
        box(ClientRecord::transit)->setText(QStringLiteral("021000012"));
        const int jobs = PdfReadback::lastCupsJobId();
        m_port->queueAnswer(MessagePort::Answer::No);
        printCheck();
        QVERIFY2(m_port->shown().size() == 1, qPrintable(m_port->texts().join("\n---\n")));
        const MessagePort::Message asked = m_port->shown().first();
        QCOMPARE(asked.buttons, MessagePort::Buttons::YesNo);
        QCOMPARE(asked.defaultAnswer, MessagePort::Answer::No);
        QVERIFY2(
            asked.text.contains(QStringLiteral("The transit number 021000012 fails the ABA check digit")),
            qPrintable(asked.text));
        QTest::qWait(500);
        QCOMPARE(PdfReadback::ourJobsAfter(jobs).size(), 0);

        m_port->clear();
        const QStringList before = PdfReadback::cupsPdfFiles();
        m_port->queueAnswer(MessagePort::Answer::Yes);
        printCheck();
        QCOMPARE(m_port->shown().size(), 1);
        // The new PDF of the test's queue, and it shows this transit number.
        QStringList ours;
        for (const QString& file : PdfReadback::awaitNewCupsFiles(before, 1))
            if (PdfReadback::text(file).contains(QStringLiteral("021000012")))
                ours.append(file);
        QCOMPARE(ours.size(), 1);
        QFile::remove(ours.first());
    }

    // A draft that is no whole check asks first (No the default, No prints nothing); an empty Amount box
    // is never printed, and says why.
    void incompleteAsksAndEmptyAmountRefuses()
    {
        if (!m_printer.made())
            QSKIP(TestPrinter::kNoQueue);
        box(ClientRecord::bank1)->clear();
        const int jobs = PdfReadback::lastCupsJobId();
        m_port->queueAnswer(MessagePort::Answer::No);
        printCheck();
        QVERIFY2(m_port->shown().size() == 1, qPrintable(m_port->texts().join("\n---\n")));
        QCOMPARE(m_port->shown().first().text,
                 QStringLiteral("The check is not complete: it has no bank name (bank line 1).\n\nPrint it "
                                "anyway?"));
        QCOMPARE(m_port->shown().first().defaultAnswer, MessagePort::Answer::No);

        m_port->clear();
        box(ClientRecord::bank1)->setText(QStringLiteral("First Example Bank"));
        QLineEdit* amount = m_window->findChild<QLineEdit*>(kAmountBoxName);
        amount->clear();
        printCheck();
        QCOMPARE(m_port->texts(), QStringList{QStringLiteral(
                                      "The check has no amount: enter its amount in the Amount box first.")});
        QCOMPARE(amount->text(), QString()); // not 1.00
        QTest::qWait(500);
        QCOMPARE(PdfReadback::ourJobsAfter(jobs).size(), 0);
    }

    // Save Check as PDF asks the same before it asks for a file name; the PDF is placed by the format
    // alone, whatever the default printer's offsets.
    void savingAWrongCheckAsPdfAsksFirst()
    {
        box(ClientRecord::account)->setText(QStringLiteral("12x456"));
        const QString pdf = path(QStringLiteral("check.pdf"));
        int asked = 0;
        SaveFileChooser::Override chooser([&](QWidget*, const QString&, const QString&, const QString&) {
            ++asked;
            return pdf;
        });
        QAction* save = printOption(QStringLiteral("Save Check as PDF..."));
        QVERIFY(save);
        m_port->queueAnswer(MessagePort::Answer::No);
        save->trigger();
        QCOMPARE(m_port->shown().size(), 1);
        QVERIFY2(m_port->shown().first().text.contains(QStringLiteral("\"x\" is not allowed")),
                 qPrintable(m_port->shown().first().text));
        QCOMPARE(m_port->shown().first().defaultAnswer, MessagePort::Answer::No);
        QCOMPARE(asked, 0);
        QVERIFY(!QFile::exists(pdf));

        // Answered Yes: written, and the letter left out of the MICR line.
        QFile offsets(path(QStringLiteral("printeralignment.txt")));
        QVERIFY(offsets.open(QIODevice::WriteOnly));
        offsets.write(QStringLiteral("0.30 0.30 %1\n").arg(QPrinterInfo::defaultPrinterName()).toUtf8());
        offsets.close();
        m_port->clear();
        m_port->queueAnswer(MessagePort::Answer::Yes);
        save->trigger();
        QCOMPARE(asked, 1);
        QVERIFY(QFile::exists(pdf));
        const PdfReadback::Document written = PdfReadback::read(pdf);
        bool micr = false, placed = false;
        for (const PdfReadback::Word& w : written.words) {
            micr |= w.text == QStringLiteral("12456C");
            // account line 1 of the sample format at 0.40 in, not moved by the printer's offsets
            placed |= w.text == QStringLiteral("Jane") && std::abs(w.xMin - 0.40 * 72) < 0.72;
        }
        QVERIFY2(micr, qPrintable(PdfReadback::text(pdf)));
        QVERIFY(placed);
        // The file written is entered in the print register under its path.
        auto store = ClientStore::open(path(QStringLiteral("check.mdb")));
        QVERIFY(store);
        const QList<PrintRegister::Entry> entries = PrintRegister(*store.value()).entries().value();
        QCOMPARE(entries.size(), 1);
        QCOMPARE(entries.first().destination, QDir::toNativeSeparators(pdf));
        QCOMPARE(entries.first().account, QStringLiteral("12x456"));
    }

    // An element past the printable area is named in one question before printing; No prints nothing.
    void elementsOutsideAreNamedBeforePrinting()
    {
        if (!m_printer.made())
            QSKIP(TestPrinter::kNoQueue);
        const CheckFormatFile file(path("coordinates.dat"));
        CheckFormat format = file.read(1).value();
        format[CheckFormat::amount_x] = CheckFormatFile::fitted(QStringLiteral("8.9"));
        format[CheckFormat::memo2_x] = CheckFormatFile::fitted(QStringLiteral("-0.2"));
        QVERIFY(file.write(1, format).ok());
        box(ClientRecord::memo2)->setText(QStringLiteral("Second memo"));
        const int jobs = PdfReadback::lastCupsJobId();
        m_port->queueAnswer(MessagePort::Answer::No);
        printCheck();
        QCOMPARE(m_port->shown().size(), 1);
        const MessagePort::Message asked = m_port->shown().first();
        QCOMPARE(asked.defaultAnswer, MessagePort::Answer::No);
        const QString printer = QPrinterInfo::defaultPrinterName();
        QVERIFY2(asked.text.contains(
                     QStringLiteral("Amount at 8.9 in lies outside the printable area of %1, which ends at")
                         .arg(printer)),
                 qPrintable(asked.text));
        QVERIFY2(asked.text.contains(QStringLiteral("Amount at")) &&
                     asked.text.contains(QStringLiteral("lies outside the check, which ends at 8.5 in")),
                 qPrintable(asked.text));
        QVERIFY2(
            asked.text.contains(QStringLiteral("Memo 2 at -0.2 in lies outside the printable area of %1, "
                                               "which begins at")
                                    .arg(printer)),
            qPrintable(asked.text));
        QTest::qWait(500);
        QCOMPARE(PdfReadback::ourJobsAfter(jobs).size(), 0);
    }

    // A check a bank could not read is asked about as elements off the paper are, before a file is
    // chosen: words over " DOLLARS" even at their smallest size, an element in the clear band. No saves
    // nothing; Yes saves the check as the format places it.
    void unreadableChecksAskFirst_data()
    {
        QTest::addColumn<int>("field");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("named");
        QTest::newRow("words over DOLLARS") << int(CheckFormat::longhand_line_end_x) << QStringLiteral("1.2")
                                            << QStringLiteral("Longhand at 0.4 in is ");
        QTest::newRow("memo 2 in the clear band")
            << int(CheckFormat::memo2_y) << QStringLiteral("3.05")
            << QStringLiteral("Memo 2 at 3.05 in from the top lies in the clear band (the bottom 5/8 in of "
                              "the check, below 2.88 in from the top), which a bank's reader keeps for the "
                              "MICR line.");
    }
    void unreadableChecksAskFirst()
    {
        QFETCH(int, field);
        QFETCH(QString, value);
        QFETCH(QString, named);
        const CheckFormatFile file(path("coordinates.dat"));
        CheckFormat format = file.read(1).value();
        format[CheckFormat::Field(field)] = CheckFormatFile::fitted(value);
        QVERIFY(file.write(1, format).ok());
        box(ClientRecord::memo2)->setText(QStringLiteral("Second memo"));
        const QString pdf = path(QStringLiteral("unreadable.pdf"));
        int chosen = 0;
        SaveFileChooser::Override chooser([&](QWidget*, const QString&, const QString&, const QString&) {
            ++chosen;
            return pdf;
        });
        QAction* save = printOption(QStringLiteral("Save Check as PDF..."));
        QVERIFY(save);
        m_port->queueAnswer(MessagePort::Answer::No);
        save->trigger();
        QCOMPARE(m_port->shown().size(), 1);
        const MessagePort::Message asked = m_port->shown().first();
        QCOMPARE(asked.buttons, MessagePort::Buttons::YesNo);
        QCOMPARE(asked.defaultAnswer, MessagePort::Answer::No);
        QVERIFY2(
            asked.text.startsWith(QStringLiteral("A bank could not read the check as it would be printed:")),
            qPrintable(asked.text));
        QVERIFY2(asked.text.contains(named), qPrintable(asked.text));
        QCOMPARE(chosen, 0);
        QVERIFY(!QFile::exists(pdf));

        m_port->clear();
        m_port->queueAnswer(MessagePort::Answer::Yes);
        save->trigger();
        QCOMPARE(m_port->shown().size(), 1);
        QCOMPARE(chosen, 1);
        const QString text = PdfReadback::text(pdf).simplified();
        QVERIFY2(text.contains(QStringLiteral("Second memo")) && text.contains(QStringLiteral("DOLLARS")),
                 qPrintable(text));
    }

    // The import window marks the numbers it reads or the user types; nothing stops the save.
    void importWindowMarksTheNumbers()
    {
        ImportOrderWindow::Services services;
        services.isKnownClient = [](const QString&) { return Result<bool>::success(false); };
        services.saveOrder = [](const ImportedOrder&) { return true; };
        ImportOrderWindow window(services);
        QLineEdit* transit = window.box(ImportedOrder::transit);
        QLineEdit* account = window.box(ImportedOrder::account);
        QLineEdit* number = window.box(ImportedOrder::checkNumber);
        transit->setText(QStringLiteral("12345678A"));
        account->setText(QStringLiteral("12 34D56"));
        number->setText(QStringLiteral("#77"));
        QVERIFY(markOf(transit).contains(QStringLiteral("\"A\" is not one")));
        QCOMPARE(transit->accessibleDescription(), markOf(transit));
        QVERIFY(signShown(transit));
        QCOMPARE(markOf(account), QString());
        QVERIFY(markOf(number).contains(QStringLiteral("\"#\"")));
        transit->setText(QStringLiteral("011000015"));
        QCOMPARE(markOf(transit), QString());
        QVERIFY(!signShown(transit));
    }
};

QTEST_MAIN(TestPrintQuestions)
#include "test_printquestions.moc"
