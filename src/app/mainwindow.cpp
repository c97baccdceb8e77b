#include "app/mainwindow.h"
#include "common/focusscroll.h"
#include "common/screenfit.h"

#include "app/artwork.h"
#include "app/weblinks.h"
#include "app/windowplacement.h"
#include "common/datafolder.h"
#include "common/messageport.h"
#include "common/productinfo.h"
#include "recordset/recordarea.h"
#include "store/storelocation.h"

#include <algorithm>
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QDir>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QScrollArea>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>

namespace {
// Buttons and menu items carry their key from the toolbar's table, for whoever looks them up by it.
const char* const kKey = "key";

QString productName()
{
    return QString::fromLatin1(ProductInfo::name);
}
} // namespace

MainWindow::MainWindow(QWidget* parent)
    : QMainWindow(parent), m_toolbar(new QToolBar(this)), m_recordArea(new RecordArea(this))
{
    setObjectName(QStringLiteral("frmscrivo"));
    setWindowTitle(captionFor(productName(), ProductInfo::major, ProductInfo::minor, ProductInfo::revision));
    setWindowIcon(Artwork::applicationIcon());
    QPalette grey = palette();
    grey.setColor(QPalette::Window, QColor(0xc0, 0xc0, 0xc0));
    setPalette(grey);
    setAutoFillBackground(true);

    buildToolbar();
    // The record area fills the space below the toolbar; on a screen too small for it (a large scale
    // factor) it scrolls, so that the window still fits the screen.
    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("recordScroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    // Tab goes from box to box, never to the scrolling area itself.
    scroll->setFocusPolicy(Qt::NoFocus);
    scroll->setWidgetResizable(true);
    scroll->setWidget(m_recordArea);
    scroll->viewport()->setAutoFillBackground(false);
    FocusScroll::follow(scroll);
    setCentralWidget(scroll);
    statusBar()->setObjectName(QStringLiteral("StatusBar"));
    statusBar()->setSizeGripEnabled(false);
    fitToScreen();

    connect(action(ToolbarAction::Exit), &QAction::triggered, this, &MainWindow::confirmExit);
    connect(action(ToolbarAction::OpenHomepage), &QAction::triggered, this, &MainWindow::openHomepage);
    connect(action(ToolbarAction::OrderChecksOnline), &QAction::triggered, this,
            &MainWindow::orderChecksOnline);
    connect(action(ToolbarAction::AboutSoftware), &QAction::triggered, this, &MainWindow::showAbout);
}

void MainWindow::showStatusMessage(const QString& text)
{
    statusBar()->showMessage(text);
}

QString MainWindow::statusMessage() const
{
    return statusBar()->currentMessage();
}

void MainWindow::fitToScreen()
{
    // The written size, or the size the record area needs between the toolbar and the status bar where
    // that is more; within the screen's room, the record area scrolling where the screen is smaller.
    const QSize needed = m_recordArea->minimumSizeHint();
    const int toolbarHeight = std::max(m_toolbar->sizeHint().height(), m_toolbar->minimumHeight());
    const QSize wanted = QSize(twips(9435), twips(5970))
                             .expandedTo(QSize(needed.width(), toolbarHeight + needed.height() +
                                                                   statusBar()->sizeHint().height()));
    resize(ScreenFit::fitted(wanted, screen()));
}

QString MainWindow::captionFor(const QString& product, int major, int minor, int revision)
{
    return QStringLiteral("%1  v%2.%3.%4").arg(product).arg(major).arg(minor).arg(revision);
}

QAction* MainWindow::action(ToolbarAction command) const
{
    const auto found = m_actions.find(command);
    return found == m_actions.end() ? nullptr : found->second;
}

QAction* MainWindow::makeAction(const QString& text, const QString& key, ToolbarAction command)
{
    auto* made = new QAction(text, this);
    made->setProperty(kKey, key);
    if (command != ToolbarAction::None)
        m_actions[command] = made;
    return made;
}

void MainWindow::buildToolbar()
{
    m_toolbar->setObjectName(QStringLiteral("Toolbar1"));
    m_toolbar->setMovable(false);
    m_toolbar->setFloatable(false);
    m_toolbar->setIconSize(QSize(24, 24));
    m_toolbar->setMinimumHeight(twips(600));
    m_toolbar->toggleViewAction()->setVisible(false);
    addToolBar(Qt::TopToolBarArea, m_toolbar);

    int index = 0;
    for (const ToolbarButtonSpec& spec : toolbarLayout()) {
        ++index;
        if (spec.style == ToolbarButtonSpec::Style::Separator) {
            m_toolbar->addSeparator()->setObjectName(QStringLiteral("Toolbar1_%1").arg(index));
            continue;
        }
        auto* button = new QToolButton(m_toolbar);
        button->setObjectName(QStringLiteral("Toolbar1_%1").arg(index));
        button->setProperty(kKey, spec.key);
        button->setToolTip(spec.tooltip);
        button->setAccessibleName(spec.tooltip);
        button->setIcon(Artwork::toolbarIcon(spec.icon));
        button->setAutoRaise(true);
        if (spec.style == ToolbarButtonSpec::Style::Plain) {
            // The face of a plain button runs its command.
            QAction* command = makeAction(spec.tooltip, spec.key, spec.command);
            connect(button, &QToolButton::clicked, command, &QAction::trigger);
        } else {
            auto* menu = new QMenu(button);
            for (const ToolbarMenuItem& item : spec.items)
                menu->addAction(makeAction(item.text, item.key, item.command));
            button->setMenu(menu);
            button->setPopupMode(QToolButton::MenuButtonPopup);
            // The face has no command of its own: it opens the menu as the arrow does, so that every
            // click answers.
            connect(button, &QToolButton::clicked, button, &QToolButton::showMenu);
            // The web menu reads its settings and the advertising menu its sponsors as they open.
            if (spec.key == QLatin1String("weboptions"))
                connect(menu, &QMenu::aboutToShow, this, &MainWindow::readWebOptions);
            else if (spec.key == QLatin1String("advertising"))
                connect(menu, &QMenu::aboutToShow, this, [this, menu] { fillAdvertisingMenu(menu); });
            // Down or Alt+Down opens the menu from the keyboard, as the arrow does with the mouse.
            button->installEventFilter(this);
        }
        m_toolbar->addWidget(button);
    }
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        auto* button = qobject_cast<QToolButton*>(watched);
        const auto* key = static_cast<QKeyEvent*>(event);
        const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
        if (button && button->menu() && key->key() == Qt::Key_Down &&
            (modifiers == Qt::NoModifier || modifiers == Qt::AltModifier)) {
            button->showMenu();
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

QToolButton* MainWindow::toolbarButton(int index) const
{
    return m_toolbar->findChild<QToolButton*>(QStringLiteral("Toolbar1_%1").arg(index));
}

void MainWindow::confirmExit()
{
    if (MessagePort::confirm(this, QStringLiteral("Exit ") + productName() + QStringLiteral(" ?"),
                             QStringLiteral("Exit now?")))
        endProgram();
}

void MainWindow::readWebOptions()
{
    if (WebLinks::loadWebOptions() == WebSettings::LoadEnd::Missing)
        reportMissingFile(DataFile::webOptions);
}

// The advertising menu is made afresh from advertise.txt at every opening: one item per sponsor, in
// file order, each opening its sponsor's link.
void MainWindow::fillAdvertisingMenu(QMenu* menu)
{
    menu->clear();
    QList<Sponsor> sponsors;
    const auto end = WebSettings::readSponsors(DataFolder::filePath(DataFile::sponsors), sponsors);
    for (const Sponsor& sponsor : sponsors) {
        QAction* item = menu->addAction(sponsor.name.isEmpty() ? sponsor.link : sponsor.name);
        item->setToolTip(sponsor.link);
        connect(item, &QAction::triggered, this,
                [this, link = sponsor.link] { WebLinks::openLink(this, link); });
    }
    if (sponsors.isEmpty())
        menu->addAction(QStringLiteral("(no sponsors listed)"))->setEnabled(false);
    if (end == WebSettings::LoadEnd::Missing)
        reportMissingFile(DataFile::sponsors);
}

void MainWindow::reportMissingFile(const QString& fileName)
{
    MessagePort::inform(this, QStringLiteral("The file %1 was not found in the data folder %2.")
                                  .arg(fileName, QDir::toNativeSeparators(DataFolder::path())));
}

void MainWindow::openHomepage()
{
    const QString homepage = WebLinks::webOptions().homepage.trimmed();
    WebLinks::openLink(this, homepage.isEmpty() ? WebLinks::defaultHomepage() : homepage);
}

void MainWindow::orderChecksOnline()
{
    const WebOptions& options = WebLinks::webOptions();
    const QString& link = options.checkOrderUrl;
    if (link.left(5) == QLatin1String("https") && options.secure == 1)
        MessagePort::inform(this, options.secureNotice, QStringLiteral("Did you know?"),
                            MessagePort::Icon::Exclamation);
    else
        MessagePort::inform(
            this,
            QStringLiteral("This is not a SECURE process. Any information given can be viewed by a "
                           "third party"),
            QStringLiteral("WARNING!!!"), MessagePort::Icon::Stop);
    WebLinks::openLink(this, link);
}
void MainWindow::showAbout()
{
    MessagePort::inform(
        this,
        QStringLiteral(
            "%1 %2\n\nPrints check drafts for the clients who pay by check over the phone, by fax or "
            "online.\n\nData folder: %3\n\nClient records: %4\n\nReleased under the MIT licence.")
            .arg(productName(), QString::fromLatin1(ProductInfo::fullVersion),
                 QDir::toNativeSeparators(DataFolder::path()), StoreLocation::inUse().description()),
        QStringLiteral("About ") + productName(), MessagePort::Icon::Information);
}

void MainWindow::endProgram()
{
    if (close())
        QApplication::quit();
}

void MainWindow::runModalWindow(QDialog* window, AfterWindow after)
{
    const QPointer<QWidget> focused = QApplication::focusWidget();
    window->exec();
    if (after == AfterWindow::FirstClient) {
        m_recordArea->activate();
        return;
    }
    if (focused && focused->window() == this)
        focused->setFocus(Qt::OtherFocusReason);
}

void MainWindow::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    // Becoming active for the first time opens the client table.
    if (!m_activatedOnce) {
        m_activatedOnce = true;
        m_recordArea->activate();
    }
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    // Edits pending in the boxes are kept when the program ends; if they cannot be written, the Error
    // message was shown and the program stays open so that nothing typed is lost. Text typed while no
    // client is shown is stored as a new client, or the window stays open, as the user chooses.
    if (!m_recordArea->keepEditsBeforeEnding()) {
        event->ignore();
        return;
    }
    emit aboutToEnd();
    QMainWindow::closeEvent(event);
}

bool MainWindow::amountAcceptedForPrinting()
{
    return !m_amountCheck || m_amountCheck();
}
