/*
 * Builds one button and one colour sample per row and keeps the samples in row order, so the index
 * a button press passes to the callback is the index SetColor and ShownColor take. No colour is
 * stored apart from the sample's palette: SetColor writes its Window role and ShownColor reads the
 * same role back.
 */
#include "platform/ui/color_swatch_grid.h"

#include "platform/ui/color_conversion.h"
#include "platform/ui/dialog_controls.h"

#include <QFrame>
#include <QGridLayout>
#include <QPalette>
#include <QPushButton>

#include <algorithm>

namespace ovra {

ColorSwatchGrid::ColorSwatchGrid(std::span<const ColorSwatchRow> rows, int columns,
                                 std::function<void(int row)> choose, QWidget* parent)
    : QWidget(parent)
{
    columns = std::max(columns, 1);
    // Rounds up, so 7 rows in 3 columns give (7 + 2) / 3 = 3 per column, filled 3, 3 and 1. The
    // clamp above keeps the divisor from being zero.
    const int per_column = (static_cast<int>(rows.size()) + columns - 1) / columns;
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    for (int index = 0; index < static_cast<int>(rows.size()); ++index) {
        const ColorSwatchRow& row = rows[static_cast<std::size_t>(index)];
        auto* button = new QPushButton(QString::fromUtf8(row.caption), this);
        SetControlId(button, row.button_id);
        // Otherwise Enter in a dialog could press a colour button instead of the default one.
        button->setAutoDefault(false);
        auto* swatch = new QFrame(this);
        SetControlId(swatch, row.swatch_id);
        swatch->setFrameShape(QFrame::Box);
        swatch->setAutoFillBackground(true);
        swatch->setMinimumSize(40, 20);
        const int grid_row = per_column > 0 ? index % per_column : 0;
        // Each column pair takes two grid columns: index 4 with 3 per column lands in row 1,
        // columns 2 and 3.
        const int grid_column = per_column > 0 ? (index / per_column) * 2 : 0;
        grid->addWidget(button, grid_row, grid_column);
        grid->addWidget(swatch, grid_row, grid_column + 1);
        swatches_.push_back(swatch);
        connect(button, &QPushButton::clicked, this, [choose, index] { choose(index); });
    }
}

void ColorSwatchGrid::SetColor(int row, ColorRef color)
{
    if (row < 0 || row >= static_cast<int>(swatches_.size()))
        return;
    QFrame* swatch = swatches_[static_cast<std::size_t>(row)];
    QPalette palette = swatch->palette();
    palette.setColor(QPalette::Window, ToQColor(color));
    swatch->setPalette(palette);
    swatch->update();
}

ColorRef ColorSwatchGrid::ShownColor(int row) const
{
    if (row < 0 || row >= static_cast<int>(swatches_.size()))
        return 0;
    return FromQColor(swatches_[static_cast<std::size_t>(row)]->palette().color(QPalette::Window));
}

}  // namespace ovra
