// Compares a screenshot of the drill's page with the main window as the
// program draws it in the same state: at launch, or with a given problem
// shown after "Начало". Prints the share of pixels that differ, for the whole
// window and for each control, where they lie, and how far a control's
// pixels are off if shifting them explains the difference; writes the
// window's own picture and an image of the differences; exits 1 if more
// differ than the page may.
//
//   compare_with_page PAGE_PNG DESKTOP_PNG DIFF_PNG [FIRST_PROBLEM]

#include "tests/support/scripted_random.h"
#include "tests/support/shots.h"
#include "ui/look.h"
#include "ui/main_window.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

// Two renderers of the same JPEG, fonts and colours round differently: a
// pixel counts as different only beyond this step in some channel.
constexpr int tolerance = 24;
// A different pixel is on an edge where either picture changes by this much
// in lightness within its 3 × 3 neighbourhood: the rim of a glyph, a frame.
constexpr int edgeContrast = 64;
// The most of the window that may differ, and of the differences that may lie
// off every edge (fills, colours, pictures), in per cent; why these figures is
// in the README's section on the page.
constexpr double allowedShare = 3.0;
constexpr double allowedOffEdgeShare = 0.05;
// How far a control's pixels are searched for when shifted.
constexpr int searchShift = 4;

int lightness(QRgb pixel)
{
    return (qRed(pixel) * 299 + qGreen(pixel) * 587 + qBlue(pixel) * 114) / 1000;
}

int distance(QRgb a, QRgb b)
{
    return std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))});
}

bool onEdge(const QImage &image, int x, int y)
{
    int low = 255;
    int high = 0;
    for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
            if (!image.rect().contains(x + dx, y + dy))
                continue;
            const int value = lightness(image.pixel(x + dx, y + dy));
            low = std::min(low, value);
            high = std::max(high, value);
        }
    }
    return high - low >= edgeContrast;
}

// The pixels of one area that differ, and where.
struct Tally {
    int pixels = 0;
    int differ = 0;
    int offEdge = 0;
    QRect where;

    void add(int x, int y, bool differs, bool edge)
    {
        ++pixels;
        if (!differs)
            return;
        ++differ;
        if (!edge)
            ++offEdge;
        where |= QRect(x, y, 1, 1);
    }
    double share() const { return pixels ? 100.0 * differ / pixels : 0.0; }
};

int differingIn(const QImage &desktop, const QImage &page, const QRect &area, QPoint shift)
{
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const QPoint there(x + shift.x(), y + shift.y());
            if (!page.rect().contains(there) || distance(desktop.pixel(x, y), page.pixel(there)) > tolerance)
                ++count;
        }
    }
    return count;
}

// The shift of the page's pixels that best matches the desktop's in area,
// if it removes at least half the differences there.
QPoint bestShift(const QImage &desktop, const QImage &page, const QRect &area, int differ)
{
    QPoint best;
    int fewest = differ;
    for (int dy = -searchShift; dy <= searchShift; ++dy) {
        for (int dx = -searchShift; dx <= searchShift; ++dx) {
            const int count = differingIn(desktop, page, area, QPoint(dx, dy));
            if (count < fewest) {
                fewest = count;
                best = QPoint(dx, dy);
            }
        }
    }
    return fewest * 2 <= differ ? best : QPoint();
}

QString describe(const QRect &rect)
{
    return rect.isNull() ? QStringLiteral("-")
                         : QStringLiteral("%1,%2 %3x%4").arg(rect.x()).arg(rect.y()).arg(rect.width()).arg(rect.height());
}

