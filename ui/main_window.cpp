/*
 * Builds the drill's main window from tables of labels and buttons, and passes each press on to
 * the quiz. A press travels from a button to its handler, which hands quiz_ the typed answer where
 * one is needed, copies the quiz's new texts to the labels through refresh(), and only then lets
 * the announcer speak of the result. The handlers judge nothing themselves: whether the rules may
 * open, the answer box is emptied or a notice appears follows from what quiz_ returns.
 */
#include "ui/main_window.h"

#include "core/wording.h"
#include "ui/accessibility.h"
#include "ui/announcer.h"
#include "ui/answer_box.h"
#include "ui/look.h"
#include "ui/notice.h"
#include "ui/rules_window.h"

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
constexpr QRgb white = qRgb(255, 255, 255);

constexpr FontStyle windowFont{Face::MsSansSerif, 12, true};
constexpr FontStyle captionFont{Face::Arial, 9.75, true};
constexpr FontStyle counterFont{Face::Arial, 12, true};
constexpr FontStyle taskFont{Face::Arial, 24};
constexpr FontStyle buttonFont{Face::Arial, 12, true};

// The task ends at the right of its label and the answer starts at the left of its box, so the two
// read as one line: the label ends at 1080 + 4575 = 5655 twips and the box begins at 5760, 7
// pixels further on.
constexpr Qt::Alignment leftMiddle = Qt::AlignLeft | Qt::AlignVCenter;
constexpr Qt::Alignment rightMiddle = Qt::AlignRight | Qt::AlignVCenter;

// Out of sight beyond the right edge, yet still enabled and in the focus order.
constexpr QPoint startButtonAway = Twips{17000, 0, 0, 0}.pixels().topLeft();

} // namespace

MainWindow::MainWindow(std::unique_ptr<RandomSource> random)
    : quiz_(std::move(random))
{
    installAccessibleRoles();
    setObjectName(QStringLiteral("Form1"));
    // The backdrop is 707 by 488, one pixel more each way than this client area, so it covers the
    // window to its edges.
    setUpWindow(this, Wording::title, {706, 487}, windowColour, windowFont);
    createLabels();
    createAnswerBox();
    createButtons();
    // Needs the answer box and every button made, since it reads their member pointers; refresh()
    // likewise needs the labels and the box.
    setUpFocusOrder();
    announcer_ = new Announcer(this);
    refresh();
    rulesButton_->setFocus();
}

// The rules window has no parent, so that it may outlive this window on
// screen; it goes when the program does.
MainWindow::~MainWindow()
{
    // rules_ must read as null once a closed rules window has deleted itself, or this would delete
    // it twice; deleting null does nothing.
    delete rules_;
}

// The four labels with a member start empty and get their texts from refresh(). Geometry is in
// twips, 15 to a pixel: left 3120 becomes 208.
void MainWindow::createLabels()
{
    // The labels that only ever show their own text are nobody's member.
    static constexpr struct {
        QLabel *MainWindow::*member;
        LabelRow look;
    } rows[] = {
        {nullptr, {.name = "Label6", .text = Wording::questionsCaption, .geometry = {1200, 1080, 1935, 255}, .font = captionFont, .textColour = navy, .alignment = leftMiddle}},
        {&MainWindow::questionLabel_, {.name = "Label7", .text = u"", .geometry = {3120, 1080, 615, 375}, .font = counterFont, .textColour = navy, .alignment = Qt::AlignCenter, .description = Wording::questionDescription}},
        {nullptr, {.name = "Label4", .text = Wording::mistakesCaption, .geometry = {7440, 1080, 1935, 255}, .font = captionFont, .textColour = navy, .alignment = leftMiddle}},
        {&MainWindow::mistakesLabel_, {.name = "Label5", .text = u"", .geometry = {9360, 1080, 615, 375}, .font = counterFont, .textColour = red, .alignment = Qt::AlignCenter, .description = Wording::mistakesDescription}},
        {nullptr, {.name = "Label2", .text = Wording::instruction, .geometry = {1440, 2040, 7815, 375}, .font = {Face::Arial, 15.75}, .textColour = blue, .alignment = Qt::AlignCenter}},
        {nullptr, {.name = "Label3", .text = Wording::formatHint, .geometry = {960, 2400, 8655, 375}, .font = {Face::Arial, 12}, .alignment = Qt::AlignCenter}},
        {&MainWindow::verdictLabel_, {.name = "Label8", .text = u"", .geometry = {2280, 2760, 6015, 375}, .font = windowFont, .textColour = red, .alignment = Qt::AlignCenter, .description = Wording::verdictDescription}},
        {&MainWindow::taskLabel_, {.name = "Label1", .text = u"", .geometry = {1080, 3120, 4575, 735}, .font = taskFont, .textColour = blue, .alignment = rightMiddle, .description = Wording::taskDescription}},
    };
    for (const auto &row : rows) {
        QLabel *label = makeLabel(this, row.look);
        if (row.member)
            this->*row.member = label;
    }
}

