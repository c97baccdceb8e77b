/*
 * Turns typing into a list of clients and a choice into the clientChosen signal. Each text change
 * runs search(), which rebuilds the list, stores its result line in m_foundText and leaves the
 * status label to showIndexFilling(). That method adds the index progress, keeps a timer polling
 * while the index fills, and calls search() once more when it is complete. Keys reach the list
 * through an event filter, so focus never has to leave the text box.
 */
#include "recordset/clientfindbox.h"
#include "records/wordstarts.h"

#include "common/money.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {
// One line of the list: what the user recognises a client by.
QString describe(const ClientSearch::Found& found, int position)
{
    QStringList parts;
    QString name = found.name.trimmed();
    if (name.isEmpty())
        name = QStringLiteral("(no name)");
    if (!found.addressLine.trimmed().isEmpty())
        name += QStringLiteral(", ") + found.addressLine.trimmed();
    parts.append(name);
    if (!found.checknumber.trimmed().isEmpty())
        parts.append(QStringLiteral("check %1").arg(found.checknumber.trimmed()));
    // One of the two numbers is enough to show the pair; the missing one stays blank around the
    // slash.
    if (!found.transit.trimmed().isEmpty() || !found.account.trimmed().isEmpty())
        parts.append(QStringLiteral("%1 / %2").arg(found.transit.trimmed(), found.account.trimmed()));
    if (!found.amount.trimmed().isEmpty())
        parts.append(Money::shownAmount(found.amount));
    // Positions count from 0 but are shown from 1, so 0 reads "# 1"; a negative position means
    // unknown and is left out.
    if (position >= 0)
        parts.append(QStringLiteral("# %1").arg(position + 1));
    return parts.join(QStringLiteral("   "));
}
} // namespace

ClientFindBox::ClientFindBox(Services services, QWidget* parent)
    : QFrame(parent), m_services(std::move(services)), m_text(new QLineEdit(this)),
      m_list(new QListWidget(this)), m_status(new QLabel(this)), m_fillWatch(new QTimer(this))
{
    setObjectName(QStringLiteral("FindBox"));
    setFrameShape(QFrame::StyledPanel);
    setFrameShadow(QFrame::Raised);
    setAutoFillBackground(true);
    QPalette plain = palette();
    plain.setColor(QPalette::Window, QColor(0xf4, 0xf4, 0xf4));
    setPalette(plain);

    m_text->setObjectName(QStringLiteral("FindText"));
    m_text->setPlaceholderText(
        QStringLiteral("Find a client: name, address, check, transit or account number"));
    m_text->setAccessibleName(QStringLiteral("Find a client"));
    m_text->setClearButtonEnabled(true);
    m_list->setObjectName(QStringLiteral("FindList"));
    m_list->setAccessibleName(QStringLiteral("Clients found"));
    m_list->setFocusPolicy(Qt::NoFocus); // the typing stays in the text box; Up and Down move the choice
    m_status->setObjectName(QStringLiteral("FindStatus"));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->setSpacing(4);
    layout->addWidget(m_text);
    layout->addWidget(m_list, 1);
    layout->addWidget(m_status);

    connect(m_text, &QLineEdit::textChanged, this, &ClientFindBox::search);
    // While the index is filled the status line says how far it has got; once it is there, what is
    // typed is found again through it.
    m_fillWatch->setInterval(250);
    connect(m_fillWatch, &QTimer::timeout, this, &ClientFindBox::showIndexFilling);
    connect(m_list, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { chooseRow(m_list->row(item)); });
    m_text->installEventFilter(this);
    // The parent's events are watched so that the box can follow its resizing.
    if (parent)
        parent->installEventFilter(this);
    hide();
}

void ClientFindBox::placeOverParent()
{
    QWidget* window = parentWidget();
    if (!window)
        return;
    // Three quarters of the window's width, at least 420, but never wider than the window less 20.
    // A window 1000 wide gives 750; one 300 wide gives 280, because the outer limit wins over the
    // minimum.
    const int width = std::min(window->width() - 20, std::max(420, window->width() * 3 / 4));
    const int height = std::min(window->height() - 20, std::max(220, window->height() * 2 / 3));
    setGeometry((window->width() - width) / 2, std::min(40, window->height() / 10), width, height);
}

