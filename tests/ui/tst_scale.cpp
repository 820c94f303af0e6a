// Run once per device pixel ratio, which CTest sets through QT_SCALE_FACTOR.

#include "assets/pictures.h"
#include "tests/support/quiet_platform.h"
#include "ui/look.h"
#include "ui/main_window.h"
#include "ui/rules_window.h"

#include <QApplication>
#include <QIcon>
#include <QTest>

#include <cmath>
#include <cstdlib>

class TestScale : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void backgroundHasTheDevicePixels_data();
    void backgroundHasTheDevicePixels();
    void backgroundIsNoBlownUpCopy();
    void partRepaintsMatchTheWhole();
    void iconHasTheDevicePixels();

private:
    // The picture the window shows at this ratio, painted for it or, at 1,
    // what the window has always shown.
    QImage expectedBackground() const;
    // A rectangle in device-independent pixels, as the device pixels wholly inside it.
    QRect devicePixels(QRect logical) const;
    // The first device pixel in area where got differs from want by more
    // than tolerance in a channel, as text.
    QString firstDifference(const QImage &got, const QImage &want, QRect area, int tolerance = 0) const;

    qreal ratio = 1;
    MainWindow *form = nullptr;
};

void TestScale::initTestCase()
{
    QuietPlatform::install();
    Look::useProgramStyle();
    ratio = qEnvironmentVariable("QT_SCALE_FACTOR", QStringLiteral("1")).toDouble();
}

void TestScale::cleanupTestCase()
{
    QuietPlatform::uninstall();
}

void TestScale::init()
{
    QuietPlatform::failOnUnexpectedWarnings();
    form = new MainWindow;
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form));
    QCOMPARE(form->devicePixelRatioF(), ratio);
}

void TestScale::cleanup()
{
    delete form;
    form = nullptr;
}

QImage TestScale::expectedBackground() const
{
    if (ratio == 1)
        return QImage(QStringLiteral(":/shown/background.jpg")).convertToFormat(QImage::Format_RGB32);
    return Pictures::paintBackground(ratio);
}

QRect TestScale::devicePixels(QRect logical) const
{
    const int left = int(std::ceil(logical.left() * ratio));
    const int top = int(std::ceil(logical.top() * ratio));
    const int right = int(std::floor((logical.right() + 1) * ratio)) - 1;
    const int bottom = int(std::floor((logical.bottom() + 1) * ratio)) - 1;
    return QRect(QPoint(left, top), QPoint(right, bottom));
}

QString TestScale::firstDifference(const QImage &got, const QImage &want, QRect area, int tolerance) const
{
    const auto near = [tolerance](QRgb a, QRgb b) {
        return std::abs(qRed(a) - qRed(b)) <= tolerance && std::abs(qGreen(a) - qGreen(b)) <= tolerance
            && std::abs(qBlue(a) - qBlue(b)) <= tolerance;
    };
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (!near(got.pixel(x, y), want.pixel(x, y)))
                return QStringLiteral("device pixel (%1, %2) is #%3, the picture has #%4")
                    .arg(x).arg(y).arg(got.pixel(x, y), 6, 16).arg(want.pixel(x, y), 6, 16);
    return {};
}

// Where no control covers the backdrop: the title above the first row, the
// tools in the margin, the books below the last buttons.
void TestScale::backgroundHasTheDevicePixels_data()
{
    QTest::addColumn<QRect>("area");
    QTest::newRow("title") << QRect(0, 0, 706, 72);
    QTest::newRow("margin") << QRect(0, 72, 64, 415);
    QTest::newRow("books") << QRect(0, 418, 706, 69);
}

void TestScale::backgroundHasTheDevicePixels()
{
    QFETCH(QRect, area);
    const QPixmap shot = form->grab();
    QCOMPARE(shot.devicePixelRatio(), ratio);
    const QImage shown = shot.toImage().convertToFormat(QImage::Format_RGB32);
    const QImage expected = expectedBackground();
    QCOMPARE(expected.size(), QSize(int(std::ceil(707 * ratio - 1e-9)), int(std::ceil(488 * ratio - 1e-9))));

    const QRect pixels = devicePixels(area);
    QVERIFY(shown.rect().contains(pixels));
    const QString difference = firstDifference(shown, expected, pixels);
    QVERIFY2(difference.isEmpty(), qPrintable(difference));
}

