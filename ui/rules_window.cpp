#include "rules_window.h"

#include "look.h"

#include <QLabel>

using namespace Look;

Form2::Form2()
{
    setObjectName(QStringLiteral("Form2"));
    setUpWindow(this, u"Правила", {485, 268}, labelBackColour, {Face::TimesNewRoman, 15.75});

    constexpr FontStyle ruleFont{Face::Arial, 14.25};
    constexpr Qt::Alignment left = Qt::AlignLeft | Qt::AlignTop;
    static constexpr struct {
        QLabel *Form2::*label;
        LabelRow look;
    } rows[] = {
        {&Form2::Label1, {"Label1", u"Чтобы раскрыть скобки, нужно:", {1200, 240, 4815, 375}, ruleFont, std::nullopt, Qt::AlignHCenter | Qt::AlignTop, true}},
        {&Form2::Label2, {"Label2", u"1) опустить скобки вместе со знаком перед ними;", {240, 720, 6855, 375}, ruleFont, std::nullopt, left, true}},
        {&Form2::Label3, {"Label3", u"2) если перед скобками был знак плюс, то каждое слагаемое, стоявшее в скобках, записывается со своим знаком.   (2х-7) = 2х-7,   4+(-5+х) = 4-5+х ;", {240, 1200, 6855, 1095}, ruleFont, std::nullopt, left, true}},
        {&Form2::Label4, {"Label4", u"2) если перед скобками был знак минус, то каждое слагаемое, стоявшее в скобках, записывается с противоположным знаком.   -(х-6) = -х+6.", {240, 2400, 6975, 1095}, ruleFont, std::nullopt, left, true}},
    };
    for (const auto &row : rows)
        this->*row.label = makeLabel(this, row.look);
}
