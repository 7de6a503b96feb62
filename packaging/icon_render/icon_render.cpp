// Draws the application icon from the logo for the desktop's icon theme: the logo's tile,
// cropped out of the wordmark, as an SVG and as a PNG of a given size.
//
//   icon_render <logo.svg> <icon.svg> <icon.png> <size>
//
// The tile is the logo's square (20,20)-(260,260); the SVG keeps the logo's drawing and only
// moves its view box, so the icon changes whenever the logo does.
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include <cstdio>

namespace {

constexpr QRectF kTile { 20, 20, 240, 240 };

bool writeCroppedSvg(const QByteArray& logo, const QString& path)
{
    const QByteArray header = "width=\"770\" height=\"280\" viewBox=\"0 0 770 280\"";
    if (!logo.contains(header))
        return false;
    QByteArray icon = logo;
    icon.replace(header, "width=\"256\" height=\"256\" viewBox=\"20 20 240 240\"");
    // The wordmark lies outside the tile; drop it so the icon needs no font.
    const qsizetype text = icon.indexOf("  <text");
    const qsizetype end = icon.lastIndexOf("</svg>");
    if (text >= 0 && end > text)
        icon.remove(text, end - text);
    QFile out(path);
    return out.open(QIODevice::WriteOnly | QIODevice::Truncate) && out.write(icon) == icon.size();
}

bool writePng(const QByteArray& logo, const QString& path, int size)
{
    QSvgRenderer renderer(logo);
    if (!renderer.isValid())
        return false;
    renderer.setViewBox(kTile);
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    renderer.render(&painter, QRectF(0, 0, size, size));
    painter.end();
    return image.save(path, "PNG");
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    if (argc != 5) {
        std::fprintf(stderr, "usage: icon_render <logo.svg> <icon.svg> <icon.png> <size>\n");
        return 2;
    }
    QFile logoFile(QString::fromLocal8Bit(argv[1]));
    if (!logoFile.open(QIODevice::ReadOnly))
        return 1;
    const QByteArray logo = logoFile.readAll();
    if (!writeCroppedSvg(logo, QString::fromLocal8Bit(argv[2]))) {
        std::fprintf(stderr, "icon_render: the logo's size changed; update the tile's place\n");
        return 1;
    }
    return writePng(logo, QString::fromLocal8Bit(argv[3]), QByteArray(argv[4]).toInt()) ? 0 : 1;
}
