#include "records/banknumbermarker.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QStyle>

BankNumberMarker* BankNumberMarker::watch(QLineEdit* box, BankNumbers::Kind kind)
{
    return new BankNumberMarker(box, kind);
}

BankNumberMarker::BankNumberMarker(QLineEdit* box, BankNumbers::Kind kind)
    : QObject(box), m_box(box), m_kind(kind), m_plainToolTip(box->toolTip()),
      m_plainDescription(box->accessibleDescription())
{
    setObjectName(QStringLiteral("BankNumberMarker"));
    m_sign = new QAction(box->style()->standardIcon(QStyle::SP_MessageBoxWarning), QString(), box);
    m_sign->setObjectName(QStringLiteral("BankNumberSign"));
    box->addAction(m_sign, QLineEdit::TrailingPosition);
    // Hidden once added: the box hides the sign's button only when the action changes.
    m_sign->setVisible(false);
    connect(box, &QLineEdit::textChanged, this, &BankNumberMarker::judge);
    judge();
}

void BankNumberMarker::judge()
{
    const QString reason = BankNumbers::problem(m_kind, m_box->text()).value_or(QString());
    if (reason == m_reason)
        return;
    m_reason = reason;
    m_sign->setVisible(!reason.isEmpty());
    m_sign->setToolTip(reason);
    m_sign->setText(reason);
    m_box->setToolTip(reason.isEmpty() ? m_plainToolTip : reason);
    m_box->setAccessibleDescription(reason.isEmpty() ? m_plainDescription : reason);
    m_box->setProperty("bankNumberProblem", reason);
}
