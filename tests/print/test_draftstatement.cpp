#include "app/assembly.h"
#include "app/mainwindow.h"
#include "common/datafolder.h"
#include "page/draftoptions.h"
#include "page/micrfont.h"
#include "print/printcheckswindow.h"
#include "print/savefilechooser.h"
#include "store/clientstore.h"
#include "support/modalanswer.h"
#include "support/pdfreadback.h"
#include "support/scriptedmessageport.h"
#include "support/testprinter.h"
#include "support/toolbarmenu.h"

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QMenu>
#include <QPrinterInfo>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolBar>
#include <QToolButton>
#include <QtTest>

// The statement an unsigned draft carries on signature line 1, read back from the PDF of a draft made
// from an imported order, on every way of printing it: the print command, the window's Save Check as
// PDF and Print Checks on the print system; the default statement, a changed and an empty one. And the
// MICR line's refusal of an account number too long for its field, on the command.
class TestDraftStatement : public QObject
{
    Q_OBJECT

    struct Run
    {
        int exitCode;
        QString err;
    };

    TestPrinter m_printer; // the default printer, a cups-pdf queue of this test's own
    std::unique_ptr<QTemporaryDir> m_dir;

    QString path(const QString& name) const { return QDir(m_dir->path()).filePath(name); }

    Run run(const QStringList& arguments) const
    {
        QProcess process;
        process.start(QStringLiteral(CHECKWRIGHT_EXECUTABLE),
                      QStringList{QStringLiteral("--data-dir"), m_dir->path()} + arguments);
        process.closeWriteChannel();
        process.waitForFinished(60000);
        return {process.exitCode(), QString::fromUtf8(process.readAllStandardError())};
    }

    // The legend line of draftoptions.txt; no line at all for the default.
    void writeLegend(const QString& legendLine)
    {
        if (legendLine.isNull())
            return;
        QFile file(path(QStringLiteral("draftoptions.txt")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QByteArray("check number digits: 4\n") + legendLine.toUtf8() + '\n');
    }

    // The words the PDF prints at signature line 1 of the sample format, in order: 4.80 in right of and
    // 1.05 in below the pay-to caption (at 0.40, 1.40 in; sig1 at 5.20, 2.45 in), wherever the printer's
    // margins put the page.
    static QString signatureLine(const QString& pdf)
    {
        const QList<PdfReadback::Word> words = PdfReadback::read(pdf).words;
        const auto pay = std::find_if(words.cbegin(), words.cend(), [](const PdfReadback::Word& word) {
            return word.text == QLatin1String("Pay");
        });
        if (pay == words.cend())
            return QStringLiteral("(no pay-to caption)");
        QStringList line;
        for (const PdfReadback::Word& word : words) {
            if (word.xMin >= pay->xMin + 4.79 * 72 && std::abs(word.yMin - (pay->yMin + 1.05 * 72)) < 6)
                line.append(word.text);
        }
        return line.join(u' ');
    }

    static QString statementOf(const QString& legendLine)
    {
        return legendLine.isNull() ? DraftOptions::defaultLegend()
                                   : legendLine.mid(QStringLiteral("legend:").size()).trimmed();
    }

    static void addLegendRows()
    {
        QTest::addColumn<QString>("legendLine"); // null: no draftoptions.txt
        QTest::newRow("default") << QString();
        QTest::newRow("changed") << QStringLiteral("LEGEND: Authorized by the account holder by telephone.");
        QTest::newRow("none") << QStringLiteral("legend:");
    }

    QAction* menuItem(MainWindow* window, const QString& text) const
    {
        return toolbarMenuItem(*window, text);
    }

private slots:
    void initTestCase()
    {
        MicrFont::registerFont();
        if (m_printer.made())
            QVERIFY(m_printer.makeDefault());
    }

    // A data folder with the sample format and the order of client Jane Q. Client imported: a draft
    // with its amount and words, and no signature texts.
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(QFile::copy(QStringLiteral(CHECKWRIGHT_SAMPLES "/coordinates.dat"),
                            path(QStringLiteral("coordinates.dat"))));
        const Run imported =
            run({QStringLiteral("import"), QStringLiteral(CHECKWRIGHT_SAMPLES "/orders/order-1042.txt")});
        QVERIFY2(imported.exitCode == 0, qPrintable(imported.err));
        auto store = ClientStore::open(path(QStringLiteral("check.mdb")));
        QVERIFY2(store, qPrintable(store.error()));
        const QList<qint64> keys = store.value()->keys().value();
        QCOMPARE(keys.size(), 1);
        const ClientRecord record = store.value()->read(keys.first()).value();
        QCOMPARE(record[ClientRecord::amount], QStringLiteral("125.50"));
        QVERIFY(record[ClientRecord::sig1].trimmed().isEmpty() &&
                record[ClientRecord::sig2].trimmed().isEmpty());
    }

    void cleanup() { m_dir.reset(); }

