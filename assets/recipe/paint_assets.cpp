// Paints Тилмора's pictures into OUTPUT_DIR: the main window's background
// at device pixel ratios 1, 1.25, 1.5, 2 and 3 (background.jpg,
// background@1.25x.jpg, background@1.5x.jpg, background@2x.jpg,
// background@3x.jpg), the 48-pixel window icon at the same ratios
// (icon-48.png as a 256-colour palette PNG, icon-48@1.25x.png and so on) and the
// desktop icons icon-64/128/256.png, the browser page's app icons
// icon-192.png and icon-512.png, and the banners a phone shows in the
// backdrop's place (banner-W.jpg, W device pixels wide).
//
//   paint_assets [--fonts DIR] OUTPUT_DIR
//
// The pictures depend on the exact outlines of the Liberation Serif faces and
// on Qt's rasteriser, so the recipe draws only with the font files it knows,
// found in DIR (default: Debian's fonts-liberation2), and only with the Qt
// release it was made with; otherwise it stops and says why.

#include "assets/recipe/pictures.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFontInfo>
#include <QGuiApplication>
#include <QImage>
#include <QImageWriter>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <vector>

namespace {

constexpr const char *qtRelease = "6.4.2";

// The faces the pictures are drawn with: Liberation 2.1.5, as Debian 12's
// fonts-liberation2 (1:2.1.5-1) installs them.
constexpr struct {
    const char *file;
    const char *sha256;
} fonts[] = {
    {"LiberationSerif-Bold.ttf", "446a4421f297698427170fd7db20e59169a4188baaaf940e9bea58af6341a723"},
    {"LiberationSerif-BoldItalic.ttf", "36dd6965be8915f6d7efb259757f1f7546a7c6f72c53a20bbe4ae7092f2cd558"},
};
constexpr const char *defaultFontDir = "/usr/share/fonts/truetype/liberation2";

// Finer screens hide coarser compression, so the larger backdrops are
// compressed more.
constexpr struct {
    const char *file;
    qreal ratio;
    int quality;
} backgrounds[] = {
    {"background.jpg", 1, 92},
    {"background@1.25x.jpg", 1.25, 89},
    {"background@1.5x.jpg", 1.5, 86},
    {"background@2x.jpg", 2, 80},
    {"background@3x.jpg", 3, 70},
};

// The backdrop's top band, which a phone shows as a banner, at the widths in
// device pixels that phones from 320 to 706 CSS pixels wide need at ratios 1
// to 3, each at most an eighth wider than the last. A width serves ratios
// from width / 706 up, and takes the quality of the backdrop for the lowest.
constexpr int bannerWidths[] = {320, 360, 400, 450, 500, 560, 630, 706, 790, 888, 998, 1120, 1260, 1412,
                                1588, 1786, 2009, 2121};

constexpr int bannerQuality(int width)
{
    const int lowestRatio = (width + 705) / 706;
    return lowestRatio <= 1 ? 92 : lowestRatio == 2 ? 80
                                                    : 70;
}

// The window icon keeps 256 colours at ratio 1; finer screens get it in
// full colour, as do the desktop icons and the browser page's app icons
// (192 and 512 pixels, the sizes a browser asks of an installable page).
constexpr struct {
    const char *file;
    int size;
    bool palette;
} icons[] = {
    {"icon-48.png", Pictures::windowIconSize, true},
    {"icon-48@1.25x.png", 5 * Pictures::windowIconSize / 4, false},
    {"icon-48@1.5x.png", 3 * Pictures::windowIconSize / 2, false},
    {"icon-48@2x.png", 2 * Pictures::windowIconSize, false},
    {"icon-48@3x.png", 3 * Pictures::windowIconSize, false},
    {"icon-64.png", 64, false},
    {"icon-128.png", 128, false},
    {"icon-256.png", 256, false},
    {"icon-192.png", 192, false},
    {"icon-512.png", 512, false},
};

// Median-cut palette of at most 255 colours plus one fully transparent
// entry. Qt's own Indexed8 conversion falls back to a fixed colour cube and
// a one-bit mask, which frays the tile's soft edge.
QImage toPalette(const QImage &source)
{
    const QImage src = source.convertToFormat(QImage::Format_ARGB32);
    struct Px {
        std::array<int, 4> c;
    };
    std::vector<Px> pixels;
    for (int y = 0; y < src.height(); ++y)
        for (int x = 0; x < src.width(); ++x) {
            const QRgb c = src.pixel(x, y);
            if (qAlpha(c) != 0)
                pixels.push_back({{qRed(c), qGreen(c), qBlue(c), qAlpha(c)}});
        }

    struct Box {
        size_t begin, end;
    };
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

QString checkedFontProblem(const QString &dir)
{
    for (const auto &font : fonts) {
        const QString path = dir + QLatin1Char('/') + QLatin1String(font.file);
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return path + QStringLiteral(": cannot be read");
        if (QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256).toHex() != font.sha256)
            return path + QStringLiteral(": not the Liberation 2.1.5 face the pictures are drawn with");
    }
    return {};
}

// A fontconfig setup that knows the checked files and nothing else, so that
// no other face of the same family on the machine can be picked instead.
bool useOnlyFonts(const QString &fontDir, const QTemporaryDir &scratch)
{
    const QString dir = scratch.filePath(QStringLiteral("fonts"));
    QDir().mkpath(dir);
    for (const auto &font : fonts)
        if (!QFile::copy(fontDir + QLatin1Char('/') + QLatin1String(font.file), dir + QLatin1Char('/') + QLatin1String(font.file)))
            return false;
    QFile config(scratch.filePath(QStringLiteral("fonts.conf")));
    if (!config.open(QIODevice::WriteOnly))
        return false;
    QTextStream(&config) << "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">\n<fontconfig>\n"
                         << "  <dir>" << dir.toHtmlEscaped() << "</dir>\n"
                         << "  <cachedir>" << scratch.filePath(QStringLiteral("cache")).toHtmlEscaped() << "</cachedir>\n"
                         << "</fontconfig>\n";
    return qputenv("FONTCONFIG_FILE", QFile::encodeName(config.fileName()));
}

int fail(const QString &message)
{
    QTextStream(stderr) << "paint_assets: " << message << '\n';
    return 1;
}

} // namespace

