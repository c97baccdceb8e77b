#include "common/datafolder.h"
#include "page/draftoptions.h"
#include "page/draftoptionswindow.h"
#include "support/scriptedmessageport.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QtTest>

// draftoptions.txt as a user writes it by hand and as the Draft Options window writes it.
class TestDraftOptions : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    QString path() const { return m_dir.filePath(QStringLiteral("draftoptions.txt")); }

    void write(const QByteArray& bytes)
    {
        QFile file(path());
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    }

private slots:
    void cleanup() { QFile::remove(path()); }

    void readsTheFile_data()
    {
        QTest::addColumn<QByteArray>("file"); // empty: no file
        QTest::addColumn<int>("digits");
        QTest::addColumn<QString>("epc");
        QTest::addColumn<QString>("legend");
        QTest::addColumn<QString>("problem"); // what the one problem says; empty: none
        const QString byDefault = DraftOptions::defaultLegend();
        QTest::newRow("no file") << QByteArray() << 4 << QString() << byDefault << QString();
        QTest::newRow("every key, any case, blanks trimmed")
            << QByteArray("# ours\r\n  Check Number Digits:  6 \r\nEPC: 6\r\n\r\nLegend:  Authorized by "
                          "phone.  \r\n")
            << 6 << QStringLiteral("6") << QStringLiteral("Authorized by phone.") << QString();
        QTest::newRow("none of either")
            << QByteArray("epc:\nlegend:\n") << 4 << QString() << QString() << QString();
        QTest::newRow("digits out of range")
            << QByteArray("epc: 6\ncheck number digits: 20\n") << 4 << QStringLiteral("6") << byDefault
            << QStringLiteral(
                   "line 2 (\"check number digits: 20\") is not a number of check number digits from "
                   "1 to 19; 4 apply.");
        QTest::newRow("code of two digits")
            << QByteArray("epc: 66\n") << 4 << QString() << byDefault
            << QStringLiteral("line 1 (\"epc: 66\") is not an external processing code of one digit");
        QTest::newRow("statement too long")
            << QByteArray("legend: ") + QByteArray(121, 'x') << 4 << QString() << byDefault
            << QStringLiteral("the statement has 121 characters; it may have at most 120.");
        QTest::newRow("unknown key") << QByteArray("\nsignature: none\n") << 4 << QString() << byDefault
                                     << QStringLiteral("line 2 (\"signature: none\") is none of");
    }

    void readsTheFile()
    {
        QFETCH(QByteArray, file);
        QFETCH(int, digits);
        QFETCH(QString, epc);
        QFETCH(QString, legend);
        QFETCH(QString, problem);
        if (!file.isEmpty())
            write(file);
        const DraftOptions options = DraftOptions::read(path());
        QCOMPARE(options.checkNumberDigits, digits);
        QCOMPARE(options.epc, epc);
        QCOMPARE(options.legend, legend);
        if (problem.isEmpty()) {
            QCOMPARE(options.problems, QStringList());
        } else {
            QCOMPARE(options.problems.size(), 1);
            QVERIFY2(options.problems.first().contains(QStringLiteral("draftoptions.txt is damaged")),
                     qPrintable(options.problems.first()));
            QVERIFY2(options.problems.first().contains(problem), qPrintable(options.problems.first()));
        }
    }

    // A folder in the file's place is refused with its name, never read.
    void folderInItsPlace()
    {
        QVERIFY(QDir(m_dir.path()).mkdir(QStringLiteral("draftoptions.txt")));
        const DraftOptions options = DraftOptions::read(path());
        QVERIFY(QDir(m_dir.path()).rmdir(QStringLiteral("draftoptions.txt")));
        QCOMPARE(options.problems.size(), 1);
        QVERIFY2(options.problems.first().contains(QStringLiteral("cannot be read")),
                 qPrintable(options.problems.first()));
        QCOMPARE(options.legend, DraftOptions::defaultLegend());
    }

    // The window shows the file's options and its damaged line; Save writes the file whole, and what
    // it writes reads back the same.
    void windowSavesTheFile()
    {
        write("check number digits: 0\nepc: 6\n");
        ScriptedMessagePort port;
        DraftOptionsWindow window(path());
        QCOMPARE(window.digitsBox()->value(), 4);
        QVERIFY(window.epcBox()->isChecked());
        QVERIFY(window.legendOnBox()->isChecked());
        QCOMPARE(window.legendBox()->text(), DraftOptions::defaultLegend());
        auto* problem = window.findChild<QLabel*>(QStringLiteral("DraftOptionsProblem"));
        QVERIFY(problem->text().contains(QStringLiteral("line 1")));

        window.digitsBox()->setValue(6);
        window.epcBox()->setChecked(false);
        window.legendBox()->setText(QStringLiteral("  Authorized by telephone.  "));
        QVERIFY(window.save());
        QVERIFY(port.shown().isEmpty());
        QFile file(path());
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(),
                 QByteArray("check number digits: 6\nepc:\nlegend: Authorized by telephone.\n"));
        const DraftOptions saved = DraftOptions::read(path());
        QCOMPARE(saved.checkNumberDigits, 6);
        QCOMPARE(saved.epc, QString());
        QCOMPARE(saved.legend, QStringLiteral("Authorized by telephone."));

        // No statement at all; a ticked but empty one is asked for instead of saved.
        window.legendBox()->clear();
        QVERIFY(!window.save());
        QCOMPARE(port.shown().size(), 1);
        window.legendOnBox()->setChecked(false);
        QVERIFY(window.save());
        QCOMPARE(DraftOptions::read(path()).legend, QString());
    }

    void isOneOfTheFoldersOwnFiles()
    {
        QVERIFY(DataFolder::ownFileNames().contains(QStringLiteral("draftoptions.txt")));
    }
};

QTEST_MAIN(TestDraftOptions)
#include "test_draftoptions.moc"
