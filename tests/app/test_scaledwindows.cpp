// Every window at the screen's scale: on a 1280x1024 screen at 100%, 150% and 200% (QT_SCALE_FACTOR is
// read when the program starts, so the same program runs as several tests, in an English and a German
// locale), each window opens inside the screen's free area with its frame, and the boxes of bank numbers
// show their longest value whole beside the warning sign. Up to 150% the main window and Coordinates
// Setup show their whole form without scrolling; at 200% they scroll, and the part shown follows the
// focus from box to box.

#include "app/assembly.h"
#include "app/mainwindow.h"
#include "common/datafolder.h"
#include "import/importedorder.h"
#include "import/importorderwindow.h"
#include "page/micrfont.h"
#include "records/banknumbermarker.h"
#include "records/clientrecord.h"
#include "recordset/recordarea.h"
#include "recordset/recordnavigator.h"
#include "store/clientstore.h"
#include "support/modalanswer.h"
#include "support/recordboxes.h"
#include "support/scriptedmessageport.h"

#include <memory>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

namespace {

QString rectText(const QRect& r)
{
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// Why the window's frame does not lie inside its screen's free area; empty when it does.
QString outsideScreen(QWidget* window)
{
    const QScreen* screen = window->screen();
    if (!screen)
        return QStringLiteral("%1 is on no screen").arg(window->objectName());
    const QRect frame = window->frameGeometry();
    const QRect available = screen->availableGeometry();
    qInfo("%s: frame %s, screen's free area %s", qPrintable(window->objectName()),
          qPrintable(rectText(frame)), qPrintable(rectText(available)));
    if (available.contains(frame))
        return {};
    return QStringLiteral("%1 (\"%2\") has its frame at %3, outside the screen's free area %4")
        .arg(window->objectName(), window->windowTitle(), rectText(frame), rectText(available));
}

// Whether the box shows its whole text: the text's width from its first character to the cursor at
// its end is the font's width of the text (nothing scrolled out at the left), and the end lies left of
// the warning sign when the sign is shown.
QString textCutOff(QLineEdit* box)
{
    const QString text = box->text();
    box->setCursorPosition(int(text.size()));
    const QRect end = box->inputMethodQuery(Qt::ImCursorRectangle).toRect();
    box->setCursorPosition(0);
    const QRect start = box->inputMethodQuery(Qt::ImCursorRectangle).toRect();
    const int shown = end.center().x() - start.center().x();
    const qreal needed = QFontMetricsF(box->font()).horizontalAdvance(text);
    if (shown + 1 < needed) {
        return QStringLiteral("%1 shows %2 of the %3 pixels of \"%4\" (box %5 wide)")
            .arg(box->objectName())
            .arg(shown)
            .arg(needed)
            .arg(text)
            .arg(box->width());
    }
    for (QToolButton* sign : box->findChildren<QToolButton*>()) {
        if (sign->isVisible() && end.center().x() > sign->geometry().left()) {
            return QStringLiteral("%1: the text of \"%2\" ends at %3, under the sign at %4")
                .arg(box->objectName(), text)
                .arg(end.center().x())
                .arg(sign->geometry().left());
        }
    }
    if (start.center().x() < 0 || end.center().x() > box->width())
        return QStringLiteral("%1: \"%2\" runs past the box").arg(box->objectName(), text);
    return {};
}

// Why the widget does not lie whole in the part of the scrolling area shown now; empty when it does.
QString notShown(QScrollArea* area, QWidget* widget, const QString& what)
{
    const QRect place(widget->mapTo(area->viewport(), QPoint(0, 0)), widget->size());
    if (widget->isVisible() && area->viewport()->rect().contains(place))
        return {};
    return QStringLiteral("%1 at %2 is not within the shown part %3 of %4")
        .arg(what, rectText(place), rectText(area->viewport()->rect()), area->objectName());
}

// Why the scrolling area scrolls; empty when its whole contents are shown.
QString scrolls(QScrollArea* area)
{
    const int across = area->horizontalScrollBar()->maximum();
    const int down = area->verticalScrollBar()->maximum();
    if (across == 0 && down == 0)
        return {};
    return QStringLiteral("%1 scrolls %2 px across and %3 px down")
        .arg(area->objectName())
        .arg(across)
        .arg(down);
}

// Walks the window's boxes with Tab from the one that has the focus, `steps` times: why a box the focus
// reached is not shown whole; empty when each one is.
QStringList focusFollowed(QWidget* window, QScrollArea* area, int steps)
{
    QStringList problems;
    for (int step = 0; step < steps; ++step) {
        QWidget* focused = QApplication::focusWidget();
        if (!focused || focused->window() != window) {
            problems << QStringLiteral("the focus left the window at step %1").arg(step);
            break;
        }
        if (area->widget()->isAncestorOf(focused)) {
            const QString problem = notShown(area, focused, focused->objectName());
            if (!problem.isEmpty())
                problems << problem;
        }
        QTest::keyClick(focused, Qt::Key_Tab);
    }
    return problems;
}

// Shows the box's warning sign as a wrong value of the same length shows it.
void showSign(QLineEdit* box)
{
    for (QAction* action : box->actions()) {
        if (action->objectName() == QLatin1String("BankNumberSign"))
            action->setVisible(true);
    }
}

} // namespace

class TestScaledWindows : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<ScriptedMessagePort> m_port;
    std::unique_ptr<MainWindow> m_window;
    QLocale m_locale;

