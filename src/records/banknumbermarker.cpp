#include "records/banknumbermarker.h"

#include <cmath>
#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QFontMetricsF>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionFrame>

namespace {
// A line edit keeps this many pixels free on either side of its text, inside its frame.
constexpr int kTextSideRoom = 2;
// and one pixel at the end for the text cursor.
constexpr int kCursorRoom = 1;
} // namespace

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
    widenForLongestValue();
    box->installEventFilter(this);
}

QString BankNumberMarker::longestValue(BankNumbers::Kind kind)
{
    switch (kind) {
    case BankNumbers::Kind::Transit:
        return QStringLiteral("011000015");
    case BankNumbers::Kind::Account:
        return QStringLiteral("00000000000000000");
    case BankNumbers::Kind::CheckNumber:
        return QStringLiteral("0000000000");
    }
    return {};
}

int BankNumberMarker::widthShowingWhole(const QLineEdit* box, const QString& text)
{
    const QStyle* style = box->style();
    // The frame, as the style draws it around the text of a box this tall.
    QStyleOptionFrame frame;
    frame.initFrom(box);
    constexpr int kProbeWidth = 1000;
    frame.rect = QRect(0, 0, kProbeWidth, box->height());
    frame.lineWidth = box->hasFrame() ? style->pixelMetric(QStyle::PM_DefaultFrameWidth, &frame, box) : 0;
    frame.midLineWidth = 0;
    frame.state |= QStyle::State_Sunken;
    const int frameRoom =
        kProbeWidth - style->subElementRect(QStyle::SE_LineEditContents, &frame, box).width();
    // A sign at the box's end takes its small icon, a few pixels around it and a quarter icon of margin.
    const int icon = style->pixelMetric(QStyle::PM_SmallIconSize, nullptr, box);
    const int signRoom = icon + 6 + icon / 4;
    const QMargins margins = box->textMargins();
    const int textWidth = int(std::ceil(QFontMetricsF(box->font()).horizontalAdvance(text)));
    return frameRoom + margins.left() + margins.right() + 2 * kTextSideRoom + textWidth + kCursorRoom +
           signRoom;
}

void BankNumberMarker::widenForLongestValue()
{
    const int needed = widthShowingWhole(m_box, longestValue(m_kind));
    // A box of a fixed width keeps a fixed width, only a wider one; a box the layout stretches gets a
    // minimum.
    if (m_box->maximumWidth() < needed)
        m_box->setMaximumWidth(needed);
    if (m_box->minimumWidth() < needed)
        m_box->setMinimumWidth(needed);
}

bool BankNumberMarker::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_box && (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange))
        widenForLongestValue();
    return QObject::eventFilter(watched, event);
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
