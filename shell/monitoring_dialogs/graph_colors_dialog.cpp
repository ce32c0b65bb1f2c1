/*
 * Shows the graph, state and OEE colours as rows of a disabled button beside a filled swatch. The
 * opener constructs the dialog, fills m_GraphColors and m_States, then shows it; the first show
 * turns those members into controls, and later changes to them do not reach the window.
 * BuildGraphColorView decides the rows and their order, and GroupOf puts each row in one of five
 * group boxes by its button id.
 */
#include "shell/monitoring_dialogs/graph_colors_dialog.h"

#include "platform/ui/color_conversion.h"
#include "platform/ui/dialog_controls.h"
#include "platform/ui/qt_text.h"
#include "shell/dialogs/dialog_buttons.h"
#include "shell/monitoring_dialogs/graph_colors_model.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace ovra {

namespace {

// Which group box a colour's button sits in.
enum class ColorGroup { kGraph, kStates, kTerminating, kStandard, kOee };

// The id ranges do not overlap, so the order of the tests does not matter. An id that matches none
// of them, such as 1029 or 1041, counts as a machine state.
ColorGroup GroupOf(int button)
{
    if (button == 1036 || button == 1037)
        return ColorGroup::kGraph;
    if (button >= 1001 && button <= 1008)
        return ColorGroup::kTerminating;
    if (button >= 1009 && button <= 1024)
        return ColorGroup::kStandard;
    if (button >= 1081)
        return ColorGroup::kOee;
    return ColorGroup::kStates;
}

}  // namespace

CGraphColors::CGraphColors(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Setting Monitoring display/graph/pie colors"));
}

void CGraphColors::setVisible(bool visible)
{
    // The flag is set before the controls are built, so they are built once however often the
    // dialog is hidden and shown again.
    if (visible && !initialized_) {
        initialized_ = true;
        OnInitDialog();
    }
    QDialog::setVisible(visible);
}

// The controls are made here rather than in the constructor: their captions
// and colours come from the members the opener sets after construction.
void CGraphColors::OnInitDialog()
{
    const GraphColorView view = BuildGraphColorView(m_GraphColors, m_States);

    const auto make_group = [this](const char* title) {
        auto* box = new QGroupBox(QString::fromLatin1(title), this);
        auto* grid = new QGridLayout(box);
        // Column 0 takes the spare width, so the buttons grow while the swatches keep their fixed
        // size.
        grid->setColumnStretch(0, 1);
        return std::pair{box, grid};
    };
    auto [graph, graph_grid] = make_group("Graph");
    auto [states, states_grid] = make_group("Machine states");
    auto [terminating, terminating_grid] = make_group("Terminating states");
    auto [standard, standard_grid] = make_group("Standard states");
    auto [oee, oee_grid] = make_group("OEE");

    auto* gradient = new QCheckBox(QStringLiteral("Use gradient graph background"), graph);
    SetControlId(gradient, kUseGradient);
    gradient->setChecked(view.use_gradient);
    gradient->setEnabled(false);
    // The check box spans both columns of row 0, which the button and swatch pairs below it share.
    graph_grid->addWidget(gradient, 0, 0, 1, 2);

    const QFontMetrics metrics(font());
    const QSize swatch_size(metrics.averageCharWidth() * 6, metrics.height() + 4);
    for (const GraphColorRow& row : view.rows) {
        QGridLayout* grid = nullptr;
        QWidget* box = nullptr;
        // Each ColorGroup value has a case, so grid and box are set before they are used below.
        switch (GroupOf(row.button)) {
        case ColorGroup::kGraph: grid = graph_grid; box = graph; break;
        case ColorGroup::kStates: grid = states_grid; box = states; break;
        case ColorGroup::kTerminating: grid = terminating_grid; box = terminating; break;
        case ColorGroup::kStandard: grid = standard_grid; box = standard; break;
        case ColorGroup::kOee: grid = oee_grid; box = oee; break;
        }
        auto* button = new QPushButton(ToQString(row.caption), box);
        SetControlId(button, row.button);
        button->setAutoDefault(false);
        button->setEnabled(false);
        button->setMinimumWidth(std::max(metrics.averageCharWidth() * 16, button->sizeHint().width()));

        auto* swatch = new QFrame(box);
        SetControlId(swatch, row.swatch);
        swatch->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        swatch->setFixedSize(swatch_size);
        // Without this the frame would not paint the palette's Window colour, and the swatch would
        // not show its row's colour.
        swatch->setAutoFillBackground(true);
        QPalette palette = swatch->palette();
        palette.setColor(QPalette::Window, ToQColor(row.color));
        swatch->setPalette(palette);

        // The row count is one past the last row, so each pair gets a new row. In the Graph box
        // the check box holds row 0, so Background goes to row 1 and Text to row 2.
        const int at = grid->rowCount();
        grid->addWidget(button, at, 0);
        grid->addWidget(swatch, at, 1);
    }

    auto* first_column = new QVBoxLayout;
    first_column->addWidget(graph);
    first_column->addWidget(oee);
    first_column->addStretch();
    auto* second_column = new QVBoxLayout;
    second_column->addWidget(states);
    second_column->addWidget(terminating);
    second_column->addStretch();
    auto* columns = new QHBoxLayout;
    columns->addLayout(first_column);
    columns->addLayout(second_column);
    columns->addWidget(standard, 0, Qt::AlignTop);

    QDialogButtonBox* buttons = MakeDialogButtons(this);
    buttons->button(QDialogButtonBox::Ok)->setEnabled(false);
    // OK is disabled, so Cancel is made the default and the Enter key closes the dialog.
    buttons->button(QDialogButtonBox::Cancel)->setDefault(true);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(columns);
    layout->addWidget(new QLabel(QStringLiteral("Colors obtained from OvraDNC; read-only"), this));
    layout->addWidget(buttons);
    // Never smaller than the captions need, even on a small screen.
    layout->setSizeConstraint(QLayout::SetMinimumSize);
}

}  // namespace ovra
