#pragma once

#include <QMetaType>
#include <QTest>

// A control of the drill's windows: the object name the window gives it,
// which is how a test finds it, and what it is for, which is how a test and
// its failures speak of it.
struct Control {
    const char *objectName = "";
    const char *role = "";
};

// Every control the tests reach, named by role; the object names are the
// windows' own.
namespace Controls {

// The main window.
inline constexpr Control rules{"Command1", "rules"};
inline constexpr Control start{"Command2", "start"};
inline constexpr Control accept{"Command3", "accept"};
inline constexpr Control next{"Command5", "next"};
inline constexpr Control exit{"Command7", "exit"};
inline constexpr Control answerBox{"Text1", "answerBox"};
inline constexpr Control task{"Label1", "task"};
inline constexpr Control instruction{"Label2", "instruction"};
inline constexpr Control hint{"Label3", "hint"};
inline constexpr Control mistakesCaption{"Label4", "mistakesCaption"};
inline constexpr Control mistakes{"Label5", "mistakes"};
inline constexpr Control questionCaption{"Label6", "questionCaption"};
inline constexpr Control question{"Label7", "question"};
inline constexpr Control verdict{"Label8", "verdict"};

// The rules window: a heading, then the rule, the brackets dropped with the
// sign before them, the terms after a plus and the terms after a minus.
inline constexpr Control rulesHeading{"Label1", "rulesHeading"};
inline constexpr Control rulesOmitBrackets{"Label2", "rulesOmitBrackets"};
inline constexpr Control rulesAfterPlus{"Label3", "rulesAfterPlus"};
inline constexpr Control rulesAfterMinus{"Label4", "rulesAfterMinus"};

} // namespace Controls

Q_DECLARE_METATYPE(Control)

// A row of a test table about that control, its first column the control,
// named by role and by the object name the window's own table uses.
inline QTestData &controlRow(Control control)
{
    return QTest::addRow("%s, %s", control.role, control.objectName) << control;
}