void MainWindow::createAnswerBox()
{
    answerBox_ = new AnswerBox(this);
    answerBox_->setObjectName(QStringLiteral("Text1"));
    answerBox_->setGeometry(Twips{5760, 3120, 3855, 735}.pixels());
    // Qualified because inside the class a plain font would find QWidget::font() first.
    answerBox_->setFont(Look::font(taskFont));
    answerBox_->setAlignment(leftMiddle);
    // Without this QLineEdit cuts the text off at 32767 characters.
    answerBox_->setMaxLength(std::numeric_limits<int>::max());
    answerBox_->setAccessibleName(text(Wording::answerBoxName));
    // The selection too, so that the selected answer and the frame that
    // shows the focus read on the light box under any desktop scheme.
    setColours(answerBox_, {{QPalette::Text, blue}, {QPalette::Base, labelBackColour}, {QPalette::Highlight, navy}, {QPalette::HighlightedText, white}});
}

void MainWindow::createButtons()
{
    static constexpr struct {
        QPushButton *MainWindow::*member;
        ButtonRow look;
        void (MainWindow::*onClick)();
    } rows[] = {
        {&MainWindow::startButton_, {.name = "Command2", .text = Wording::startButton, .geometry = {4680, 1200, 1695, 495}, .font = buttonFont}, &MainWindow::startClicked},
        {&MainWindow::acceptButton_, {.name = "Command3", .text = Wording::acceptButton, .geometry = {4320, 3840, 2295, 495}, .font = buttonFont}, &MainWindow::acceptClicked},
        {&MainWindow::nextButton_, {.name = "Command5", .text = Wording::nextButton, .geometry = {4440, 4800, 2055, 495}, .font = buttonFont}, &MainWindow::nextClicked},
        {&MainWindow::rulesButton_, {.name = "Command1", .text = Wording::rulesButton, .geometry = {2640, 5760, 2055, 495}, .font = buttonFont}, &MainWindow::rulesClicked},
        {&MainWindow::exitButton_, {.name = "Command7", .text = Wording::exitButton, .geometry = {6120, 5760, 1935, 495}, .font = buttonFont}, &MainWindow::exitClicked},
    };
    for (const auto &row : rows) {
        QPushButton *button = makeButton(this, row.look);
        this->*row.member = button;
        connect(button, &QPushButton::clicked, this, row.onClick);
    }
}

void MainWindow::setUpFocusOrder()
{
    // Each call links one neighbouring pair, so six controls take five calls, made from the front
    // so that every link continues the chain. Without them Tab would follow the order of creation,
    // with the answer box first.
    QWidget *const order[] = {rulesButton_, startButton_, nextButton_, exitButton_, answerBox_, acceptButton_};
    for (std::size_t i = 1; i < std::size(order); ++i)
        QWidget::setTabOrder(order[i - 1], order[i]);
}

// The backdrop is kept at the window's device pixel ratio, and made again
// when the window reaches a screen of another.
void MainWindow::paintEvent(QPaintEvent *)
{
    // An exact comparison is enough, as the image carries the very ratio it was asked for.
    if (background_.isNull() || background_.devicePixelRatio() != devicePixelRatioF())
        background_ = background(devicePixelRatioF());
    QPainter(this).drawImage(0, 0, background_);
}

void MainWindow::refresh()
{
    const QuizDisplay &display = quiz_.display();
    taskLabel_->setText(text(display.expressionText));
    questionLabel_->setText(text(display.questionText));
    mistakesLabel_->setText(text(display.mistakesText));
    verdictLabel_->setText(text(display.verdictText));
    // Where the student types, a screen reader also tells the task and how
    // to write the answer.
    answerBox_->setAccessibleDescription(text(Wording::answerBoxDescription(display.expressionText, Wording::Speech::MinusSign)));
}

std::u16string MainWindow::answerText() const
{
    return answerBox_->text().toStdU16String();
}

void MainWindow::rulesClicked()
{
    if (quiz_.rulesAllowed())
        showRules();
    else
        showNotice(this, Notice::AnswerFirst);
}

void MainWindow::startClicked()
{
    // Moved rather than hidden, since hiding a button that has the focus would push the focus
    // elsewhere. At 17000 / 15 = 1133 pixels it lies well outside the 706 pixel width.
    startButton_->move(startButtonAway);
    // The button can still be pressed from the keyboard, so start() may be asked again; on false
    // the labels stay as they are, though the announcer is told either way.
    if (quiz_.start())
        refresh();
    announcer_->afterPress(Announcer::Press::Start, quiz_);
}

void MainWindow::acceptClicked()
{
    // The answer stays in the box, and nextClicked() sends whatever stands there then.
    quiz_.acceptAnswer(answerText());
    refresh();
    announcer_->afterPress(Announcer::Press::Accept, quiz_);
}

void MainWindow::nextClicked()
{
    const NextOutcome outcome = quiz_.nextProblem(answerText());
    // Leaves before anything is redrawn, cleared or announced, so the student returns to the same
    // task with the answer intact.
    if (outcome == NextOutcome::ConfirmFirst) {
        showNotice(this, Notice::ConfirmAnswer);
        return;
    }
    if (outcome.clearAnswer()) {
        refresh();
        answerBox_->clear();
    }
    announcer_->afterPress(Announcer::Press::Next, quiz_);
    if (outcome == NextOutcome::DrillOver)
        showNotice(this, Notice::DrillOver);
}

void MainWindow::exitClicked()
{
    // Reaches the rules window too, which has no parent to close it.
    QApplication::closeAllWindows();
    QCoreApplication::quit();
}

void MainWindow::showRules()
{
    if (!rules_) {
        rules_ = new RulesWindow;
        // Closing the window deletes it, so the next press builds a new one; while it is open, the
        // same one is shown again.
        rules_->setAttribute(Qt::WA_DeleteOnClose);
    }
    rules_->showBeside(this);
}
