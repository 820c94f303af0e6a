// Compares a screenshot of the drill's page with the main window as the
// program draws it in the same state: at launch, or after "Начало" with the
// given problems asked in turn, each answered with the text after its "="
// typed and "Принять ответ" pressed, if one is given, and left by "Ещё
// пример" but for the last. Prints the share of pixels that differ, for the whole window
// and for each control, where they lie, and where each control's ink lies
// in both; writes the window's own
// picture and an image of the differences; exits 1 if the page is off by
// more than the renderers' differences.
//
//   compare_with_page [--verdict-colour R,G,B] PAGE_PNG DESKTOP_PNG DIFF_PNG [PROBLEM[=ANSWER]...]
//
// --verdict-colour is the colour the page gives the verdict's text where it
// differs from the desktop's on purpose (a darker red that reads better):
// the desktop's picture is compared with its verdict colour replaced by that
// one wherever it is drawn, the glyphs' antialiased rims included.

#include "tests/support/scripted_random.h"
#include "tests/support/shots.h"
#include "tests/support/typing.h"
#include "ui/look.h"
#include "ui/main_window.h"

#include <QApplication>
#include <QHash>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <vector>

namespace {

// A pixel lies on an edge where either picture changes by this much in
// lightness within its 3 × 3 neighbourhood: the rim of a glyph, a frame.
constexpr int edgeContrast = 64;
// How far a pixel's colour may be off in a channel before it counts as
// different. On edges Chromium and Qt smooth the same glyphs differently;
// elsewhere both decode the same JPEG and fill the same colours, and all but
// a handful of pixels are equal.
constexpr int edgeTolerance = 24;
constexpr int flatTolerance = 4;
// What the page may differ by. Chromium and Qt place and smooth the same
// glyphs a little differently: 0.75–0.93% of the window, up to 10.4% of one
// label, all on the glyphs' edges. A label or button a pixel off, or a font
// half a point larger, makes 21–25% of that control differ and moves its
// ink; a fill a few steps off in colour shows off every edge.
constexpr double allowedShare = 3.0;
constexpr double allowedControlShare = 15.0;
constexpr double allowedOffEdgeShare = 0.05;
// A pixel this far from a control's back colour is ink.
constexpr int inkDistance = 128;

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

struct Recolour {
    QRgb from = 0;
    QRgb to = 0;
};

std::optional<QRgb> parseColour(const QString &text)
{
    static const QRegularExpression form(QStringLiteral("^(\\d+),(\\d+),(\\d+)$"));
    const QRegularExpressionMatch match = form.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    auto channel = [&](int n) { return std::min(match.captured(n).toInt(), 255); };
    return qRgb(channel(1), channel(2), channel(3));
}

// The colour most of area shows: a label's or button's back colour.
QRgb commonest(const QImage &image, const QRect &area)
{
    QHash<QRgb, int> counts;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x)
            ++counts[image.pixel(x, y)];
    }
    QRgb found = 0;
    int most = 0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (it.value() > most) {
            most = it.value();
            found = it.key();
        }
    }
    return found;
}

// Replaces recolour.from by recolour.to in area, and each blend of it with
// the area's back colour by the same blend of the new colour.
void recolourIn(QImage &image, const QRect &area, Recolour recolour)
{
    const QRgb back = commonest(image, area);
    const double span[3] = {double(qRed(recolour.from) - qRed(back)), double(qGreen(recolour.from) - qGreen(back)),
                            double(qBlue(recolour.from) - qBlue(back))};
    const double length = span[0] * span[0] + span[1] * span[1] + span[2] * span[2];
    if (length == 0)
        return;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            const double offset[3] = {double(qRed(pixel) - qRed(back)), double(qGreen(pixel) - qGreen(back)),
                                      double(qBlue(pixel) - qBlue(back))};
            const double share = (offset[0] * span[0] + offset[1] * span[1] + offset[2] * span[2]) / length;
            if (share <= 0 || share > 1.05)
                continue;
            bool onBlend = true;
            for (int c = 0; c < 3; ++c)
                onBlend = onBlend && std::abs(offset[c] - share * span[c]) <= 8;
            if (!onBlend)
                continue;
            auto mix = [&](int from, int to) { return int(std::lround(from + std::min(share, 1.0) * (to - from))); };
            image.setPixel(x, y, qRgb(mix(qRed(back), qRed(recolour.to)), mix(qGreen(back), qGreen(recolour.to)), mix(qBlue(back), qBlue(recolour.to))));
        }
    }
}

