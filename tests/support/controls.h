#pragma once

#include "rules_window.h"

#include <QApplication>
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

// The one rules window, or nullptr; a second one stops the run.
inline QWidget *rulesWindow()
{
    QWidget *found = nullptr;
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (qobject_cast<Form2 *>(widget)) {
            if (found)
                qFatal("more than one rules window");
            found = widget;
        }
    }
    return found;
}
