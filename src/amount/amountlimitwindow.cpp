/*
 * Builds the dialog for the amount limit kept in the file at m_path and carries out its saving.
 * The constructor reads that file once, fills the box from the cents it yields and shows the
 * read's problem text if there is one. Save runs parse and then store, and the dialog closes only
 * when both succeed; Cancel goes straight to reject and writes nothing.
 */
#include "amount/amountlimitwindow.h"

#include "amount/amountlimit.h"
#include "common/messageport.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

// The path is moved into the member, so the body must read m_path; the parameter no longer holds
// it.
AmountLimitWindow::AmountLimitWindow(QString path, QWidget* parent) : QDialog(parent), m_path(std::move(path))
{
    setObjectName(QStringLiteral("AmountLimitWindow"));
    setWindowTitle(QStringLiteral("Amount Limit"));

    const AmountLimit limit = AmountLimit::read(m_path);
    auto* layout = new QVBoxLayout(this);
    auto* explanation = new QLabel(
        QStringLiteral("The largest amount a check may be drawn for, from %1 to %2, written with \".\" "
                       "and two decimals (25000.00). Without a limit of your own it is %3.")
            .arg(AmountLimit::shownText(AmountLimit::kLowestCents),
                 AmountLimit::shownText(AmountLimit::kHighestCents),
                 AmountLimit::shownText(AmountLimit::kWrittenCents)));
    explanation->setWordWrap(true);
    layout->addWidget(explanation);

    auto* label = new QLabel(QStringLiteral("&Largest amount:"));
    m_box = new QLineEdit(AmountLimit::fileText(limit.cents()));
    m_box->setObjectName(QStringLiteral("AmountLimitBox"));
    m_box->setAccessibleName(QStringLiteral("Largest amount"));
    m_box->setMaxLength(40);
    label->setBuddy(m_box);
    layout->addWidget(label);
    layout->addWidget(m_box);

    m_problem = new QLabel(limit.problem());
    m_problem->setObjectName(QStringLiteral("AmountLimitProblem"));
    m_problem->setWordWrap(true);
    m_problem->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // The label is made even when there is no problem, because save() clears and hides it without
    // a test.
    m_problem->setVisible(!limit.problem().isEmpty());
    layout->addWidget(m_problem);

    auto* where = new QLabel(QStringLiteral("Kept in %1").arg(QDir::toNativeSeparators(m_path)));
    where->setWordWrap(true);
    where->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(where);

    auto* buttons = new QDialogButtonBox;
    QPushButton* saveButton = buttons->addButton(QStringLiteral("&Save"), QDialogButtonBox::AcceptRole);
    saveButton->setObjectName(QStringLiteral("SaveAmountLimit"));
    saveButton->setDefault(true);
    QPushButton* cancel = buttons->addButton(QDialogButtonBox::Cancel);
    cancel->setObjectName(QStringLiteral("CancelAmountLimit"));
    // Only the button's own click is connected, not the box's accepted signal, so a refused save
    // leaves the dialog open.
    connect(saveButton, &QPushButton::clicked, this, [this] {
        if (save())
            accept();
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    setMinimumWidth(420);
}

bool AmountLimitWindow::save()
{
    const Result<qint64> typed = AmountLimit::parse(m_box->text());
    if (!typed) {
        // Both texts go into one arg call, so a typed "%2" is shown as typed and not replaced by
        // the error.
        MessagePort::inform(
            this, QStringLiteral("\"%1\" is no amount limit: %2").arg(m_box->text().trimmed(), typed.error()),
            QStringLiteral("Amount Limit"), MessagePort::Icon::Exclamation);
        m_box->setFocus();
        m_box->selectAll();
        return false;
    }
    if (const Status stored = AmountLimit::store(m_path, typed.value()); !stored) {
        MessagePort::inform(this, stored.error(), QStringLiteral("Amount Limit"),
                            MessagePort::Icon::Exclamation);
        return false;
    }
    // The box is rewritten from the parsed cents, so a caller of save() that keeps the window open
    // sees the stored value.
    m_box->setText(AmountLimit::fileText(typed.value()));
    // The problem described the file as it was read at opening, and the store has just replaced
    // that content.
    m_problem->clear();
    m_problem->hide();
    return true;
}
