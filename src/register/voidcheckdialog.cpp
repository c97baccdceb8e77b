#include "register/voidcheckdialog.h"

#include "common/clock.h"
#include "common/money.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

VoidCheckDialog::VoidCheckDialog(const PrintRegister::Entry& entry, QWidget* parent)
    : QDialog(parent), m_reason(new QLineEdit(this)), m_void(nullptr)
{
    setObjectName(QStringLiteral("VoidCheckDialog"));
    setWindowTitle(QStringLiteral("Void Check"));
    auto* about = new QLabel(
        QStringLiteral("Make check %1 of %2 for %3, printed on %4, void?\n\n"
                       "A void check is left out of deposit lists and no longer stops its client from "
                       "being printed again. Voiding is kept in the print register and cannot be undone.")
            .arg(entry.checknumber.isEmpty() ? QStringLiteral("(no number)") : entry.checknumber,
                 entry.client.isEmpty() ? QStringLiteral("(no name)") : entry.client,
                 Money::shownAmount(entry.amount), Clock::shortDate(entry.printedAt.toLocalTime().date())),
        this);
    about->setObjectName(QStringLiteral("VoidCheckText"));
    about->setWordWrap(true);
    m_reason->setObjectName(QStringLiteral("VoidReason"));
    m_reason->setAccessibleName(QStringLiteral("Reason"));
    m_reason->setPlaceholderText(QStringLiteral("misprinted, torn, printed twice..."));
    m_reason->setMaxLength(200);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("&Reason:"), m_reason);

    auto* buttons = new QDialogButtonBox(this);
    m_void = buttons->addButton(QStringLiteral("Make &Void"), QDialogButtonBox::AcceptRole);
    m_void->setObjectName(QStringLiteral("MakeVoid"));
    buttons->addButton(QDialogButtonBox::Cancel);
    // Enter does what Make Void does, never a silent Cancel that drops the reason typed (see
    // keyPressEvent).
    m_void->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(about);
    layout->addLayout(form);
    layout->addWidget(buttons);
    setMinimumWidth(fontMetrics().averageCharWidth() * 60);
}

// Blanks around the text are dropped, so a reason of blanks alone comes back empty. An empty
// reason does not stop the dialog from being accepted.
QString VoidCheckDialog::reason() const
{
    return m_reason->text().trimmed();
}

void VoidCheckDialog::keyPressEvent(QKeyEvent* event)
{
    // Enter in the reason box makes the check void once a reason is typed, as Make Void does. With the
    // box still empty it does nothing: an Enter that opened this dialog from the Print Register window
    // and repeats voids nothing.
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier && focusWidget() == m_reason) {
        if (!reason().isEmpty())
            m_void->click();
        return;
    }
    QDialog::keyPressEvent(event);
}
