/*
 * Checks that a check goes out with one amount, in figures and in words, whichever way it is
 * printed. init() stores one client in a new check.mdb, and each test opens the window itself
 * because the locale must be chosen first. A test then types an amount without leaving the box, or
 * imports an order, and hands a menu item to printThrough(), which reports whether anything was
 * printed and the text of the page. For an accepted amount, that text and the two boxes are held
 * against the same expected figures and words.
 */
#include "app/assembly.h"
#include "app/mainwindow.h"
#include "common/datafolder.h"
#include "import/importorderwindow.h"
#include "page/micrfont.h"
#include "print/checkpreviewdialog.h"
#include "print/savefilechooser.h"
#include "recordset/recordarea.h"
#include "store/clientstore.h"
#include "support/modalanswer.h"
#include "support/pdfreadback.h"
#include "support/scriptedmessageport.h"
#include "support/storedrecords.h"
#include "support/testprinter.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QPrinterInfo>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolBar>
#include <QToolButton>
#include <QtTest>

namespace {
// These messages are compared whole with what the port recorded, so spelling and punctuation have
// to match the program's.
const QString kInvalid = QStringLiteral(
    "An Invalid character has been entered in the amount section. Please re-enter a correct amount.");
const QString kOver = QStringLiteral("Limited value of 999.99 or less in this version.");
const QString kUnder = QStringLiteral("Invalid entry. Checks must be drawn for atleast $1.00 or more");
// Two blanks stand between tens and units, as the longhand box holds them. Text read from a page
// is simplified to single blanks, so words are simplified too before they are looked for there.
const QString kStoredWords = QStringLiteral("Three Hundred Forty  Nine and 99/100");

// What a printing path put on the page: whether anything was printed, and its text (blanks simplified).
struct Printed
{
    bool printed = false;
    QString text;
};
} // namespace

// One amount on every path that prints the check: Print Check, Print Preview... and Save Check as
// PDF... run the amount check on the amount box first, as leaving the box does, even when the menu
// never took the focus from the box. Figures and words on the page are those of one amount, and a
// refused amount prints nothing. A real check.mdb holds a client whose amount is $349.99 with its words.
class TestPrintedAmount : public QObject
{
    Q_OBJECT

    TestPrinter m_printer; // the default printer, a cups-pdf queue of this test's own
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<ScriptedMessagePort> m_port;
    std::unique_ptr<MainWindow> m_window;

    QLineEdit* amountBox() const { return m_window->recordArea()->amountBox(); }
    QLineEdit* longhandBox() const { return m_window->recordArea()->box(ClientRecord::longhand); }

    // The default locale is set before the window is made, so that whatever is built with it sees
    // that locale. The two comparisons confirm the starting point: the stored client is showing
    // with its old amount, which a typed amount must then replace.
    void openWindow(const QLocale& locale)
    {
        QLocale::setDefault(locale);
        m_window = Assembly::makeMainWindow();
        m_window->show();
        // QApplication::focusWidget() reports a widget only while a window of the program is
        // active, and the tests depend on which box has the focus.
        m_window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
        QCOMPARE(amountBox()->text(), QStringLiteral("$349.99"));
        QCOMPARE(longhandBox()->text(), kStoredWords);
    }

