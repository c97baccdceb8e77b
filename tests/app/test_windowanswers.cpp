// The program's windows answer the keys and clicks of a user, on a 1280x1024 screen at 100% and 150%, in
// an English and a German locale (the same program runs as four tests): every label's accelerator reaches
// its box; Enter saves Amount Limit and never drops a reason typed into Void Check; Printer Alignment
// says first, in whole lines, what goes off the paper; the save dialogs open where the user last saved,
// else in the data folder; Print Check and Save Check as PDF... say in the status bar what they printed;
// the red stars mark exactly what a check needs. Menus are opened and items chosen with the mouse, as
// toolbar buttons take no focus.

#include "amount/amountlimit.h"
#include "app/assembly.h"
#include "app/mainwindow.h"
#include "common/datafolder.h"
#include "page/checktexts.h"
#include "page/micrfont.h"
#include "print/checkoutput.h"
#include "print/checkprintjob.h"
#include "print/checksender.h"
#include "print/savefilechooser.h"
#include "recordset/recordarea.h"
#include "register/printregister.h"
#include "register/printregisterwindow.h"
#include "register/voidcheckdialog.h"
#include "store/clientstore.h"
#include "support/modalanswer.h"
#include "support/pdfreadback.h"
#include "support/recordboxes.h"
#include "support/scriptedmessageport.h"
#include "support/testprinter.h"

#include <memory>
#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QDialog>
#include <QDoubleSpinBox>
#include <QFile>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPrinterInfo>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

namespace {

// A client whose check is whole.
ClientRecord wholeCheck()
{
    ClientRecord record;
    record[ClientRecord::address1] = QStringLiteral("Zoë Public");
    record[ClientRecord::bank1] = QStringLiteral("First Prairie Bank");
    record[ClientRecord::checknumber] = QStringLiteral("1001");
    record[ClientRecord::checkdate] = QStringLiteral("12/15/2026");
    record[ClientRecord::payee] = QStringLiteral("Acme Supplies Inc.");
    record[ClientRecord::amount] = QStringLiteral("$234.50");
    record[ClientRecord::longhand] = QStringLiteral("Two Hundred Thirty  Four and 50/100");
    record[ClientRecord::transit] = QStringLiteral("021000021");
    record[ClientRecord::account] = QStringLiteral("654321");
    return record;
}

// The accelerator letter of a label's text ("Checks per s&heet:" gives 'h'); none when it has none.
QChar accelerator(const QString& text)
{
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != u'&')
            continue;
        if (text[i + 1] != u'&')
            return text[i + 1].toLower();
        ++i; // "&&" shows an ampersand
    }
    return {};
}

// Whether the focus is in the widget: on it, inside it, or on the box that stands in for it.
bool focusIn(const QWidget* widget)
{
    const QWidget* focused = QApplication::focusWidget();
    return focused && (focused == widget || widget->isAncestorOf(focused) ||
                       focused->focusProxy() == widget || widget->focusProxy() == focused);
}

// Why a label's accelerator does not reach its box in the window; empty when every one does and no two
// labels or buttons share a letter.
QStringList acceleratorsUnanswered(QWidget* window)
{
    QStringList problems;
    QHash<QChar, QString> taken;
    const auto take = [&](const QString& text) {
        const QChar letter = accelerator(text);
        if (letter.isNull())
            return;
        if (taken.contains(letter))
            problems << QStringLiteral("Alt+%1 is both \"%2\" and \"%3\"").arg(letter, taken[letter], text);
        taken.insert(letter, text);
    };
    for (QAbstractButton* button : window->findChildren<QAbstractButton*>())
        if (button->isVisible())
            take(button->text());
    for (QLabel* label : window->findChildren<QLabel*>()) {
        const QChar letter = accelerator(label->text());
        if (letter.isNull() || !label->isVisible())
            continue;
        take(label->text());
        QWidget* buddy = label->buddy();
        if (!buddy) {
            problems << QStringLiteral("\"%1\" has no box: its \"&\" shows and Alt+%2 reaches nothing")
                            .arg(label->text(), letter);
            continue;
        }
        if (!buddy->isEnabled())
            continue;
        window->setFocus();
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : window, letter.toLatin1(),
                        Qt::AltModifier);
        if (!focusIn(buddy))
            problems << QStringLiteral("Alt+%1 of \"%2\" does not reach %3")
                            .arg(letter, label->text(), buddy->objectName());
    }
    return problems;
}

} // namespace

