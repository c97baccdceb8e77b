/*
 * Drives the coordinates window as a user does, through its boxes and toolbar buttons, and checks
 * what then stands in the file, in the messages and in the name handed over on closing. Fixture
 * holds what a test needs: a temporary file, the port that records messages and gives queued
 * answers, and the window. A test first writes the records, then opens the window, which reads
 * them at that moment, and queues an answer before pressing a button that asks. Results are mostly
 * read back from the file as bytes, so they do not depend on what the window believes it stored.
 */
#include "formats/checkformatfile.h"
#include "formats/checkformatwindow.h"
#include "support/scriptedmessageport.h"

#include <algorithm>
#include <memory>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>

namespace {
// Compared word for word, both on opening without a record and after the last format is deleted.
const QString kNoEntries =
    QStringLiteral("No entries have been recorded. Please create the coordinates file now.");

QByteArray bytesOf(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

// Records count from 1 and offset is in bytes: record 2 at offset 312 gives bytes 760 to 767.
// Beyond the end of the file the result is shorter than eight bytes or empty.
QByteArray field(const QByteArray& bytes, int record, int offset)
{
    return bytes.mid((record - 1) * 448 + offset, 8);
}

// A format whose every field names its record and field: "r2f17".
CheckFormat distinct(int record)
{
    CheckFormat format;
    // The longest text the tests make, such as "r3f55", has five characters, so fitting adds
    // blanks and never cuts the number off.
    for (int k = 0; k < CheckFormat::FieldCount; ++k)
        format.fields[k] = CheckFormatFile::fitted(QStringLiteral("r%1f%2").arg(record).arg(k));
    return format;
}

// The order of the members matters. The path is built from dir, so dir comes first. The window is
// last and is therefore destroyed first, while the port and the list that its callback writes to
// still exist.
struct Fixture
{
    QTemporaryDir dir;
    // A test may replace the path, as long as it does so before writeRecords() and open().
    QString path = dir.filePath(QStringLiteral("coordinates.dat"));
    // The window is never given this port, so the port must exist before open() to catch the
    // messages shown while the window is being built.
    ScriptedMessagePort port;
    QStringList handedOver;
    std::unique_ptr<CheckFormatWindow> window;

    // Must run before open(). The file is closed when this function returns, so the window finds
    // all records on disk.
    void writeRecords(int count)
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        for (int r = 1; r <= count; ++r)
            file.write(CheckFormatFile::toBytes(distinct(r)));
    }
    CheckFormatWindow& open()
    {
        // The callback keeps a pointer to this Fixture, which must stay where it is while the
        // window lives. On a second call the new window is built before the old one goes, so a
        // test that wants a true reopening resets the window first.
        window = std::make_unique<CheckFormatWindow>(
            path, [this](const QString& name) { handedOver.append(name); });
        return *window;
    }
    // The key is the end of the action's object name, not the text on the button: Delete is
    // "removerecord". The click goes to the button itself, so its connection to the command is
    // tested too.
    void press(const QString& key)
    {
        auto* action = window->findChild<QAction*>(QStringLiteral("Toolbar1_") + key);
        // Returns before the null action is used. The calling test goes on, with the failure
        // recorded.
        QVERIFY2(action, qPrintable(key));
        QTest::mouseClick(window->toolbar()->widgetForAction(action), Qt::LeftButton);
    }
    // The texts come in the order of the box numbers; the format name box is not among them.
    QStringList boxTexts() const
    {
        QStringList texts;
        for (int i = 0; i < CheckFormatWindow::kBoxCount; ++i)
            texts.append(window->findChild<QLineEdit*>(QStringLiteral("txtcoord_%1").arg(i))->text());
        return texts;
    }
};
} // namespace

