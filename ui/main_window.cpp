#include "main_window.h"

#include "look.h"
#include "notice.h"
#include "rules_window.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>

#include <limits>

using namespace Look;

namespace {

constexpr QRgb navy = qRgb(0, 0, 128);
constexpr QRgb blue = qRgb(0, 0, 192);
constexpr QRgb red = qRgb(255, 0, 0);

constexpr FontStyle windowFont{Face::MsSansSerif, 12, true};
constexpr FontStyle captionFont{Face::Arial, 9.75, true};
constexpr FontStyle counterFont{Face::Arial, 12, true};
constexpr FontStyle taskFont{Face::Arial, 24};

// Out of sight beyond the right edge, yet still enabled and in the focus order.
constexpr QPoint startButtonAway = Twips{17000, 0, 0, 0}.pixels().topLeft();

} // namespace

Form1::Form1(std::unique_ptr<RandomSource> random)
    : quiz_(std::move(random))
    , background_(QStringLiteral(":/background.jpg"))
{
    setObjectName(QStringLiteral("Form1"));
    setUpWindow(this, u"Тилмора", {706, 487}, qRgb(128, 255, 255), windowFont);
    createLabels();
    createAnswerBox();
    createButtons();
    setUpFocusOrder();
    refresh();
    Command1->setFocus();
}

// The rules window has no parent, so that it may outlive this window on
// screen; it goes when the program does.
Form1::~Form1()
{
    delete rules_;
}

void Form1::createLabels()
{
    static constexpr struct {
        QLabel *Form1::*label;
        LabelRow look;
    } rows[] = {
        {&Form1::Label6, {"Label6", u"Задано вопросов:", {1200, 1080, 1935, 255}, captionFont, navy, Qt::AlignLeft | Qt::AlignVCenter}},
        {&Form1::Label7, {"Label7", u"", {3120, 1080, 615, 375}, counterFont, navy, Qt::AlignCenter, false, u"Номер вопроса"}},
        {&Form1::Label4, {"Label4", u"Сделано  ошибок:", {7440, 1080, 1935, 255}, captionFont, navy, Qt::AlignLeft | Qt::AlignVCenter}},
        {&Form1::Label5, {"Label5", u"", {9360, 1080, 615, 375}, counterFont, red, Qt::AlignCenter, false, u"Число ошибок"}},
        {&Form1::Label2, {"Label2", u"Раскройте скобки в математическом выражении", {1440, 2040, 7815, 375}, {Face::Arial, 15.75}, blue, Qt::AlignCenter}},
        {&Form1::Label3, {"Label3", u"(Без пробелов. Буквы - строчные. Порядок слагаемых сохранить.)", {960, 2400, 8655, 375}, {Face::Arial, 12}, std::nullopt, Qt::AlignCenter}},
        {&Form1::Label8, {"Label8", u"", {2280, 2760, 6015, 375}, windowFont, red, Qt::AlignCenter, false, u"Проверка ответа"}},
        {&Form1::Label1, {"Label1", u"", {1080, 3120, 4575, 735}, taskFont, blue, Qt::AlignRight | Qt::AlignVCenter, false, u"Задание"}},
    };
    for (const auto &row : rows)
        this->*row.label = makeLabel(this, row.look);
}

void Form1::createAnswerBox()
{
    Text1 = new QLineEdit(this);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setGeometry(Twips{5760, 3120, 3855, 735}.pixels());
    Text1->setFont(Look::font(taskFont));
    Text1->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    Text1->setMaxLength(std::numeric_limits<int>::max());
    Text1->setAccessibleName(QStringLiteral("Ответ"));
    setColours(Text1, {{QPalette::Text, blue}, {QPalette::Base, labelBackColour}});
}

void Form1::createButtons()
{
    static constexpr struct {
        QPushButton *Form1::*button;
        ButtonRow look;
        void (Form1::*onClick)();
    } rows[] = {
        {&Form1::Command2, {"Command2", u"Начало", {4680, 1200, 1695, 495}}, &Form1::Command2_Click},
        {&Form1::Command3, {"Command3", u"Принять ответ", {4320, 3840, 2295, 495}}, &Form1::Command3_Click},
        {&Form1::Command5, {"Command5", u"Ещё пример", {4440, 4800, 2055, 495}}, &Form1::Command5_Click},
        {&Form1::Command1, {"Command1", u"Правила", {2640, 5760, 2055, 495}}, &Form1::Command1_Click},
        {&Form1::Command7, {"Command7", u"Выход", {6120, 5760, 1935, 495}}, &Form1::Command7_Click},
    };
    for (const auto &row : rows) {
        QPushButton *button = makeButton(this, row.look);
        this->*row.button = button;
        connect(button, &QPushButton::clicked, this, row.onClick);
    }
}

void Form1::setUpFocusOrder()
{
    QWidget *const order[] = {Command1, Command2, Command5, Command7, Text1, Command3};
    for (std::size_t i = 1; i < std::size(order); ++i)
        QWidget::setTabOrder(order[i - 1], order[i]);
}

void Form1::paintEvent(QPaintEvent *)
{
    QPainter(this).drawPixmap(0, 0, background_);
}

void Form1::refresh()
{
    const QuizDisplay &display = quiz_.display();
    Label1->setText(text(display.expressionText));
    Label7->setText(text(display.questionText));
    Label5->setText(text(display.mistakesText));
    Label8->setText(text(display.verdictText));
}

std::u16string Form1::answerText() const
{
    return Text1->text().toStdU16String();
}

void Form1::Command1_Click()
{
    if (quiz_.rulesAllowed())
        showRules();
    else
        showNotice(this, Notice::AnswerFirst);
}

void Form1::Command2_Click()
{
    Command2->move(startButtonAway);
    if (quiz_.start())
        refresh();
}

void Form1::Command3_Click()
{
    quiz_.acceptAnswer(answerText());
    refresh();
}

void Form1::Command5_Click()
{
    const NextOutcome outcome = quiz_.nextProblem(answerText());
    if (outcome == NextOutcome::ConfirmFirst) {
        showNotice(this, Notice::ConfirmAnswer);
        return;
    }
    if (outcome.clearAnswer()) {
        refresh();
        Text1->clear();
    }
    if (outcome == NextOutcome::DrillOver)
        showNotice(this, Notice::DrillOver);
}

void Form1::Command7_Click()
{
    QApplication::closeAllWindows();
    QCoreApplication::quit();
}

void Form1::showRules()
{
    if (!rules_) {
        rules_ = new Form2;
        rules_->setAttribute(Qt::WA_DeleteOnClose);
    }
    rules_->show();
    rules_->raise();
    rules_->activateWindow();
}
