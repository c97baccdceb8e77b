/*
 * Drives the order import window the way a user does, by clicking its real buttons, lists and
 * options, and then checks the texts in its boxes, the messages it showed and the saves it asked
 * for. The window is built on services() from the test class, so the lookup of known clients and
 * the saving of an order end in the class's own members instead of a database. initTestCase() lays
 * out the folders of order files once, and init() resets the recorded calls before each test.
 * Answers to questions, and the handler for a report dialog, have to be in place before the click
 * that needs them.
 */
#include "common/clock.h"
#include "common/datafolder.h"
#include "import/importorderwindow.h"
#include "support/modalanswer.h"
#include "support/scriptedmessageport.h"

#include <QApplication>
#include <QFileSystemModel>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QTreeView>

using F = ImportedOrder::Field;

namespace {

// The folder is a macro that the build has to define as a string literal: it is joined to
// "/import/" by the compiler, inside QStringLiteral, so a variable would not do. The name is read
// as Latin-1, which suits plain ASCII file names.
QString dataFile(const char* name)
{
    return QStringLiteral(CHECKWRIGHT_TEST_DATA "/import/") + QString::fromLatin1(name);
}

// Stops the whole run through qFatal when a fixture can't be copied, since the tests that click on
// that file would otherwise fail one by one for a reason that has nothing to do with the window.
void copyFile(const QString& from, const QString& to)
{
    // QFile::copy() refuses to overwrite, so a file already at the target has to go first. The
    // result is ignored because there is normally nothing to remove.
    QFile::remove(to);
    if (!QFile::copy(from, to))
        qFatal("cannot copy a fixture");
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    // Opened without the Text flag, so the bytes reach the disk unchanged on each platform and a
    // "\r\n" in a test stays exactly that. The file is flushed and closed when it goes out of
    // scope, before the caller goes on.
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        qFatal("cannot write a file");
    file.write(bytes);
}

} // namespace

// One object runs all the tests, so its members live across them: the folders in m_dir are meant
// to be shared, while the other members are put back by init(). A new member that a test changes
// needs its reset there too.
class TestImportOrderWindow : public QObject
{
    Q_OBJECT

private:
    // Deleted with its contents when the test object goes. After initTestCase() the tests add no
    // files here; one that needs other files or folders makes a QTemporaryDir of its own, so the
    // row count in fileListShowsOrderFilesOnly() stays right.
    QTemporaryDir m_dir;
    // The client names that count as already stored, kept with whatever case and spaces a test
    // gives them; isKnownClient evens these out when it compares.
    QStringList m_storedClients;
    // What Save Import asked of the main window, in order: "save", then the values it was given,
    // "field <column>=<text>" and "amount=<text>".
    QStringList m_calls;
    // The result that the next save reports to the window. It is read at the moment of the save,
    // so a test may set it before or after building the window.
    bool m_saveSucceeds = true;

    // Builds the two callbacks the window depends on. Both capture this and read the members when
    // called, not when built, so a window must not outlive the test object, and a change to
    // m_storedClients or m_saveSucceeds takes effect at the next call.
    ImportOrderWindow::Services services()
    {
        ImportOrderWindow::Services s;
        // Only the stored name is trimmed and lower-cased; the name from the window is compared as
        // it comes. A match therefore also proves that the window passes its name already trimmed
        // and in lower case: " JOHN ROE" is found for "john roe" but not for "John Roe".
        s.isKnownClient = [this](const QString& name) {
            for (const QString& stored : std::as_const(m_storedClients)) {
                if (stored.trimmed().toLower() == name)
                    return Result<bool>::success(true);
            }
            // An unknown client is a successful answer of false, which is not the same as a lookup
            // that failed.
            return Result<bool>::success(false);
        };
        s.saveOrder = [this](const ImportedOrder& order) {
            // The edits come from the program's own OrderSave::recordEdits(), so the recorded
            // lines show what it derives from the order, such as "amount=$25.00" for a total of
            // "25", and not the raw box texts.
            const OrderSave::RecordEdits edits = OrderSave::recordEdits(order);
            m_calls.append(QStringLiteral("save"));
            for (const OrderSave::FieldEdit& edit : edits.fields)
                m_calls.append(
                    QStringLiteral("field %1=%2").arg(ClientRecord::columnName(edit.field), edit.text));
            m_calls.append(QStringLiteral("amount=") + edits.amount);
            // The call has been recorded by now whatever the result, so a test of a failed save
            // can still see in m_calls that the save was tried.
            return m_saveSucceeds;
        };
        return s;
    }

