#pragma once

#include <QWidget>

// The control of that object name inside window. A missing control is a
// broken window, not a failed check: the run stops there.
template <class T>
T *findControl(const QWidget *window, const char *name)
{
    T *widget = window->findChild<T *>(QLatin1String(name));
    if (!widget)
        qFatal("no control %s", name);
    return widget;
}
