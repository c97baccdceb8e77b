/*
 * Builds the main window and routes its toolbar and menu events to commands. Buttons and menu
 * items carry a key, and some items a tag, as dynamic properties; a click looks the key up in one
 * of two tables filled through setCommand, while a tag holding a web link takes precedence over
 * the key. Links are handed over by setting Module1::pendingLink() before Module1::OpenWebLink is
 * called. Closing runs through closeEvent, which first writes pending edits and can refuse, so
 * endProgram quits only after a successful close. Printing takes its texts from the record area's
 * boxes once the amount check has passed.
 */
#include "app/frmscrivo.h"

#include "app/artwork.h"
#include "print/checkprintjob.h"
#include "common/datafolder.h"
#include "common/messageport.h"
#include "app/module1.h"
#include "common/productinfo.h"
#include "records/recordarea.h"
#include "app/toolbarlayout.h"
#include "app/windowplacement.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QDir>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>

namespace {
// Property names shared by the code that builds the items and the handlers that read them back.
const char* const kKey = "key";
const char* const kTag = "tag";

QString productName()
{
    return QString::fromLatin1(ProductInfo::name);
}
} // namespace

frmscrivo::frmscrivo(QWidget* parent)
    : QMainWindow(parent), m_toolbar(new QToolBar(this)), m_recordArea(new RecordArea(this))
{
    setObjectName(QStringLiteral("frmscrivo"));
    setWindowTitle(captionFor(productName(), ProductInfo::major, ProductInfo::minor, ProductInfo::revision));
    setWindowIcon(Artwork::applicationIcon());
    QPalette grey = palette();
    grey.setColor(QPalette::Window, QColor(0xc0, 0xc0, 0xc0));
    setPalette(grey);
    // Without this the widget would not be sure to paint the grey set in its palette.
    setAutoFillBackground(true);

    buildToolbar();
    // The record area fills the space below the toolbar.
    setCentralWidget(m_recordArea);
    resize(twips(9435), twips(5970));

    // The question is asked here and not in endProgram, which other callers can use to end without
    // one.
    setCommand(Source::Button, QStringLiteral("exit"), [this] {
        if (MessagePort::confirm(this, QStringLiteral("Exit ") + productName() + QStringLiteral(" ?"),
                                 QStringLiteral("Exit now?")))
            endProgram();
    });
    setCommand(Source::MenuItem, QStringLiteral("homepage"), [this] { openHomepage(); });
    setCommand(Source::MenuItem, QStringLiteral("orderchecks"), [this] { orderChecksOnline(); });
    setCommand(Source::MenuItem, QStringLiteral("aboutsw"), [this] { showAbout(); });
}

QString frmscrivo::captionFor(const QString& product, int major, int minor, int revision)
{
    return QStringLiteral("%1  v%2.%3.%4").arg(product).arg(major).arg(minor).arg(revision);
}

// A second command under the same source and key replaces the first. Buttons and menu items have
// separate tables, so the same key can stand in both.
void frmscrivo::setCommand(Source source, const QString& key, std::function<void()> command)
{
    (source == Source::Button ? m_buttonCommands : m_menuCommands).insert(key, std::move(command));
}

void frmscrivo::buildToolbar()
{
    m_toolbar->setObjectName(QStringLiteral("Toolbar1"));
    m_toolbar->setMovable(false);
    m_toolbar->setFloatable(false);
    m_toolbar->setIconSize(QSize(24, 24));
    m_toolbar->setMinimumHeight(twips(600));
    // Hiding this action keeps the toolbar out of the main window's context menu, where it could
    // be switched off.
    m_toolbar->toggleViewAction()->setVisible(false);
    addToolBar(Qt::TopToolBarArea, m_toolbar);

    // Separators are counted too. With a button, a separator and a button, the last is
    // "Toolbar1_3", and toolbarButton(2) gives null because no QToolButton has that name.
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
        button->setProperty(kTag, spec.tag);
        button->setToolTip(spec.tooltip);
        button->setAccessibleName(spec.tooltip);
        button->setIcon(Artwork::toolbarIcon(spec.icon));
        button->setAutoRaise(true);
        connect(button, &QToolButton::clicked, this, [this, button] { ButtonClick(button); });
        if (spec.style == ToolbarButtonSpec::Style::DropDown) {
            auto* menu = new QMenu(button);
            for (const ToolbarMenuItem& item : spec.items) {
                QAction* action = menu->addAction(item.text);
                action->setProperty(kKey, item.key);
                // The empty tag sends ButtonMenuClick on to the key.
                action->setProperty(kTag, QString());
            }
            button->setMenu(menu);
            // In this mode a click on the button itself still runs its own command; only the arrow
            // opens the menu.
            button->setPopupMode(QToolButton::MenuButtonPopup);
            // aboutToShow comes before the menu is displayed, so ButtonDropDown can still change
            // its items.
            connect(menu, &QMenu::aboutToShow, this, [this, button] { ButtonDropDown(button); });
            connect(menu, &QMenu::triggered, this, &frmscrivo::ButtonMenuClick);
            // Down or Alt+Down opens the menu from the keyboard, as the arrow does with the mouse.
            button->installEventFilter(this);
        }
        m_toolbar->addWidget(button);
    }
}

