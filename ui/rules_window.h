#pragma once

#include <QWidget>

class QLabel;

// The rule for expanding brackets, with examples. No buttons: it is closed
// through its frame.
class Form2 : public QWidget
{
    Q_OBJECT

public:
    Form2();

private:
    QLabel *Label1 = nullptr;
    QLabel *Label2 = nullptr;
    QLabel *Label3 = nullptr;
    QLabel *Label4 = nullptr;
};
