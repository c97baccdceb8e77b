// Keyboard and screen-reader use of every window, and labels that stay whole when the text grows.
//
// The same program runs as three tests: at scale factor 1, 1.5 and 2 (QT_SCALE_FACTOR is read when the
// application starts). Setting CHECKWRIGHT_GRAB_DIR to a folder saves a picture of every window checked
// for clipped labels there, for a person to look at.

#include "app/assembly.h"
#include "login/loginfile.h"
#include "app/loginwindow.h"
#include "app/mainwindow.h"
#include "app/welcomewindow.h"
#include "common/datafolder.h"
#include "formats/checkformatwindow.h"
#include "import/importorderwindow.h"
#include "alignment/checkpreviewpane.h"
#include "page/micrfont.h"
#include "support/recordboxes.h"
#include "support/scriptedmessageport.h"

#include <memory>
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QScrollArea>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

namespace {

// What a screen reader is told a widget is called.
QString spokenName(QWidget* widget)
{
    // On Linux a screen reader hears a combo box's current item as its name and takes the name from
    // the widget's accessible name through a relation; the widget's own name is what is set.
    if (qobject_cast<QComboBox*>(widget))
        return widget->accessibleName();
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(widget);
    return face ? face->text(QAccessible::Name) : QString();
}

// A caption as it reads without its accelerator mark ("E&xit" reads "Exit", "&&" reads "&").
QString withoutMark(QString text)
{
    text.replace(QLatin1String("&&"), QStringLiteral("\x01"));
    text.remove(QLatin1Char('&'));
    text.replace(QStringLiteral("\x01"), QStringLiteral("&"));
    return text;
}

// The letter after a single "&" in a caption, or 0.
QChar accelerator(const QString& text)
{
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        if (text.at(i) != QLatin1Char('&'))
            continue;
        if (text.at(i + 1) == QLatin1Char('&')) {
            ++i;
            continue;
        }
        return text.at(i + 1);
    }
    return {};
}

// The widgets a user types into or picks from.
bool isInput(QWidget* widget)
{
    if (qobject_cast<QLineEdit*>(widget) || qobject_cast<QComboBox*>(widget) ||
        qobject_cast<QAbstractItemView*>(widget) || qobject_cast<QRadioButton*>(widget))
        return true;
    // A button that shows only a picture needs a name a reader can say.
    const auto* button = qobject_cast<QAbstractButton*>(widget);
    return button && button->text().isEmpty() && widget->focusPolicy() != Qt::NoFocus;
}

QString describe(QWidget* widget)
{
    QString name = widget->objectName();
    if (name.isEmpty()) {
        if (auto* label = qobject_cast<QLabel*>(widget))
            name = QLatin1Char('"') + label->text() + QLatin1Char('"');
        else if (auto* button = qobject_cast<QAbstractButton*>(widget))
            name = QLatin1Char('"') + button->text() + QLatin1Char('"');
        else
            name = QString::fromLatin1(widget->metaObject()->className());
    }
    return name;
}

QString sizeText(const QSize& size)
{
    return QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
}

// Every shown text of the window that does not fit where it stands: a label or a captioned button
// smaller than its text needs, or standing partly outside a widget that holds it.
QStringList clippedTexts(QWidget* window)
{
    QStringList clipped;
    QList<QWidget*> texts;
    for (QLabel* label : window->findChildren<QLabel*>())
        texts.append(label);
    for (QAbstractButton* button : window->findChildren<QAbstractButton*>()) {
        if (!button->text().isEmpty())
            texts.append(button);
    }
    for (QWidget* widget : std::as_const(texts)) {
        if (!widget->isVisibleTo(window))
            continue;
        QSize needed = widget->sizeHint();
        if (auto* label = qobject_cast<QLabel*>(widget); label && label->wordWrap()) {
            // A wrapping label needs its longest word across and all its lines at the width it has.
            needed = QSize(label->minimumSizeHint().width(), label->heightForWidth(label->width()));
        } else if (qobject_cast<QAbstractButton*>(widget)) {
            needed = widget->minimumSizeHint();
        }
        if (widget->width() < needed.width() || widget->height() < needed.height()) {
            clipped.append(QStringLiteral("%1 is %2, needs %3")
                               .arg(describe(widget), sizeText(widget->size()), sizeText(needed)));
            continue;
        }
        for (QWidget* holder = widget->parentWidget(); holder; holder = holder->parentWidget()) {
            const QRect place(widget->mapTo(holder, QPoint(0, 0)), widget->size());
            if (!holder->rect().contains(place)) {
                clipped.append(
                    QStringLiteral("%1 stands outside %2").arg(describe(widget), describe(holder)));
                break;
            }
            if (holder == window)
                break;
            // The contents of a scrolling area are reached by scrolling: outside its view is not cut.
            if (holder->parentWidget() && qobject_cast<QScrollArea*>(holder->parentWidget()->parentWidget()))
                break;
        }
    }
    return clipped;
}

} // namespace

