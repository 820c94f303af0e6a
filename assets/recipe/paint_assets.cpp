// Paints Тилмора's pictures: the main window background and the icons.
//
//   paint_assets [--bitmaps-only] OUTPUT_DIR
//
// writes background.jpg, icon-48.png (palette PNG) and icon-64/128/256.png,
// then background.bmp and icon-48.bmp: the very pixels that the JPEG and the
// palette PNG decode to, in the layout the program shows without decoding.
// With --bitmaps-only it makes just the two bitmaps from the files there.
// Run headless with QT_QPA_PLATFORM=offscreen. Needs Liberation Serif.

#include "assets/pictures.h"

#include <QFile>
#include <QFontInfo>
#include <QGuiApplication>
#include <QImage>
#include <QImageWriter>
#include <QTextStream>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <vector>

namespace {

// Median-cut palette of at most 255 colours plus one fully transparent
// entry. Qt's own Indexed8 conversion falls back to a fixed colour cube and
// a one-bit mask, which frays the tile's soft edge.
QImage toPalette(const QImage &source)
{
    const QImage src = source.convertToFormat(QImage::Format_ARGB32);
    struct Px { std::array<int, 4> c; };
    std::vector<Px> pixels;
    for (int y = 0; y < src.height(); ++y)
        for (int x = 0; x < src.width(); ++x) {
            const QRgb c = src.pixel(x, y);
            if (qAlpha(c) != 0)
                pixels.push_back({{qRed(c), qGreen(c), qBlue(c), qAlpha(c)}});
        }

    struct Box { size_t begin, end; };
    std::vector<Box> boxes{{0, pixels.size()}};
    auto spread = [&](const Box &b, size_t &channel) {
        int best = -1;
        for (size_t ch = 0; ch < 4; ++ch) {
            int lo = 255, hi = 0;
            for (size_t i = b.begin; i < b.end; ++i) {
                lo = std::min(lo, pixels[i].c[ch]);
                hi = std::max(hi, pixels[i].c[ch]);
            }
            if (hi - lo > best) {
                best = hi - lo;
                channel = ch;
            }
        }
        return best;
    };
    while (boxes.size() < 255) {
        // Split the box with the widest colour range, weighted by its size.
        size_t pick = boxes.size();
        size_t pickChannel = 0;
        double pickScore = 0;
        for (size_t i = 0; i < boxes.size(); ++i) {
            size_t ch = 0;
            const int s = spread(boxes[i], ch);
            const double score = s * std::sqrt(double(boxes[i].end - boxes[i].begin));
            if (s > 0 && score > pickScore) {
                pickScore = score;
                pick = i;
                pickChannel = ch;
            }
        }
        if (pick == boxes.size())
            break;
        const Box b = boxes[pick];
        std::sort(pixels.begin() + std::ptrdiff_t(b.begin), pixels.begin() + std::ptrdiff_t(b.end),
                  [&](const Px &l, const Px &r) { return l.c[pickChannel] < r.c[pickChannel]; });
        const size_t mid = b.begin + (b.end - b.begin) / 2;
        boxes[pick] = {b.begin, mid};
        boxes.push_back({mid, b.end});
    }

    QList<QRgb> table{qRgba(0, 0, 0, 0)};
    for (const Box &b : boxes) {
        std::array<double, 4> sum{};
        for (size_t i = b.begin; i < b.end; ++i)
            for (size_t ch = 0; ch < 4; ++ch)
                sum[ch] += pixels[i].c[ch];
        const double n = double(b.end - b.begin);
        table.push_back(qRgba(int(sum[0] / n + 0.5), int(sum[1] / n + 0.5),
                              int(sum[2] / n + 0.5), int(sum[3] / n + 0.5)));
    }

    QImage out(src.size(), QImage::Format_Indexed8);
    out.setColorTable(table);
    for (int y = 0; y < src.height(); ++y)
        for (int x = 0; x < src.width(); ++x) {
            const QRgb c = src.pixel(x, y);
            int best = 0;
            if (qAlpha(c) != 0) {
                long bestDistance = -1;
                for (int i = 1; i < table.size(); ++i) {
                    const QRgb t = table[i];
                    const long d = 3L * (qRed(c) - qRed(t)) * (qRed(c) - qRed(t))
                                 + 4L * (qGreen(c) - qGreen(t)) * (qGreen(c) - qGreen(t))
                                 + 2L * (qBlue(c) - qBlue(t)) * (qBlue(c) - qBlue(t))
                                 + 4L * (qAlpha(c) - qAlpha(t)) * (qAlpha(c) - qAlpha(t));
                    if (bestDistance < 0 || d < bestDistance) {
                        bestDistance = d;
                        best = i;
                    }
                }
            }
            out.setPixel(x, y, uint(best));
        }
    return out;
}

bool save(const QImage &img, const QString &path, const char *format, int quality = -1)
{
    QImageWriter w(path, format);
    if (quality >= 0)
        w.setQuality(quality);
    if (qstrcmp(format, "jpg") == 0)
        w.setOptimizedWrite(true);
    if (!w.write(img)) {
        QTextStream(stderr) << path << ": " << w.errorString() << '\n';
        return false;
    }
    return true;
}

// The decoded pixels of a file just written, as a bitmap beside it.
bool saveBitmapOf(const QString &source, const QString &path)
{
    const QImage decoded(source);
    QFile out(path);
    if (decoded.isNull() || !out.open(QIODevice::WriteOnly) || out.write(Pictures::bitmapFile(decoded)) < 0) {
        QTextStream(stderr) << path << ": cannot make it from " << source << '\n';
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    const bool bitmapsOnly = argc == 3 && qstrcmp(argv[1], "--bitmaps-only") == 0;
    if (argc != 2 && !bitmapsOnly) {
        QTextStream(stderr) << "usage: paint_assets [--bitmaps-only] OUTPUT_DIR\n";
        return 2;
    }
    const QString dir = QFile::decodeName(argv[argc - 1]) + QLatin1Char('/');

    bool ok = true;
    if (!bitmapsOnly) {
        ok = save(Pictures::paintBackground(1), dir + "background.jpg", "jpg", 92);
        // Painting has loaded the face from its file where fontconfig lacks it.
        if (QFontInfo(QFont(QStringLiteral("Liberation Serif"))).family() != QLatin1String("Liberation Serif"))
            QTextStream(stderr) << "warning: Liberation Serif not found, the title differs\n";
        ok = save(toPalette(Pictures::paintIcon(Pictures::windowIconSize)), dir + "icon-48.png", "png") && ok;
        for (int size : {64, 128, 256})
            ok = save(Pictures::paintIcon(size), dir + QStringLiteral("icon-%1.png").arg(size), "png") && ok;
    }
    ok = ok && saveBitmapOf(dir + "background.jpg", dir + "background.bmp");
    ok = ok && saveBitmapOf(dir + "icon-48.png", dir + "icon-48.bmp");
    return ok ? 0 : 1;
}
