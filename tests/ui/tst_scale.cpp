// Run once per device pixel ratio, which CTest sets through QT_SCALE_FACTOR.

#include "tests/support/window_test.h"
#include "ui/look.h"
#include "ui/main_window.h"
#include "ui/rules_window.h"

#include <QApplication>
#include <QIcon>
#include <QImageReader>
#include <QResource>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iterator>
#include <memory>

namespace {

// The pictures as committed, at ratio 1.
QImage committed(const QString &name)
{
    return QImage(QStringLiteral(":/committed/") + name).convertToFormat(QImage::Format_ARGB32);
}

// How far apart two pictures of one size look: the mean difference of
// their colours averaged over blocks of 4 x 4 pixels, in levels. The
// averaging evens out compression noise and the finer edges of a sharper
// original; a shape in another place or in other colours still shows.
double blockDifference(const QImage &a, const QImage &b)
{
    constexpr int block = 4;
    const QImage left = a.convertToFormat(QImage::Format_ARGB32), right = b.convertToFormat(QImage::Format_ARGB32);
    double sum = 0;
    int blocks = 0;
    for (int top = 0; top + block <= left.height(); top += block)
        for (int start = 0; start + block <= left.width(); start += block) {
            int difference[4] = {};
            for (int y = top; y < top + block; ++y)
                for (int x = start; x < start + block; ++x) {
                    const QRgb l = left.pixel(x, y), r = right.pixel(x, y);
                    difference[0] += qRed(l) - qRed(r);
                    difference[1] += qGreen(l) - qGreen(r);
                    difference[2] += qBlue(l) - qBlue(r);
                    difference[3] += qAlpha(l) - qAlpha(r);
                }
            for (const int channel : difference)
                sum += std::abs(channel) / double(block * block);
            ++blocks;
        }
    return sum / (4.0 * blocks);
}

// The ratios the pictures are made for, and the committed file of a
// picture for one of them ("background" at 1.5: "background@1.5x.jpg").
constexpr qreal madeRatios[] = {1, 1.25, 1.5, 2, 3};

QString madeFile(const QString &name, qreal madeRatio, const QString &extension)
{
    const QString suffix = madeRatio == 1 ? QString() : QStringLiteral("@%1x").arg(madeRatio);
    return name + suffix + QLatin1Char('.') + extension;
}

// The ratio's own picture where one is made for it; 0 otherwise.
qreal madeFor(qreal ratio)
{
    for (const qreal made : madeRatios)
        if (qAbs(made - ratio) < 1e-3)
            return made;
    return 0;
}

// An image of device pixels brought down to ratio 1, as a person sees the
// same picture on a coarser screen.
QImage atRatioOne(const QImage &image, QSize size)
{
    return image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

} // namespace

class TestScale : public WindowTest
{
    Q_OBJECT

private slots:
    void init() override;
    void backdropIsThePicture_data();
    void backdropIsThePicture();
    void backdropIsNoBlownUpCopy();
    void backdropIsTheFileMadeForTheRatio();
    void ratioOneIsShownUndecoded();
    void anyRepaintEqualsTheWhole();
    void iconIsThePicture();

private:
    QImage shot() const;
    // A rectangle in device-independent pixels, as the device pixels wholly inside it.
    QRect devicePixels(QRect logical) const;

