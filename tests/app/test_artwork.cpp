#include "app/artwork.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QTest>

// The toolbar's and the program's icons are painted at the sizes they are shown at, when they are
// first shown. They must look exactly as icons holding the pictures at every size of their set, painted
// up front, look: at every size a toolbar or a menu asks for, at every scale of the screen, in every mode.
class TestArtwork : public QObject
{
    Q_OBJECT

private:
    // An icon holding the pictures at each side, painted up front.
    static QIcon paintedUpFront(const QList<int>& sides, const std::function<QPixmap(int)>& picture)
    {
        QIcon icon;
        for (const int side : sides)
            icon.addPixmap(picture(side));
        return icon;
    }

    // What painting the icon into a square of the side shows on a device of the scale.
    static QImage painted(const QIcon& icon, int side, qreal ratio, QIcon::Mode mode)
    {
        QImage image(QSize(side, side) * ratio, QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(ratio);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        icon.paint(&painter, QRect(0, 0, side, side), Qt::AlignCenter, mode);
        return image;
    }

    static void compareAtEverySize(const QIcon& shown, const QIcon& expected, int from, int to)
    {
        for (const qreal ratio : {1.0, 1.5, 2.0}) {
            for (const QIcon::Mode mode : {QIcon::Normal, QIcon::Disabled, QIcon::Active, QIcon::Selected}) {
                for (int side = from; side <= to; ++side) {
                    const QString where =
                        QStringLiteral("side %1 at scale %2, mode %3").arg(side).arg(ratio).arg(mode);
                    const QSize size(side, side);
                    QCOMPARE(shown.actualSize(size, mode), expected.actualSize(size, mode));
                    const QPixmap shownPixmap = shown.pixmap(size, ratio, mode);
                    const QPixmap expectedPixmap = expected.pixmap(size, ratio, mode);
                    QVERIFY2(shownPixmap.devicePixelRatio() == expectedPixmap.devicePixelRatio(),
                             qPrintable(where));
                    QVERIFY2(shownPixmap.toImage() == expectedPixmap.toImage(), qPrintable(where));
                    QVERIFY2(painted(shown, side, ratio, mode) == painted(expected, side, ratio, mode),
                             qPrintable(where));
                }
            }
        }
    }

private slots:
    void toolbarIconsLookAsPaintedUpFront_data()
    {
        QTest::addColumn<QString>("name");
        for (const char* name : {"new", "save", "delete", "web", "print", "advertising", "about", "import",
                                 "coordinates", "exit"})
            QTest::newRow(name) << QString::fromLatin1(name);
    }

    void toolbarIconsLookAsPaintedUpFront()
    {
        QFETCH(QString, name);
        const QIcon expected = paintedUpFront(
            {16, 24, 32, 48, 64, 128}, [&name](int side) { return Artwork::toolbarPicture(name, side); });
        const QIcon shown = Artwork::toolbarIcon(name);
        QCOMPARE(shown.availableSizes(), expected.availableSizes());
        compareAtEverySize(shown, expected, 16, 64);
        // Larger than the largest picture: that one, never scaled up.
        compareAtEverySize(shown, expected, 127, 130);
    }

    void applicationIconLooksAsPaintedUpFront()
    {
        const QIcon expected = paintedUpFront({16, 32, 48, 64, 128, 256}, &Artwork::applicationPicture);
        const QIcon shown = Artwork::applicationIcon();
        QCOMPARE(shown.availableSizes(), expected.availableSizes());
        compareAtEverySize(shown, expected, 16, 64);
        for (const QSize& size : expected.availableSizes())
            QVERIFY(shown.pixmap(size).toImage() == expected.pixmap(size).toImage());
    }
};

QTEST_MAIN(TestArtwork)
#include "test_artwork.moc"