class TestCheckFormatWindow : public QObject
{
    Q_OBJECT

private slots:
    void windowLayout()
    {
        Fixture f;
        CheckFormatWindow& w = f.open();
        QCOMPARE(w.objectName(), QStringLiteral("frmcoordinates"));
        QCOMPARE(w.windowTitle(), QStringLiteral("Coordinates Setup"));
        QVERIFY(w.isModal());
        // Equal minimum and maximum sizes mean that the user cannot resize the window.
        QCOMPARE(w.minimumSize(), w.maximumSize());
        QVERIFY(!(w.windowFlags() & Qt::WindowMinimizeButtonHint));
        QVERIFY(!(w.windowFlags() & Qt::WindowMaximizeButtonHint));

        QStringList toolbar;
        for (QAction* action : w.toolbar()->actions())
            toolbar.append(action->text());
        QCOMPARE(toolbar, (QStringList{QStringLiteral("New"), QStringLiteral("Update"),
                                       QStringLiteral("Delete"), QStringLiteral("Exit")}));

        auto* list = w.findChild<QListWidget*>(QStringLiteral("List1"));
        QVERIFY(list && !list->isEnabled() && list->isSortingEnabled());
        QCOMPARE(list->count(), 1);
        QCOMPARE(list->item(0)->text(), QStringLiteral("This option is not enabled yet."));

        // A widget counts as visible only once its window is shown. Without this call the two
        // checks for hidden widgets would pass for the wrong reason and the check on the boxes
        // would fail.
        w.show();
        QVERIFY(!w.findChild<QLineEdit*>(QStringLiteral("txtformatname"))->isVisible());
        QVERIFY(!w.findChild<QLabel*>(QStringLiteral("lblformatname"))->isVisible());
        QCOMPARE(w.findChild<QLabel*>(QStringLiteral("lblformatname"))->text(),
                 QStringLiteral("Format Name"));
        // Eight is the width of the name's field in the record, so a typed name is never cut on
        // storing.
        QCOMPARE(w.findChild<QLineEdit*>(QStringLiteral("txtformatname"))->maxLength(), 8);
        for (int i = 0; i < CheckFormatWindow::kBoxCount; ++i)
            QVERIFY(w.findChild<QLineEdit*>(QStringLiteral("txtcoord_%1").arg(i))->isVisible());
        QStringList captions;
        for (const char* name : {"lblinches", "lbldisable", "lblselect"})
            captions.append(w.findChild<QLabel*>(QString::fromLatin1(name))->text());
        QCOMPARE(captions, (QStringList{QStringLiteral("All coordinates are in INCHES."),
                                        QStringLiteral("To disable an option, insert a 0.000 in it's field."),
                                        QStringLiteral("Select a check format to use for this client.")}));
    }

