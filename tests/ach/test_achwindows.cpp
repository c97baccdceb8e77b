/*
 * Drives the two ACH windows by mouse clicks on real widgets, with the dialogs a user would answer
 * replaced. A ScriptedMessagePort collects the messages shown and gives the answers queued
 * beforehand, and a SaveFileChooser::Override returns paths in the temporary folder. The tests
 * then compare the labels, messages and files on disk after each click. Files and clients are
 * written before a window is built, so that it finds them when it opens.
 */
#include "ach/achfilewindow.h"
#include "ach/achsettingswindow.h"
#include "common/datafolder.h"
#include "nachareader.h"
#include "print/savefilechooser.h"
#include "store/clientstore.h"
#include "support/scriptedmessageport.h"
#include "support/testfiles.h"
#include "achfixture.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

// The ACH Settings window (a damaged file named, a value the bank would refuse kept from the file, the
// file saved whole) and the ACH File window (count and total of the choice, the file saved where the
// user chooses, the question before a client is debited twice), clicked with the mouse.
class TestAchWindows : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    QString path(const QString& name) const { return QDir(m_dir->path()).filePath(name); }

    // Gives an empty string when the file cannot be opened, which then fails the comparison with
    // the expected text.
    static QString readAll(const QString& file)
    {
        QFile opened(file);
        return opened.open(QIODevice::ReadOnly) ? QString::fromUtf8(opened.readAll()) : QString();
    }