    // Finds a box by the object name that ImportedOrder::boxName() gives for the field, which ties
    // these names to the window's widgets. findChild() returns null for a name that no line edit
    // has; opensEmpty() checks that each field has its box.
    static QLineEdit* box(ImportOrderWindow& window, F field)
    {
        return window.findChild<QLineEdit*>(ImportedOrder::boxName(field));
    }
    static QLabel* fileLabel(ImportOrderWindow& window)
    {
        return window.findChild<QLabel*>(QStringLiteral("lblfilename"));
    }
    // The click is delivered before mouseClick() returns, so whatever the button's handler does,
    // including a dialog that it runs, is over when press() returns. That is why tests check
    // results straight afterwards, and why answers must be queued beforehand.
    static void press(ImportOrderWindow& window, const char* name)
    {
        auto* button = window.findChild<QPushButton*>(QString::fromLatin1(name));
        QVERIFY(button);
        QTest::mouseClick(button, Qt::LeftButton);
    }

    // Gives each box a text of its own, for example "v txtimportTotal" in the total box. A value
    // that moved to another box would show up, and a box found empty later must have been emptied
    // by the window.
    static void fillAll(ImportOrderWindow& window)
    {
        // The cast from int relies on the fields being numbered from 0 to FieldCount - 1 without
        // gaps.
        for (int f = 0; f < ImportedOrder::FieldCount; ++f)
            box(window, F(f))->setText(QStringLiteral("v ") + ImportedOrder::boxName(F(f)));
    }

    // Clicks a file in the file list, as the user does, once the list shows it.
    static void clickFile(ImportOrderWindow& window, const QString& name)
    {
        auto* list = window.findChild<QListView*>(QStringLiteral("File1"));
        QVERIFY(list);
        auto* model = qobject_cast<QFileSystemModel*>(list->model());
        QVERIFY(model);
        QModelIndex index;
        // QFileSystemModel reads folders in the background, so the file may not be there yet. The
        // index is fetched again on each try, and the click waits for three things: the model
        // knows the file, the list is showing that file's folder, and the row has been laid out
        // with a real size. Without the last, the centre of an empty rectangle would be clicked.
        QTRY_VERIFY((index = model->index(QDir(window.folder()).filePath(name))).isValid() &&
                    index.parent() == list->rootIndex() && !list->visualRect(index).isEmpty());
        // Sent to the viewport because visualRect() is in the viewport's coordinates, and the
        // viewport is the widget that receives mouse events in an item view.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(index).center());
    }

    // The lines of a mailbox's report, which is then closed.
    static QStringList reportLines(QDialog* report)
    {
        // Splitting on the newline gives one entry more than there are newlines, so a count of 3
        // lines also proves that the report doesn't end in an empty line.
        const QStringList lines = report->findChild<QPlainTextEdit*>(QStringLiteral("mailboxLines"))
                                      ->toPlainText()
                                      .split(QLatin1Char('\n'));
        report->accept();
        return lines;
    }

    // A window on the folder, shown, with the file clicked.
    void openOn(ImportOrderWindow& window, const QString& folder, const QString& file)
    {
        // The window has to be on screen before clickFile() runs, as rows of a hidden list need
        // not be laid out. The label is compared at the end because it holds the bare file name
        // that a later import uses.
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.setFolder(folder);
        clickFile(window, file);
        QCOMPARE(fileLabel(window)->text(), file);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        // Fixes the program's idea of today, so that results don't depend on the day of the run:
        // importNowPlain() expects 03/09/2024 in the check date box.
        Clock::setToday(QDate(2024, 3, 9));
        QDir(m_dir.path()).mkpath(QStringLiteral("first"));
        QDir(m_dir.path()).mkpath(QStringLiteral("second"));
        copyFile(dataFile("plain_crlf.txt"), m_dir.filePath(QStringLiteral("first/order.txt")));
        copyFile(dataFile("outlook_lf.txt"), m_dir.filePath(QStringLiteral("first/outlook.txt")));
        // The one file in this folder that the file list must leave out: five files lie here, and
        // fileListShowsOrderFilesOnly() expects four rows.
        writeFile(m_dir.filePath(QStringLiteral("first/notes.dat")), "name: not listed\r\n");
        copyFile(dataFile("mail_html.eml"), m_dir.filePath(QStringLiteral("first/order.eml")));
        copyFile(dataFile("orders.mbox"), m_dir.filePath(QStringLiteral("first/orders.mbox")));
        // Has the same name as the file in "first" but gives just two values. Check number 2002
        // tells which folder was read, and the fields it lacks show what a second import leaves
        // alone.
        writeFile(m_dir.filePath(QStringLiteral("second/order.txt")),
                  "check_number: 2002\r\ntransit_number: 999\r\n");
        // An MH mail folder: one message file per message, named by its number.
        QDir(m_dir.path()).mkpath(QStringLiteral("mh"));
        copyFile(dataFile("mail_quotedprintable.eml"), m_dir.filePath(QStringLiteral("mh/1")));
        copyFile(dataFile("mail_html.eml"), m_dir.filePath(QStringLiteral("mh/2")));
        // A file of the mail folder that is not a message. importNowMailFolder() expects two
        // report lines from the three files here, so this one must not be counted.
        writeFile(m_dir.filePath(QStringLiteral("mh/.mh_sequences")), "");
    }
    // Qt Test calls this before each test function, and before each row of a data-driven one, so
    // the "Yes" row of clearFields() leaves nothing behind for the "No" row.
    void init()
    {
        m_calls.clear();
        m_storedClients.clear();
        m_saveSucceeds = true;
    }