    // Every row as the user sees it: a label in its panel and, on the label's line to its right, the
    // boxes a screen reader announces with the label's words; what is typed into them is stored in the
    // row's fields of the check format file. Labels that occur more than once are told apart by their
    // place from the top of the panel.
    void rowsStoreTheirFields_data()
    {
        // The 29 rows together name 55 fields, each once. The 56th, the format name, has no
        // visible row.
        QTest::addColumn<QString>("panel");
        QTest::addColumn<QString>("label");
        QTest::addColumn<int>("occurrence");
        QTest::addColumn<QList<int>>("fields");
        using F = CheckFormat;
        // The occurrence is part of the row's name, which keeps rows with the same label apart in
        // the test's output.
        const auto row = [](const char* panel, const char* label, int occurrence, QList<int> fields) {
            QTest::addRow("%s %s %d", panel, label, occurrence)
                << QString::fromLatin1(panel) << QString::fromLatin1(label) << occurrence << fields;
        };
        // Labels are matched exactly, so the two blanks before "x,y" count; some labels in the
        // right panel have one.
        row("leftPanel", "Branch #  x,y", 0, {F::branch_x, F::branch_y});
        row("leftPanel", "Check #  x,y", 0, {F::checkno_x, F::checkno_y});
        row("leftPanel", "Check date x,y", 0, {F::date_x, F::date_y});
        row("leftPanel", "Account 1  x,y", 0, {F::acct1_x, F::acct1_y});
        row("leftPanel", "Account 2  x,y", 0, {F::acct2_x, F::acct2_y});
        row("leftPanel", "Account 3  x,y", 0, {F::acct3_x, F::acct3_y});
        row("leftPanel", "Account 4  x,y", 0, {F::acct4_x, F::acct4_y});
        row("leftPanel", "Account 5  x,y", 0, {F::acct5_x, F::acct5_y});
        row("leftPanel", "Pay to Order  x,y", 0, {F::payto_x, F::payto_y});
        row("leftPanel", "Payee Name  x,y", 0, {F::payee_x, F::payee_y});
        row("leftPanel", "Underline  x,y", 0, {F::payee_line_x, F::payee_line_y});
        // A length needs a single coordinate. The test then expects exactly one box on that line.
        row("leftPanel", "Underline length", 0, {F::payee_line_end_x});
        row("leftPanel", "Longhand  x,y", 0, {F::longhand_x, F::longhand_y});
        // The same label as the payee's underline; occurrence 1 picks the second from the top,
        // which belongs to the longhand amount.
        row("leftPanel", "Underline  x,y", 1, {F::longhand_line_x, F::longhand_line_y});
        row("leftPanel", "Underline length", 1, {F::longhand_line_end_x});
        row("leftPanel", "Memo 1  x,y", 0, {F::memo1_x, F::memo1_y});
        row("leftPanel", "Memo 2  x,y", 0, {F::memo2_x, F::memo2_y});
        row("rightPanel", "Bank 1  x,y", 0, {F::bank1_x, F::bank1_y});
        row("rightPanel", "Bank 2  x,y", 0, {F::bank2_x, F::bank2_y});
        row("rightPanel", "Bank 3  x,y", 0, {F::bank3_x, F::bank3_y});
        row("rightPanel", "Bank 4  x,y", 0, {F::bank4_x, F::bank4_y});
        row("rightPanel", "Bank 5  x,y", 0, {F::bank5_x, F::bank5_y});
        row("rightPanel", "Amount  x,y", 0, {F::amount_x, F::amount_y});
        row("rightPanel", "Underline x,y", 0, {F::amount_line_x, F::amount_line_y});
        row("rightPanel", "Underline length", 0, {F::amount_line_end_x});
        row("rightPanel", "Transit # x,y", 0, {F::transit_x, F::transit_y});
        row("rightPanel", "Account # x,y", 0, {F::account_x, F::account_y});
        row("rightPanel", "Signature 1 x,y", 0, {F::sig1_x, F::sig1_y});
        row("rightPanel", "Signature 2 x,y", 0, {F::sig2_x, F::sig2_y});
    }
    void rowsStoreTheirFields()
    {
        QFETCH(QString, panel);
        QFETCH(QString, label);
        QFETCH(int, occurrence);
        QFETCH(QList<int>, fields);
        Fixture f;
        f.writeRecords(1);
        CheckFormatWindow& w = f.open();
        // The searches below skip widgets that are not visible, so nothing would be found in a
        // window that is not shown.
        w.show();
        auto* frame = w.findChild<QWidget*>(panel);
        QVERIFY(frame);
        const auto top = [](const QWidget* a, const QWidget* b) { return a->y() < b->y(); };

        QList<QLabel*> labels;
        for (QLabel* candidate : frame->findChildren<QLabel*>())
            if (candidate->text() == label && candidate->isVisible())
                labels.append(candidate);
        std::sort(labels.begin(), labels.end(), top);
        // Keeps the lookup below inside the list when the panel has fewer such labels than
        // expected.
        QVERIFY(occurrence < labels.size());
        QLabel* text = labels.at(occurrence);
        QCOMPARE(text->font().family(), QStringLiteral("Verdana"));
        QCOMPARE(text->font().pointSizeF(), 8.25);

        // The boxes on the label's line, left to right, all to the right of the label.
        QList<QLineEdit*> boxes;
        // Labels and boxes may differ in height, so their vertical centres are compared, with 2
        // pixels allowed.
        for (QLineEdit* box : frame->findChildren<QLineEdit*>())
            if (box->isVisible() && qAbs(box->geometry().center().y() - text->geometry().center().y()) <= 2)
                boxes.append(box);
        std::sort(boxes.begin(), boxes.end(),
                  [](const QWidget* a, const QWidget* b) { return a->x() < b->x(); });
        // Must come before the boxes are used: it guards first() against an empty list and
        // fields[i] against a box too many.
        QCOMPARE(boxes.size(), fields.size());
        QVERIFY(boxes.first()->x() > text->geometry().right());
        // The label's buddy, which gets the focus through the label, must be one of the boxes on
        // its own line.
        QVERIFY(boxes.contains(qobject_cast<QLineEdit*>(text->buddy())));
        // From left to right the boxes must match the order of the fields, x before y. A swapped
        // pair would show the wrong number here.
        for (int i = 0; i < boxes.size(); ++i) {
            QCOMPARE(boxes[i]->accessibleName(), label);
            // Shown from the file, then typed over and stored by Update.
            QCOMPARE(boxes[i]->text(), QStringLiteral("r1f%1").arg(fields[i]));
            boxes[i]->setText(QStringLiteral("t%1").arg(i));
        }
        f.press(QStringLiteral("update"));
        const QByteArray bytes = bytesOf(f.path);
        // Field numbers become offsets by the width of eight: payto_x is field 39 and starts at
        // byte 312, where "t0" and six blanks must stand.
        for (int i = 0; i < fields.size(); ++i)
            QCOMPARE(field(bytes, 1, fields[i] * 8),
                     CheckFormatFile::fitted(QStringLiteral("t%1").arg(i)).toLatin1());
    }

