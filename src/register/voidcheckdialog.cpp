/*
 * Asks whether one check should be made void and takes the reason for it. The dialog changes
 * nothing itself: the caller runs it, and on acceptance reads reason() and does the voiding.
 */
#include "register/voidcheckdialog.h"

#include "common/clock.h"
#include "common/money.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

VoidCheckDialog::VoidCheckDialog(const PrintRegister::Entry& entry, QWidget* parent)
    : QDialog(parent), m_reason(new QLineEdit(this)), m_void(nullptr)
{
    setObjectName(QStringLiteral("VoidCheckDialog"));
    setWindowTitle(QStringLiteral("Void Check"));
    // The texts go into one arg() call, which fills the places in a single pass: a client name
    // that itself contains "%3" is shown as it is, where chained calls would replace it.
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
    QPushButton* cancel = buttons->addButton(QDialogButtonBox::Cancel);
    // Enter in the reason box must not void a check by itself: Cancel is the default.
    cancel->setDefault(true);
    // A push button in a dialog is auto-default and would take over as default on getting the
    // focus. With this off, Enter still means Cancel when the focus is here.
    m_void->setAutoDefault(false);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(about);
    layout->addLayout(form);
    layout->addWidget(buttons);
    // Measured in characters, so that the width grows with the font.
    setMinimumWidth(fontMetrics().averageCharWidth() * 60);
}

// Blanks around the text are dropped, so a reason of blanks alone comes back empty. An empty
// reason does not stop the dialog from being accepted.
QString VoidCheckDialog::reason() const
{
    return m_reason->text().trimmed();
}