    void opensEmpty()
    {
        ImportOrderWindow window(services());
        QCOMPARE(window.windowTitle(), QStringLiteral("Importing Online Order"));
        for (int f = 0; f < ImportedOrder::FieldCount; ++f)
            QVERIFY2(box(window, F(f)) && box(window, F(f))->text().isEmpty(),
                     qPrintable(ImportedOrder::boxName(F(f))));
        QVERIFY(fileLabel(window)->text().isEmpty());
        QVERIFY(window.findChild<QRadioButton*>(QStringLiteral("optimport_1"))->isChecked());
        QCOMPARE(window.findChild<QRadioButton*>(QStringLiteral("optimport_1"))->text(),
                 QStringLiteral("Normal import"));
        QCOMPARE(window.findChild<QRadioButton*>(QStringLiteral("optimport_0"))->text(),
                 QStringLiteral("Outllook 98 import"));
        // No folder has been set here, so the window must have taken the start folder by itself.
        QCOMPARE(window.folder(), ImportOrderWindow::startFolder());
    }

    // The window opens on the data folder's orders (or the data folder itself), then on the folder the
    // last order was read from.
    void opensWhereOrdersAre()
    {
        // A data folder of its own, so that the test decides when the "orders" folder comes into
        // being.
        QTemporaryDir data;
        QVERIFY(DataFolder::use(data.path()).ok());
        // The last folder is remembered outside any one window, so an import in an earlier test
        // would otherwise decide where the first window here opens.
        ImportOrderWindow::forgetLastFolder();
        {
            ImportOrderWindow window(services());
            QCOMPARE(window.folder(), QDir(data.path()).absolutePath());
        }
        QVERIFY(QDir(data.path()).mkdir(QStringLiteral("orders")));
        {
            ImportOrderWindow window(services());
            QCOMPARE(window.folder(), QDir(data.path()).filePath(QStringLiteral("orders")));
            window.setFolder(m_dir.filePath(QStringLiteral("first")));
        }
        {
            // Looked at, not read from: the orders folder again.
            ImportOrderWindow window(services());
            QCOMPARE(window.folder(), QDir(data.path()).filePath(QStringLiteral("orders")));
            window.setFolder(m_dir.filePath(QStringLiteral("first")));
            // The label is set directly, without showing the window and clicking a row. This works
            // because the import takes the file name from the label and looks for it in the
            // current folder.
            fileLabel(window)->setText(QStringLiteral("order.txt"));
            window.importNow();
            QCOMPARE(box(window, F::checkNumber)->text().isEmpty(), false);
        }
        ImportOrderWindow window(services());
        QCOMPARE(window.folder(), QDir(m_dir.filePath(QStringLiteral("first"))).absolutePath());
        // Clears what the import above left behind, so that windows in later tests don't open on
        // the folder "first".
        ImportOrderWindow::forgetLastFolder();
    }

    void fileListShowsOrderFilesOnly()
    {
        ImportOrderWindow window(services());
        window.show();
        window.setFolder(m_dir.filePath(QStringLiteral("first")));
        auto* list = window.findChild<QListView*>(QStringLiteral("File1"));
        // The rows arrive in the background, hence the wait for the count. The names are sorted
        // before the comparison, so the test doesn't depend on the order in which the list shows
        // them.
        QTRY_COMPARE(list->model()->rowCount(list->rootIndex()), 4);
        QStringList shown;
        for (int row = 0; row < 4; ++row)
            shown.append(list->model()->index(row, 0, list->rootIndex()).data().toString());
        shown.sort();
        QCOMPARE(shown, (QStringList{"order.eml", "order.txt", "orders.mbox", "outlook.txt"}));
    }

    // An e-mail message reads into the boxes as a text file does, decoded.
    void importNowEmail()
    {
        // Declared before the window, here and in the other tests, so that it is destroyed after
        // it and is still in place for as long as the window exists.
        ScriptedMessagePort port;
        ImportOrderWindow window(services());
        openOn(window, m_dir.filePath(QStringLiteral("first")), QStringLiteral("order.eml"));
        press(window, "cmdimportemail");
        QVERIFY(port.shown().isEmpty());
        QCOMPARE(box(window, F::clientLine1)->text(), QStringLiteral("José Müller"));
        // Compares just the first 17 characters, enough to show that an equals sign and an
        // ampersand inside a value come through the decoding as plain text.
        QCOMPARE(box(window, F::productName)->text().left(17), QStringLiteral("Widget=Deluxe & C"));
        // Importing a single order just fills the boxes; storing it takes the separate Save Import
        // button. A mailbox is different, as the next test shows: its orders are saved during the
        // import.
        QVERIFY(m_calls.isEmpty());
    }

