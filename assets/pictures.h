#pragma once

// The drill's pictures, painted by one recipe at any device pixel ratio, and
// the bitmap layout that ships their ratio-1 pixels in a form that is shown
// straight from memory, with no decoding.

#include <QByteArray>
#include <QByteArrayView>
#include <QImage>
#include <QRectF>
#include <QSize>

class QPainter;

namespace Pictures {

// In device-independent pixels; the main window is one pixel smaller each way.
constexpr QSize backgroundSize{707, 488};
constexpr int windowIconSize = 48;

// The main window's backdrop at that device pixel ratio: the device pixels
// that cover backgroundSize, with the ratio set on the image.
QImage paintBackground(qreal ratio);

// Paints the backdrop with p, which is set up for device-independent
// pixels, at least where it reaches into area (of those pixels), and
// leaves out the parts of it that lie wholly outside area.
void paintBackground(QPainter &p, const QRectF &area);

// The square icon, size device pixels wide, with no ratio set.
QImage paintIcon(int size);

// A 32-bit top-down BMP of an RGB32 or ARGB32 image whose pixel rows start
// at a 4-byte boundary of the file, so that they can be used where they lie.
QByteArray bitmapFile(const QImage &image);

// The pixels of a file made by bitmapFile(), viewed in place (the data must
// outlive the image) where the file lies 4-byte aligned; any other BMP is
// decoded into an image of its own.
QImage bitmapView(QByteArrayView file);

} // namespace Pictures