    // Each box and the byte offset of its field in the record.
    void everyBoxCarriesItsField_data()
    {
        QTest::addColumn<int>("box");
        QTest::addColumn<int>("offset");
        // Box numbers do not follow the order of the record. Box 2 belongs to offset 32, field 4,
        // while box 4 belongs to offset 16, field 2. The 55 offsets cover 0 to 432 without a gap
        // or a repeat; 440, the name, is left out.
        const int offsets[CheckFormatWindow::kBoxCount] = {
            0,   8,   32,  40,  16,  24,                      // branch, check #, date
            48,  56,  64,  72,  80,  88,  96,  104, 112, 120, // account 1..5
            128, 136, 144, 152, 160, 168, 176, 184, 192, 200, // bank 1..5
            312, 320, 328, 336, 344, 352,                     // pay to, payee, payee line
            208, 216, 224, 232,                               // amount, amount line
            368, 376, 384, 392,                               // longhand, longhand line
            248, 256, 264, 272,                               // transit, account #
            408, 416, 424, 432,                               // memo 1, 2
            280, 288, 296, 304,                               // signature 1, 2
            360, 400, 240,                                    // the three line ends
        };
        for (int box = 0; box < CheckFormatWindow::kBoxCount; ++box)
            QTest::addRow("txtcoord %d", box) << box << offsets[box];
    }
    void everyBoxCarriesItsField()
    {
        QFETCH(int, box);
        QFETCH(int, offset);
        Fixture f;
        f.writeRecords(1);
        CheckFormatWindow& w = f.open();
        // Shown from the file: the box shows its field of record 1.
        QCOMPARE(w.coordinateBox(box)->text(), QStringLiteral("r1f%1").arg(offset / 8));

        // All boxes get different texts, not just the one under test, so a box that wrote into
        // another's field would be noticed.
        for (int i = 0; i < CheckFormatWindow::kBoxCount; ++i)
            w.coordinateBox(i)->setText(QStringLiteral("box%1").arg(i));
        f.press(QStringLiteral("update"));
        const QByteArray bytes = bytesOf(f.path);
        QCOMPARE(bytes.size(), 448);
        QCOMPARE(field(bytes, 1, offset),
                 CheckFormatFile::fitted(QStringLiteral("box%1").arg(box)).toLatin1());
        // The name, kept in the hidden box, is written back as it was.
        QCOMPARE(field(bytes, 1, 440), QByteArray("r1f55   "));
    }