    // A mailbox: after the question, each message's order is saved or refused on its own, and a report
    // shows a line for each; No saves nothing.
    void importNowMailbox()
    {
        ScriptedMessagePort port;
        ImportOrderWindow window(services());
        openOn(window, m_dir.filePath(QStringLiteral("first")), QStringLiteral("orders.mbox"));
        // The same click is made twice on the same file, first answered with No and then with Yes,
        // so the first half proves that nothing is saved before the question is answered.
        port.queueAnswer(MessagePort::Answer::No);
        press(window, "cmdimportemail");
        QCOMPARE(port.shown().size(), 1);
        QCOMPARE(port.shown().at(0).title, QStringLiteral("Import mailbox"));
        QVERIFY(m_calls.isEmpty());

        QString summary;
        QStringList lines;
        // Set up before the click because the report opens and closes while press() is still
        // running. The lambda fills locals declared above it, which therefore outlive it.
        ModalAnswer<QDialog> report([&](QDialog* dialog) {
            summary = dialog->findChild<QLabel*>(QStringLiteral("mailboxSummary"))->text();
            lines = reportLines(dialog);
        });
        port.queueAnswer(MessagePort::Answer::Yes);
        press(window, "cmdimportemail");
        QVERIFY(report.seen());
        QCOMPARE(summary, QStringLiteral("2 of 3 orders saved."));
        QCOMPARE(lines.size(), 3);
        QVERIFY2(
            lines.at(0).startsWith(QStringLiteral("orders.mbox, message 1 (Online order 1001 – José Müller): "
                                                  "Record saved to database of clients.")),
            qPrintable(lines.at(0)));
        QCOMPARE(lines.at(1), QStringLiteral("orders.mbox, message 2 (Online order 1002): Check Amount text "
                                             "field is missing."));
        QVERIFY(lines.at(2).startsWith(
            QStringLiteral("orders.mbox, message 3 (Online order 1003): Record saved")));
        // Three messages but two saves: the second, which lacks its amount, is refused before the
        // save service is called.
        QCOMPARE(m_calls.count(QStringLiteral("save")), 2);
        // The boxes show the order of the last message, the report's last line.
        QCOMPARE(box(window, F::clientLine1)->text(), QStringLiteral("Jane Q. Sample"));
        // The report calls this message "Online order 1003", yet its check number is 1001: the
        // number in the report line is not the check number.
        QCOMPARE(box(window, F::checkNumber)->text(), QStringLiteral("1001"));
    }

    // After a mailbox whose last message is refused the boxes are empty, holding no other message's
    // values nor what they showed before; the report's long lines wrap, cut nowhere at the right edge.
    void mailboxEndingInARefusalEmptiesTheBoxesAndItsLinesWrap()
    {
        QFile fixture(dataFile("orders.mbox"));
        QVERIFY(fixture.open(QIODevice::ReadOnly));
        const QByteArray messages = fixture.readAll();
        // Finds where the third message starts. The first "From " line opens the file with no
        // newline before it, so the first match belongs to message 2 and the second match to
        // message 3. With fewer matches the result is -1 and the check below stops the test.
        // Keeping third + 1 bytes includes the newline that ends message 2, so the copy ends with
        // the refused order.
        const qsizetype third = messages.indexOf("\nFrom ", messages.indexOf("\nFrom ") + 1);
        QVERIFY(third > 0);
        QTemporaryDir folder;
        // Each report line begins with the file name, so a name this long makes the line wider
        // than the dialog.
        const QString name = QStringLiteral("orders of the web shop for the whole first week of March, "
                                            "saved by the mail program of the office computer.mbox");
        writeFile(QDir(folder.path()).filePath(name), messages.left(third + 1));

        ScriptedMessagePort port;
        ImportOrderWindow window(services());
        openOn(window, folder.path(), name);
        // Texts put in beforehand, so that the empty boxes at the end prove a clearing and not
        // just that nothing was filled in.
        fillAll(window);
        QStringList lines;
        // This and the count below start with values that fail the checks, so a report that was
        // never looked at can't pass for a good one.
        bool cutAtTheRight = true;
        int wrappedLines = 0;
        ModalAnswer<QDialog> report([&](QDialog* dialog) {
            auto* list = dialog->findChild<QPlainTextEdit*>(QStringLiteral("mailboxLines"));
            lines = list->toPlainText().split(QLatin1Char('\n'));
            // A horizontal scroll range above zero means that some text reaches past the right
            // edge. The line count of the first block then shows that the line really wraps, and
            // isn't simply short enough to fit.
            cutAtTheRight = list->horizontalScrollBar()->maximum() > 0;
            wrappedLines = list->document()->firstBlock().layout()->lineCount();
            dialog->accept();
        });
        port.queueAnswer(MessagePort::Answer::Yes);
        press(window, "cmdimportemail");
        QVERIFY(report.seen());
        QCOMPARE(lines.size(), 2);
        QVERIFY2(lines.at(1).endsWith(QStringLiteral("Check Amount text field is missing.")),
                 qPrintable(lines.at(1)));
        QVERIFY(!cutAtTheRight);
        QVERIFY2(wrappedLines > 1, "the long first line is shown on one line");
        for (int f = 0; f < ImportedOrder::FieldCount; ++f)
            QVERIFY2(box(window, F(f))->text().isEmpty(), qPrintable(ImportedOrder::boxName(F(f))));
    }

