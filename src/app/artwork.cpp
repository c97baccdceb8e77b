/*
 * Paints toolbar icons, the application icon and the welcome picture with QPainter calls instead
 * of loading image files. The icon drawings use a 64 by 64 grid, and the painter's scale fits that
 * grid to the side wanted. A QIcon gets an engine that holds a list of sides and a drawing
 * function; the first request served by a side runs the function and keeps the result for later
 * requests. Toolbar icons and the application icon are also held in statics, so callers share the
 * engine's pictures, while the functions returning a picture paint a new one at each call.
 */
#include "app/artwork.h"

#include <functional>
#include <memory>
#include <QGuiApplication>
#include <QHash>
#include <QIconEngine>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace {
constexpr int kIconSide = 64;

const QColor kInk(0x2b, 0x3a, 0x4a);
const QColor kPaper(0xf4, 0xf1, 0xe6);
const QColor kGreen(0x2e, 0x8b, 0x57);
const QColor kRed(0xc0, 0x39, 0x2b);
const QColor kBlue(0x2a, 0x6f, 0xb5);

// The width is in grid units and shrinks with the painter's scale: the default 4 is one pixel wide
// on a 16 pixel icon, since 4 * 16 / 64 = 1.
QPen inkPen(qreal width = 4)
{
    return QPen(kInk, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

// A check blank: the motif of the record commands.
void drawCheck(QPainter& p)
{
    p.setPen(inkPen(3));
    p.setBrush(kPaper);
    p.drawRoundedRect(QRectF(4, 14, 50, 30), 3, 3);
    p.setPen(inkPen(2));
    p.drawLine(QPointF(10, 24), QPointF(30, 24));
    p.drawLine(QPointF(10, 33), QPointF(46, 33));
    p.drawLine(QPointF(34, 39), QPointF(48, 39));
}

// Goes over what is already drawn, its white rim parting it from the motif. A badge centred on 48
// reaches 48 + 14 + 1.5 = 63.5 with half the rim, just inside the grid, so a centre further out
// would be cut off. The white pen and the badge's brush stay set, so the caller sets its own pen
// for the sign on top.
void drawBadge(QPainter& p, const QColor& colour, const QPointF& centre)
{
    p.setPen(QPen(Qt::white, 3));
    p.setBrush(colour);
    p.drawEllipse(centre, 14, 14);
}

// Each branch sets the pens and brushes it needs, as nothing is saved or restored between shapes,
// and later shapes cover earlier ones. A name that matches no branch paints nothing, which leaves
// the picture fully transparent and reports no error.
void drawIcon(QPainter& p, const QString& name)
{
    if (name == QLatin1String("new")) {
        drawCheck(p);
        drawBadge(p, kGreen, {46, 46});
        p.setPen(QPen(Qt::white, 4, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(46, 38), QPointF(46, 54));
        p.drawLine(QPointF(38, 46), QPointF(54, 46));
    } else if (name == QLatin1String("save")) {
        drawCheck(p);
        drawBadge(p, kBlue, {46, 46});
        p.setPen(QPen(Qt::white, 4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        p.drawPolyline(QPolygonF({QPointF(39, 46), QPointF(44, 52), QPointF(54, 40)}));
    } else if (name == QLatin1String("delete")) {
        drawCheck(p);
        drawBadge(p, kRed, {46, 46});
        p.setPen(QPen(Qt::white, 4, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(40, 40), QPointF(52, 52));
        p.drawLine(QPointF(52, 40), QPointF(40, 52));
    } else if (name == QLatin1String("web")) {
        p.setPen(inkPen(3));
        p.setBrush(QColor(0xd6, 0xe9, 0xf8));
        p.drawEllipse(QPointF(32, 32), 26, 26);
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QPointF(32, 32), 11, 26);
        p.drawLine(QPointF(6, 32), QPointF(58, 32));
        p.drawLine(QPointF(32, 6), QPointF(32, 58));
        // The chords stop just inside the circle: 14 units above or below the centre its half
        // width is sqrt(26² - 14²), about 21.9, so it runs from about 10.1 to 53.9.
        p.drawLine(QPointF(11, 18), QPointF(53, 18));
        p.drawLine(QPointF(11, 46), QPointF(53, 46));
    } else if (name == QLatin1String("print")) {
        p.setPen(inkPen(3));
        p.setBrush(kPaper);
        p.drawRect(QRectF(18, 6, 28, 20));
        // The body goes on after the upper sheet and before the lower one: it hides the foot of
        // the first (24 to 26) and lies under the head of the second (38 to 46), so the paper
        // seems to pass through.
        p.setBrush(QColor(0x9a, 0xa5, 0xb1));
        p.drawRoundedRect(QRectF(6, 24, 52, 22), 4, 4);
        p.setBrush(kPaper);
        p.drawRect(QRectF(18, 38, 28, 20));
        p.setPen(inkPen(2));
        p.drawLine(QPointF(23, 46), QPointF(41, 46));
        p.drawLine(QPointF(23, 52), QPointF(36, 52));
    } else if (name == QLatin1String("advertising")) {
        p.setPen(inkPen(3));
        p.setBrush(QColor(0xf2, 0xb1, 0x34));
        QPainterPath horn;
        horn.moveTo(8, 26);
        horn.lineTo(20, 26);
        horn.lineTo(50, 10);
        horn.lineTo(50, 54);
        horn.lineTo(20, 38);
        horn.lineTo(8, 38);
        horn.closeSubpath();
        p.drawPath(horn);
        p.drawLine(QPointF(16, 38), QPointF(22, 54));
        p.drawLine(QPointF(56, 24), QPointF(60, 22));
        p.drawLine(QPointF(56, 40), QPointF(60, 42));
    } else if (name == QLatin1String("about")) {
        p.setBrush(kBlue);
        p.setPen(QPen(kInk, 3));
        p.drawEllipse(QPointF(32, 32), 26, 26);
        p.setPen(QPen(Qt::white, 6, Qt::SolidLine, Qt::RoundCap));
        // With a round cap a single point comes out as a dot as wide as the pen, here 6 units.
        p.drawPoint(QPointF(32, 19));
        p.drawLine(QPointF(32, 29), QPointF(32, 46));
    } else if (name == QLatin1String("import")) {
        p.setPen(inkPen(3));
        p.setBrush(kPaper);
        p.drawRect(QRectF(6, 18, 44, 32));
        p.setBrush(Qt::NoBrush);
        p.drawPolyline(QPolygonF({QPointF(6, 18), QPointF(28, 36), QPointF(50, 18)}));
        drawBadge(p, kGreen, {48, 48});
        p.setPen(QPen(Qt::white, 4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawLine(QPointF(48, 40), QPointF(48, 55));
        p.drawPolyline(QPolygonF({QPointF(42, 49), QPointF(48, 55), QPointF(54, 49)}));
    } else if (name == QLatin1String("coordinates")) {
        p.setPen(inkPen(3));
        p.setBrush(QColor(0xf6, 0xd8, 0x7a));
        p.drawRect(QRectF(6, 6, 14, 52));
        p.drawRect(QRectF(6, 44, 52, 14));
        p.setPen(inkPen(2));
        // The marks are 8 units apart, at 12, 20, 28 and 36 down the upright ruler and at 26, 34,
        // 42 and 50 along the lower one, and start from each ruler's inner edge.
        for (int i = 0; i < 4; ++i) {
            p.drawLine(QPointF(13, 12 + i * 8), QPointF(20, 12 + i * 8));
            p.drawLine(QPointF(26 + i * 8, 44), QPointF(26 + i * 8, 51));
        }
        p.setPen(QPen(kRed, 3));
        p.drawEllipse(QPointF(40, 24), 7, 7);
        p.drawLine(QPointF(40, 12), QPointF(40, 36));
        p.drawLine(QPointF(28, 24), QPointF(52, 24));
    } else if (name == QLatin1String("exit")) {
        p.setPen(inkPen(3));
        p.setBrush(QColor(0xb7, 0x8a, 0x5c));
        p.drawRect(QRectF(8, 6, 30, 52));
        p.setBrush(kInk);
        p.drawEllipse(QPointF(31, 34), 2.5, 2.5);
        p.setPen(QPen(kRed, 5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        p.drawLine(QPointF(36, 32), QPointF(58, 32));
        p.drawPolyline(QPolygonF({QPointF(50, 24), QPointF(58, 32), QPointF(50, 40)}));
    }
}

QPixmap drawn(const QString& name, int side)
{
    QPixmap pixmap(side, side);
    // A new pixmap's contents are undefined, so it is cleared before a drawing that leaves parts
    // of the square untouched.
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(side / double(kIconSide), side / double(kIconSide));
    drawIcon(p, name);
    return pixmap;
}

// An icon painted from its drawing only at the sizes it is shown at, each once. It shows what a QIcon
// holding the drawing at each of its sizes (16 to 128 pixels) would show: the smallest of those that
// covers the size asked for, or the largest when none does, scaled down and given its look for the
// mode (disabled, active, selected) by the QIcon it is held in. Painting every size up front took a
// large part of the program's start.
class DrawnIconEngine : public QIconEngine
{
public:
    using Drawing = std::function<QPixmap(int side)>;

    // The sides must be in ascending order and at least one must be given: sideFor takes the first
    // that is large enough and falls back on the last.
    DrawnIconEngine(QList<int> sides, Drawing drawing)
        : m_pictures(std::make_shared<Pictures>(Pictures{std::move(sides), std::move(drawing), {}}))
    {
    }

    // The copy takes the shared pointer, not the pictures, so a side painted through one copy is
    // there for the others.
    QIconEngine* clone() const override { return new DrawnIconEngine(*this); }

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override
    {
        // The rectangle is in logical units, so it is multiplied by the device's ratio to ask for
        // real pixels: 24 by 24 at a ratio of 2 asks for 48 by 48, which is then drawn into the
        // original rectangle.
        const QPaintDevice* device = painter->device();
        const qreal ratio = device ? device->devicePixelRatio() : qApp->devicePixelRatio();
        painter->drawPixmap(rect, scaledPixmap(rect.size() * ratio, mode, state, ratio));
    }

    // Answers from the list of sides without painting. With the toolbar sides, 40 by 10 has an
    // area of 400, which picks 24 (576), and fitting that into the request gives 10 by 10. A
    // request of 300 by 300 gives 128 by 128, as pictures are not enlarged.
    QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override
    {
        QSize actual(sideFor(size), sideFor(size));
        if (actual.width() > size.width() || actual.height() > size.height())
            actual.scale(size, Qt::KeepAspectRatio);
        return actual;
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return scaledPixmap(size, mode, state, 1.0);
    }

    // The size is in device pixels; the pictures are painted at one pixel a pixel whatever the scale.
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal) override
    {
        // The ratio stays 1.0 because QIcon::pixmap multiplies the size by it, and this size
        // already counts device pixels: 48 at a ratio of 2 would otherwise ask for 96.
        return pictureAt(sideFor(size)).pixmap(size, 1.0, mode, state);
    }

    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override
    {
        QList<QSize> sizes;
        // The pictures are drawn for the normal, off look alone; the other looks are derived from
        // them, so no sizes are listed for those.
        if (mode == QIcon::Normal && state == QIcon::Off) {
            for (const int side : m_pictures->sides)
                sizes.append(QSize(side, side));
        }
        return sizes;
    }

private:
    struct Pictures
    {
        QList<int> sides; // smallest first
        Drawing drawing;
        QHash<int, QIcon> painted;
    };

    // The smallest side whose area covers the size's, or the largest.
    int sideFor(const QSize& size) const
    {
        // The product is taken in 64 bits so that large sizes cannot overflow an int. Areas are
        // compared, not edges: 30 by 10 is 300, so side 24 (576) serves it although it is narrower
        // than 30.
        const qint64 wanted = qint64(size.width()) * size.height();
        for (const int side : m_pictures->sides) {
            if (qint64(side) * side >= wanted)
                return side;
        }
        return m_pictures->sides.last();
    }

    // Runs the drawing on the first request for a side and keeps the result for as long as any
    // clone lives. The reference points into the hash, and a later insertion may move its entries,
    // so use it at once and do not store it.
    const QIcon& pictureAt(int side)
    {
        auto found = m_pictures->painted.constFind(side);
        if (found == m_pictures->painted.constEnd())
            found = m_pictures->painted.insert(side, QIcon(m_pictures->drawing(side)));
        return *found;
    }

    std::shared_ptr<Pictures> m_pictures; // shared with the clones: each size is painted once
};

QIcon drawnIcon(QList<int> sides, DrawnIconEngine::Drawing drawing)
{
    return QIcon(new DrawnIconEngine(std::move(sides), std::move(drawing)));
}
} // namespace

namespace Artwork {

QPixmap toolbarPicture(const QString& name, int side)
{
    return drawn(name, side);
}

// Icons are kept by name for the rest of the run. An unknown name is kept too, as an icon whose
// pictures are blank. The lambda holds its own copy of the name because it runs later, when a size
// is first needed.
QIcon toolbarIcon(const QString& name)
{
    static QHash<QString, QIcon> drawnIcons;
    auto found = drawnIcons.constFind(name);
    if (found == drawnIcons.constEnd())
        found = drawnIcons.insert(
            name, drawnIcon({16, 24, 32, 48, 64, 128}, [name](int side) { return drawn(name, side); }));
    return *found;
}

// Works on the caller's painter, so its state is saved and put back, and the scale adds to
// whatever transform is already set. The background is not cleared: what lies around the rounded
// card shows through.
void paintApplicationIcon(QPainter& p, qreal side)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(side / 64.0, side / 64.0);
    p.setPen(QPen(kInk, 2.5));
    p.setBrush(kGreen);
    p.drawRoundedRect(QRectF(2, 12, 60, 40), 5, 5);
    p.setBrush(kPaper);
    p.drawRoundedRect(QRectF(6, 16, 52, 32), 3, 3);
    p.setPen(QPen(kInk, 2, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(11, 25), QPointF(34, 25));
    p.drawLine(QPointF(11, 33), QPointF(52, 33));
    p.setPen(QPen(kBlue, 2.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    // drawPath fills even an open path, so the paper brush is cleared to leave the signature a
    // bare line.
    p.setBrush(Qt::NoBrush);
    QPainterPath signature;
    signature.moveTo(36, 42);
    signature.cubicTo(40, 36, 42, 46, 46, 40);
    signature.cubicTo(48, 37, 50, 44, 54, 40);
    p.drawPath(signature);
    p.restore();
}

QPixmap applicationPicture(int side)
{
    QPixmap pixmap(side, side);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    paintApplicationIcon(p, side);
    return pixmap;
}

QIcon applicationIcon()
{
    static const QIcon icon = drawnIcon({16, 32, 48, 64, 128, 256}, &applicationPicture);
    return icon;
}

QPixmap welcomePicture(const QSize& size)
{
    // No clearing is needed here, as the gradient covers the whole picture.
    QPixmap pixmap(size);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, size.height());
    sky.setColorAt(0, QColor(0x1f, 0x4e, 0x79));
    sky.setColorAt(1, QColor(0x2e, 0x8b, 0x57));
    p.fillRect(pixmap.rect(), sky);

    // A check blank leaning across the picture.
    const QRectF check(size.width() * 0.08, size.height() * 0.18, size.width() * 0.5, size.height() * 0.6);
    p.save();
    // Moving the centre to the origin and back makes the check turn about its own middle; rotate
    // alone would swing it around the picture's top-left corner. A negative angle turns it
    // counter-clockwise.
    p.translate(check.center());
    p.rotate(-6);
    p.translate(-check.center());
    p.setPen(QPen(QColor(0x2b, 0x3a, 0x4a), 2));
    p.setBrush(kPaper);
    p.drawRoundedRect(check, 6, 6);
    p.setPen(QPen(QColor(0x2b, 0x3a, 0x4a), 1.5));
    // Lines keep a margin of 8 percent of the check's width at both ends. In a 500 by 200 picture
    // the check starts at 40 and is 250 wide, so they run from 60 to 270, at heights 72, 96 and
    // 120.
    const qreal left = check.left() + check.width() * 0.08;
    for (const qreal f : {0.3, 0.5, 0.7})
        p.drawLine(QPointF(left, check.top() + check.height() * f),
                   QPointF(check.right() - check.width() * 0.08, check.top() + check.height() * f));
    // Ends the tilt, so that the text is set upright.
    p.restore();

    p.setPen(Qt::white);
    QFont title(QStringLiteral("Verdana"));
    // The text grows with the picture but keeps a readable least size: a height of 200 gives 33
    // pixels, and a height of 60 gives 12 instead of 10.
    title.setPixelSize(qMax(12, size.height() / 6));
    title.setBold(true);
    p.setFont(title);
    const QRectF text(size.width() * 0.6, 0, size.width() * 0.38, size.height());
    p.drawText(text, Qt::AlignVCenter | Qt::AlignLeft, QStringLiteral("Checkwright"));
    QFont subtitle(QStringLiteral("Verdana"));
    subtitle.setPixelSize(qMax(9, size.height() / 14));
    p.setFont(subtitle);
    // Lowering only the top edge moves the centre line down by half as much: at a height of 200
    // the top drops 44 and the subtitle is centred at 122, below the title's 100.
    p.drawText(text.adjusted(0, size.height() * 0.22, 0, 0), Qt::AlignVCenter | Qt::AlignLeft,
               QStringLiteral("check drafts"));
    return pixmap;
}

} // namespace Artwork
