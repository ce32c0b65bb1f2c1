#pragma once

#include "foundation/color_text.h"

#include <QWidget>

#include <functional>
#include <span>
#include <vector>

class QFrame;
class QGridLayout;
class QPushButton;

namespace ovra {

// One colour of a colour dialog: the button that opens the chooser and the
// sample beside it, both found by their control ids.
struct ColorSwatchRow {
    int button_id;
    const char* caption;
    int swatch_id;
};

// The grid of a colour dialog: a button and a sample per row, laid out in
// `columns` column pairs top to bottom. A button press calls `choose` with the
// row's index; the dialog then asks the chooser and repaints the sample with
// SetColor. Samples are frames filled through their palette, so a repaint
// needs no brush of our own.
class ColorSwatchGrid : public QWidget {
public:
    ColorSwatchGrid(std::span<const ColorSwatchRow> rows, int columns, std::function<void(int row)> choose,
                    QWidget* parent);

    void SetColor(int row, ColorRef color);
    // The colour a sample shows now (tests read it back as a user would see it).
    ColorRef ShownColor(int row) const;

private:
    std::vector<QFrame*> swatches_;
};

}  // namespace ovra