    // The folder list opens with the chosen folder (the data folder's orders) in view, however many
    // folders come before it.
    void folderListOpensWithTheChosenFolderInView()
    {
        QTemporaryDir data;
        QVERIFY(DataFolder::use(data.path()).ok());
        ImportOrderWindow::forgetLastFolder();
        // The number is padded to two digits, so 7 gives "archive 07". All 80 names sort before
        // "orders", which puts the chosen folder at the end of a list too long to show at once.
        for (int i = 0; i < 80; ++i)
            QVERIFY(QDir(data.path()).mkdir(QStringLiteral("archive %1").arg(i, 2, 10, QLatin1Char('0'))));
        QVERIFY(QDir(data.path()).mkdir(QStringLiteral("orders")));
        ImportOrderWindow window(services());
        QCOMPARE(window.folder(), QDir(data.path()).filePath(QStringLiteral("orders")));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto* tree = window.findChild<QTreeView*>(QStringLiteral("Dir1"));
        QVERIFY(tree);
        auto* model = qobject_cast<QFileSystemModel*>(tree->model());
        // The model sorts its rows as they come in: the folder's index is asked for afresh each time.
        const auto orders = [&] { return model->index(window.folder()); };
        QVERIFY(orders().isValid());
        QCOMPARE(tree->currentIndex(), orders());
        // Wait for the folders to be listed, then for the list to settle where it shows the folder.
        const auto inView = [&] {
            // The whole row has to lie inside the viewport, from its top edge to its bottom edge.
            // A row that the tree doesn't show at all has an invalid rectangle.
            const QRect row = tree->visualRect(orders());
            return row.isValid() && row.top() >= 0 && row.bottom() < tree->viewport()->height();
        };
        // 80 archive folders and "orders" make 81. Looking at the position before all of them are
        // listed would prove little, since rows added above the folder push it down.
        QTRY_VERIFY(model->rowCount(orders().parent()) == 81);
        QTRY_VERIFY2(inView(), qPrintable(QStringLiteral("folder at %1, list %2 high")
                                              .arg(tree->visualRect(orders()).top())
                                              .arg(tree->viewport()->height())));
        // Checked a second time after a pause, to catch a list that shows the folder for a moment
        // and then moves away from it when late rows or a new sorting arrive.
        QTest::qWait(300);
        QVERIFY2(inView(), qPrintable(QStringLiteral("folder at %1, list %2 high")
                                          .arg(tree->visualRect(orders()).top())
                                          .arg(tree->viewport()->height())));
        ImportOrderWindow::forgetLastFolder();
    }

    // A Maildir or MH folder chosen in the tree, with no file clicked, is imported as one mail folder.
    void importNowMailFolder()
    {
        ScriptedMessagePort port;
        ImportOrderWindow window(services());
        // The folder is set and no file is clicked, so the file label stays empty. With the folder
        // "first" the same steps lead to the "No filename given" message in
        // importNowWithoutFile(), so here the contents of the folder make the difference.
        window.setFolder(m_dir.filePath(QStringLiteral("mh")));
        QStringList lines;
        ModalAnswer<QDialog> report([&](QDialog* dialog) { lines = reportLines(dialog); });
        port.queueAnswer(MessagePort::Answer::Yes);
        press(window, "cmdimportemail");
        QCOMPARE(port.shown().size(), 1);
        QCOMPARE(port.shown().at(0).title, QStringLiteral("Import mailbox"));
        QVERIFY(report.seen());
        // The report names the folder in the platform's own notation, so the expected text needs
        // the native separators as well.
        const QString folder = QDir::toNativeSeparators(m_dir.filePath(QStringLiteral("mh")));
        QCOMPARE(lines, (QStringList{folder + QStringLiteral(", message 1 (Online order 1001 – José Müller): "
                                                             "Record saved to database of clients."),
                                     folder + QStringLiteral(", message 2 (Online order 1001 – José Müller): "
                                                             "Record saved to database of clients.")}));
        // Both messages carry the same order number and client, and both are saved: a repeated
        // order within a mail folder is not held back.
        QCOMPARE(m_calls.count(QStringLiteral("save")), 2);
    }