// The main window, active as a student finds it, with firstProblem on view
// after "Начало" if it is not 0.
std::unique_ptr<MainWindow> openWindow(int firstProblem)
{
    std::unique_ptr<RandomSource> random = std::make_unique<ClockRandomSource>();
    if (firstProblem)
        random = std::make_unique<ScriptedRandom>(drawsFor({firstProblem}));
    auto window = std::make_unique<MainWindow>(std::move(random));
    window->show();
    if (!QTest::qWaitForWindowActive(window.get()))
        qFatal("the main window did not become active");
    if (firstProblem)
        QTest::mouseClick(window->findChild<QPushButton *>(QStringLiteral("Command2")), Qt::LeftButton);
    return window;
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    if (argc != 4 && argc != 5) {
        std::fprintf(stderr, "usage: compare_with_page PAGE_PNG DESKTOP_PNG DIFF_PNG [FIRST_PROBLEM]\n");
        return 2;
    }
    const int firstProblem = argc == 5 ? std::atoi(argv[4]) : 0;
    if (argc == 5 && (firstProblem < 1 || firstProblem > 20)) {
        std::fprintf(stderr, "compare_with_page: no problem %s\n", argv[4]);
        return 2;
    }
    Look::useProgramStyle();
    const std::unique_ptr<MainWindow> window = openWindow(firstProblem);
    const QImage desktop = shotOf(window.get());
    const QImage page = QImage(QString::fromLocal8Bit(argv[1])).convertToFormat(QImage::Format_RGB32);
    if (page.isNull()) {
        std::fprintf(stderr, "compare_with_page: cannot read %s\n", argv[1]);
        return 2;
    }
    if (page.size() != desktop.size())
        std::printf("size: page %dx%d, desktop %dx%d\n", page.width(), page.height(), desktop.width(),
                    desktop.height());

    struct Area {
        QString name;
        QRect rect;
        Tally tally;
    };
    std::vector<Area> areas;
    for (QWidget *child : window->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        if (!child->objectName().isEmpty() && child->isVisible() && child->geometry().intersects(desktop.rect()))
            areas.push_back({child->objectName(), child->geometry() & desktop.rect(), {}});
    }
    std::sort(areas.begin(), areas.end(), [](const Area &a, const Area &b) { return a.name < b.name; });
    Tally whole;
    Tally between;

    QImage diff(desktop.size(), QImage::Format_RGB32);
    for (int y = 0; y < desktop.height(); ++y) {
        for (int x = 0; x < desktop.width(); ++x) {
            const QRgb mine = desktop.pixel(x, y);
            const bool inPage = page.rect().contains(x, y);
            const int apart = inPage ? distance(mine, page.pixel(x, y)) : 255;
            const bool differs = apart > tolerance;
            const bool edge = onEdge(desktop, x, y) || (inPage && onEdge(page, x, y));
            whole.add(x, y, differs, edge);
            auto in = std::find_if(areas.begin(), areas.end(), [&](const Area &a) { return a.rect.contains(x, y); });
            (in == areas.end() ? between : in->tally).add(x, y, differs, edge);
            // The desktop's picture faded to grey; a different pixel in red,
            // orange where it lies on an edge.
            const int grey = 160 + lightness(mine) * 95 / 255;
            diff.setPixel(x, y, !differs ? qRgb(grey, grey, grey) : edge ? qRgb(255, 150, 0) : qRgb(230, 0, 0));
        }
    }
    for (const auto &[image, path] : {std::pair(desktop, argv[2]), std::pair(diff, argv[3])}) {
        if (!image.save(QString::fromLocal8Bit(path)))
            std::fprintf(stderr, "compare_with_page: cannot write %s\n", path);
    }

    std::printf("%-10s %8s %8s %7s %9s  %-18s %s\n", "area", "pixels", "differ", "share", "off edge", "where",
                "page's pixels lie off by");
    auto row = [&](const QString &name, const Tally &tally, const QString &shift) {
        std::printf("%-10s %8d %8d %6.2f%% %9d  %-18s %s\n", qPrintable(name), tally.pixels, tally.differ,
                    tally.share(), tally.offEdge, qPrintable(describe(tally.where)), qPrintable(shift));
    };
    for (const Area &area : areas) {
        const QPoint shift = area.tally.differ ? bestShift(desktop, page, area.rect, area.tally.differ) : QPoint();
        row(area.name + QLatin1Char(' '), area.tally,
            shift.isNull() ? QString() : QStringLiteral("%1, %2").arg(shift.x()).arg(shift.y()));
    }
    row(QStringLiteral("between"), between, {});
    row(QStringLiteral("window"), whole, {});

    const double offEdgeShare = 100.0 * whole.offEdge / whole.pixels;
    std::printf("differ: %.3f%% of the window (at most %.2f%%), off every edge %.3f%% (at most %.2f%%)\n",
                whole.share(), allowedShare, offEdgeShare, allowedOffEdgeShare);
    return whole.share() <= allowedShare && offEdgeShare <= allowedOffEdgeShare ? 0 : 1;
}
