/*
 * Builds a modal box from the wording's text and icon, and blocks in its own event loop until it
 * closes.
 */
#include "ui/notice.h"

#include "ui/look.h"

#include <QMessageBox>

void showNotice(QWidget *parent, Notice notice)
{
    const Wording::NoticeWording &wording = Wording::notice(notice);
    const auto icon = wording.icon == Wording::NoticeIcon::Warning ? QMessageBox::Warning : QMessageBox::Information;
    QMessageBox box(icon, Look::text(Wording::title), Look::text(wording.text), QMessageBox::Ok, parent);
    box.exec();
}