    void importNowWithoutFile()
    {
        ScriptedMessagePort port;
        ImportOrderWindow window(services());
        window.setFolder(m_dir.filePath(QStringLiteral("first")));
        press(window, "cmdimportemail");
        QCOMPARE(port.shown().size(), 1);
        QCOMPARE(port.shown().at(0).text,
                 QStringLiteral("Please click a filename in the file list box to import."));
        QCOMPARE(port.shown().at(0).title, QStringLiteral("No filename given"));
        QCOMPARE(port.shown().at(0).icon, MessagePort::Icon::Stop);
        QVERIFY(box(window, F::checkDate)->text().isEmpty()); // nothing was read
    }

    void importNowPlain()
    {
        ScriptedMessagePort port;
        ImportOrderWindow window(services());
        openOn(window, m_dir.filePath(QStringLiteral("first")), QStringLiteral("order.txt"));
        press(window, "cmdimportemail");
        QVERIFY(port.shown().isEmpty());
        QCOMPARE(box(window, F::clientLine1)->text(), QStringLiteral("Jane Q. Sample"));
        QCOMPARE(box(window, F::bankLine3)->text(), QStringLiteral("Springfield, IL 62702"));
        QCOMPARE(box(window, F::total)->text(), QStringLiteral("25.00"));
        QCOMPARE(box(window, F::checkDate)->text(), QStringLiteral("03/09/2024"));
    }

    void secondImportKeepsUnsuppliedValues()
    {
        ScriptedMessagePort port;
        ImportOrderWindow window(services());
        openOn(window, m_dir.filePath(QStringLiteral("first")), QStringLiteral("order.txt"));
        press(window, "cmdimportemail");
        // Stands for a change made by the user between two imports. The second file has no product
        // name, so this text must survive just as the values from the first file do.
        box(window, F::productName)->setText(QStringLiteral("typed by hand"));
        window.setFolder(m_dir.filePath(QStringLiteral("second")));
        clickFile(window, QStringLiteral("order.txt"));
        press(window, "cmdimportemail");
        QVERIFY(port.shown().isEmpty());
        QCOMPARE(box(window, F::checkNumber)->text(), QStringLiteral("2002"));
        QCOMPARE(box(window, F::transit)->text(), QStringLiteral("999"));
        QCOMPARE(box(window, F::clientLine1)->text(), QStringLiteral("Jane Q. Sample"));
        QCOMPARE(box(window, F::branch)->text(), QStringLiteral("11-1111/1111"));
        QCOMPARE(box(window, F::productName)->text(), QStringLiteral("typed by hand"));
    }

    void fileNameIsLookedForInTheFolderShownNow()
    {
        ScriptedMessagePort port;
        ImportOrderWindow window(services());
        openOn(window, m_dir.filePath(QStringLiteral("first")), QStringLiteral("order.txt"));
        window.setFolder(m_dir.filePath(QStringLiteral("second")));
        // Changing the folder leaves the file name in the label. Name and folder are put together
        // at the time of the import, so "order.txt" now means the one in "second", with check
        // number 2002.
        QCOMPARE(fileLabel(window)->text(), QStringLiteral("order.txt"));
        press(window, "cmdimportemail");
        QCOMPARE(box(window, F::checkNumber)->text(), QStringLiteral("2002"));
        QVERIFY(box(window, F::clientLine1)->text().isEmpty()); // the first folder's file was not read

        // A name left from another folder that this folder lacks: a message naming it, nothing changes.
        openOn(window, m_dir.filePath(QStringLiteral("first")), QStringLiteral("outlook.txt"));
        window.setFolder(m_dir.filePath(QStringLiteral("second")));
        press(window, "cmdimportemail");
        // One message in all, so the first import above, which found its file, showed none.
        QCOMPARE(port.shown().size(), 1);
        QVERIFY(port.shown().at(0).text.contains(QStringLiteral("outlook.txt")));
        QCOMPARE(box(window, F::checkNumber)->text(), QStringLiteral("2002"));
    }

    void outlookDuplicateEmptiesEveryBox()
    {
        ScriptedMessagePort port;
        // Upper case and a leading space, to prove that a client counts as known in spite of such
        // differences. The file's client is "John Roe", as outlookOptionReadsTheOutlookLayout()
        // shows with the same file and no stored clients.
        m_storedClients = {QStringLiteral(" JOHN ROE")};
        ImportOrderWindow window(services());
        openOn(window, m_dir.filePath(QStringLiteral("first")), QStringLiteral("outlook.txt"));
        fillAll(window);
        QTest::mouseClick(window.findChild<QRadioButton*>(QStringLiteral("optimport_0")), Qt::LeftButton);
        press(window, "cmdimportemail");
        QCOMPARE(port.texts(),
                 QStringList{QStringLiteral("This Client has been found to already be an entry.")});
        for (int f = 0; f < ImportedOrder::FieldCount; ++f)
            QVERIFY2(box(window, F(f))->text().isEmpty(), qPrintable(ImportedOrder::boxName(F(f))));
    }

