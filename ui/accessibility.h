#pragma once

// Roles that Qt does not give the program's widgets by itself: a top-level
// QWidget is a filler to a screen reader, not a window, and an announcement
// has no role of its own. A class asks for its role with
// Q_CLASSINFO("accessibleRole", "Window"), naming a QAccessible::Role. The
// roles are installed once, before the first window is named.
void installAccessibleRoles();