// The pixels of one area that differ, and where; and where each picture has
// ink there: pixels far from the area's back colour, the cores of glyphs and
// the dark rims of frames, leaving out the faint edges of smoothing.
struct Tally {
    int pixels = 0;
    int differ = 0;
    int offEdge = 0;
    QRect where;
    QRgb back = 0;
    QRect desktopInk;
    QRect pageInk;

    void addInk(int x, int y, QRgb desktop, QRgb page)
    {
        if (distance(desktop, back) > inkDistance)
            desktopInk |= QRect(x, y, 1, 1);
        if (distance(page, back) > inkDistance)
            pageInk |= QRect(x, y, 1, 1);
    }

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

// Where two boxes of ink differ by more than the renderers do: they smooth
// the ends of a line of text a pixel apart now and then, but never move the
// whole of it, nor one end by more.
bool misplaced(const QRect &desktop, const QRect &page)
{
    if (desktop.isNull() || page.isNull())
        return desktop.isNull() != page.isNull();
    const int moves[4] = {page.left() - desktop.left(), page.right() - desktop.right(), page.top() - desktop.top(),
                          page.bottom() - desktop.bottom()};
    const bool farther = std::any_of(std::begin(moves), std::end(moves), [](int move) { return std::abs(move) > 1; });
    return farther || (moves[0] != 0 && moves[0] == moves[1]) || (moves[2] != 0 && moves[2] == moves[3]);
}

QString describe(const QRect &rect)
{
    return rect.isNull() ? QStringLiteral("-")
                         : QStringLiteral("%1,%2 %3x%4").arg(rect.x()).arg(rect.y()).arg(rect.width()).arg(rect.height());
}

// A problem asked, and the answer accepted for it, if any.
struct Step {
    int problem = 0;
    std::optional<QString> answer;
};

// The main window, active as a student finds it, after steps.
std::unique_ptr<MainWindow> openWindow(const std::vector<Step> &steps)
{
    std::vector<int> order;
    for (const Step &step : steps)
        order.push_back(step.problem);
    std::unique_ptr<RandomSource> random = std::make_unique<ClockRandomSource>();
    if (!order.empty())
        random = std::make_unique<ScriptedRandom>(drawsFor(order));
    auto window = std::make_unique<MainWindow>(std::move(random));
    window->show();
    if (!QTest::qWaitForWindowActive(window.get()))
        qFatal("the main window did not become active");
    auto press = [&](const char *name) {
        QTest::mouseClick(window->findChild<QPushButton *>(QLatin1String(name)), Qt::LeftButton);
    };
    if (!steps.empty())
        press("Command2");
    for (std::size_t at = 0; at < steps.size(); ++at) {
        if (at > 0)
            press("Command5");
        if (steps[at].answer) {
            auto *answerBox = window->findChild<QLineEdit *>(QStringLiteral("Text1"));
            QTest::mouseClick(answerBox, Qt::LeftButton);
            typeText(answerBox, *steps[at].answer);
            press("Command3");
        }
    }
    return window;
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QStringList arguments = QApplication::arguments().mid(1);
    std::optional<QRgb> verdictColour;
    if (arguments.size() >= 2 && arguments[0] == QLatin1String("--verdict-colour")) {
        verdictColour = parseColour(arguments[1]);
        if (!verdictColour) {
            std::fprintf(stderr, "compare_with_page: --verdict-colour R,G,B, not %s\n", qPrintable(arguments[1]));
            return 2;
        }
        arguments = arguments.mid(2);
    }
    if (arguments.size() < 3) {
        std::fprintf(stderr,
                     "usage: compare_with_page [--verdict-colour R,G,B] PAGE_PNG DESKTOP_PNG DIFF_PNG [PROBLEM...]\n");
        return 2;
    }
    std::vector<Step> steps;
    for (const QString &argument : arguments.mid(3)) {
        const qsizetype equals = argument.indexOf(QLatin1Char('='));
        Step step{argument.left(equals).toInt(), {}};
        if (equals >= 0)
            step.answer = argument.mid(equals + 1);
        const bool askedBefore = std::any_of(steps.begin(), steps.end(), [&](const Step &s) { return s.problem == step.problem; });
        if (step.problem < 1 || step.problem > 20 || askedBefore) {
            std::fprintf(stderr, "compare_with_page: no problem %s, or asked twice\n", qPrintable(argument));
            return 2;
        }
        steps.push_back(step);
    }

    Look::useProgramStyle();
    const std::unique_ptr<MainWindow> window = openWindow(steps);
    QImage desktop = shotOf(window.get());
    const QImage page = QImage(arguments[0]).convertToFormat(QImage::Format_RGB32);
    if (page.isNull()) {
        std::fprintf(stderr, "compare_with_page: cannot read %s\n", qPrintable(arguments[0]));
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
    if (verdictColour) {
        const QColor drawn = window->findChild<QWidget *>(QStringLiteral("Label8"))->palette().color(QPalette::WindowText);
        for (const Area &area : areas)
            recolourIn(desktop, area.rect, {drawn.rgb(), *verdictColour});
    }
    for (Area &area : areas)
        area.tally.back = commonest(desktop, area.rect);
    Tally whole;
    Tally between;

    QImage diff(desktop.size(), QImage::Format_RGB32);
    for (int y = 0; y < desktop.height(); ++y) {
        for (int x = 0; x < desktop.width(); ++x) {
            const QRgb mine = desktop.pixel(x, y);
            const bool inPage = page.rect().contains(x, y);
            const bool edge = onEdge(desktop, x, y) || (inPage && onEdge(page, x, y));
            const bool differs = !inPage || distance(mine, page.pixel(x, y)) > (edge ? edgeTolerance : flatTolerance);
            whole.add(x, y, differs, edge);
            auto in = std::find_if(areas.begin(), areas.end(), [&](const Area &a) { return a.rect.contains(x, y); });
            Tally &tally = in == areas.end() ? between : in->tally;
            tally.add(x, y, differs, edge);
            if (inPage)
                tally.addInk(x, y, mine, page.pixel(x, y));
            // The desktop's picture faded to grey; a different pixel in red,
            // orange where it lies on an edge.
            const int grey = 160 + lightness(mine) * 95 / 255;
            diff.setPixel(x, y, !differs ? qRgb(grey, grey, grey) : edge ? qRgb(255, 150, 0)
                                                                         : qRgb(230, 0, 0));
        }
    }
    for (const auto &[image, path] : {std::pair(desktop, arguments[1]), std::pair(diff, arguments[2])}) {
        if (!image.save(path))
            std::fprintf(stderr, "compare_with_page: cannot write %s\n", qPrintable(path));
    }

    std::printf("%-10s %8s %8s %7s %9s  %-18s %-18s %s\n", "area", "pixels", "differ", "share", "off edge", "where",
                "ink, desktop", "ink, page");
    auto row = [&](const QString &name, const Tally &tally) {
        std::printf("%-10s %8d %8d %6.2f%% %9d  %-18s %-18s %s\n", qPrintable(name), tally.pixels, tally.differ,
                    tally.share(), tally.offEdge, qPrintable(describe(tally.where)),
                    qPrintable(describe(tally.desktopInk)),
                    tally.desktopInk == tally.pageInk ? "same" : qPrintable(describe(tally.pageInk)));
    };
    QStringList faults;
    for (const Area &area : areas) {
        row(area.name, area.tally);
        if (misplaced(area.tally.desktopInk, area.tally.pageInk))
            faults << QStringLiteral("%1: its ink lies at %2 on the desktop, at %3 on the page")
                          .arg(area.name, describe(area.tally.desktopInk), describe(area.tally.pageInk));
        if (area.tally.share() > allowedControlShare)
            faults << QStringLiteral("%1: %2% differ, more than %3%")
                          .arg(area.name)
                          .arg(area.tally.share(), 0, 'f', 2)
                          .arg(allowedControlShare);
    }
    // The backdrop shows through between the controls: its ink says nothing.
    between.desktopInk = between.pageInk = whole.desktopInk = whole.pageInk = {};
    row(QStringLiteral("between"), between);
    row(QStringLiteral("window"), whole);

    const double offEdgeShare = 100.0 * whole.offEdge / whole.pixels;
    std::printf("differ: %.3f%% of the window (at most %.2f%%), off every edge %.3f%% (at most %.2f%%)\n",
                whole.share(), allowedShare, offEdgeShare, allowedOffEdgeShare);
    if (whole.share() > allowedShare)
        faults << QStringLiteral("the window: too many pixels differ");
    if (offEdgeShare > allowedOffEdgeShare)
        faults << QStringLiteral("the window: too many pixels differ off every edge");
    for (const QString &fault : faults)
        std::printf("FAIL: %s\n", qPrintable(fault));
    return faults.isEmpty() ? 0 : 1;
}