    // Types into the amount box and stays there, as a user who then goes to the toolbar with the mouse.
    void typeWithoutLeaving(const QString& text)
    {
        amountBox()->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), amountBox());
        // Selected so that the keys replace the stored $349.99 instead of being added to it. The
        // box is not left, and the comparison below shows the raw text still standing, not yet
        // checked or formatted.
        amountBox()->selectAll();
        QTest::keyClicks(amountBox(), text);
        QCOMPARE(amountBox()->text(), text);
    }

    // Chooses a menu item of the toolbar as a mouse does: the focus stays where it was.
    void chooseMenuItem(const QString& text)
    {
        // Buttons without a menu are passed over. trigger() does not move the focus as a Tab or a
        // click into another box would, and it returns when the command, with any modal dialogs it
        // executes, is done.
        for (QToolButton* button : m_window->toolbar()->findChildren<QToolButton*>()) {
            if (!button->menu())
                continue;
            for (QAction* action : button->menu()->actions()) {
                if (action->text() == text) {
                    action->trigger();
                    return;
                }
            }
        }
        QFAIL(qPrintable(QStringLiteral("no menu item ") + text));
    }

    // Runs one menu item and reports the result in the same form for three kinds of output: a PDF
    // from the print queue, the elements of the preview pages, or a saved PDF. An item other than
    // the first two is treated as a save to PDF.
    Printed printThrough(const QString& item)
    {
        Printed result;
        if (item == QLatin1String("Print Check")) {
            const QStringList before = PdfReadback::cupsPdfFiles();
            const int jobs = PdfReadback::lastCupsJobId();
            chooseMenuItem(item);
            // A refused amount sends no job, so the function returns here with printed still false
            // rather than wait for a file that will not come.
            if (PdfReadback::ourJobsAfter(jobs).isEmpty())
                return result;
            const QStringList files = PdfReadback::awaitNewCupsFiles(before, 1);
            result.printed = !files.isEmpty();
            for (const QString& file : files) {
                result.text += PdfReadback::text(file);
                QFile::remove(file);
            }
        } else if (item == QLatin1String("Print Preview...")) {
            // The preview is read from its page elements, not from pixels. The blank after each
            // text keeps neighbours apart, which the later search for figures between two blanks
            // depends on.
            ModalAnswer<CheckPreviewDialog> previewShown([&](CheckPreviewDialog* preview) {
                for (const CheckPage& page : preview->pages())
                    for (const PageElement& element : page.elements)
                        result.text += element.text + u' ';
                preview->reject();
            });
            chooseMenuItem(item);
            result.printed = previewShown.seen();
        } else {
            const QString path = m_dir->filePath(QStringLiteral("check.pdf"));
            // Cleared first, so that a file found afterwards was written by this command.
            QFile::remove(path);
            SaveFileChooser::Override chooser(
                [&](QWidget*, const QString&, const QString&, const QString&) { return path; });
            chooseMenuItem(item);
            result.printed = QFile::exists(path);
            if (result.printed)
                result.text = PdfReadback::text(path);
        }
        result.text = result.text.simplified();
        return result;
    }

    QList<ClientRecord> storedRecords() const
    {
        return storedRecordsOf(DataFolder::filePath(QStringLiteral("check.mdb")));
    }

    static void addPrintPaths()
    {
        QTest::addColumn<QString>("item");
        QTest::newRow("Print Check") << QStringLiteral("Print Check");
        QTest::newRow("Print Preview") << QStringLiteral("Print Preview...");
        QTest::newRow("Save Check as PDF") << QStringLiteral("Save Check as PDF...");
    }

    // Print Check is read back from a cups-pdf queue; the other items write a file.
    bool lacksPrinter(const QString& item) const
    {
        return item == QLatin1String("Print Check") && !m_printer.made();
    }