    // All three cases hold no whole record, and the window must treat them alike.
    void openingWithoutRecordsShowsNoEntries_data()
    {
        QTest::addColumn<bool>("exists");
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("missing file") << false << QByteArray();
        QTest::newRow("empty file") << true << QByteArray();
        QTest::newRow("unfinished record") << true << QByteArray(447, '1');
    }
    void openingWithoutRecordsShowsNoEntries()
    {
        QFETCH(bool, exists);
        QFETCH(QByteArray, content);
        Fixture f;
        if (exists) {
            QFile file(f.path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(content);
        }
        CheckFormatWindow& w = f.open();
        QCOMPARE(f.port.shown().size(), 1);
        QCOMPARE(f.port.shown()[0].text, kNoEntries);
        QCOMPARE(f.port.shown()[0].title, QStringLiteral("No entries"));
        QCOMPARE(f.port.shown()[0].icon, MessagePort::Icon::Stop);
        QCOMPARE(f.port.shown()[0].buttons, MessagePort::Buttons::Ok);
        // Opening created the missing file; the message alone would not show that.
        QVERIFY(QFile::exists(f.path));
        // The window stands on format 1 although the file holds no record yet. That format exists
        // only on the screen until Update or New writes it.
        QCOMPARE(w.formatCount(), 1);
        QCOMPARE(w.currentFormat(), 1);
        QCOMPARE(f.boxTexts(), QStringList(CheckFormatWindow::kBoxCount, QString()));

        QTest::keyClicks(w.coordinateBox(0), QStringLiteral("0.75"));
        f.press(QStringLiteral("update"));
        const QByteArray bytes = bytesOf(f.path);
        QCOMPARE(bytes.size(), 448);
        QCOMPARE(bytes.left(8), QByteArray("0.75    "));
        // In the case of the unfinished record this also shows that none of its old '1' characters
        // survive.
        QCOMPARE(bytes.mid(8), QByteArray(440, ' '));
        // Still the one message from opening: a successful Update says nothing.
        QCOMPARE(f.port.shown().size(), 1);
    }

    void boxTextIsTrimmedAndCut_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<QString>("shownAgain");
        QTest::newRow("blanks around")
            << QStringLiteral("  1.5  ") << QByteArray("1.5     ") << QStringLiteral("1.5");
        QTest::newRow("more than 8") << QStringLiteral("12.345678") << QByteArray("12.34567")
                                     << QStringLiteral("12.34567");
        // Shows the order of the two steps: trimming gives "123456789", cutting then gives
        // "12345678". Cutting first would have left "   12345".
        QTest::newRow("blanks then long")
            << QStringLiteral("   123456789 ") << QByteArray("12345678") << QStringLiteral("12345678");
        // Only blanks are trimmed. The tab counts as a character of the value and is stored.
        QTest::newRow("tab stays") << QStringLiteral("\t2 ") << QByteArray("\t2      ")
                                   << QStringLiteral("\t2");
        QTest::newRow("empty") << QString() << QByteArray("        ") << QString();
    }
    void boxTextIsTrimmedAndCut()
    {
        QFETCH(QString, typed);
        QFETCH(QByteArray, stored);
        QFETCH(QString, shownAgain);
        Fixture f;
        f.writeRecords(2);
        CheckFormatWindow& w = f.open();
        w.coordinateBox(26)->setText(typed); // payto_x, field 39
        f.press(QStringLiteral("update"));
        const QByteArray bytes = bytesOf(f.path);
        QCOMPARE(bytes.size(), 2 * 448);
        QCOMPARE(field(bytes, 1, 312), stored);
        // The first window must be gone before the new one opens, so that the text shown can come
        // only from the file.
        f.window.reset();
        f.open();
        QCOMPARE(f.window->coordinateBox(26)->text(), shownAgain);
    }

