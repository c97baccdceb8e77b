// Writes the application icon for the desktop's hicolor theme: a scalable SVG and PNGs of the usual
// sizes, all painted by the same code the program draws its window icon with.
#include "app/artwork.h"

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgGenerator>
#include <QTextStream>

int main(int argc, char* argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        QTextStream(stderr) << "Usage: makeicons OUTPUT_FOLDER\n";
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    const QString name = QStringLiteral("checkwright");

    out.mkpath(QStringLiteral("scalable/apps"));
    QSvgGenerator svg;
    svg.setFileName(out.filePath(QStringLiteral("scalable/apps/%1.svg").arg(name)));
    svg.setSize(QSize(64, 64));
    svg.setViewBox(QRect(0, 0, 64, 64));
    svg.setTitle(QStringLiteral("Checkwright"));
    {
        QPainter painter(&svg);
        Artwork::paintApplicationIcon(painter, 64);
    }
    for (const int side : {16, 24, 32, 48, 64, 128, 256}) {
        const QString folder = QStringLiteral("%1x%1/apps").arg(side);
        out.mkpath(folder);
        QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        Artwork::paintApplicationIcon(painter, side);
        painter.end();
        if (!image.save(out.filePath(QStringLiteral("%1/%2.png").arg(folder, name)))) {
            QTextStream(stderr) << "Cannot write the icons into " << out.path() << "\n";
            return 1;
        }
    }
    return 0;
}
