// Writes the pixels of a picture in Qt's own 32-bit layout, rows one after
// another with no padding, in the byte order of this machine: RGB32 where
// the picture is opaque, premultiplied ARGB32 where it is not. The program
// carries them and shows them where they lie, with nothing to decode.
//
//   unpack_pixels PICTURE OUTPUT

#include <QCoreApplication>
#include <QFile>
#include <QImage>
#include <QTextStream>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 3) {
        QTextStream(stderr) << "usage: unpack_pixels PICTURE OUTPUT\n";
        return 2;
    }
    QImage image(QFile::decodeName(argv[1]));
    if (image.isNull()) {
        QTextStream(stderr) << "unpack_pixels: cannot read " << argv[1] << '\n';
        return 1;
    }
    image.convertTo(image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
    QFile out(QFile::decodeName(argv[2]));
    if (!out.open(QIODevice::WriteOnly)
        || out.write(reinterpret_cast<const char *>(image.constBits()), image.sizeInBytes()) != image.sizeInBytes()) {
        QTextStream(stderr) << "unpack_pixels: cannot write " << argv[2] << '\n';
        return 1;
    }
    return 0;
}
