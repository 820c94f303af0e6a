/*
 * Checks that a picture written as a bitmap file reads back unchanged, and whether its pixels are
 * used where they lie or copied. The address of the pixels decides this: inside the file's bytes
 * means no copy. Bitmaps from another writer must decode too, and the program's own backdrop must
 * be shown straight from its resource data.
 */
#include "assets/pictures.h"
#include "ui/look.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QResource>
#include <QTest>

class TestBitmap : public QObject
{
    Q_OBJECT

private slots:
    void roundTrip_data();
    void roundTrip();
    void otherBitmapsAreDecoded();
    void carriedBackgroundIsShownWhereItLies();
};

void TestBitmap::roundTrip_data()
{
    QTest::addColumn<QImage>("image");
    QTest::addColumn<int>("shift"); // bytes the file is moved off a 4-byte boundary
    QTest::addColumn<bool>("inPlace");

    // The two sizes differ, so the shared loop runs over 5 by 4 and guards each image's bounds.
    // Every pixel of an image has its own value, which exposes a flipped or shifted row.
    QImage opaque(5, 3, QImage::Format_RGB32);
    QImage translucent(3, 4, QImage::Format_ARGB32);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 5; ++x) {
            if (y < 3)
                opaque.setPixel(x, y, qRgb(40 * x, 80 * y, 7 * x + y));
            if (x < 3)
                translucent.setPixel(x, y, qRgba(90 * x, 60 * y, 200, 20 + 70 * x));
        }
    QTest::newRow("opaque, aligned") << opaque << 0 << true;
    QTest::newRow("translucent, aligned") << translucent << 0 << true;
    QTest::newRow("opaque, misaligned") << opaque << 1 << false;
    QTest::newRow("translucent, misaligned") << translucent << 2 << false;
}

void TestBitmap::roundTrip()
{
    QFETCH(QImage, image);
    QFETCH(int, shift);
    QFETCH(bool, inPlace);

    const QByteArray file = Pictures::bitmapFile(image);
    // Must outlive the view below, which may borrow these bytes instead of owning pixels.
    QByteArray shifted(shift, '\0');
    shifted += file;
    const QByteArrayView where(shifted.constData() + shift, file.size());
    // Confirms the premise of the row: shifts of 1 and 2 leave the file off a 4-byte boundary, 0
    // leaves it on one.
    QCOMPARE(reinterpret_cast<quintptr>(where.data()) % 4 == 0, !shift);

    const QImage view = Pictures::bitmapView(where);
    QCOMPARE(view.format(), image.format());
    QCOMPARE(view, image);
    // constBits(), since bits() could detach the image and give the address of a fresh copy.
    const auto *bits = reinterpret_cast<const char *>(view.constBits());
    QCOMPARE(bits >= where.data() && bits < where.data() + where.size(), inPlace);
    // Any BMP reader sees the same picture.
    QCOMPARE(QImage::fromData(file, "BMP").convertToFormat(image.format()), image);
}

void TestBitmap::otherBitmapsAreDecoded()
{
    QImage image(4, 2, QImage::Format_RGB32);
    image.fill(qRgb(10, 200, 30));
    // One odd pixel in the last row: if the rows were not turned over, it would turn up at (3, 0).
    image.setPixel(3, 1, qRgb(250, 0, 99));
    QByteArray file;
    QBuffer buffer(&file);
    buffer.open(QIODevice::WriteOnly);
    QVERIFY(image.save(&buffer, "BMP")); // 24 bits, bottom row first
    QCOMPARE(Pictures::bitmapView(file).convertToFormat(QImage::Format_RGB32), image);
    // Two bytes hold the signature but no header, so the result is a null image.
    QVERIFY(Pictures::bitmapView(QByteArrayView("BM")).isNull());
}

// The program carries the ratio-1 backdrop undecoded: the pixels the window
// paints are those in the program's data.
void TestBitmap::carriedBackgroundIsShownWhereItLies()
{
    const QResource resource(QStringLiteral(":/background.bmp"));
    QVERIFY(resource.isValid());
    // With compression, data() would point at packed bytes and no pixels could be shown from
    // there.
    QCOMPARE(resource.compressionAlgorithm(), QResource::NoCompression);
    const QImage background = Look::carriedBackground();
    QCOMPARE(background.size(), Pictures::backgroundSize);
    const auto *bits = reinterpret_cast<const uchar *>(background.constBits());
    // Strictly greater, because the file's headers come before the pixels.
    QVERIFY(bits > resource.data() && bits < resource.data() + resource.size());
    QCOMPARE(background, QImage(QStringLiteral(":/shown/background.jpg")).convertToFormat(QImage::Format_RGB32));
}

QTEST_MAIN(TestBitmap)
#include "tst_bitmap.moc"