    void printCommand_data() { addLegendRows(); }
    void printCommand()
    {
        QFETCH(QString, legendLine);
        writeLegend(legendLine);
        const QString pdf = path(QStringLiteral("drafts.pdf"));
        const Run printed =
            run({QStringLiteral("print"), QStringLiteral("--all"), QStringLiteral("--pdf"), pdf});
        QVERIFY2(printed.exitCode == 0, qPrintable(printed.err));
        QCOMPARE(signatureLine(pdf), statementOf(legendLine));
    }

    // A damaged line is named on the command, and its option's default applies.
    void damagedLineIsNamed()
    {
        writeLegend(QStringLiteral("legend: ") + QString(121, u'x'));
        const QString pdf = path(QStringLiteral("drafts.pdf"));
        const Run printed =
            run({QStringLiteral("print"), QStringLiteral("--all"), QStringLiteral("--pdf"), pdf});
        QVERIFY2(printed.exitCode == 0, qPrintable(printed.err));
        QVERIFY2(printed.err.contains(QStringLiteral("draftoptions.txt is damaged: line 2 (\"legend: xxx")),
                 qPrintable(printed.err));
        QCOMPARE(signatureLine(pdf), DraftOptions::defaultLegend());
    }

    void saveCheckAsPdf_data() { addLegendRows(); }
    void saveCheckAsPdf()
    {
        QFETCH(QString, legendLine);
        writeLegend(legendLine);
        QVERIFY(DataFolder::use(m_dir->path()).ok());
        ScriptedMessagePort port;
        const std::unique_ptr<MainWindow> window = Assembly::makeMainWindow();
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        const QString pdf = path(QStringLiteral("saved.pdf"));
        SaveFileChooser::Override chooser(
            [&](QWidget*, const QString&, const QString&, const QString&) { return pdf; });
        QAction* save = menuItem(window.get(), QStringLiteral("Save Check as PDF..."));
        QVERIFY(save);
        save->trigger();
        QVERIFY2(port.shown().isEmpty(), qPrintable(port.texts().join(u'\n')));
        QCOMPARE(signatureLine(pdf), statementOf(legendLine));
    }

    void printChecksWindow_data() { addLegendRows(); }
    void printChecksWindow()
    {
        if (!m_printer.made())
            QSKIP(TestPrinter::kNoQueue);
        QFETCH(QString, legendLine);
        writeLegend(legendLine);
        QVERIFY(DataFolder::use(m_dir->path()).ok());
        ScriptedMessagePort port;
        const std::unique_ptr<MainWindow> window = Assembly::makeMainWindow();
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        const QStringList before = PdfReadback::cupsPdfFiles();
        ModalAnswer<PrintChecksWindow> answer([&](PrintChecksWindow* checks) {
            checks->choose(PrintChecksWindow::Choice::All);
            checks->printerBox()->setCurrentText(m_printer.name());
            checks->printButton()->click();
            checks->close();
        });
        menuItem(window.get(), QStringLiteral("Print Checks..."))->trigger();
        QVERIFY(answer.seen());
        QCOMPARE(port.texts(),
                 QStringList{QStringLiteral("Printed 1 check on the printer \"%1\".").arg(m_printer.name())});
        // The new PDF of the test's queue, and it shows this client.
        QStringList ours;
        for (const QString& file : PdfReadback::awaitNewCupsFiles(before, 1))
            if (PdfReadback::text(file).contains(QStringLiteral("Jane Q. Client")))
                ours.append(file);
        QCOMPARE(ours.size(), 1);
        const QString statement = signatureLine(ours.first());
        QFile::remove(ours.first());
        QCOMPARE(statement, statementOf(legendLine));
    }

    // An account number of 18 characters would put its on-us symbol in position 13: refused, as every
    // number a bank's reader would refuse, unless --force.
    void tooLongAccountIsRefused()
    {
        {
            auto store = ClientStore::open(path(QStringLiteral("check.mdb")));
            QVERIFY(store);
            const qint64 key = store.value()->keys().value().first();
            QVERIFY(store.value()
                        ->update(key, {{ClientRecord::account, QStringLiteral("123456789012345678")}})
                        .ok());
        }
        const QString pdf = path(QStringLiteral("refused.pdf"));
        const Run refused =
            run({QStringLiteral("print"), QStringLiteral("--all"), QStringLiteral("--pdf"), pdf});
        QCOMPARE(refused.exitCode, 1);
        QVERIFY2(refused.err.contains(QStringLiteral(
                     "A bank's reader would refuse this check: The account number has 18 characters; at most "
                     "17 fit in the on-us field")),
                 qPrintable(refused.err));
        QVERIFY(!QFile::exists(pdf));
        const Run forced = run({QStringLiteral("print"), QStringLiteral("--all"), QStringLiteral("--force"),
                                QStringLiteral("--pdf"), pdf});
        QVERIFY2(forced.exitCode == 0, qPrintable(forced.err));
        QCOMPARE(PdfReadback::pageCount(pdf), 1);
    }
};

QTEST_MAIN(TestDraftStatement)
#include "test_draftstatement.moc"
