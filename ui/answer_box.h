#pragma once

#include <QLineEdit>

// The student's answer. Coming into it with Tab leaves the caret where it
// was, at the end of what was typed, rather than selecting all of it: a
// screen reader then reads the answer once, whole, where Orca reads a
// selection made on the way in twice, the second time a character short.
class AnswerBox : public QLineEdit
{
    Q_OBJECT

public:
    using QLineEdit::QLineEdit;

protected:
    void focusInEvent(QFocusEvent *event) override;
};
