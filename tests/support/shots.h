#pragma once

#include <QImage>
#include <QRect>
#include <QWidget>

// A widget as the screen shows it, in device pixels.
inline QImage shotOf(QWidget *widget)
{
    return widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// The device pixels that a rectangle of device-independent ones covers.
inline QRect toDevice(const QRect &rect, qreal ratio)
{
    return QRectF(QPointF(rect.topLeft()) * ratio, QSizeF(rect.size()) * ratio).toAlignedRect();
}
