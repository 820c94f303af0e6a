#pragma once

#include "core/wording.h"

class QWidget;

using Wording::Notice;

// Shows the notice as a modal message box over parent and returns once the
// student has pressed OK.
void showNotice(QWidget *parent, Notice notice);
