// The least a window like the drill's main one can cost: the same widgets at
// the same places with the same texts, the same background picture, window
// size and faces, and nothing else. bench/startup measures the program
// against it, so only what the program does beyond this shows in the ratio.

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>

namespace {

// Takes the size as qreal and sets it with setPointSizeF, because 9.75 and 15.75 below would lose
// their fraction in the integer setPointSize.
QFont face(qreal pointSize, bool bold)
{
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPointSizeF(pointSize);
    font.setBold(bold);
    return font;
}

class FloorWindow : public QWidget
{
public:
    // A QPixmap needs a running application object, so the window can only be built after main has
    // made its QApplication.
    FloorWindow() : background_(QStringLiteral(":/background.jpg"))
    {
        setWindowTitle(QStringLiteral("Тилмора"));
        setFixedSize(706, 487);
        // Every child made below sets its own face, so this one is just the default they would
        // otherwise inherit.
        setFont(face(12, true));

        const Qt::Alignment left = Qt::AlignLeft | Qt::AlignVCenter;
        // A row with an empty text still becomes a full label with its own font and place. The
        // texts carry no length: fromUtf16 reads each up to its terminating zero.
        const struct {
            const char16_t *text;
            QRect place;
            qreal pointSize;
            bool bold;
            Qt::Alignment alignment;
        } labels[] = {
            {u"Задано вопросов:", {80, 72, 129, 17}, 9.75, true, left},
            {u"", {208, 72, 41, 25}, 12, true, Qt::AlignCenter},
            {u"Сделано  ошибок:", {496, 72, 129, 17}, 9.75, true, left},
            {u"", {624, 72, 41, 25}, 12, true, Qt::AlignCenter},
            {u"Раскройте скобки в математическом выражении", {96, 136, 521, 25}, 15.75, false, Qt::AlignCenter},
            {u"(Без пробелов. Буквы - строчные. Порядок слагаемых сохранить.)", {64, 160, 577, 25}, 12, false, Qt::AlignCenter},
            {u"Исправления - до нажатия ПРИНЯТЬ ОТВЕТ", {152, 184, 401, 25}, 12, true, Qt::AlignCenter},
            {u"", {72, 208, 305, 49}, 24, false, Qt::AlignRight | Qt::AlignVCenter},
        };
        for (const auto &row : labels) {
            // The window is the parent: it shows the label and deletes it, so no pointer is kept.
            // No layout is installed, so the rectangles stay as given.
            auto *label = new QLabel(QString::fromUtf16(row.text), this);
            label->setGeometry(row.place);
            label->setFont(face(row.pointSize, row.bold));
            label->setAlignment(row.alignment);
        }

        auto *answer = new QLineEdit(this);
        answer->setGeometry(384, 208, 257, 49);
        answer->setFont(face(24, false));

        const struct {
            const char16_t *text;
            QRect place;
        } buttons[] = {
            {u"Начало", {312, 80, 113, 33}},
            {u"Принять ответ", {288, 256, 153, 33}},
            {u"Ещё пример", {296, 320, 137, 33}},
            {u"Правила", {176, 384, 137, 33}},
            {u"Выход", {408, 384, 129, 33}},
        };
        for (const auto &row : buttons) {
            auto *button = new QPushButton(QString::fromUtf16(row.text), this);
            button->setGeometry(row.place);
            button->setFont(face(12, true));
        }
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        // The temporary painter ends with this statement, before paintEvent returns, as Qt
        // requires. The picture is drawn unscaled from the top left corner and the child widgets
        // paint over it.
        QPainter(this).drawPixmap(0, 0, background_);
    }

private:
    QPixmap background_;
};

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    // Declared after app, so it is destroyed first, while the application its pixmap relies on
    // still exists.
    FloorWindow window;
    window.show();
    return app.exec();
}
