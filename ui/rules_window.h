#pragma once

#include <QWidget>

// The rule for expanding brackets, with examples. No buttons: it is closed
// through its frame.
class RulesWindow : public QWidget
{
    Q_OBJECT

public:
    RulesWindow();
};