    void outlookOptionReadsTheOutlookLayout()
    {
        ScriptedMessagePort port;
        ImportOrderWindow window(services());
        openOn(window, m_dir.filePath(QStringLiteral("first")), QStringLiteral("outlook.txt"));
        // Chosen before the import button is pressed, as the option decides how the file is read;
        // the window opens with the normal import selected.
        QTest::mouseClick(window.findChild<QRadioButton*>(QStringLiteral("optimport_0")), Qt::LeftButton);
        press(window, "cmdimportemail");
        QVERIFY(port.shown().isEmpty());
        QCOMPARE(box(window, F::clientLine1)->text(), QStringLiteral("John Roe"));
        QCOMPARE(box(window, F::bankLine1)->text(), QStringLiteral("Second Sample Bank"));
    }

    void clearFields_data()
    {
        QTest::addColumn<bool>("yes");
        QTest::newRow("Yes") << true;
        QTest::newRow("No") << false;
    }
    void clearFields()
    {
        QFETCH(bool, yes);
        ScriptedMessagePort port;
        port.queueAnswer(yes ? MessagePort::Answer::Yes : MessagePort::Answer::No);
        ImportOrderWindow window(services());
        openOn(window, m_dir.filePath(QStringLiteral("first")), QStringLiteral("order.txt"));
        // Moves away from the option the window opens with, so that the last check can tell a kept
        // choice from one that was reset by the clearing.
        QTest::mouseClick(window.findChild<QRadioButton*>(QStringLiteral("optimport_0")), Qt::LeftButton);
        fillAll(window);
        press(window, "CmdClearFields");

        QCOMPARE(port.shown().size(), 1);
        QCOMPARE(port.shown().at(0).text, QStringLiteral("Continue with clearing the import fields?"));
        QCOMPARE(port.shown().at(0).title, QStringLiteral("Clear all fields?"));
        QCOMPARE(port.shown().at(0).buttons, MessagePort::Buttons::YesNo);
        QCOMPARE(port.shown().at(0).icon, MessagePort::Icon::None);
        for (int f = 0; f < ImportedOrder::FieldCount; ++f) {
            // The condition covers the whole sum after the colon: after Yes the box must be empty,
            // after No it must still hold the text from fillAll(), such as "v txtimportTotal".
            const QString expected = yes ? QString() : QStringLiteral("v ") + ImportedOrder::boxName(F(f));
            QCOMPARE(box(window, F(f))->text(), expected);
        }
        QCOMPARE(fileLabel(window)->text(), QStringLiteral("order.txt"));
        QVERIFY(window.findChild<QRadioButton*>(QStringLiteral("optimport_0"))->isChecked());
    }

    void saveImportRequiredValues_data()
    {
        // Each row names the boxes to blank, the box that must get the focus, and the message.
        // Rows that blank two boxes pin the order of the checks: with check number and transit
        // both missing, the check number is reported. A "*" stands for all boxes, where the branch
        // number comes first.
        QTest::addColumn<QStringList>("emptied");
        QTest::addColumn<QString>("focusBox");
        QTest::addColumn<QString>("message");
        QTest::newRow("every box empty") << QStringList{"*"} << "txtimportbranch"
                                         << "Branch number text field is missing.";
        QTest::newRow("check number")
            << QStringList{"txtimportchknum", "txtimporttransit"} << "txtimportchknum"
            << "Check number text field is missing.";
        QTest::newRow("transit, spaces only") << QStringList{"txtimporttransit"} << "txtimporttransit"
                                              << "Transit Number text field is missing.";
        QTest::newRow("account") << QStringList{"txtimportaccount", "txtimportacc3"} << "txtimportaccount"
                                 << "Account Number text field is missing.";
        QTest::newRow("account 1") << QStringList{"txtimportacc1"} << "txtimportacc1"
                                   << "Account 1 text field is missing.";
        QTest::newRow("account 2") << QStringList{"txtimportacc2"} << "txtimportacc2"
                                   << "Account 2 text field is missing.";
        QTest::newRow("account 3") << QStringList{"txtimportacc3", "txtimportTotal"} << "txtimportacc3"
                                   << "Account 3 text field is missing.";
        QTest::newRow("bank line 1") << QStringList{"txtbankacct1"} << "txtbankacct1"
                                     << "Bank Line 1 text field is missing.";
        QTest::newRow("only the total") << QStringList{"txtimportTotal"} << "txtimportTotal"
                                        << "Check Amount text field is missing.";
    }
    void saveImportRequiredValues()
    {
        QFETCH(QStringList, emptied);
        QFETCH(QString, focusBox);
        QFETCH(QString, message);
        ScriptedMessagePort port;
        ImportOrderWindow window(services());
        fillAll(window);
        for (int f = 0; f < ImportedOrder::FieldCount; ++f) {
            // Blanked with three spaces and not with an empty text, so the test also shows that a
            // box holding nothing but spaces counts as missing.
            if (emptied.contains(QStringLiteral("*")) || emptied.contains(ImportedOrder::boxName(F(f))))
                box(window, F(f))->setText(QStringLiteral("   "));
        }
        window.show();
        // Waits for an active window, not merely a visible one as openOn() does, because
        // QApplication::focusWidget() names a widget only while one of the program's windows has
        // the keyboard focus.
        QVERIFY(QTest::qWaitForWindowActive(&window));
        press(window, "cmdSaveImport");
        // Compares the whole list, so exactly one message may appear however many boxes are blank.
        QCOMPARE(port.texts(), QStringList{message});
        QCOMPARE(port.shown().at(0).title, QStringLiteral("Error"));
        QCOMPARE(port.shown().at(0).icon, MessagePort::Icon::Stop);
        QCOMPARE(QApplication::focusWidget(), window.findChild<QWidget*>(focusBox));
        QVERIFY(m_calls.isEmpty()); // nothing was saved
    }