private slots:
    void initTestCase()
    {
        MicrFont::registerFont();
        if (m_printer.made())
            QVERIFY(m_printer.makeDefault());
    }

    // Sets up the data but no window; that comes from openWindow(). The record has to be stored
    // before then, since the window shows it on opening, with the 349.99 stored here appearing as
    // $349.99.
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(DataFolder::use(m_dir->path()).ok());
        QVERIFY(QFile::copy(QStringLiteral(CHECKWRIGHT_SAMPLES "/coordinates.dat"),
                            DataFolder::filePath(QStringLiteral("coordinates.dat"))));
        auto store = ClientStore::open(DataFolder::filePath(QStringLiteral("check.mdb")));
        QVERIFY2(store, qPrintable(store.error()));
        ClientRecord client;
        client[ClientRecord::address1] = QStringLiteral("Harbour Supplies");
        client[ClientRecord::bank1] = QStringLiteral("Coastal Bank");
        client[ClientRecord::checknumber] = QStringLiteral("1001");
        client[ClientRecord::payee] = QStringLiteral("Acme Paper Co");
        client[ClientRecord::amount] = QStringLiteral("349.99");
        client[ClientRecord::longhand] = kStoredWords;
        client[ClientRecord::transit] = QStringLiteral("021000021");
        client[ClientRecord::account] = QStringLiteral("654321");
        QVERIFY(store.value()->insert(client).ok());
        m_port = std::make_unique<ScriptedMessagePort>();
    }

    // The window is destroyed before the port and the folder. The default locale belongs to the
    // whole process, so a row run in de_DE would otherwise pass it on to the next test.
    void cleanup()
    {
        m_window.reset();
        m_port.reset();
        m_dir.reset();
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    }

    // An amount typed and not left is checked before the page is built: the box, the longhand box and
    // the page all state it, in figures and in words, in the US dollar form in every locale.
    void typedAmountIsPrintedWithItsWords_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("figures");
        QTest::addColumn<QString>("words");
        const QLocale us(QLocale::English, QLocale::UnitedStates);
        const QString twoFifty = QStringLiteral("Two Hundred Fifty and 00/100");
        const QString oneTwentyFive = QStringLiteral("One Hundred Twenty  Five and 50/100");
        QTest::newRow("Print Check") << "Print Check" << us << "250"
                                     << "$250.00" << twoFifty;
        QTest::newRow("Print Preview") << "Print Preview..." << us << "250"
                                       << "$250.00" << twoFifty;
        QTest::newRow("Save Check as PDF") << "Save Check as PDF..." << us << "250"
                                           << "$250.00" << twoFifty;
        const QString pdf = QStringLiteral("Save Check as PDF...");
        // From here the locale varies and the path stays the same. The sign must remain a dollar
        // even where the locale's own currency is another.
        QTest::newRow("en_GB") << pdf << QLocale(QLocale::English, QLocale::UnitedKingdom) << "125.50"
                               << "$125.50" << oneTwentyFive;
        QTest::newRow("de_DE comma") << pdf << QLocale(QLocale::German, QLocale::Germany) << "125,50"
                                     << "$125.50" << oneTwentyFive;
        // A point is the group separator in German, yet 125.50 typed there must still mean 125
        // dollars and 50 cents, the same as 125,50 in the row before.
        QTest::newRow("de_DE point") << pdf << QLocale(QLocale::German, QLocale::Germany) << "125.50"
                                     << "$125.50" << oneTwentyFive;
        QTest::newRow("fr_FR comma") << pdf << QLocale(QLocale::French, QLocale::France) << "125,50"
                                     << "$125.50" << oneTwentyFive;
        QTest::newRow("C") << pdf << QLocale::c() << "125.50"
                           << "$125.50" << oneTwentyFive;
    }
    void typedAmountIsPrintedWithItsWords()
    {
        QFETCH(QString, item);
        QFETCH(QLocale, locale);
        QFETCH(QString, typed);
        QFETCH(QString, figures);
        QFETCH(QString, words);
        if (lacksPrinter(item))
            QSKIP(TestPrinter::kNoQueue);
        openWindow(locale);
        typeWithoutLeaving(typed);
        const Printed printed = printThrough(item);
        QVERIFY2(m_port->shown().isEmpty(), qPrintable(m_port->texts().join(u'\n')));
        QVERIFY(printed.printed);
        QCOMPARE(amountBox()->text(), figures);
        QCOMPARE(longhandBox()->text(), words);
        // The page text is simplified, so its items stand between single blanks. Asking for those
        // blanks makes the match a whole item: $125.50 would not be found inside $125.505.
        QVERIFY2(printed.text.contains(u' ' + figures + u' '), qPrintable(printed.text));
        QVERIFY2(printed.text.contains(words.simplified()), qPrintable(printed.text));
        // Neither form of the stored $349.99 may survive on the page. Forty Nine occurs in none of
        // the expected words, so finding it would mean that the old longhand was printed.
        QVERIFY2(!printed.text.contains(QStringLiteral("Forty Nine")), qPrintable(printed.text));
        QVERIFY(!printed.text.contains(QStringLiteral("349.99")));
    }

    // A refused amount shows its message and prints nothing, with the focus back in the amount box; the
    // longhand box follows what the box ends with at once: the words of the $1.00 or the limit written
    // into it, none for a text it keeps.
    void refusedAmountPrintsNothing_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("boxAfter");
        QTest::addColumn<QString>("wordsAfter");
        // 2x0 cannot be read as a number, so the box ends at $1.00. 1000 exceeds the limit and
        // ends at $999.99. 0.50 is refused as well but stays as typed, without a sign.
        QTest::newRow("Print Check, letters") << "Print Check"
                                              << "2x0" << kInvalid << "$1.00"
                                              << "One and 00/100";
        QTest::newRow("Print Preview, over the limit") << "Print Preview..."
                                                       << "1000" << kOver << "$999.99"
                                                       << "Nine Hundred Ninety  Nine and 99/100";
        QTest::newRow("Save Check as PDF, below a dollar") << "Save Check as PDF..."
                                                           << "0.50" << kUnder << "0.50"
                                                           << "";
    }
    void refusedAmountPrintsNothing()
    {
        QFETCH(QString, item);
        QFETCH(QString, typed);
        QFETCH(QString, message);
        QFETCH(QString, boxAfter);
        QFETCH(QString, wordsAfter);
        if (lacksPrinter(item))
            QSKIP(TestPrinter::kNoQueue);
        openWindow(QLocale(QLocale::English, QLocale::UnitedStates));
        typeWithoutLeaving(typed);
        const Printed printed = printThrough(item);
        QVERIFY2(!printed.printed, qPrintable(printed.text));
        // Comparing with a list of exactly one message also shows that the refusal was not
        // reported twice, once for the command and once for a focus change.
        QCOMPARE(m_port->texts(), QStringList{message});
        QCOMPARE(amountBox()->text(), boxAfter);
        QCOMPARE(longhandBox()->text(), wordsAfter);
        QCOMPARE(QApplication::focusWidget(), amountBox());
    }

    // Save Import stores the words of the imported total with the record: shown and printed right away,
    // before the amount box was ever left.
    void savedImportIsPrintedWithItsWords_data() { addPrintPaths(); }
    void savedImportIsPrintedWithItsWords()
    {
        QFETCH(QString, item);
        if (lacksPrinter(item))
            QSKIP(TestPrinter::kNoQueue);
        openWindow(QLocale(QLocale::English, QLocale::UnitedStates));
        QToolButton* import = nullptr;
        // Found by its key property, which does not depend on the button's visible text. import
        // stays null if no button carries it, and the QVERIFY then stops the test before the
        // click.
        for (QToolButton* button : m_window->toolbar()->findChildren<QToolButton*>())
            if (button->property("key").toString() == QLatin1String("import"))
                import = button;
        QVERIFY(import);
        // Set up before the click below, since the import window has to be answered while that
        // click is still being handled. The handler fills the fields, saves, and closes the window
        // itself.
        ModalAnswer<ImportOrderWindow> importWindow([](ImportOrderWindow* window) {
            const QList<std::pair<ImportedOrder::Field, QString>> values = {
                {ImportedOrder::branch, "1-2/210"},
                {ImportedOrder::checkNumber, "2002"},
                {ImportedOrder::transit, "021000021"},
                {ImportedOrder::account, "123456"},
                {ImportedOrder::clientLine1, "Jane Q. Client"},
                {ImportedOrder::clientLine2, "12 Elm St"},
                {ImportedOrder::clientLine3, "Springfield"},
                {ImportedOrder::bankLine1, "First Bank"},
                {ImportedOrder::total, "$125.50"},
            };
            for (const auto& [field, text] : values)
                window->box(field)->setText(text);
            QTest::mouseClick(window->findChild<QPushButton*>(QStringLiteral("cmdSaveImport")),
                              Qt::LeftButton);
            window->close();
        });
        QTest::mouseClick(import, Qt::LeftButton);
        QVERIFY(importWindow.seen());
        QCOMPARE(m_port->texts(), QStringList{QStringLiteral("Record saved to database of clients.")});
        // Emptied so that the check after printing sees just the messages raised from here on.
        m_port->clear();

        const QString words = QStringLiteral("One Hundred Twenty  Five and 50/100");
        // Read back from the file: the client stored by init(), then the imported one. The total
        // entered as $125.50 is stored as 125.50, the same form that init() uses.
        const QList<ClientRecord> records = storedRecords();
        QCOMPARE(records.size(), 2);
        QCOMPARE(records.last()[ClientRecord::amount], QStringLiteral("125.50"));
        QCOMPARE(records.last()[ClientRecord::longhand], words);

        // Moves to the last record, the imported one. This test never types into the amount box,
        // so the words shown and printed have to come from the saved record.
        QTest::mouseClick(m_window->findChild<QToolButton*>(QStringLiteral("Data1_last")), Qt::LeftButton);
        QCOMPARE(amountBox()->text(), QStringLiteral("$125.50"));
        QCOMPARE(longhandBox()->text(), words);
        const Printed printed = printThrough(item);
        QVERIFY(m_port->shown().isEmpty());
        QVERIFY(printed.printed);
        QVERIFY2(printed.text.contains(QStringLiteral("Jane Q. Client")), qPrintable(printed.text));
        QVERIFY2(printed.text.contains(QStringLiteral(" $125.50 ")), qPrintable(printed.text));
        QVERIFY2(printed.text.contains(words.simplified()), qPrintable(printed.text));
    }
};

QTEST_MAIN(TestPrintedAmount)
#include "test_printedamount.moc"
