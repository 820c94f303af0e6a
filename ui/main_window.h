#pragma once

#include "core/quiz.h"

#include <QImage>
#include <QPointer>
#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;
class Announcer;
class RulesWindow;

// The drill's main window. It owns the one Quiz of the run, hands it each
// button press, copies its display texts into the labels and turns its
// outcomes into the emptying of the answer box and the notices.
class MainWindow : public QWidget
{
    Q_OBJECT
    Q_CLASSINFO("accessibleRole", "Window")

public:
    explicit MainWindow(std::unique_ptr<RandomSource> random = std::make_unique<ClockRandomSource>());
    ~MainWindow() override;

    const Quiz &quiz() const { return quiz_; }

protected:
    void paintEvent(QPaintEvent *event) override;

private slots:
    void rulesClicked();
    void startClicked();
    void acceptClicked();
    void nextClicked();
    void exitClicked();

private:
    void createLabels();
    void createAnswerBox();
    void createButtons();
    void setUpFocusOrder();
    void refresh();
    void showRules();
    std::u16string answerText() const;

    Quiz quiz_;
    QImage background_;
    QPointer<RulesWindow> rules_;
    Announcer *announcer_ = nullptr;

    QLabel *taskLabel_ = nullptr;
    QLabel *questionLabel_ = nullptr;
    QLabel *mistakesLabel_ = nullptr;
    QLabel *verdictLabel_ = nullptr;
    QLineEdit *answerBox_ = nullptr;
    QPushButton *rulesButton_ = nullptr;
    QPushButton *startButton_ = nullptr;
    QPushButton *acceptButton_ = nullptr;
    QPushButton *nextButton_ = nullptr;
    QPushButton *exitButton_ = nullptr;
};
