#pragma once

#include "nc/backplot_colors.h"

#include <QDialog>

namespace ovra {

class ColorSwatchGrid;

// The backplot colour dialog (template 119): the two chart backgrounds, the
// G00 and text colours and the first fifteen tool colours, each with its
// button and swatch, and "Defaults". The caller fills Colors before exec()
// and reads it after OK; tool colours beyond the fifteenth are kept as they are.
class TextEditBackplotColorDialog : public QDialog {
public:
    static constexpr int kTemplateId = 119;
    static constexpr int kDefaults = 1186;
    static constexpr int kToolRows = 15;

    explicit TextEditBackplotColorDialog(QWidget* parent = nullptr);

    BackplotColors Colors;

    void setVisible(bool visible) override;   // shows Colors on opening

    void OnDefaults();

private:
    void OnChooseColour(int row);
    ColorRef RowColor(int row) const;
    void RefreshSwatches();

    ColorSwatchGrid* m_Swatches = nullptr;
};

}  // namespace ovra