    QString path(const QString& name) const { return m_dir->filePath(name); }

    void openMainWindow()
    {
        m_window = Assembly::makeMainWindow();
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    }

private slots:
    void initTestCase()
    {
        QVERIFY(MicrFont::registerFont());
        // The screen of the run: 1280x1024 pixels, as tests/data/screens/screen-1280x1024.json makes it.
        const QScreen* screen = QGuiApplication::primaryScreen();
        QVERIFY(screen);
        const QSize pixels = screen->geometry().size() * screen->devicePixelRatio();
        QVERIFY2(std::abs(pixels.width() - 1280) <= 1 && std::abs(pixels.height() - 1024) <= 1,
                 qPrintable(QStringLiteral("the screen is %1x%2 pixels, not 1280x1024")
                                .arg(pixels.width())
                                .arg(pixels.height())));
        qInfo("scale %.2f: the screen is %dx%d", screen->devicePixelRatio(), screen->geometry().width(),
              screen->geometry().height());
    }

    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(DataFolder::use(m_dir->path()).ok());
        QVERIFY(QFile::copy(QStringLiteral(CHECKWRIGHT_SAMPLES "/coordinates.dat"), path("coordinates.dat")));
        QFile::setPermissions(path("coordinates.dat"), QFile::ReadOwner | QFile::WriteOwner);
        auto store = ClientStore::open(path(QStringLiteral("check.mdb")));
        QVERIFY2(store, qPrintable(store.error()));
        ClientRecord record;
        record[ClientRecord::address1] = QStringLiteral("Zoë Public");
        record[ClientRecord::amount] = QStringLiteral("12.50");
        QVERIFY(store.value()->insert(record).ok());
        m_port = std::make_unique<ScriptedMessagePort>();
        m_locale = QLocale();
    }

    void cleanup()
    {
        m_window.reset();
        m_port.reset();
        m_dir.reset();
        QLocale::setDefault(m_locale);
    }

    // Each window opens inside the free area of the screen it opens on, frame and all.
    void windowsFitTheScreen_data()
    {
        QTest::addColumn<QString>("command");
        QTest::newRow("main window") << QString();
        QTest::newRow("Coordinates Setup") << QStringLiteral("coordinates");
        QTest::newRow("Print Checks") << QStringLiteral("printchecks");
        QTest::newRow("Print Register") << QStringLiteral("printregister");
        QTest::newRow("Deposit List") << QStringLiteral("depositlist");
        QTest::newRow("Printer Alignment") << QStringLiteral("printeralignment");
        QTest::newRow("import window") << QStringLiteral("import");
        QTest::newRow("Print Preview") << QStringLiteral("preview");
        QTest::newRow("find box") << QStringLiteral("find");
        QTest::newRow("Amount Limit") << QStringLiteral("amountlimit");
        QTest::newRow("Draft Options") << QStringLiteral("draftoptions");
    }
    void windowsFitTheScreen()
    {
        QFETCH(QString, command);
        openMainWindow();
        QVERIFY2(outsideScreen(m_window.get()).isEmpty(), qPrintable(outsideScreen(m_window.get())));
        if (command.isEmpty())
            return;
        const std::map<QString, ToolbarAction> commands{
            {QStringLiteral("coordinates"), ToolbarAction::SetupCoordinates},
            {QStringLiteral("printchecks"), ToolbarAction::PrintChecks},
            {QStringLiteral("printregister"), ToolbarAction::PrintRegister},
            {QStringLiteral("depositlist"), ToolbarAction::DepositList},
            {QStringLiteral("printeralignment"), ToolbarAction::PrinterAlignment},
            {QStringLiteral("import"), ToolbarAction::ImportOrder},
            {QStringLiteral("preview"), ToolbarAction::PrintPreview},
            {QStringLiteral("find"), ToolbarAction::FindClient},
            {QStringLiteral("amountlimit"), ToolbarAction::AmountLimit},
            {QStringLiteral("draftoptions"), ToolbarAction::DraftOptions},
        };
        QAction* action = m_window->action(commands.at(command));
        QVERIFY(action);

        QString problem = QStringLiteral("the window did not open");
        ModalAnswer<QDialog> answer([&problem](QDialog* window) {
            if (QTest::qWaitForWindowExposed(window))
                problem = outsideScreen(window);
            window->reject();
        });
        action->trigger();
        if (!answer.seen()) {
            // The find box opens over the main window, inside it.
            auto* box = m_window->findChild<QWidget*>(QStringLiteral("FindBox"));
            QVERIFY(box && box->isVisible());
            const QRect place(box->mapTo(m_window.get(), QPoint(0, 0)), box->size());
            problem = m_window->rect().contains(place)
                          ? QString()
                          : QStringLiteral("the find box at %1 is outside the main window %2")
                                .arg(rectText(place), rectText(m_window->rect()));
        }
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
    }

    // Up to 150% the main window shows the whole form without scrolling: the longhand row to its
    // " DOLLARS" and the navigator's Next and Last. At 200% the form scrolls, and every box Tab reaches is
    // scrolled into view.
    void mainWindowShowsTheWholeForm()
    {
        openMainWindow();
        auto* area = m_window->findChild<QScrollArea*>(QStringLiteral("recordScroll"));
        QVERIFY(area);
        RecordArea* records = m_window->recordArea();
        if (m_window->screen()->devicePixelRatio() <= 1.5) {
            QVERIFY2(scrolls(area).isEmpty(), qPrintable(scrolls(area)));
            const std::pair<QWidget*, const char*> parts[] = {
                {records->box(ClientRecord::longhand), "the Longhand Format box"},
                {m_window->findChild<QLabel*>(QStringLiteral("lblDollars")), "DOLLARS"},
                {records->amountBox(), "the Amount box"},
                {records->box(ClientRecord::account), "the Account Number box"},
                {records->navigator()->nextButton(), "Next"},
                {records->navigator()->lastButton(), "Last"},
            };
            for (const auto& [widget, what] : parts) {
                QVERIFY2(widget, what);
                const QString problem = notShown(area, widget, QString::fromLatin1(what));
                QVERIFY2(problem.isEmpty(), qPrintable(problem));
            }
            return;
        }
        QVERIFY2(!scrolls(area).isEmpty(), "at 200% the form no longer needs to scroll: test that instead");
        records->box(ClientRecord::branch)->setFocus();
        QCoreApplication::processEvents();
        // The boxes and the navigator's four buttons, and around once more to the first.
        const QStringList problems = focusFollowed(m_window.get(), area, 30);
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(u'\n')));
    }

    // Up to 150% Coordinates Setup shows its boxes and the whole check preview, MICR line and all,
    // without scrolling; at 200% every box Tab reaches is scrolled into view.
    void coordinatesSetupShowsTheWholeForm()
    {
        openMainWindow();
        QStringList problems{QStringLiteral("the window did not open")};
        ModalAnswer<QDialog> answer([&problems](QDialog* window) {
            problems.clear();
            if (!QTest::qWaitForWindowExposed(window))
                problems << QStringLiteral("not shown");
            auto* area = window->findChild<QScrollArea*>(QStringLiteral("coordinatesScroll"));
            auto* preview = window->findChild<QWidget*>(QStringLiteral("CheckPreviewPane"));
            if (!area || !preview) {
                problems << QStringLiteral("no scrolling area or no preview");
            } else if (window->screen()->devicePixelRatio() <= 1.5) {
                // The whole picture, the MICR line at its foot.
                problems << scrolls(area) << notShown(area, preview, QStringLiteral("the check preview"));
                problems.removeAll(QString());
            } else {
                window->findChild<QLineEdit*>(QStringLiteral("txtcoord_0"))->setFocus();
                QCoreApplication::processEvents();
                problems << focusFollowed(window, area, 60);
            }
            window->reject();
        });
        m_window->action(ToolbarAction::SetupCoordinates)->trigger();
        QVERIFY(answer.seen());
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(u'\n')));
    }

    // The boxes of the transit, account and check numbers show their longest value whole beside the
    // warning sign, in the main window and the import window, in an English and a German locale.
    void bankNumbersShowWhole_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("window");
        for (const char* locale : {"en_US", "de_DE"}) {
            QTest::addRow("%s, main window", locale) << QString::fromLatin1(locale) << QStringLiteral("main");
            QTest::addRow("%s, import window", locale)
                << QString::fromLatin1(locale) << QStringLiteral("import");
        }
    }
    void bankNumbersShowWhole()
    {
        QFETCH(QString, locale);
        QFETCH(QString, window);
        QLocale::setDefault(QLocale(locale));
        std::unique_ptr<QWidget> shown;
        std::map<BankNumbers::Kind, QLineEdit*> boxes;
        if (window == u"main") {
            auto main = Assembly::makeMainWindow();
            boxes[BankNumbers::Kind::Transit] =
                main->findChild<QLineEdit*>(recordBoxName(ClientRecord::transit));
            boxes[BankNumbers::Kind::Account] =
                main->findChild<QLineEdit*>(recordBoxName(ClientRecord::account));
            boxes[BankNumbers::Kind::CheckNumber] =
                main->findChild<QLineEdit*>(recordBoxName(ClientRecord::checknumber));
            shown = std::move(main);
        } else {
            ImportOrderWindow::Services services;
            services.isKnownClient = [](const QString&) { return Result<bool>::success(false); };
            services.saveOrder = [](const ImportedOrder&) { return false; };
            auto import = std::make_unique<ImportOrderWindow>(services);
            using F = ImportedOrder::Field;
            boxes[BankNumbers::Kind::Transit] =
                import->findChild<QLineEdit*>(ImportedOrder::boxName(F::transit));
            boxes[BankNumbers::Kind::Account] =
                import->findChild<QLineEdit*>(ImportedOrder::boxName(F::account));
            boxes[BankNumbers::Kind::CheckNumber] =
                import->findChild<QLineEdit*>(ImportedOrder::boxName(F::checkNumber));
            shown = std::move(import);
        }
        shown->show();
        QVERIFY(QTest::qWaitForWindowExposed(shown.get()));
        for (const auto& [kind, box] : boxes) {
            QVERIFY(box);
            // The transit number with a wrong check digit: 9 digits and the sign, as a user sees it.
            const QString value = kind == BankNumbers::Kind::Transit ? QStringLiteral("011000016")
                                                                     : BankNumberMarker::longestValue(kind);
            box->setText(value);
            showSign(box);
            QCoreApplication::processEvents();
            QVERIFY2(box->findChild<QToolButton*>() && box->findChild<QToolButton*>()->isVisible(),
                     qPrintable(box->objectName()));
            const QString cut = textCutOff(box);
            QVERIFY2(cut.isEmpty(), qPrintable(cut));
        }
        // The transit number that clears the check: whole, without the sign.
        QLineEdit* transit = boxes[BankNumbers::Kind::Transit];
        transit->setText(QStringLiteral("011000015"));
        QCOMPARE(transit->property("bankNumberProblem").toString(), QString());
        const QString cut = textCutOff(transit);
        QVERIFY2(cut.isEmpty(), qPrintable(cut));
    }
};

QTEST_MAIN(TestScaledWindows)
#include "test_scaledwindows.moc"