class TestAccessibility : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<ScriptedMessagePort> m_port;
    std::unique_ptr<QWidget> m_window;
    QFont m_applicationFont;

    // Makes and shows a window as the program makes it.
    QWidget* open(const QString& name, bool activate = true)
    {
        if (name == u"FrmLogin") {
            const QString path = DataFolder::filePath(QStringLiteral("login.txt"));
            QFile file(path);
            if (file.open(QIODevice::WriteOnly))
                file.write("login=admin\npassword=secret\n");
            file.close();
            m_window = std::make_unique<LoginWindow>(LoginFile::read(path));
        } else if (name == u"frmsplash") {
            auto splash = std::make_unique<WelcomeWindow>();
            // Held open: the welcome window would close itself after its 50 runs.
            splash->findChild<QTimer*>(QStringLiteral("Timer1"))->stop();
            m_window = std::move(splash);
        } else if (name == u"frmscrivo") {
            m_window = Assembly::makeMainWindow();
        } else if (name == u"frmcoordinates") {
            const QString path = DataFolder::filePath(QStringLiteral("coordinates.dat"));
            QFile::copy(QStringLiteral(CHECKWRIGHT_SAMPLES "/coordinates.dat"), path);
            QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
            auto coordinates = std::make_unique<CheckFormatWindow>(path, [](const QString&) {});
            CheckPreviewPane::install(*coordinates);
            m_window = std::move(coordinates);
        } else if (name == u"FrmImportEmail") {
            ImportOrderWindow::Services services;
            services.isKnownClient = [](const QString&) { return Result<bool>::success(false); };
            services.saveOrder = [](const ImportedOrder&) { return false; };
            auto import = std::make_unique<ImportOrderWindow>(services);
            import->setFolder(m_dir->path());
            m_window = std::move(import);
        }
        if (!m_window)
            return nullptr;
        m_window->show();
        if (!QTest::qWaitForWindowExposed(m_window.get()))
            return nullptr;
        // Keys go to the active window; a display without a window manager may not activate it.
        if (activate) {
            QApplication::setActiveWindow(m_window.get());
            if (!QTest::qWaitForWindowActive(m_window.get()))
                return nullptr;
        }
        return m_window.get();
    }

    static void addWindowRows()
    {
        for (const char* window : {"FrmLogin", "frmsplash", "frmscrivo", "frmcoordinates", "FrmImportEmail"})
            QTest::newRow(window) << QString::fromLatin1(window);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(MicrFont::registerFont());
        m_applicationFont = QApplication::font();
    }

    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(DataFolder::use(m_dir->path()).ok());
        m_port = std::make_unique<ScriptedMessagePort>();
    }

    void cleanup()
    {
        m_window.reset();
        m_port.reset();
        QApplication::setFont(m_applicationFont);
    }

    // Every box, list, option and picture button is named for a screen reader, and a label standing
    // beside a box names it with the label's own words.
    void labelsNameTheirInputs_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<int>("labelled"); // inputs with a label beside them
        QTest::newRow("FrmLogin") << "FrmLogin" << 2;
        QTest::newRow("frmscrivo") << "frmscrivo" << 22;
        QTest::newRow("frmcoordinates") << "frmcoordinates" << 29;
        QTest::newRow("FrmImportEmail") << "FrmImportEmail" << 17;
    }

    void labelsNameTheirInputs()
    {
        QFETCH(QString, window);
        QFETCH(int, labelled);
        QWidget* shown = open(window);
        QVERIFY(shown);

        int buddies = 0;
        for (QLabel* label : shown->findChildren<QLabel*>()) {
            QWidget* input = label->buddy();
            if (!input || !label->isVisibleTo(shown))
                continue;
            ++buddies;
            QCOMPARE(input->accessibleName(), withoutMark(label->text()));
            QCOMPARE(spokenName(input), withoutMark(label->text()));
        }
        QCOMPARE(buddies, labelled);

        QStringList unnamed;
        for (QWidget* widget : shown->findChildren<QWidget*>()) {
            if (widget->isVisibleTo(shown) && isInput(widget) && spokenName(widget).trimmed().isEmpty())
                unnamed.append(describe(widget));
        }
        QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(QStringLiteral(", "))));
    }

    // Inputs whose label is not a buddy beside them: the second box of a coordinate pair, the lists under
    // a caption, picture buttons.
    void inputsNamedWithoutABuddy_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("name");
        QTest::newRow("first record") << "frmscrivo"
                                      << "Data1_first"
                                      << "First record";
        QTest::newRow("last record") << "frmscrivo"
                                     << "Data1_last"
                                     << "Last record";
        QTest::newRow("print options") << "frmscrivo"
                                       << "Toolbar1_7"
                                       << "Print Options";
        QTest::newRow("branch x") << "frmcoordinates"
                                  << "txtcoord_0"
                                  << "Branch #  x,y";
        QTest::newRow("signature 2 x") << "frmcoordinates"
                                       << "txtcoord_50"
                                       << "Signature 2 x,y";
        QTest::newRow("format list") << "frmcoordinates"
                                     << "List1"
                                     << "Select a check format to use for this client.";
        QTest::newRow("drive") << "FrmImportEmail"
                               << "Drive1"
                               << "Drive";
        QTest::newRow("folder") << "FrmImportEmail"
                                << "Dir1"
                                << "Folder";
        QTest::newRow("files") << "FrmImportEmail"
                               << "File1"
                               << "Files";
        QTest::newRow("normal import") << "FrmImportEmail"
                                       << "optimport_1"
                                       << "Normal import";
        QTest::newRow("outlook import") << "FrmImportEmail"
                                        << "optimport_0"
                                        << "Outllook 98 import";
    }

    void inputsNamedWithoutABuddy()
    {
        QFETCH(QString, window);
        QFETCH(QString, input);
        QFETCH(QString, name);
        QWidget* shown = open(window);
        QVERIFY(shown);
        auto* widget = shown->findChild<QWidget*>(input);
        QVERIFY2(widget, qPrintable(input));
        QCOMPARE(spokenName(widget), name);
    }

    // The x and y box of a coordinate pair share the row's label; the description tells them apart.
    void coordinatePairsAreToldApart()
    {
        QWidget* shown = open(QStringLiteral("frmcoordinates"));
        QVERIFY(shown);
        auto* x = shown->findChild<QLineEdit*>(QStringLiteral("txtcoord_26"));
        auto* y = shown->findChild<QLineEdit*>(QStringLiteral("txtcoord_27"));
        auto* length = shown->findChild<QLineEdit*>(QStringLiteral("txtcoord_52"));
        QVERIFY(x && y && length);
        QCOMPARE(spokenName(x), QStringLiteral("Pay to Order  x,y"));
        QCOMPARE(spokenName(y), QStringLiteral("Pay to Order  x,y"));
        QCOMPARE(x->accessibleDescription(), QStringLiteral("x, inches from the left edge of the check"));
        QCOMPARE(y->accessibleDescription(), QStringLiteral("y, inches from the top edge of the check"));
        QCOMPARE(spokenName(length), QStringLiteral("Underline length"));
        QCOMPARE(length->accessibleDescription(), QStringLiteral("x where the line ends, in inches"));
    }

    // Tab walks each form as it reads, from the first box the window opens with, and comes round again.
    void tabOrderFollowsTheForm_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QStringList>("order");

        QTest::newRow("FrmLogin") << "FrmLogin"
                                  << QStringList{"txtlogin", "txtloginpassword", "cmdLogin", "cmdExit"};

        QStringList main;
        using R = ClientRecord;
        for (const R::Field field :
             {R::branch, R::checknumber, R::checkdate, R::address1, R::address2, R::address3, R::address4,
              R::address5, R::bank1, R::bank2, R::bank3, R::bank4, R::bank5, R::payee})
            main.append(recordBoxName(field));
        main.append(kAmountBoxName);
        for (const R::Field field :
             {R::longhand, R::memo1, R::memo2, R::sig1, R::sig2, R::transit, R::account})
            main.append(recordBoxName(field));
        main << "Data1_first"
             << "Data1_previous"
             << "Data1_next"
             << "Data1_last";
        for (int button : {1, 2, 3, 6, 7, 8, 10, 11, 12, 13})
            main.append(QStringLiteral("Toolbar1_%1").arg(button));
        QTest::newRow("frmscrivo") << "frmscrivo" << main;

        QStringList coordinates;
        const QList<int> boxes = {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 26, 27, 28,
                                  29, 30, 31, 52, 36, 37, 38, 39, 53, 44, 45, 46, 47, 16, 17, 18, 19, 20, 21,
                                  22, 23, 24, 25, 32, 33, 34, 35, 54, 40, 41, 42, 43, 48, 49, 50, 51};
        for (int box : boxes)
            coordinates.append(QStringLiteral("txtcoord_%1").arg(box));
        for (const char* key : {"new", "update", "removerecord", "exit"})
            coordinates.append(QStringLiteral("Toolbar1_%1").arg(QString::fromLatin1(key)));
        QTest::newRow("frmcoordinates") << "frmcoordinates" << coordinates;

        QTest::newRow("FrmImportEmail") << "FrmImportEmail"
                                        << QStringList{"txtimportbranch",
                                                       "txtimportchknum",
                                                       "txtimportchkdate",
                                                       "txtimportacc1",
                                                       "txtimportacc2",
                                                       "txtimportacc3",
                                                       "txtimportacc4",
                                                       "txtimportacc5",
                                                       "txtbankacct1",
                                                       "txtbankacct2",
                                                       "txtbankacct3",
                                                       "txtbankacct4",
                                                       "txtbankacct5",
                                                       "txtimporttransit",
                                                       "txtimportaccount",
                                                       "txtimportproductname",
                                                       "txtimportTotal",
                                                       "Drive1",
                                                       "Dir1",
                                                       "File1",
                                                       "optimport_1",
                                                       "cmdimportemail",
                                                       "cmdSaveImport",
                                                       "CmdClearFields"};
    }

    void tabOrderFollowsTheForm()
    {
        QFETCH(QString, window);
        QFETCH(QStringList, order);
        QWidget* shown = open(window);
        QVERIFY(shown);
        QTRY_VERIFY(QApplication::focusWidget());
        QCOMPARE(QApplication::focusWidget()->objectName(), order.first());
        // Leaving the amount box checks the amount: an accepted one lets the focus go on.
        if (auto* amount = shown->findChild<QLineEdit*>(QStringLiteral("txtamount")))
            amount->setText(QStringLiteral("25.00"));

        QStringList walked{QApplication::focusWidget()->objectName()};
        for (qsizetype step = 0; step < order.size(); ++step) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QVERIFY(QApplication::focusWidget());
            walked.append(QApplication::focusWidget()->objectName());
        }
        QCOMPARE(walked, order + QStringList{order.first()});

        // Shift+Tab walks back.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
        QCOMPARE(QApplication::focusWidget()->objectName(), order.last());
    }

    // Every caption written with an accelerator works with Alt and its letter, wherever the focus is.
    void acceleratorsWork_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QStringList>("captions"); // the window's captions with an accelerator
        QTest::newRow("FrmLogin") << "FrmLogin" << QStringList{"&Login", "E&xit"};
        QTest::newRow("frmsplash") << "frmsplash" << QStringList{};
        QTest::newRow("frmscrivo") << "frmscrivo" << QStringList{};
        QTest::newRow("frmcoordinates") << "frmcoordinates" << QStringList{};
        QTest::newRow("FrmImportEmail") << "FrmImportEmail" << QStringList{};
    }

    void acceleratorsWork()
    {
        QFETCH(QString, window);
        QFETCH(QStringList, captions);
        QWidget* shown = open(window);
        QVERIFY(shown);

        QStringList found;
        for (QWidget* widget : shown->findChildren<QWidget*>()) {
            if (!widget->isVisibleTo(shown))
                continue;
            const auto* label = qobject_cast<QLabel*>(widget);
            const auto* button = qobject_cast<QAbstractButton*>(widget);
            const QString text = label ? label->text() : button ? button->text() : QString();
            if (!accelerator(text).isNull())
                found.append(text);
        }
        found.sort();
        QStringList expected = captions;
        expected.sort();
        QCOMPARE(found, expected);

        for (const QString& caption : captions) {
            const QChar letter = accelerator(caption);
            const auto key = Qt::Key(QKeySequence(QString(letter.toUpper()))[0].key());
            QAbstractButton* button = nullptr;
            for (QAbstractButton* candidate : shown->findChildren<QAbstractButton*>()) {
                if (candidate->text() == caption)
                    button = candidate;
            }
            QVERIFY2(button, qPrintable(caption));
            // From a box, not from the button itself.
            QWidget* box = shown->findChildren<QLineEdit*>().value(0);
            QVERIFY(box);
            box->setFocus();
            QSignalSpy clicked(button, &QAbstractButton::clicked);
            QTest::keyClick(box, key, Qt::AltModifier);
            // An accelerator shows the button pressed for a moment before it clicks.
            QTRY_COMPARE(clicked.count(), 1);
        }
    }

    // The login window's accelerators do what their buttons do.
    void loginAccelerators()
    {
        auto* login = qobject_cast<LoginWindow*>(open(QStringLiteral("FrmLogin")));
        QVERIFY(login);
        QSignalSpy ended(login, &LoginWindow::exitRequested);
        QSignalSpy loggedIn(login, &LoginWindow::loggedIn);

        QTest::keyClicks(login->nameBox(), QStringLiteral("admin"));
        QTest::keyClick(login->nameBox(), Qt::Key_L, Qt::AltModifier);
        QTRY_COMPARE(m_port->texts(), QStringList{QStringLiteral("You have entered an invalid entry.")});
        QCOMPARE(login->failedAttempts(), 1);

        QTest::keyClicks(login->passwordBox(), QStringLiteral("secret"));
        QTest::keyClick(login->passwordBox(), Qt::Key_L, Qt::AltModifier);
        QTRY_COMPARE(loggedIn.count(), 1);

        QTest::keyClick(login->nameBox(), Qt::Key_X, Qt::AltModifier);
        QTRY_COMPARE(ended.count(), 1);
    }

    // A drop-down button of the main toolbar opens its menu from the keyboard (Down or Alt+Down), with
    // the same preparation the arrow gives.
    void toolbarMenusOpenFromTheKeyboard_data()
    {
        QTest::addColumn<int>("modifiers");
        QTest::newRow("down") << int(Qt::NoModifier);
        QTest::newRow("alt+down") << int(Qt::AltModifier);
    }

    void toolbarMenusOpenFromTheKeyboard()
    {
        QFETCH(int, modifiers);
        auto* main = qobject_cast<MainWindow*>(open(QStringLiteral("frmscrivo")));
        QVERIFY(main);
        QToolButton* print = main->toolbarButton(7);
        QVERIFY(print && print->menu());
        print->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), print);

        QString shownItems;
        QTimer::singleShot(0, this, [&shownItems] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!menu)
                return;
            for (QAction* action : menu->actions())
                shownItems += action->text() + QLatin1Char('|');
            menu->close();
        });
        QTest::keyClick(print, Qt::Key_Down, Qt::KeyboardModifiers(modifiers));
        QCOMPARE(shownItems,
                 QStringLiteral(
                     "Print Check|Print Order Form|Print Preview...|Save Check as PDF...|"
                     "Printer Alignment...|Print Checks...|Print Register...|Deposit List...|ACH File...|"));
    }

    // No label or captioned button is cut: with the system font, and with an application font half as
    // large again. The scale factor of the run (1, 1.5 or 2) applies to both.
    void noClippedLabels_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<qreal>("fontScale");
        for (const char* window :
             {"FrmLogin", "frmsplash", "frmscrivo", "frmcoordinates", "FrmImportEmail"}) {
            QTest::addRow("%s system font", window) << QString::fromLatin1(window) << 1.0;
            QTest::addRow("%s font 150%%", window) << QString::fromLatin1(window) << 1.5;
        }
    }

    void noClippedLabels()
    {
        QFETCH(QString, window);
        QFETCH(qreal, fontScale);
        QFont font = m_applicationFont;
        font.setPointSizeF(font.pointSizeF() * fontScale);
        QApplication::setFont(font);

        QWidget* shown = open(window, false);
        QVERIFY(shown);
        QTest::qWait(50); // layouts settle, wrapped labels included

        const QByteArray grabDir = qgetenv("CHECKWRIGHT_GRAB_DIR");
        if (!grabDir.isEmpty()) {
            const QString file = QStringLiteral("%1/%2-scale%3-font%4.png")
                                     .arg(QString::fromLocal8Bit(grabDir), window)
                                     .arg(shown->devicePixelRatioF())
                                     .arg(fontScale);
            QVERIFY(shown->grab().save(file));
        }

        const QStringList clipped = clippedTexts(shown);
        QVERIFY2(clipped.isEmpty(), qPrintable(clipped.join(QStringLiteral("; "))));
    }
};

QTEST_MAIN(TestAccessibility)
#include "test_accessibility.moc"
