/*
 * Finds the icon and text of a notice in a small table and runs a message box with them.
 */
#include "ui/notice.h"

#include "ui/look.h"

#include <QMessageBox>

#include <algorithm>

void showNotice(QWidget *parent, Notice notice)
{
    static constexpr struct Row {
        Notice notice;
        QMessageBox::Icon icon;
        std::u16string_view text;
    } rows[] = {
        {Notice::AnswerFirst, QMessageBox::Warning, u"Вначале дайте ответ, затем можете повторить правило."},
        {Notice::ConfirmAnswer, QMessageBox::Information, u"Подтвердите принятие введённого ответа"},
        {Notice::DrillOver, QMessageBox::Information, u"Опрос окончен."},
    };
    // The row found is used at once, so a value added to Notice needs a row here as well.
    const Row &row = *std::find_if(std::begin(rows), std::end(rows), [notice](const Row &r) { return r.notice == notice; });
    QMessageBox box(row.icon, QStringLiteral("Тилмора"), Look::text(row.text), QMessageBox::Ok, parent);
    box.exec();
}
