#pragma once

class QWidget;

// The only messages the drill ever shows.
enum class Notice { AnswerFirst, ConfirmAnswer, DrillOver };

// Shows the notice as a modal message box over parent and returns once the
// student has pressed OK.
void showNotice(QWidget *parent, Notice notice);
