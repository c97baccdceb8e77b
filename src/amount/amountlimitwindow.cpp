/*
 * Builds a dialog around one limit file: the constructor reads the file once, fills the box from
 * it and passes any problem text and save() to the footer. save() takes the typed text through
 * parse() and then store(), and updates the box and the problem label only when both succeed.
 */
#include "amount/amountlimitwindow.h"

#include "amount/amountlimit.h"
#include "common/messageport.h"
#include "common/settingsfilefooter.h"

#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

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
    // The file's form, not the shown one: parse() would refuse the comma in "25,000.00". After a
    // damaged file the box holds 999.99, so saving it untouched replaces that file with this
    // limit.
    m_box = new QLineEdit(AmountLimit::fileText(limit.cents()));
    m_box->setObjectName(QStringLiteral("AmountLimitBox"));
    m_box->setAccessibleName(QStringLiteral("Largest amount"));
    m_box->setMaxLength(40);
    // The "&" in the label's text moves the focus to the box only through this buddy.
    label->setBuddy(m_box);
    layout->addWidget(label);
    layout->addWidget(m_box);

    m_problem = SettingsFileFooter::add(*this, *layout, QStringLiteral("AmountLimit"), limit.problem(),
                                        m_path, [this] { return save(); });
    setMinimumWidth(420);
}

bool AmountLimitWindow::save()
{
    const Result<qint64> typed = AmountLimit::parse(m_box->text());
    if (!typed) {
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
    // Shows the amount as stored, so a typed "25000" becomes "25000.00".
    m_box->setText(AmountLimit::fileText(typed.value()));
    // The problem described the file that has just been replaced, so it no longer holds.
    m_problem->clear();
    m_problem->hide();
    return true;
}