int main(int argc, char **argv)
{
    QString fontDir = QString::fromLatin1(defaultFontDir);
    QString outputDir;
    if (argc == 4 && qstrcmp(argv[1], "--fonts") == 0) {
        fontDir = QFile::decodeName(argv[2]);
        outputDir = QFile::decodeName(argv[3]);
    } else if (argc == 2 && argv[1][0] != '-') {
        outputDir = QFile::decodeName(argv[1]);
    } else {
        QTextStream(stderr) << "usage: paint_assets [--fonts DIR] OUTPUT_DIR\n";
        return 2;
    }

    if (qstrcmp(qVersion(), qtRelease) != 0)
        return fail(QStringLiteral("the pictures are drawn with Qt %1, and this is Qt %2, whose rasteriser may "
                                   "differ; use Debian 12's Qt, or remake and commit every picture with this one")
                        .arg(QLatin1String(qtRelease), QLatin1String(qVersion())));
    if (const QString problem = checkedFontProblem(fontDir); !problem.isEmpty())
        return fail(problem + QStringLiteral("; install Debian 12's fonts-liberation2 (1:2.1.5-1), or give the "
                                             "folder of those files with --fonts"));
    const QTemporaryDir scratch;
    if (!scratch.isValid() || !useOnlyFonts(fontDir, scratch))
        return fail(QStringLiteral("cannot set up the fonts in a scratch folder"));
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Qt wants a private runtime folder, which a shell outside a login session lacks.
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
        const QString runtime = scratch.filePath(QStringLiteral("runtime"));
        QDir().mkpath(runtime);
        QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime));
    }

    QGuiApplication app(argc, argv);
    const QFontInfo title(QFont(QStringLiteral("Liberation Serif"), 12, QFont::Bold, true));
    if (title.family() != QLatin1String("Liberation Serif") || !title.bold() || !title.italic())
        return fail(QStringLiteral("Liberation Serif Bold Italic is not used, though its file is there"));

    const QString dir = outputDir + QLatin1Char('/');
    bool ok = true;
    for (const auto &background : backgrounds)
        ok = save(Pictures::paintBackground(background.ratio), dir + QLatin1String(background.file), "jpg",
                  background.quality)
            && ok;
    for (const int width : bannerWidths)
        ok = save(Pictures::paintBanner(width), dir + QStringLiteral("banner-%1.jpg").arg(width), "jpg",
                  bannerQuality(width))
            && ok;
    for (const auto &icon : icons) {
        const QImage image = Pictures::paintIcon(icon.size);
        ok = save(icon.palette ? toPalette(image) : image, dir + QLatin1String(icon.file), "png") && ok;
    }
    return ok ? 0 : 1;
}
