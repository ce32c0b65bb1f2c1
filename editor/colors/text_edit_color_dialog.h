#pragma once

#include "nc/editor_colors.h"

#include <QDialog>

#include <functional>

namespace ovra {

class ColorSwatchGrid;

// "Edit Colors" (template 113): the fourteen syntax colours of the NC editor,
// each with its button and sample, "Colors on", "Apply" and "Defaults".
// Bookmark and MarginText pass through unchanged. The caller fills m_Colors
// before exec() and reads it after OK.
class TextEditColorDialog : public QDialog {
public:
    static constexpr int kTemplateId = 113;
    static constexpr int kApply = 1110;
    static constexpr int kDefaults = 1111;
    static constexpr int kColorsOn = 1133;

    // `apply` shows a colour set in every open editor at once, leaving the
    // application's own set as it is ("Apply"); empty: the button does nothing.
    explicit TextEditColorDialog(QWidget* parent = nullptr, std::function<void(const EditorColors&)> apply = {});

    EditorColors m_Colors;

    void setVisible(bool visible) override;   // shows m_Colors on opening
    void accept() override;                   // takes "Colors on"

    void OnApply();
    void OnDefaults();
    // The check box from ColorsOn and every sample from its field.
    void RefreshSamples();

private:
    void OnChooseColor(int row);
    void TakeColorsOn();

    std::function<void(const EditorColors&)> m_Apply;
    ColorSwatchGrid* m_Samples = nullptr;
};

}  // namespace ovra
