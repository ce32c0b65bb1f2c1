/*
 * Edits the editor's colour set through a table that ties each row's controls to a member of
 * EditorColors, so painting, choosing and resetting all work from the same list. Chosen colours go
 * into m_Colors immediately, while the check box is read only when the dialog is accepted. Apply
 * hands the current set to the callback and leaves the dialog open. After a cancel m_Colors may
 * hold edits, so the caller must use it only after OK.
 */
#include "editor/colors/text_edit_color_dialog.h"

#include "platform/ui/color_conversion.h"
#include "platform/ui/color_dialog.h"
#include "platform/ui/color_swatch_grid.h"
#include "platform/ui/dialog_buttons.h"
#include "platform/ui/dialog_controls.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QVBoxLayout>

#include <array>
#include <utility>

namespace ovra {

namespace {

struct EditorColorRow {
    ColorSwatchRow control;
    // A pointer to member rather than to a colour, so one constant table serves both m_Colors and
    // the freshly built defaults.
    ColorRef EditorColors::*field;
};

// The dialog's colours in the template's order.
constexpr std::array<EditorColorRow, 14> kRows{{
    {{1134, "Background", 1135}, &EditorColors::Background},
    {{1136, "Foreground", 1137}, &EditorColors::Foreground},
    {{1138, "Left margin", 1139}, &EditorColors::LeftMargin},
    {{1113, "Comment", 1123}, &EditorColors::Comment},
    {{1114, "Block number", 1124}, &EditorColors::BlockNumber},
    {{1115, "G code", 1125}, &EditorColors::GCode},
    {{1116, "M code", 1126}, &EditorColors::MCode},
    {{1117, "F code", 1127}, &EditorColors::FCode},
    {{1118, "T code", 1128}, &EditorColors::TCode},
    {{1119, "X / I", 1129}, &EditorColors::XI},
    {{1120, "Y / J", 1130}, &EditorColors::YJ},
    {{1121, "Z / K", 1131}, &EditorColors::ZK},
    {{1122, "Rest", 1132}, &EditorColors::Rest},
    {{1140, "S code", 1141}, &EditorColors::SCode},
}};

std::array<ColorSwatchRow, kRows.size()> SwatchRows()
{
    // The grid gets the control part alone, in the order of kRows, so the row number it reports
    // back is also the index into kRows.
    std::array<ColorSwatchRow, kRows.size()> rows{};
    for (std::size_t index = 0; index < kRows.size(); ++index)
        rows[index] = kRows[index].control;
    return rows;
}

}  // namespace

TextEditColorDialog::TextEditColorDialog(QWidget* parent, std::function<void(const EditorColors&)> apply)
    : QDialog(parent), m_Apply(std::move(apply))
{
    setWindowTitle(QStringLiteral("Edit Colors"));
    const auto rows = SwatchRows();
    m_Samples = new ColorSwatchGrid(rows, 2, [this](int row) { OnChooseColor(row); }, this);

    auto* colors_on = new QCheckBox(QStringLiteral("Colors on"), this);
    SetControlId(colors_on, kColorsOn);

    QDialogButtonBox* buttons = MakeDialogButtons(this);
    QPushButton* apply_button = buttons->addButton(QStringLiteral("Apply"), QDialogButtonBox::ApplyRole);
    SetControlId(apply_button, kApply);
    QPushButton* defaults = buttons->addButton(QStringLiteral("Defaults"), QDialogButtonBox::ResetRole);
    SetControlId(defaults, kDefaults);
    // Neither button may become the default by taking the focus, or Enter would apply or reset
    // instead of confirming the dialog.
    for (QPushButton* button : {apply_button, defaults})
        button->setAutoDefault(false);
    connect(apply_button, &QPushButton::clicked, this, &TextEditColorDialog::OnApply);
    connect(defaults, &QPushButton::clicked, this, &TextEditColorDialog::OnDefaults);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_Samples);
    layout->addWidget(colors_on);
    layout->addWidget(buttons);
}

void TextEditColorDialog::setVisible(bool visible)
{
    // A call on a dialog that is already visible leaves the samples and the check box alone; a
    // refresh there would overwrite a tick not yet stored.
    if (visible && !isVisible())
        RefreshSamples();
    QDialog::setVisible(visible);
}

void TextEditColorDialog::accept()
{
    // The box must be read before the base class ends the dialog, because the caller reads
    // m_Colors once exec() returns.
    TakeColorsOn();
    QDialog::accept();
}

void TextEditColorDialog::TakeColorsOn()
{
    m_Colors.ColorsOn = IsButtonChecked(this, kColorsOn) ? 1 : 0;
}

void TextEditColorDialog::OnApply()
{
    // The colours as chosen so far; the "Colors on" box is stored by OK
    // alone, so Apply previews colours with the switch the dialog opened with.
    if (m_Apply)
        m_Apply(m_Colors);
}

void TextEditColorDialog::OnDefaults()
{
    // Only members with a row are copied; assigning the whole set would also reset Bookmark and
    // MarginText, which this dialog does not show.
    const EditorColors defaults;
    for (const EditorColorRow& row : kRows)
        m_Colors.*row.field = defaults.*row.field;
    // This is stored without waiting for OK, so an Apply after Defaults passes the switch as 1.
    m_Colors.ColorsOn = 1;
    RefreshSamples();
}

void TextEditColorDialog::RefreshSamples()
{
    // Any nonzero ColorsOn ticks the box, though accepting writes back just 0 or 1.
    SetButtonCheck(this, kColorsOn, m_Colors.ColorsOn != 0 ? 1 : 0);
    for (std::size_t index = 0; index < kRows.size(); ++index)
        m_Samples->SetColor(static_cast<int>(index), m_Colors.*kRows[index].field);
}

void TextEditColorDialog::OnChooseColor(int row)
{
    if (row < 0 || row >= static_cast<int>(kRows.size()))
        return;
    // The reference serves twice: it supplies the colour the chooser starts with and receives the
    // result. Without a result both the field and its sample stay as they were.
    ColorRef& field = m_Colors.*kRows[static_cast<std::size_t>(row)].field;
    if (const std::optional<QColor> chosen = ChooseColor(ToQColor(field), this)) {
        field = FromQColor(*chosen);
        m_Samples->SetColor(row, field);
    }
}

}  // namespace ovra
