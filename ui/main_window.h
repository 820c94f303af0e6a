#pragma once

#include "quiz.h"

#include <QPixmap>
#include <QPointer>
#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;
class Form2;

// The drill's main window. It owns the one Quiz of the run, hands it each
// button press, copies its display texts into the labels and turns its
// outcomes into the emptying of the answer box and the notices.
class Form1 : public QWidget
{
    Q_OBJECT

public:
    explicit Form1(std::unique_ptr<RandomSource> random = std::make_unique<ClockRandomSource>());
    ~Form1() override;

    const Quiz &quiz() const { return quiz_; }

protected:
    void paintEvent(QPaintEvent *event) override;

private slots:
    void Command1_Click();
    void Command2_Click();
    void Command3_Click();
    void Command5_Click();
    void Command7_Click();

private:
    void createLabels();
    void createAnswerBox();
    void createButtons();
    void setUpFocusOrder();
    void refresh();
    void showRules();
    std::u16string answerText() const;

    Quiz quiz_;
    QPixmap background_;
    QPointer<Form2> rules_;

    QLabel *Label1 = nullptr;
    QLabel *Label2 = nullptr;
    QLabel *Label3 = nullptr;
    QLabel *Label4 = nullptr;
    QLabel *Label5 = nullptr;
    QLabel *Label6 = nullptr;
    QLabel *Label7 = nullptr;
    QLabel *Label8 = nullptr;
    QLineEdit *Text1 = nullptr;
    QPushButton *Command1 = nullptr;
    QPushButton *Command2 = nullptr;
    QPushButton *Command3 = nullptr;
    QPushButton *Command5 = nullptr;
    QPushButton *Command7 = nullptr;
};
