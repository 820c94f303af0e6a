#include "ui/answer_box.h"

#include <QFocusEvent>

void AnswerBox::focusInEvent(QFocusEvent *event)
{
    // QLineEdit selects everything only when the focus comes by Tab, Backtab
    // or a shortcut.
    QFocusEvent arrived(event->type(), Qt::OtherFocusReason);
    QLineEdit::focusInEvent(&arrived);
}