    void saveImportMakesTheEditsInOrder()
    {
        ScriptedMessagePort port;
        ImportOrderWindow window(services());
        // A space on each side of every text shows where the save trims and where it does not: the
        // branch arrives as "txtimportbranch", while the first bank line keeps both spaces.
        for (int f = 0; f < ImportedOrder::FieldCount; ++f)
            box(window, F(f))
                ->setText(QStringLiteral(" ") + ImportedOrder::boxName(F(f)) + QStringLiteral(" "));
        box(window, F::checkDate)->clear();
        box(window, F::clientLine4)->clear();
        box(window, F::bankLine2)->setText(QStringLiteral("  Sample Bank  "));
        box(window, F::total)->setText(QStringLiteral("25"));
        // Pressed twice on purpose: the second save must send the same values again, which it can
        // only do if the first one left the boxes as they were.
        press(window, "cmdSaveImport");
        press(window, "cmdSaveImport");

        // The order matters, as the lists are compared entry by entry. The two cleared boxes still
        // appear, as "field checkdate=" and "field address4=", so an empty value is written and
        // not skipped. The total typed as "25" comes out as "$25.00". The product name has no
        // entry here.
        const QStringList once{"save",
                               "field branch=txtimportbranch",
                               "field checknumber=txtimportchknum",
                               "field checkdate=",
                               "field transit=txtimporttransit",
                               "field account=txtimportaccount",
                               "field address1=txtimportacc1",
                               "field address2=txtimportacc2",
                               "field address3=txtimportacc3",
                               "field address4=",
                               "field address5=txtimportacc5",
                               "field bank1= txtbankacct1 ",
                               "field bank2=  Sample Bank  ",
                               "field bank3= txtbankacct3 ",
                               "field bank4= txtbankacct4 ",
                               "field bank5= txtbankacct5 ",
                               "amount=$25.00"};
        QCOMPARE(m_calls, once + once);
        QCOMPARE(port.texts(), (QStringList{"Record saved to database of clients.",
                                            "Record saved to database of clients."}));
        QVERIFY(port.shown().at(0).title.isEmpty());
        QCOMPARE(box(window, F::productName)->text(), QStringLiteral(" txtimportproductname "));
    }

    // The saved message follows the write: a failed write (reported by the record store) gets no
    // message, and the values stay in the window to be saved again.
    void failedSaveSaysNothingAndKeepsTheValues()
    {
        ScriptedMessagePort port;
        m_saveSucceeds = false;
        ImportOrderWindow window(services());
        fillAll(window);
        press(window, "cmdSaveImport");
        // Shows that the save was really tried. Without this, the silence checked next could also
        // mean that the button did nothing.
        QCOMPARE(m_calls.first(), QStringLiteral("save"));
        QVERIFY(port.shown().isEmpty());
        for (int f = 0; f < ImportedOrder::FieldCount; ++f)
            QCOMPARE(box(window, F(f))->text(), QStringLiteral("v ") + ImportedOrder::boxName(F(f)));
    }
};

// Creates a QApplication, which widgets need, and runs the private slots as tests. The .moc file
// has to be included because the class with Q_OBJECT is defined in this source file and not in a
// header.
QTEST_MAIN(TestImportOrderWindow)
#include "test_importorderwindow.moc"
