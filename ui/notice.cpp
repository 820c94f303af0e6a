#include "notice.h"

#include "look.h"

#include <QMessageBox>

void showNotice(QWidget *parent, Notice notice)
{
    struct Row {
        QMessageBox::Icon icon;
        std::u16string_view text;
    };
    static constexpr Row rows[] = {
        {QMessageBox::Warning, u"Вначале дайте ответ, затем можете повторить правило."},
        {QMessageBox::Information, u"Подтвердите принятие введённого ответа"},
        {QMessageBox::Information, u"Опрос окончен."},
    };
    const Row &row = rows[static_cast<int>(notice)];
    QMessageBox box(row.icon, QStringLiteral("Тилмора"), Look::text(row.text), QMessageBox::Ok, parent);
    box.exec();
}
