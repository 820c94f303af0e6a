#pragma once

// The drill's pictures, painted at any device pixel ratio.

#include <QImage>
#include <QSize>

namespace Pictures {

// In device-independent pixels; the main window is one pixel smaller each way.
constexpr QSize backgroundSize{707, 488};
constexpr int windowIconSize = 48;
// The backdrop's top rows, with the title, that a phone shows as a banner.
constexpr int bannerHeight = 150;

// The main window's backdrop at that device pixel ratio: the device pixels
// that cover backgroundSize, with the ratio set on the image.
QImage paintBackground(qreal ratio);

// The backdrop's top bannerHeight rows, width device pixels wide, with no
// ratio set.
QImage paintBanner(int width);

// The square icon, size device pixels wide, with no ratio set.
QImage paintIcon(int size);

} // namespace Pictures