private slots:
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(DataFolder::use(m_dir->path()).ok());
    }
    void cleanup() { m_dir.reset(); }

    // Goes through one correction: a damaged file is opened, saving is refused, the value is put
    // right and saving succeeds.
    void theSettingsWindowChecksAndSaves()
    {
        QByteArray damaged = sampleAchSettings();
        // Changes the last digit alone, so the number still has nine digits and fails by its check
        // digit.
        damaged.replace("091000019", "091000018");
        writeTestFile(path(QStringLiteral("ach.txt")), damaged);
        // Declared before the window, so that it is destroyed after it and is there for every
        // message the window shows.
        ScriptedMessagePort port;
        AchSettingsWindow window(path(QStringLiteral("ach.txt")));
        window.show();
        // Found by object name, which gives null once the widget is renamed; hence the check
        // before it is used.
        auto* problem = window.findChild<QLabel*>(QStringLiteral("AchSettingsProblem"));
        QVERIFY(problem);
        QVERIFY2(problem->text().contains(QStringLiteral("line 1")) &&
                     problem->text().contains(QStringLiteral("check digit")),
                 qPrintable(problem->text()));
        // The damaged value stands in its box to be corrected; saving it as it is is refused.
        QLineEdit* destination = window.box(AchSettings::Key::ImmediateDestination);
        QCOMPARE(destination->text(), QStringLiteral("091000018"));
        QCOMPARE(window.box(AchSettings::Key::CompanyName)->text(), QStringLiteral("Sample Merchant"));

        auto* save = window.findChild<QPushButton*>(QStringLiteral("SaveAchSettings"));
        QVERIFY(save);
        QTest::mouseClick(save, Qt::LeftButton);
        // The refusal shows one message, the window stays open, and the file on disk keeps its
        // bytes, damage included.
        QCOMPARE(port.texts().size(), 1);
        QVERIFY2(port.texts().first().contains(QStringLiteral("fails the routing number's check digit")),
                 qPrintable(port.texts().first()));
        QVERIFY(window.isVisible());
        QCOMPARE(readAll(path(QStringLiteral("ach.txt"))).toUtf8(), damaged);

        destination->setText(QStringLiteral("091000019"));
        window.box(AchSettings::Key::OffsetAccount)->setText(QStringLiteral("123456789"));
        QTest::mouseClick(save, Qt::LeftButton);
        // Still the one message from the first click: a save that succeeds shows none and closes
        // the window.
        QCOMPARE(port.texts().size(), 1);
        QVERIFY(!window.isVisible());
        const AchSettings saved = AchSettings::read(path(QStringLiteral("ach.txt")));
        QVERIFY(saved.problems.isEmpty());
        QCOMPARE(saved.immediateDestination, QStringLiteral("091000019"));
        QCOMPARE(saved.offsetAccount, QStringLiteral("123456789"));
    }

    // Sends three clients, then chooses them all again and answers the question first with No and
    // then with Yes, counting after each click how often a file name was asked for.
    void theFileWindowAsksBeforeDebitingAgain()
    {
        writeTestFile(path(QStringLiteral("ach.txt")), sampleAchSettings());
        auto opened = ClientStore::open(path(QStringLiteral("check.mdb")));
        QVERIFY(opened);
        // The store stays owned by opened, which is declared before the window and so outlives it.
        ClientStore& store = *opened.value();
        for (int i = 1; i <= 3; ++i) {
            ClientRecord record;
            record[ClientRecord::address1] = QStringLiteral("Client %1").arg(i);
            record[ClientRecord::transit] = QStringLiteral("021000021");
            record[ClientRecord::account] = QString::number(4455000 + i);
            record[ClientRecord::checknumber] = QString::number(1000 + i);
            // $1, $2 and $3, which make the total of $6.00 in the window.
            record[ClientRecord::amount] = QStringLiteral("%1.00").arg(i);
            QVERIFY(store.insert(record));
        }
        AchSender::Settings settings;
        settings.achSettingsPath = path(QStringLiteral("ach.txt"));
        settings.amountLimitPath = path(QStringLiteral("amountlimit.txt"));
        ScriptedMessagePort port;
        QStringList chosen;
        // Takes the place of the save dialog. The length of chosen tells how often the window got
        // as far as asking for a file: file1.ach the first time, file2.ach the second.
        SaveFileChooser::Override chooser([&](QWidget*, const QString&, const QString&, const QString&) {
            chosen.append(path(QStringLiteral("file%1.ach").arg(chosen.size() + 1)));
            return chosen.last();
        });
        AchFileWindow window(store, settings);
        window.show();
        // findData() gives -1 for an unknown code and would leave the box without a choice; the
        // sec field read back below shows that TEL was taken.
        window.secBox()->setCurrentIndex(window.secBox()->findData(QStringLiteral("TEL")));
        QCOMPARE(window.summaryLabel()->text(), QStringLiteral("3 debits, $6.00"));
        QTest::mouseClick(window.saveButton(), Qt::LeftButton);
        QCOMPARE(chosen.size(), 1);
        QVERIFY2(port.texts().last().startsWith(QStringLiteral("3 debits, $6.00 written into")),
                 qPrintable(port.texts().last()));
        // Read from the path the chooser returned, so this covers the file on disk and not just
        // the message about it.
        QFile first(chosen.first());
        QVERIFY(first.open(QIODevice::ReadOnly));
        const NachaReader::File file = NachaReader::readFile(first.readAll());
        QVERIFY(file.error.isEmpty());
        QCOMPARE(file.batches.first().header["sec"], QStringLiteral("TEL"));
        QCOMPARE(file.batches.first().entries.size(), 3);

        // Nothing is left that was not sent; all three were debited, and the window asks.
        QCOMPARE(window.summaryLabel()->text(), QStringLiteral("0 debits, $0.00"));
        // All takes in the clients already debited, and the three are listed with that as the
        // reason.
        window.choose(AchFileWindow::Choice::All);
        QCOMPARE(window.leftOutList()->count(), 3);
        QVERIFY(window.leftOutList()->item(0)->text().contains(QStringLiteral("was debited")));
        // Empties the port, so that the counts and first() below refer to this click alone.
        port.clear();
        // Queued before the click, because the question is asked and answered while mouseClick()
        // is still running.
        port.queueAnswer(MessagePort::Answer::No);
        QTest::mouseClick(window.saveButton(), Qt::LeftButton);
        QCOMPARE(port.shown().size(), 1);
        // No is the default, so a hasty Enter does not debit anyone twice.
        QCOMPARE(port.shown().first().defaultAnswer, MessagePort::Answer::No);
        QVERIFY(port.texts().first().contains(
            QStringLiteral("3 of the chosen clients were printed or debited before")));
        // Still 1: after No the window does not even ask for a file name.
        QCOMPARE(chosen.size(), 1);

        port.clear();
        port.queueAnswer(MessagePort::Answer::Yes);
        QTest::mouseClick(window.saveButton(), Qt::LeftButton);
        QCOMPARE(chosen.size(), 2);
        QFile second(chosen.last());
        QVERIFY(second.open(QIODevice::ReadOnly));
        const NachaReader::File again = NachaReader::readFile(second.readAll());
        // The second file of the day gets B and not C, so the attempt answered with No used up no
        // letter.
        QCOMPARE(again.header["fileIdModifier"], QStringLiteral("B"));
        QCOMPARE(again.batches.first().entries.size(), 3);
    }
};

// The windows are widgets and need a QApplication, which this macro creates.
QTEST_MAIN(TestAchWindows)
#include "test_achwindows.moc"