    qreal ratio = 1;
};

void TestScale::init()
{
    WindowTest::init();
    openMainWindow();
    // Qt keeps the scale factor in a coarser number than given: 1.1 comes
    // back as 1.09999. The ratio it reports is the one every picture meets.
    const qreal requested = qEnvironmentVariable("QT_SCALE_FACTOR", QStringLiteral("1")).toDouble();
    QVERIFY2(qAbs(form->devicePixelRatioF() - requested) < 1e-3, qPrintable(QString::number(form->devicePixelRatioF())));
    ratio = form->devicePixelRatioF();
}

QImage TestScale::shot() const
{
    const QPixmap grabbed = form->grab();
    return grabbed.toImage().convertToFormat(QImage::Format_ARGB32);
}

QRect TestScale::devicePixels(QRect logical) const
{
    const int left = int(std::ceil(logical.left() * ratio));
    const int top = int(std::ceil(logical.top() * ratio));
    const int right = int(std::floor((logical.right() + 1) * ratio)) - 1;
    const int bottom = int(std::floor((logical.bottom() + 1) * ratio)) - 1;
    return QRect(QPoint(left, top), QPoint(right, bottom));
}

// Where no control covers the backdrop: the title above the first row, the
// tools in the margin, the books below the last buttons. Seen at ratio 1,
// the window at any ratio shows the committed picture: only the finer
// detail of its edges differs, by about a level (a grid with cells a pixel
// wider differs by two).
void TestScale::backdropIsThePicture_data()
{
    QTest::addColumn<QRect>("area");
    QTest::newRow("title") << QRect(0, 0, 706, 72);
    QTest::newRow("margin") << QRect(0, 72, 64, 415);
    QTest::newRow("books") << QRect(0, 418, 706, 69);
}

void TestScale::backdropIsThePicture()
{
    QFETCH(QRect, area);
    const QImage shown = atRatioOne(shot(), form->size()).copy(area);
    const QImage picture = committed(QStringLiteral("background.jpg")).copy(area);
    const double difference = blockDifference(shown, picture);
    if (ratio == 1)
        QCOMPARE(shown, picture);
    QVERIFY2(difference < 1.6, qPrintable(QStringLiteral("%1 levels apart").arg(difference)));
}

// The window's own pixels beat the ratio-1 picture enlarged: neither
// nearest nor smooth enlarging of it gives them.
void TestScale::backdropIsNoBlownUpCopy()
{
    if (ratio == 1)
        QSKIP("nothing is enlarged at ratio 1");
    const QImage shown = shot();
    const QRect title = devicePixels(QRect(0, 0, 706, 72));
    const QImage picture = committed(QStringLiteral("background.jpg"));
    for (const Qt::TransformationMode mode : {Qt::FastTransformation, Qt::SmoothTransformation}) {
        const QSize enlarged(int(std::ceil(picture.width() * ratio - 1e-6)), int(std::ceil(picture.height() * ratio - 1e-6)));
        const QImage blownUp = picture.scaled(enlarged, Qt::IgnoreAspectRatio, mode).copy(title);
        const QImage part = shown.copy(title);
        long differing = 0;
        for (int y = 0; y < part.height(); ++y)
            for (int x = 0; x < part.width(); ++x)
                differing += part.pixel(x, y) != blownUp.pixel(x, y);
        QVERIFY2(differing > part.width() * part.height() / 10,
                 qPrintable(QStringLiteral("%1 of %2 pixels differ").arg(differing).arg(part.width() * part.height())));
    }
}

// At a ratio a file is made for, the window shows that file's pixels as
// they are, decoded by libjpeg with its accurate or its fast transform: no
// finer picture scaled down.
void TestScale::backdropIsTheFileMadeForTheRatio()
{
    const qreal made = madeFor(ratio);
    if (made == 0)
        QSKIP("no picture is made for this ratio");
    const QString file = QStringLiteral(":/committed/") + madeFile(QStringLiteral("background"), made, QStringLiteral("jpg"));
    const QImage backdrop = Look::background(ratio).convertToFormat(QImage::Format_ARGB32);
    QCOMPARE(backdrop.devicePixelRatio(), ratio);
    bool equal = false;
    // Qt's JPEG reader takes the fast transform below quality 50.
    for (const int quality : {-1, 49}) {
        QImageReader reader(file, "jpg");
        reader.setQuality(quality);
        QImage decoded = reader.read().convertToFormat(QImage::Format_ARGB32);
        QCOMPARE(backdrop.size(), decoded.size());
        decoded.setDevicePixelRatio(ratio);
        equal = equal || backdrop == decoded;
    }
    QVERIFY2(equal, "the backdrop is not the file made for the ratio, decoded");
}

// At ratio 1 the window shows the pixels that the build unpacked from the
// committed picture, where they lie in the program: nothing is decoded
// before the window is on screen.
void TestScale::ratioOneIsShownUndecoded()
{
    if (ratio != 1)
        QSKIP("the finer pictures are decoded");
    const QResource pixels(QStringLiteral(":/background.pixels"));
    if (!pixels.isValid())
        QSKIP("this build unpacks no pictures, as a cross build does not");
    const QImage backdrop = Look::background(1);
    const auto *bits = reinterpret_cast<const char *>(backdrop.constBits());
    const auto *data = reinterpret_cast<const char *>(pixels.data());
    QVERIFY(bits >= data && bits < data + pixels.size());
}

// A hover or a blinking cursor repaints only a part of the window, however
// thin; each part, painted alone, is exactly that part of the whole.
void TestScale::anyRepaintEqualsTheWhole()
{
    const QImage whole = shot();
    QList<QRect> parts;
    for (int top = 0; top < 487; top += 40)
        for (int left = 0; left < 706; left += 50)
            parts << QRect(left, top, 50, 40);
    for (int at = 1; at < 487; at += 37)
        parts << QRect(0, at, 706, 1) << QRect(at, 0, 1, 487) << QRect(at, at / 2, 3, 2);
    for (const QObject *child : form->children())
        if (child->isWidgetType())
            parts << static_cast<const QWidget *>(child)->geometry();

    for (QRect part : parts) {
        part &= form->rect();
        QImage painted(whole.size(), QImage::Format_ARGB32);
        painted.setDevicePixelRatio(ratio);
        painted.fill(Qt::magenta);
        form->render(&painted, part.topLeft(), QRegion(part), QWidget::DrawWindowBackground | QWidget::DrawChildren);
        const QRect pixels = devicePixels(part);
        for (int y = pixels.top(); y <= pixels.bottom(); ++y)
            for (int x = pixels.left(); x <= pixels.right(); ++x)
                if (painted.pixel(x, y) != whole.pixel(x, y))
                    QFAIL(qPrintable(QStringLiteral("painting %1,%2 %3x%4 alone: device pixel (%5, %6) is #%7, the whole has #%8")
                                         .arg(part.x())
                                         .arg(part.y())
                                         .arg(part.width())
                                         .arg(part.height())
                                         .arg(x)
                                         .arg(y)
                                         .arg(painted.pixel(x, y), 8, 16)
                                         .arg(whole.pixel(x, y), 8, 16)));
    }
}

// Both windows carry the icon at the device's resolution: the picture made
// for the ratio where there is one, which at ratio 1 is the committed icon.
void TestScale::iconIsThePicture()
{
    const QImage picture = committed(QStringLiteral("icon-48.png"));
    const auto rules = std::make_unique<RulesWindow>();
    for (QWidget *window : {static_cast<QWidget *>(form), static_cast<QWidget *>(rules.get())}) {
        const QPixmap pixmap = window->windowIcon().pixmap(QSize(48, 48), ratio);
        QCOMPARE(pixmap.devicePixelRatio(), ratio);
        QCOMPARE(pixmap.size(), QSize(qRound(48 * ratio), qRound(48 * ratio)));
        const QImage icon = pixmap.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
        if (const qreal made = madeFor(ratio); made != 0) {
            // Qt's reader takes a ratio from a file's name only where it is
            // whole ("@2x").
            QImage file = committed(madeFile(QStringLiteral("icon-48"), made, QStringLiteral("png")))
                              .convertToFormat(QImage::Format_ARGB32_Premultiplied);
            file.setDevicePixelRatio(icon.devicePixelRatio());
            QCOMPARE(icon, file);
        }
        // Where the ratio is not whole, bringing the icon back to ratio 1
        // blurs its edges, which fall between the coarser pixels; there it is
        // held to the picture made for the ratio, or the next finer one,
        // brought to the device's pixels instead.
        double difference = 0;
        if (ratio == std::floor(ratio)) {
            difference = blockDifference(atRatioOne(icon, picture.size()), picture);
        } else {
            const auto *finer = std::find_if(std::begin(madeRatios), std::end(madeRatios) - 1,
                                             [this](qreal made) { return made >= ratio - 1e-6; });
            const QImage made = committed(madeFile(QStringLiteral("icon-48"), *finer, QStringLiteral("png")));
            difference = blockDifference(icon, made.scaled(pixmap.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
        }
        QVERIFY2(difference < 2.5, qPrintable(QStringLiteral("%1 levels apart").arg(difference)));
    }
}

QTEST_MAIN(TestScale)
#include "tst_scale.moc"
