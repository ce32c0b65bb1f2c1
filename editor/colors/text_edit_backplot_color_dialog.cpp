/*
 * Lets the user edit a set of backplot colours row by row. A row number from the swatch grid is
 * translated either to a named member of Colors or to a tool index, and the same translation
 * serves reading and writing. Each choice goes into Colors at once, not on OK, so after a
 * cancelled dialog Colors may still hold edits and the caller must ignore it.
 */
#include "editor/colors/text_edit_backplot_color_dialog.h"

#include "platform/ui/color_conversion.h"
#include "platform/ui/color_dialog.h"
#include "platform/ui/color_swatch_grid.h"
#include "platform/ui/dialog_buttons.h"
#include "platform/ui/dialog_controls.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QVBoxLayout>

#include <array>

namespace ovra {

namespace {

// Rows 0-3 are the single colours, rows 4-18 the tools in order.
constexpr int kFirstToolRow = 4;

// The position in this list is the row number passed around below. The first four entries must
// stay in the order of the cases in SingleColor, and the tools must follow without gaps.
constexpr std::array<ColorSwatchRow, kFirstToolRow + TextEditBackplotColorDialog::kToolRows> kRows{{
    {1147, "Upper Background", 1168}, {1146, "Lower Background", 1948}, {1148, "G00", 1169},
    {1167, "Text", 1185},             {1149, "1st TOOL", 1170},         {1150, "2nd TOOL", 1171},
    {1151, "3rd TOOL", 1172},         {1152, "4th TOOL", 1173},         {1153, "5th TOOL", 1174},
    {1154, "6th TOOL", 1175},         {1155, "7th TOOL", 1176},         {1156, "8th TOOL", 1177},
    {1157, "9th TOOL", 1178},         {1158, "10th TOOL", 1179},        {1159, "11th TOOL", 1180},
    {1160, "12th TOOL", 1181},        {1161, "13th TOOL", 1182},        {1165, "14th TOOL", 1183},
    {1166, "15th TOOL", 1184},
}};

// The single colour of a row above the tools; null for a tool row.
template <class Colors>
auto* SingleColor(Colors& colors, int row)
{
    using Pointer = decltype(&colors.Text);
    switch (row) {
    case 0: return &colors.UpperBackground;
    case 1: return &colors.LowerBackground;
    case 2: return &colors.Rapid;
    case 3: return &colors.Text;
    // The null needs the same pointer type as the other returns for auto to be deduced. A const
    // colour set yields pointers to const, which lets RowColor share this function with the
    // writing code.
    default: return Pointer{nullptr};
    }
}

}  // namespace

TextEditBackplotColorDialog::TextEditBackplotColorDialog(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Backplot Colors"));
    m_Swatches = new ColorSwatchGrid(kRows, 2, [this](int row) { OnChooseColour(row); }, this);

    QDialogButtonBox* buttons = MakeDialogButtons(this);
    QPushButton* defaults = buttons->addButton(QStringLiteral("Defaults"), QDialogButtonBox::ResetRole);
    SetControlId(defaults, kDefaults);
    // Without this, Enter pressed while the button has the focus would reset the colours instead
    // of confirming the dialog.
    defaults->setAutoDefault(false);
    connect(defaults, &QPushButton::clicked, this, &TextEditBackplotColorDialog::OnDefaults);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_Swatches);
    layout->addWidget(buttons);
}

void TextEditBackplotColorDialog::setVisible(bool visible)
{
    // Only the change from hidden to shown reloads the swatches, so colours filled in after
    // construction appear when the dialog opens.
    if (visible && !isVisible())
        RefreshSwatches();
    QDialog::setVisible(visible);
}

void TextEditBackplotColorDialog::OnDefaults()
{
    // The whole set is replaced, including values that have no row here.
    Colors = BackplotColors{};
    RefreshSwatches();
}

ColorRef TextEditBackplotColorDialog::RowColor(int row) const
{
    if (row < kFirstToolRow)
        return *SingleColor(Colors, row);
    // Row 4 is tool index 0 and row 18 is tool index 14.
    return ToolColorOrWhite(Colors, static_cast<std::size_t>(row - kFirstToolRow));
}

void TextEditBackplotColorDialog::RefreshSwatches()
{
    for (int row = 0; row < static_cast<int>(kRows.size()); ++row)
        m_Swatches->SetColor(row, RowColor(row));
}

void TextEditBackplotColorDialog::OnChooseColour(int row)
{
    if (row < 0 || row >= static_cast<int>(kRows.size()))
        return;
    const std::optional<QColor> chosen = ChooseColor(ToQColor(RowColor(row)), this);
    if (!chosen)
        return;
    const ColorRef color = FromQColor(*chosen);
    // The split must match the one in RowColor; below row 4 the pointer is never null.
    if (row < kFirstToolRow)
        *SingleColor(Colors, row) = color;
    else
        SetToolColor(Colors, static_cast<std::size_t>(row - kFirstToolRow), color);
    m_Swatches->SetColor(row, color);
}

}  // namespace ovra