    // Each toolbar button, found by the text the user sees, runs its own command.
    void toolbarButtonsRunTheirCommands_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("records");   // records in the file afterwards
        QTest::addColumn<QString>("first"); // record 1's first field afterwards
        QTest::addColumn<bool>("closed");
        // New first stores the boxes in the current record, hence "9.9" in record 1, and then adds
        // a blank third one.
        QTest::newRow("New") << "New" << 3 << "9.9" << false;
        QTest::newRow("Update") << "Update" << 2 << "9.9" << false;
        // The edit in the box is lost with record 1, and the former record 2 moves up into its
        // place.
        QTest::newRow("Delete") << "Delete" << 1 << "r2f0" << false;
        // Closing does not store the edit: record 1 still begins with "r1f0".
        QTest::newRow("Exit") << "Exit" << 2 << "r1f0" << true;
    }
    void toolbarButtonsRunTheirCommands()
    {
        QFETCH(QString, button);
        QFETCH(int, records);
        QFETCH(QString, first);
        QFETCH(bool, closed);
        Fixture f;
        f.writeRecords(2);
        CheckFormatWindow& w = f.open();
        w.show();
        // This unsaved edit is what tells the commands apart: it reaches the file with New and
        // Update but not with Delete and Exit.
        w.coordinateBox(0)->setText(QStringLiteral("9.9"));
        f.port.queueAnswer(MessagePort::Answer::Yes); // Delete asks first
        QAction* pressed = nullptr;
        for (QAction* action : w.toolbar()->actions())
            if (action->text() == button)
                pressed = action;
        QVERIFY(pressed);
        QTest::mouseClick(w.toolbar()->widgetForAction(pressed), Qt::LeftButton);
        const QByteArray bytes = bytesOf(f.path);
        QCOMPARE(bytes.size(), records * 448);
        QCOMPARE(field(bytes, 1, 0), CheckFormatFile::fitted(first).toLatin1());
        QCOMPARE(!w.isVisible(), closed);
        // The name is handed over on closing and not by the other three commands.
        QCOMPARE(f.handedOver.size(), closed ? 1 : 0);
    }

    // New on a file without records has to write two: format 1, so far only on the screen, and the
    // blank one that becomes current.
    void newOnEmptyFileWritesTwoRecords()
    {
        Fixture f;
        CheckFormatWindow& w = f.open();
        // Box 2 is the x of the check number, stored at byte 32.
        w.coordinateBox(2)->setText(QStringLiteral("7.5"));
        w.formatNameBox()->setText(QStringLiteral("Mine"));
        f.press(QStringLiteral("new"));
        const QByteArray bytes = bytesOf(f.path);
        QCOMPARE(bytes.size(), 2 * 448);
        QCOMPARE(field(bytes, 1, 32), QByteArray("7.5     "));
        QCOMPARE(field(bytes, 1, 440), QByteArray("Mine    "));
        QCOMPARE(bytes.mid(448), QByteArray(448, ' '));
        QCOMPARE(w.formatCount(), 2);
        QCOMPARE(w.currentFormat(), 2);
        // The boxes still show what they showed; Update now stores a copy as record 2.
        QCOMPARE(w.coordinateBox(2)->text(), QStringLiteral("7.5"));
        f.press(QStringLiteral("update"));
        const QByteArray copied = bytesOf(f.path);
        // Update writes the name along with the boxes, so the whole of record 2 equals record 1.
        QCOMPARE(copied.mid(448), copied.left(448));
    }

    void newThenExitLeavesBlankLastRecord()
    {
        Fixture f;
        f.writeRecords(2);
        CheckFormatWindow& w = f.open();
        w.show();
        f.press(QStringLiteral("new"));
        // New moves the window to the added record, behind the two that were there.
        QCOMPARE(w.currentFormat(), 3);
        f.press(QStringLiteral("exit"));
        QVERIFY(!w.isVisible());
        const QByteArray bytes = bytesOf(f.path);
        QCOMPARE(bytes.size(), 3 * 448);
        QCOMPARE(bytes.left(448), CheckFormatFile::toBytes(distinct(1)));
        QCOMPARE(bytes.mid(448, 448), CheckFormatFile::toBytes(distinct(2)));
        QCOMPARE(bytes.mid(896), QByteArray(448, ' '));
        // The current format is 3 and blank in the file, but the name box still shows the one from
        // record 1, and the box is what is handed over.
        QCOMPARE(f.handedOver, QStringList{QStringLiteral("r1f55")});
    }

    void closingHandsOverTheName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("closeBox");
        QTest::addColumn<QString>("handed");
        // The name is trimmed before it is handed over, as box texts are before they are stored.
        QTest::newRow("Exit, a name") << QStringLiteral(" Bank 1 ") << false << QStringLiteral("Bank 1");
        QTest::newRow("Exit, empty name") << QString() << false << QString();
        QTest::newRow("close box, a name") << QStringLiteral("Wide") << true << QStringLiteral("Wide");
        QTest::newRow("close box, empty name") << QStringLiteral("   ") << true << QString();
    }
    void closingHandsOverTheName()
    {
        QFETCH(QString, name);
        QFETCH(bool, closeBox);
        QFETCH(QString, handed);
        Fixture f;
        f.writeRecords(1);
        CheckFormatWindow& w = f.open();
        w.show();
        w.formatNameBox()->setText(name);
        // An edit that must not reach the file, whichever way the window is closed.
        w.coordinateBox(0)->setText(QStringLiteral("not stored"));
        if (closeBox)
            QVERIFY(w.close());
        else
            f.press(QStringLiteral("exit"));
        QVERIFY(!w.isVisible());
        // Exactly one call: closing through the Exit button must not hand the name over twice.
        QCOMPARE(f.handedOver, QStringList{handed});
        // A null and an empty string compare equal, so the line above cannot tell them apart. The
        // receiver is to get an empty string, not a null one.
        QCOMPARE(f.handedOver.first().isNull(), false);
        // Exit stores nothing.
        QCOMPARE(bytesOf(f.path), CheckFormatFile::toBytes(distinct(1)));
    }

    void deleteRemovesTheCurrentFormat_data()
    {
        QTest::addColumn<int>("records");
        QTest::addColumn<bool>("newFirst");
        QTest::addColumn<bool>("answerYes");
        QTest::addColumn<QList<int>>("left"); // the original records the file then holds
        QTest::addColumn<int>("current");
        // The current number stays 1 and now means the former record 2.
        QTest::newRow("first of three") << 3 << false << true << QList<int>{2, 3} << 1;
        QTest::newRow("answered No") << 3 << false << false << QList<int>{1, 2, 3} << 1;
        // New makes the blank record 3 current. Once it is deleted, number 3 no longer exists and
        // the window steps back to 2.
        QTest::newRow("appended, then deleted") << 2 << true << true << QList<int>{1, 2} << 2;
    }
    void deleteRemovesTheCurrentFormat()
    {
        QFETCH(int, records);
        QFETCH(bool, newFirst);
        QFETCH(bool, answerYes);
        QFETCH(QList<int>, left);
        QFETCH(int, current);
        Fixture f;
        f.writeRecords(records);
        CheckFormatWindow& w = f.open();
        // New also writes the boxes to record 1, but they are unchanged, so that record keeps its
        // bytes and can still be compared with distinct(1).
        if (newFirst)
            f.press(QStringLiteral("new"));
        f.port.queueAnswer(answerYes ? MessagePort::Answer::Yes : MessagePort::Answer::No);
        f.press(QStringLiteral("removerecord"));
        // The question is the only message; neither a deletion nor the answer No is followed by
        // another.
        QCOMPARE(f.port.shown().size(), 1);
        QCOMPARE(f.port.shown()[0].buttons, MessagePort::Buttons::YesNo);

        QByteArray expected;
        for (const int r : left)
            expected += CheckFormatFile::toBytes(distinct(r));
        QCOMPARE(bytesOf(f.path), expected);
        QCOMPARE(w.formatCount(), int(left.size()));
        QCOMPARE(w.currentFormat(), current);
        // The boxes show the format now at the current number.
        QCOMPARE(w.coordinateBox(0)->text(), QStringLiteral("r%1f0").arg(left[current - 1]));
        // The list counts from 0 and formats from 1. For the appended case left[1] is 2, so the
        // name must be "r2f55", reloaded from the file and not kept from record 1.
        QCOMPARE(w.formatNameBox()->text(), QStringLiteral("r%1f55").arg(left[current - 1]));
    }

    void deletingTheLastFormatGivesNoEntries()
    {
        Fixture f;
        f.writeRecords(1);
        CheckFormatWindow& w = f.open();
        f.press(QStringLiteral("removerecord"));
        QCOMPARE(bytesOf(f.path).size(), 0);
        // The file is emptied, not removed; reading its size alone would not show the difference.
        QVERIFY(QFile::exists(f.path));
        QCOMPARE(f.port.texts().last(), kNoEntries);
        QCOMPARE(f.boxTexts(), QStringList(CheckFormatWindow::kBoxCount, QString()));
        QCOMPARE(w.formatNameBox()->text(), QString());
        // The same state as after opening a file without records: a format 1 that is not yet
        // stored.
        QCOMPARE(w.formatCount(), 1);
        QCOMPARE(w.currentFormat(), 1);
        // Nothing left to delete: the file stays empty and no question is asked.
        f.port.clear();
        f.press(QStringLiteral("removerecord"));
        QCOMPARE(f.port.shown().size(), 1);
        // A single OK button marks a notice; the question before a deletion has Yes and No.
        QCOMPARE(f.port.shown()[0].buttons, MessagePort::Buttons::Ok);
        QCOMPARE(bytesOf(f.path).size(), 0);
        // Update creates record 1 again.
        w.coordinateBox(1)->setText(QStringLiteral("2"));
        f.press(QStringLiteral("update"));
        QCOMPARE(bytesOf(f.path), QByteArray(8, ' ') + QByteArray("2       ") + QByteArray(432, ' '));
    }

    void failedWriteIsReportedAndChangesNothing()
    {
        // No file can be created beside one with so long a name, so the new file cannot be written.
        Fixture f;
        f.path = f.dir.filePath(QString(250, u'c'));
        f.writeRecords(1);
        CheckFormatWindow& w = f.open();
        // Opening only reads, so the long name causes no trouble until something is written.
        QVERIFY(f.port.shown().isEmpty());
        w.coordinateBox(0)->setText(QStringLiteral("5"));
        f.press(QStringLiteral("new"));
        QCOMPARE(f.port.shown().size(), 1);
        QVERIFY2(f.port.texts()[0].contains(QDir::toNativeSeparators(f.path)), qPrintable(f.port.texts()[0]));
        QCOMPARE(f.port.shown()[0].icon, MessagePort::Icon::Stop);
        // The count and the current number may move on only after the write has succeeded;
        // otherwise the window would stand on a record that the file does not have.
        QCOMPARE(w.formatCount(), 1);
        QCOMPARE(w.currentFormat(), 1);
        QCOMPARE(bytesOf(f.path), CheckFormatFile::toBytes(distinct(1)));
    }

    void unusableFolderIsReported()
    {
        Fixture f;
        f.path = f.dir.filePath(QStringLiteral("missing/coordinates.dat"));
        // Opening tries to create the missing file, which fails because its folder does not exist.
        // That failure is the one message shown; the one about missing entries does not follow it.
        f.open();
        QCOMPARE(f.port.shown().size(), 1);
        QVERIFY2(f.port.texts()[0].contains(QDir::toNativeSeparators(f.path)), qPrintable(f.port.texts()[0]));
        QVERIFY(f.port.texts()[0].contains(QStringLiteral("No such file or directory")));
        QCOMPARE(f.port.shown()[0].icon, MessagePort::Icon::Stop);
    }
};

// Widgets need a QApplication, which this main function creates before the tests run.
QTEST_MAIN(TestCheckFormatWindow)
#include "test_checkformatwindow.moc"