// Sees the events of the drop-down buttons on which buildToolbar installed it. A handled key press
// returns true and goes no further; everything else takes the normal path.
bool frmscrivo::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        auto* button = qobject_cast<QToolButton*>(watched);
        const auto* key = static_cast<QKeyEvent*>(event);
        // The keypad flag is masked out so that Down counts whether or not the key press carries
        // it. Ctrl+Down and Shift+Down still fail the test below.
        const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
        if (button && button->menu() && key->key() == Qt::Key_Down &&
            (modifiers == Qt::NoModifier || modifiers == Qt::AltModifier)) {
            button->showMenu();
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

QToolButton* frmscrivo::toolbarButton(int index) const
{
    return m_toolbar->findChild<QToolButton*>(QStringLiteral("Toolbar1_%1").arg(index));
}

// A key without a command is ignored, so a button may be shown before or without its command being
// set.
void frmscrivo::ButtonClick(QToolButton* button)
{
    const auto command = m_buttonCommands.constFind(button->property(kKey).toString().trimmed());
    if (command != m_buttonCommands.constEnd())
        (*command)();
}

// Runs just before a menu opens. Web options are loaded again each time, so changes to the file
// are picked up without a restart; other keys need no preparation.
void frmscrivo::ButtonDropDown(QToolButton* button)
{
    const QString key = button->property(kKey).toString();
    if (key == QLatin1String("advertising")) {
        fillAdvertisingMenu(button);
    } else if (key == QLatin1String("weboptions")) {
        if (Module1::LoadWebOptions() == WebSettings::LoadEnd::Missing)
            reportMissingFile(QStringLiteral("weboptions.txt"));
    }
}

// The advertising menu is made afresh from advertise.txt at every opening: one item per sponsor, in
// file order, each carrying its link as its Tag.
void frmscrivo::fillAdvertisingMenu(QToolButton* button)
{
    QMenu* menu = button->menu();
    // Clearing also deletes the actions the menu owns, so pointers to earlier sponsor items must
    // not be kept.
    menu->clear();
    QList<Sponsor> sponsors;
    const auto end =
        WebSettings::readSponsors(DataFolder::filePath(QStringLiteral("advertise.txt")), sponsors);
    for (const Sponsor& sponsor : sponsors) {
        // A sponsor without a name is listed by its link, so the item is never blank on that
        // account.
        QAction* action = menu->addAction(sponsor.name.isEmpty() ? sponsor.link : sponsor.name);
        action->setProperty(kKey, QString());
        action->setProperty(kTag, sponsor.link);
        action->setToolTip(sponsor.link);
    }
    // The placeholder is disabled and so cannot be triggered; it also appears when the file is
    // missing.
    if (sponsors.isEmpty())
        menu->addAction(QStringLiteral("(no sponsors listed)"))->setEnabled(false);
    if (end == WebSettings::LoadEnd::Missing)
        reportMissingFile(QStringLiteral("advertise.txt"));
}

void frmscrivo::reportMissingFile(const QString& fileName)
{
    // Both values go into one arg call, so a "%1" or "%2" inside the folder's path is not taken
    // for a place marker.
    MessagePort::inform(this, QStringLiteral("The file %1 was not found in the data folder %2.")
                                  .arg(fileName, QDir::toNativeSeparators(DataFolder::path())));
}

void frmscrivo::ButtonMenuClick(QAction* item)
{
    // A Tag holding a web link opens it, whatever the item's key.
    const QString tag = item->property(kTag).toString();
    // The prefixes must match in this letter case at the very start. Any other tag is passed over
    // and the item's key decides.
    if (tag.startsWith(QLatin1String("http://")) || tag.startsWith(QLatin1String("https://"))) {
        Module1::pendingLink() = tag.trimmed();
        Module1::OpenWebLink(this);
        return;
    }
    const auto command = m_menuCommands.constFind(item->property(kKey).toString());
    if (command != m_menuCommands.constEnd())
        (*command)();
}

void frmscrivo::openHomepage()
{
    const QString homepage = Module1::webOptions().homepage.trimmed();
    // An empty or blank homepage setting falls back to the built-in default.
    Module1::pendingLink() = homepage.isEmpty() ? Module1::defaultHomepage() : homepage;
    Module1::OpenWebLink(this);
}

void frmscrivo::orderChecksOnline()
{
    const WebOptions& options = Module1::webOptions();
    const QString& link = options.checkOrderUrl;
    // The configured notice needs both conditions: an https link with secure at 1. An https link
    // with secure at 0, or an http link, brings the warning instead. Neither message asks
    // anything, and the link is opened after both.
    if (link.left(5) == QLatin1String("https") && options.secure == 1)
        MessagePort::inform(this, options.secureNotice, QStringLiteral("Did you know?"),
                            MessagePort::Icon::Exclamation);
    else
        MessagePort::inform(
            this,
            QStringLiteral("This is not a SECURE process. Any information given can be viewed by a "
                           "third party"),
            QStringLiteral("WARNING!!!"), MessagePort::Icon::Stop);
    Module1::pendingLink() = link;
    Module1::OpenWebLink(this);
}

void frmscrivo::showAbout()
{
    MessagePort::inform(
        this,
        QStringLiteral(
            "%1 %2\n\nPrints check drafts for the clients who pay by check over the phone, by fax or "
            "online.\n\nData folder: %3\n\nReleased under the MIT licence.")
            .arg(productName(), QString::fromLatin1(ProductInfo::fullVersion),
                 QDir::toNativeSeparators(DataFolder::path())),
        QStringLiteral("About ") + productName(), MessagePort::Icon::Information);
}

// close() runs closeEvent and returns false when that ignores the event, so failed edits keep the
// application running.
void frmscrivo::endProgram()
{
    if (close())
        QApplication::quit();
}

// Blocks until the dialog ends, then activates the record area again, whatever the dialog's
// result. The dialog is not deleted here.
void frmscrivo::runModalWindow(QDialog* window)
{
    window->exec();
    m_recordArea->activate();
}

void frmscrivo::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    // Becoming active for the first time opens the client table.
    if (!m_activatedOnce) {
        // Set before the call, so that a further show event, such as after hiding the window, does
        // not activate the record area again.
        m_activatedOnce = true;
        m_recordArea->activate();
    }
}

void frmscrivo::closeEvent(QCloseEvent* event)
{
    // Edits pending in the boxes are kept when the program ends; if they cannot be written, the Error
    // message was shown and the program stays open so that nothing typed is lost.
    if (!m_recordArea->writePendingEdits()) {
        event->ignore();
        return;
    }
    // Sent only once the edits are written; a refused close does not reach the listeners.
    emit aboutToEnd();
    QMainWindow::closeEvent(event);
}

// Takes the record as it stands in the boxes, so the check shows what the user sees.
CheckTexts frmscrivo::checkTexts() const
{
    return CheckTexts::fromRecord(m_recordArea->recordInBoxes());
}

// With no check set, every amount is accepted.
bool frmscrivo::amountAcceptedForPrinting()
{
    return !m_amountCheck || m_amountCheck();
}

// A refused amount ends the call with no message from here, whereas a failed print job is reported
// with its own error text.
void frmscrivo::GoPrintChecks()
{
    if (!amountAcceptedForPrinting())
        return;
    const Status printed = CheckPrintJob::printCheck(checkTexts());
    if (!printed)
        MessagePort::inform(this, printed.error());
}