class TestWindowAnswers : public QObject
{
    Q_OBJECT

    TestPrinter m_printer; // the default printer, a cups-pdf queue of this test's own
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<ScriptedMessagePort> m_port;
    std::unique_ptr<MainWindow> m_window;

    QString path(const QString& name) const { return m_dir->filePath(name); }

    // Clicks the face of the toolbar button with this tooltip, which opens its menu, and then the item.
    bool clickMenuItem(const QString& tooltip, const QString& text)
    {
        QToolButton* button = nullptr;
        for (QToolButton* candidate : m_window->toolbar()->findChildren<QToolButton*>())
            if (candidate->toolTip() == tooltip)
                button = candidate;
        if (!button)
            return false;
        bool clicked = false;
        QTimer::singleShot(0, this, [&clicked, text] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!menu)
                return;
            for (QAction* item : menu->actions()) {
                if (item->text() == text) {
                    clicked = true;
                    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
                    return;
                }
            }
            menu->close();
        });
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(button->width() / 4, button->height() / 2));
        return clicked;
    }
    bool printOption(const QString& text) { return clickMenuItem(QStringLiteral("Print Options"), text); }

private slots:
    void initTestCase()
    {
        QVERIFY(MicrFont::registerFont());
        if (m_printer.made())
            QVERIFY(m_printer.makeDefault());
        qInfo("%s, scale %.2f", qPrintable(QLocale().name()),
              QGuiApplication::primaryScreen()->devicePixelRatio());
    }

    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(DataFolder::use(m_dir->path()).ok());
        QVERIFY(QFile::copy(QStringLiteral(CHECKWRIGHT_SAMPLES "/coordinates.dat"), path("coordinates.dat")));
        QFile::setPermissions(path("coordinates.dat"), QFile::ReadOwner | QFile::WriteOwner);
        auto store = ClientStore::open(path(QStringLiteral("check.mdb")));
        QVERIFY2(store, qPrintable(store.error()));
        ClientRecord stored = wholeCheck();
        stored[ClientRecord::amount] = QStringLiteral("234.50");
        QVERIFY(store.value()->insert(stored).ok());
        PrintRegister::Entry printed;
        printed.printedAt = QDateTime::currentDateTimeUtc();
        printed.client = stored[ClientRecord::address1];
        printed.checknumber = QStringLiteral("1043");
        printed.amount = QStringLiteral("349.99");
        printed.transit = stored[ClientRecord::transit];
        printed.account = stored[ClientRecord::account];
        printed.destination = QStringLiteral("CheckPDF");
        QVERIFY(PrintRegister(*store.value()).record({printed}).ok());
        m_port = std::make_unique<ScriptedMessagePort>();
        m_window = Assembly::makeMainWindow();
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    }

    void cleanup()
    {
        m_window.reset();
        m_port.reset();
        m_dir.reset();
    }

    // Every label with an accelerator has its box, and Alt with the letter takes the focus there:
    // "Checks per s&heet:" shows no "&" and Alt+H reaches the box.
    void acceleratorsReachTheirBoxes_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("item");
        QTest::newRow("Print Checks") << "Print Options"
                                      << "Print Checks...";
        QTest::newRow("Print Register") << "Print Options"
                                        << "Print Register...";
        QTest::newRow("Deposit List") << "Print Options"
                                      << "Deposit List...";
        QTest::newRow("Printer Alignment") << "Print Options"
                                           << "Printer Alignment...";
        QTest::newRow("Amount Limit") << "About software & misc. options"
                                      << "Amount Limit...";
        QTest::newRow("Draft Options") << "About software & misc. options"
                                       << "Draft Options...";
    }
    void acceleratorsReachTheirBoxes()
    {
        QFETCH(QString, button);
        QFETCH(QString, item);
        QStringList problems{QStringLiteral("the window did not open")};
        QString perSheet;
        ModalAnswer<QDialog> answer([&](QDialog* window) {
            problems.clear();
            if (!QTest::qWaitForWindowExposed(window))
                problems << QStringLiteral("not shown");
            problems << acceleratorsUnanswered(window);
            if (auto* box = window->findChild<QWidget*>(QStringLiteral("PerSheet"))) {
                window->setFocus();
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_H, Qt::AltModifier);
                perSheet = focusIn(box) ? QStringLiteral("reached") : QStringLiteral("not reached");
            }
            window->reject();
        });
        QVERIFY(clickMenuItem(button, item));
        QVERIFY(answer.seen());
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(u'\n')));
        if (item == u"Print Checks...")
            QCOMPARE(perSheet, QStringLiteral("reached"));
    }

    // Enter in Amount Limit saves as Save does, also after the focus has been on Cancel.
    void enterSavesTheAmountLimit_data()
    {
        QTest::addColumn<bool>("visitCancel");
        QTest::newRow("Enter at once") << false;
        QTest::newRow("Enter after Tab to Cancel and back") << true;
    }
    void enterSavesTheAmountLimit()
    {
        QFETCH(bool, visitCancel);
        bool closed = false;
        ModalAnswer<QDialog> answer([&](QDialog* window) {
            QVERIFY(QTest::qWaitForWindowExposed(window));
            auto* box = window->findChild<QLineEdit*>(QStringLiteral("AmountLimitBox"));
            QVERIFY(box);
            QTest::mouseClick(box, Qt::LeftButton);
            box->selectAll();
            QTest::keyClicks(box, QStringLiteral("25000.00"));
            if (visitCancel) {
                auto* cancel = window->findChild<QPushButton*>(QStringLiteral("CancelAmountLimit"));
                for (int tab = 0; tab < 4 && QApplication::focusWidget() != cancel; ++tab)
                    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
                QCOMPARE(QApplication::focusWidget(), cancel);
                for (int tab = 0; tab < 4 && QApplication::focusWidget() != box; ++tab)
                    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ShiftModifier);
                QCOMPARE(QApplication::focusWidget(), box);
            }
            QTest::keyClick(box, Qt::Key_Return);
            closed = !window->isVisible();
            if (!closed)
                window->reject();
        });
        QVERIFY(clickMenuItem(QStringLiteral("About software & misc. options"),
                              QStringLiteral("Amount Limit...")));
        QVERIFY(answer.seen());
        QVERIFY(closed);
        QCOMPARE(AmountLimit::read(AmountLimit::pathInDataFolder()).cents(), 2500000);
        QCOMPARE(m_port->texts(), QStringList());
    }

    // Void Check: Enter with a reason typed makes the check void, as Make Void does; Enter in the empty
    // reason box does nothing and keeps the dialog open.
    void enterInVoidCheckVoidsWithTheReason()
    {
        bool openWhileEmpty = false;
        bool voidClosed = false;
        QString status;
        ModalAnswer<PrintRegisterWindow> answer([&](PrintRegisterWindow* window) {
            QVERIFY(QTest::qWaitForWindowExposed(window));
            QTableView* table = window->table();
            QCOMPARE(table->model()->rowCount(), 1);
            QTest::mouseClick(table->viewport(), Qt::LeftButton, {},
                              table->visualRect(table->model()->index(0, 2)).center());
            QVERIFY(window->voidButton()->isEnabled());
            ModalAnswer<VoidCheckDialog> voidAnswer([&](VoidCheckDialog* dialog) {
                QVERIFY(QTest::qWaitForWindowExposed(dialog));
                QTest::keyClick(dialog->reasonBox(), Qt::Key_Return);
                openWhileEmpty = dialog->isVisible();
                QTest::keyClicks(dialog->reasonBox(), QStringLiteral("torn in printer"));
                QTest::keyClick(dialog->reasonBox(), Qt::Key_Return);
                voidClosed = !dialog->isVisible();
                if (!voidClosed)
                    dialog->reject();
            });
            QTest::mouseClick(window->voidButton(), Qt::LeftButton);
            QVERIFY(voidAnswer.seen());
            status = window->statusLabel()->text();
            window->reject();
        });
        QVERIFY(printOption(QStringLiteral("Print Register...")));
        QVERIFY(answer.seen());
        QVERIFY(openWhileEmpty);
        QVERIFY(voidClosed);
        const PrintRegister::Entry entry =
            PrintRegister(*m_window->recordArea()->recordset().store()).entry(1).value().value();
        QCOMPARE(entry.state(), PrintRegister::Entry::State::Void);
        QCOMPARE(entry.voidReason, QStringLiteral("torn in printer"));
        QVERIFY2(status.endsWith(QStringLiteral("is void now.")), qPrintable(status));
    }

    // Printer Alignment: offsets that push the check off the paper are said first, and the messages'
    // area shows whole lines, the first finding among them.
    void alignmentSaysFirstWhatGoesOffThePaper()
    {
        if (QPrinterInfo::availablePrinterNames().isEmpty())
            QSKIP("Needs an installed printer (cupsd with the CheckPDF queue, as tools/test sets it up).");
        QString problem = QStringLiteral("the window did not open");
        QString text;
        ModalAnswer<QDialog> answer([&](QDialog* window) {
            problem.clear();
            QVERIFY(QTest::qWaitForWindowExposed(window));
            auto* horizontal = window->findChild<QDoubleSpinBox*>(QStringLiteral("HorizontalOffset"));
            QLineEdit* edit = horizontal->findChild<QLineEdit*>();
            QTest::mouseDClick(edit, Qt::LeftButton);
            edit->selectAll();
            QTest::keyClicks(edit, QLocale().toString(0.5, 'f', 2));
            QTest::keyClick(edit, Qt::Key_Tab);
            auto* status = window->findChild<QLabel*>(QStringLiteral("AlignmentStatus"));
            auto* area = window->findChild<QScrollArea*>(QStringLiteral("AlignmentStatusArea"));
            text = status->text();
            const int line = status->fontMetrics().lineSpacing();
            const int shown = area->viewport()->height();
            // The first finding with its heading, as the label lays them out at its width.
            const QString first = text.section(u'\n', 0, 1);
            const int needed = status->fontMetrics()
                                   .boundingRect(QRect(0, 0, status->width(), 10000), Qt::TextWordWrap, first)
                                   .height();
            if (shown % line != 0)
                problem = QStringLiteral("the messages' area is %1 px high, lines %2 px: a line shows cut")
                              .arg(shown)
                              .arg(line);
            else if (needed > shown || area->verticalScrollBar()->value() != 0)
                problem =
                    QStringLiteral("the first finding needs %1 px, %2 px are shown").arg(needed).arg(shown);
            window->reject();
        });
        QVERIFY(printOption(QStringLiteral("Printer Alignment...")));
        QVERIFY(answer.seen());
        QVERIFY2(text.startsWith(QStringLiteral("In red, off the paper:\n")), qPrintable(text));
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
    }

    // Save Check as PDF... opens in the data folder first, then where the user saved last, and so does
    // the deposit list's save dialog; the status bar says what was written.
    void saveDialogsOpenWhereTheUserLastSaved()
    {
        fillRecordBoxes(m_window.get(), wholeCheck());
        QVERIFY(QDir(m_dir->path()).mkpath(QStringLiteral("elsewhere")));
        const QString chosen = path(QStringLiteral("elsewhere/Zoë's check.pdf"));
        QStringList offered;
        {
            SaveFileChooser::Override chooser(
                [&](QWidget*, const QString&, const QString& suggested, const QString&) {
                    offered << suggested;
                    return chosen;
                });
            QVERIFY(printOption(QStringLiteral("Save Check as PDF...")));
        }
        QCOMPARE(m_port->texts(), QStringList());
        QCOMPARE(offered, QStringList{QDir(DataFolder::path()).filePath(QStringLiteral("check.pdf"))});
        QCOMPARE(PdfReadback::pageCount(chosen), 1);
        QCOMPARE(m_window->statusMessage(), CheckSender::sentMessage(1, PdfCheckOutput(chosen).placeText()));
        QVERIFY(m_window->findChild<QWidget*>(QStringLiteral("StatusBar"))->isVisible());

        // The deposit list's dialog opens in the folder just used; cancelled, it writes nothing.
        ModalAnswer<QDialog> answer([&](QDialog* window) {
            QVERIFY(QTest::qWaitForWindowExposed(window));
            SaveFileChooser::Override chooser(
                [&](QWidget*, const QString&, const QString& suggested, const QString&) {
                    offered << suggested;
                    return QString();
                });
            auto* save = window->findChild<QPushButton*>(QStringLiteral("SavePdf"));
            QVERIFY(save);
            QTest::mouseClick(save, Qt::LeftButton);
            window->reject();
        });
        QVERIFY(printOption(QStringLiteral("Deposit List...")));
        QVERIFY(answer.seen());
        QCOMPARE(offered.size(), 2);
        QCOMPARE(QFileInfo(offered.last()).absolutePath(), QFileInfo(chosen).absolutePath());
    }

    // Print Check says in the status bar what it printed, without a box to click away.
    void printCheckSaysWhatItPrinted()
    {
        if (!m_printer.made())
            QSKIP(TestPrinter::kNoQueue);
        ClientRecord check = wholeCheck();
        check[ClientRecord::checknumber] = QStringLiteral("%1").arg(QCoreApplication::applicationPid());
        fillRecordBoxes(m_window.get(), check);
        const QStringList before = PdfReadback::cupsPdfFiles();
        QVERIFY(printOption(QStringLiteral("Print Check")));
        QCOMPARE(m_port->texts(), QStringList());
        const auto output = CheckPrintJob::output(CheckPrintJob::Destination::defaultPrinter());
        QCOMPARE(m_window->statusMessage(), CheckSender::sentMessage(1, output->placeText()));
        const QStringList printed = PdfReadback::awaitNewCupsFiles(before, 1);
        QVERIFY(!printed.isEmpty());
        for (const QString& file : printed)
            QFile::remove(file);
        // A print that does not happen says nothing of the earlier one.
        m_window->recordArea()->amountBox()->clear();
        QVERIFY(printOption(QStringLiteral("Print Check")));
        QCOMPARE(m_window->statusMessage(), QString());
    }

    // A star stands beside exactly the boxes a check needs: emptying a starred box alone leaves the
    // check not whole for the sending path, emptying any other box leaves it whole.
    void starsMarkWhatACheckNeeds()
    {
        RecordArea* records = m_window->recordArea();
        QStringList starred;
        for (const ClientRecord::Field field : ClientRecord::kAllFields) {
            if (field == ClientRecord::checkcoordname)
                continue;
            fillRecordBoxes(m_window.get(), wholeCheck());
            QLineEdit* box = field == ClientRecord::amount ? records->amountBox() : records->box(field);
            box->clear();
            const QStringList missing =
                CheckSender::missingParts(CheckTexts::fromRecord(records->recordInBoxes()));
            QLabel* star = records->requiredMarkOf(field);
            QVERIFY2(star, qPrintable(box->objectName()));
            const bool shown = star->isVisible() && star->text() == u"*";
            QVERIFY2(shown == !missing.isEmpty(),
                     qPrintable(QStringLiteral("%1 (%2): star %3, missing \"%4\"")
                                    .arg(box->accessibleName(), box->objectName(),
                                         shown ? QStringLiteral("shown") : QStringLiteral("not shown"),
                                         missing.join(u','))));
            if (shown)
                starred << box->accessibleName();
        }
        QCOMPARE(starred, (QStringList{"Account Line 1", "Bank Line 1", "Check #", "Amount",
                                       "Longhand Format", "Transit Number (9 digits)", "Account Number"}));
    }
};

QTEST_MAIN(TestWindowAnswers)
#include "test_windowanswers.moc"
