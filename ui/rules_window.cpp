#include "ui/rules_window.h"

#include "ui/look.h"

#include <QLabel>

using namespace Look;

RulesWindow::RulesWindow()
{
    setObjectName(QStringLiteral("Form2"));
    setUpWindow(this, u"Правила", {485, 268}, labelBackColour, {Face::TimesNewRoman, 15.75});

    constexpr FontStyle ruleFont{Face::Arial, 14.25};
    constexpr Qt::Alignment left = Qt::AlignLeft | Qt::AlignTop;
    static constexpr LabelRow rows[] = {
        {.name = "Label1", .text = u"Чтобы раскрыть скобки, нужно:", .geometry = {1200, 240, 4815, 375},
         .font = ruleFont, .textColour = std::nullopt, .alignment = Qt::AlignHCenter | Qt::AlignTop, .wordWrap = true},
        {.name = "Label2", .text = u"1) опустить скобки вместе со знаком перед ними;", .geometry = {240, 720, 6855, 375},
         .font = ruleFont, .textColour = std::nullopt, .alignment = left, .wordWrap = true},
        {.name = "Label3",
         .text = u"2) если перед скобками был знак плюс, то каждое слагаемое, стоявшее в скобках, записывается со своим знаком.   (2х-7) = 2х-7,   4+(-5+х) = 4-5+х ;",
         .geometry = {240, 1200, 6855, 1095}, .font = ruleFont, .textColour = std::nullopt, .alignment = left, .wordWrap = true},
        {.name = "Label4",
         .text = u"2) если перед скобками был знак минус, то каждое слагаемое, стоявшее в скобках, записывается с противоположным знаком.   -(х-6) = -х+6.",
         .geometry = {240, 2400, 6975, 1095}, .font = ruleFont, .textColour = std::nullopt, .alignment = left, .wordWrap = true},
    };
    for (const LabelRow &row : rows)
        makeLabel(this, row);
}
