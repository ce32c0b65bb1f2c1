#pragma once

#include <QString>

#include <initializer_list>

class QBoxLayout;
class QGroupBox;
class QLabel;
class QLayout;
class QLayoutItem;
class QObject;
class QWidget;

namespace ovra {

// Building blocks of the calculator templates, which show each formula with
// its quantities as labelled fields.

// A field inside a group box titled with its quantity.
QGroupBox* QuantityBox(const QString& title, QWidget* field);
// A text of the formula ("= 3.82  X", "-"), plain text.
QLabel* FormulaText(const QString& text);
// A fraction: the numerator over a horizontal bar over the denominator.
QLayout* Fraction(QObject* numerator, QObject* denominator);
// A row of widgets and layouts, vertically centred.
QBoxLayout* FormulaRow(std::initializer_list<QObject*> parts);

}  // namespace ovra