// A hover or a blinking cursor repaints only a small part of the window;
// each part, painted alone, is that part of the whole picture. Where a
// repaint cuts a translucent shape, Qt's rasteriser steps its gradient and
// edge coverage from the cut, a few levels apart; a part left out or put
// in the wrong place differs by far more.
void TestScale::partRepaintsMatchTheWhole()
{
    const QImage expected = expectedBackground();
    QList<QRect> parts;
    for (int top = 0; top < 487; top += 40)
        for (int left = 0; left < 706; left += 50)
            parts << QRect(left, top, 50, 40).intersected(form->rect());
    for (const QObject *child : form->children())
        if (child->isWidgetType())
            parts << static_cast<const QWidget *>(child)->geometry().intersected(form->rect());

    for (const QRect &part : parts) {
        QImage painted(devicePixels(form->rect()).size(), QImage::Format_RGB32);
        painted.setDevicePixelRatio(ratio);
        painted.fill(Qt::magenta);
        form->render(&painted, part.topLeft(), QRegion(part), QWidget::DrawWindowBackground);
        const QString difference = firstDifference(painted, expected, devicePixels(part), 4);
        QVERIFY2(difference.isEmpty(), qPrintable(QStringLiteral("painting %1,%2 %3x%4 alone: ")
                                                      .arg(part.x()).arg(part.y()).arg(part.width()).arg(part.height())
                                                  + difference));
    }
}

// The window's own pixels beat any picture made for ratio 1 and enlarged:
// neither nearest nor smooth enlarging of the ratio-1 picture gives them.
void TestScale::backgroundIsNoBlownUpCopy()
{
    if (ratio == 1)
        QSKIP("nothing is enlarged at ratio 1");
    const QRect title = devicePixels(QRect(0, 0, 706, 72));
    const QImage shown = form->grab().toImage().convertToFormat(QImage::Format_RGB32).copy(title);
    const QImage original = QImage(QStringLiteral(":/shown/background.jpg")).convertToFormat(QImage::Format_RGB32);
    const QSize enlarged = Pictures::paintBackground(ratio).size();
    for (const Qt::TransformationMode mode : {Qt::FastTransformation, Qt::SmoothTransformation}) {
        const QImage blownUp = original.scaled(enlarged, Qt::IgnoreAspectRatio, mode).copy(title);
        long differing = 0;
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x)
                differing += shown.pixel(x, y) != blownUp.pixel(x, y);
        QVERIFY2(differing > shown.width() * shown.height() / 10,
                 qPrintable(QStringLiteral("%1 of %2 pixels differ").arg(differing).arg(shown.width() * shown.height())));
    }
}

// Both windows carry the icon at the device's resolution; at 1, the very
// pixels of the 48-pixel icon.
void TestScale::iconHasTheDevicePixels()
{
    auto *rules = new RulesWindow;
    const int size = qRound(48 * ratio);
    QImage expected = ratio == 1 ? QImage(QStringLiteral(":/shown/icon-48.png")) : Pictures::paintIcon(size);
    expected.setDevicePixelRatio(ratio);
    for (QWidget *window : {static_cast<QWidget *>(form), static_cast<QWidget *>(rules)}) {
        const QPixmap pixmap = window->windowIcon().pixmap(QSize(48, 48), ratio);
        QCOMPARE(pixmap.size(), QSize(size, size));
        QCOMPARE(pixmap.devicePixelRatio(), ratio);
        QCOMPARE(pixmap.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied),
                 expected.convertToFormat(QImage::Format_ARGB32_Premultiplied));
    }
    delete rules;
}

QTEST_MAIN(TestScale)
#include "tst_scale.moc"