void ClientFindBox::open()
{
    placeOverParent();
    show();
    raise();
    activateWindow();
    m_text->setFocus(Qt::ShortcutFocusReason);
    m_text->selectAll();
    // Clients may have changed since the box was last open: what it lists is found again.
    search();
}

void ClientFindBox::search()
{
    m_list->clear();
    // Cleared before the early return, so that a result line for earlier text does not stay in the
    // status.
    m_foundText.clear();
    const QString typed = m_text->text();
    // Text without a letter or digit, such as "-", holds no word to find, so the list stays empty
    // and the service is not called.
    if (WordStarts::words(typed).isEmpty()) {
        showIndexFilling();
        return;
    }
    const Result<QList<ClientSearch::Found>> found = m_services.find(typed);
    if (!found) {
        m_foundText = QStringLiteral("The clients cannot be searched: %1").arg(found.error());
        showIndexFilling();
        return;
    }
    for (const ClientSearch::Found& client : found.value()) {
        const int position = m_services.positionOf ? m_services.positionOf(client.key) : -1;
        auto* item = new QListWidgetItem(describe(client, position), m_list);
        // The key travels with the item, so a choice does not depend on the row still matching a
        // table position.
        item->setData(Qt::UserRole, client.key);
    }
    // With the first row current, Enter chooses the first match without any arrow key.
    if (m_list->count() > 0)
        m_list->setCurrentRow(0);
    const int count = m_list->count();
    // A full list may have been cut off at the limit, so its count is worded as the first ones and
    // not as the total.
    m_foundText = count == 0   ? QStringLiteral("No client found.")
                  : count == 1 ? QStringLiteral("1 client found.")
                  : count >= ClientSearch::kDefaultLimit
                      ? QStringLiteral("The first %1 clients found; type more to narrow the list.").arg(count)
                      : QStringLiteral("%1 clients found.").arg(count);
    showIndexFilling();
}

void ClientFindBox::showIndexFilling()
{
    const std::optional<int> percent =
        m_services.indexFillPercent ? m_services.indexFillPercent() : std::nullopt;
    // The old state is taken and the new one stored before anything else runs. The search() below
    // comes back into this method, and finding m_filling already false there keeps the two from
    // calling each other endlessly.
    const bool wasFilling = std::exchange(m_filling, percent.has_value());
    if (percent) {
        // A hidden box does not start polling; open() gets here again through search() once the
        // box is visible.
        if (!m_fillWatch->isActive() && isVisible())
            m_fillWatch->start();
        const QString line = ClientSearch::fillingText(*percent);
        m_status->setText(m_foundText.isEmpty() ? line : m_foundText + u'\n' + line);
        return;
    }
    m_fillWatch->stop();
    m_status->setText(m_foundText);
    if (wasFilling && isVisible() && !WordStarts::words(m_text->text()).isEmpty())
        search(); // the index is there now: the best matches first
}

void ClientFindBox::chooseRow(int row)
{
    // Enter on an empty list passes row -1, which has no item, so the box stays open and nothing
    // is emitted.
    QListWidgetItem* item = m_list->item(row);
    if (!item)
        return;
    // The key is read while the item surely exists, and the box is hidden before the signal, so
    // receivers run with it already closed.
    const qint64 key = item->data(Qt::UserRole).toLongLong();
    hide();
    emit clientChosen(key);
}

bool ClientFindBox::eventFilter(QObject* watched, QEvent* event)
{
    // The parent's events are only observed and passed on, never consumed.
    if (watched == parentWidget()) {
        if (event->type() == QEvent::Resize && isVisible())
            placeOverParent();
        return QFrame::eventFilter(watched, event);
    }
    if (watched == m_text && event->type() == QEvent::KeyPress) {
        // Returning true keeps a handled key from the text box. Up and Down are swallowed even at
        // the ends of the list, where the choice stays put without wrapping round.
        const auto* key = static_cast<QKeyEvent*>(event);
        switch (key->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            chooseRow(m_list->currentRow());
            return true;
        case Qt::Key_Escape:
            hide();
            return true;
        case Qt::Key_Down:
            if (m_list->currentRow() + 1 < m_list->count())
                m_list->setCurrentRow(m_list->currentRow() + 1);
            return true;
        case Qt::Key_Up:
            if (m_list->currentRow() > 0)
                m_list->setCurrentRow(m_list->currentRow() - 1);
            return true;
        default:
            break;
        }
    }
    return QFrame::eventFilter(watched, event);
}
