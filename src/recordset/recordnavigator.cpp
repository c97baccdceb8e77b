/*
 * Draws and lays out a bar of four arrow buttons around a caption. The icons are painted in code,
 * and clicks are passed on as the bar's own signals: it moves no record itself, and whoever
 * listens sets the caption to match.
 */
#include "recordset/recordnavigator.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPolygonF>
#include <QToolButton>

namespace {
// The arrow of a navigator button: a triangle pointing left or right, with a bar at the end for the
// first and last buttons.
QIcon arrowIcon(bool pointsLeft, bool withBar)
{
    // The left and right shapes mirror each other around x = 8 on a canvas 16 wide: the tip is at
    // 5 or 11, the base at 12 or 4. The bar ends where the tip begins, from 3 to 5 or from 11 to
    // 13.
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    // Without a pen the shapes keep their exact size; an outline would widen them.
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    QPolygonF triangle;
    if (pointsLeft)
        triangle << QPointF(5, 8) << QPointF(12, 3) << QPointF(12, 13);
    else
        triangle << QPointF(11, 8) << QPointF(4, 3) << QPointF(4, 13);
    painter.drawPolygon(triangle);
    if (withBar)
        painter.drawRect(pointsLeft ? QRectF(3, 3, 2, 10) : QRectF(11, 3, 2, 10));
    return QIcon(pixmap);
}

QToolButton* makeButton(QWidget* parent, const QString& name, const QString& tip, const QIcon& icon)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setToolTip(tip);
    // The button shows an icon and no text, so the tip also serves as its name for screen readers.
    button->setAccessibleName(tip);
    button->setIcon(icon);
    // Tab reaches the button, but a click does not take the focus from the field being edited.
    button->setFocusPolicy(Qt::TabFocus);
    button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    return button;
}
} // namespace

// The members are made in the order they are declared, from left to right, which is also Qt's
// default tab order.
RecordNavigator::RecordNavigator(QWidget* parent)
    : QWidget(parent), m_first(makeButton(this, QStringLiteral("Data1_first"), QStringLiteral("First record"),
                                          arrowIcon(true, true))),
      m_previous(makeButton(this, QStringLiteral("Data1_previous"), QStringLiteral("Previous record"),
                            arrowIcon(true, false))),
      m_caption(new QLabel(this)), m_next(makeButton(this, QStringLiteral("Data1_next"),
                                                     QStringLiteral("Next record"), arrowIcon(false, false))),
      m_last(makeButton(this, QStringLiteral("Data1_last"), QStringLiteral("Last record"),
                        arrowIcon(false, true)))
{
    setObjectName(QStringLiteral("Data1"));
    // A division of whole numbers that gives 23 pixels; the buttons stretch to that height.
    setFixedHeight(345 / 15);
    // A child widget does not fill its background by default, and the white set below would not
    // show.
    setAutoFillBackground(true);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);

    m_caption->setObjectName(QStringLiteral("Data1_caption"));
    m_caption->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_caption->setIndent(4);
    m_caption->setFrameShape(QFrame::Panel);
    m_caption->setFrameShadow(QFrame::Sunken);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_first);
    layout->addWidget(m_previous);
    // The stretch of 1 gives the caption the width that the buttons leave.
    layout->addWidget(m_caption, 1);
    layout->addWidget(m_next);
    layout->addWidget(m_last);

    connect(m_first, &QToolButton::clicked, this, &RecordNavigator::firstClicked);
    connect(m_previous, &QToolButton::clicked, this, &RecordNavigator::previousClicked);
    connect(m_next, &QToolButton::clicked, this, &RecordNavigator::nextClicked);
    connect(m_last, &QToolButton::clicked, this, &RecordNavigator::lastClicked);
}

void RecordNavigator::setCaption(const QString& text)
{
    m_caption->setText(text);
}

QString RecordNavigator::caption() const
{
    return m_caption->text();
}
