/*
 * Assembles formulas from widgets and nested Qt layouts. Fraction and FormulaRow pass their parts
 * through AddPart, so a fraction can stand in a row and a row in a fraction. The results have no
 * parent yet; Qt takes them over once the caller adds them to a widget's layout.
 */
#include "editor/calculators/base/formula_layout.h"

#include <QBoxLayout>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>

namespace ovra {
namespace {

// Accepts a widget or a layout and ignores anything else, null included. The alignment reaches
// widgets only.
void AddPart(QBoxLayout* layout, QObject* part, Qt::Alignment alignment)
{
    if (auto* widget = qobject_cast<QWidget*>(part))
        layout->addWidget(widget, 0, alignment);
    else if (auto* inner = qobject_cast<QLayout*>(part))
        layout->addLayout(inner);
}

}  // namespace

QGroupBox* QuantityBox(const QString& title, QWidget* field)
{
    auto* box = new QGroupBox(title);
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(6, 4, 6, 6);
    layout->addWidget(field);
    return box;
}

QLabel* FormulaText(const QString& text)
{
    auto* label = new QLabel(text);
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignCenter);
    return label;
}

QLayout* Fraction(QObject* numerator, QObject* denominator)
{
    auto* layout = new QVBoxLayout;
    layout->setSpacing(3);
    AddPart(layout, numerator, Qt::AlignHCenter);
    auto* bar = new QFrame;
    bar->setFrameShape(QFrame::HLine);
    bar->setFrameShadow(QFrame::Plain);
    bar->setLineWidth(2);
    // Added without an alignment, so the bar stretches across the wider of the two parts.
    layout->addWidget(bar);
    AddPart(layout, denominator, Qt::AlignHCenter);
    return layout;
}

QBoxLayout* FormulaRow(std::initializer_list<QObject*> parts)
{
    auto* row = new QHBoxLayout;
    for (QObject* part : parts)
        AddPart(row, part, Qt::AlignVCenter);
    return row;
}

}  // namespace ovra
