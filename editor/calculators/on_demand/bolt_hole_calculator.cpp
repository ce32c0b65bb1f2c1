/*
 * Builds the bolt-circle dialog and moves text between its fields, the solver and the clipboard.
 * Calculate hands the five field texts to ListBoltHoles, which does the checking and the geometry,
 * and then shows either the refusal or the returned lines. Copy works from the rows on display, so
 * the list itself is the only store of the last result. Controls are found by id, so they must be
 * created before anything is connected or filled.
 */
#include "editor/calculators/on_demand/bolt_hole_calculator.h"

#include "editor/calculators/on_demand/bolt_hole_solver.h"
#include "editor/calculators/on_demand/calculator_form.h"
#include "platform/ui/dialog_controls.h"
#include "platform/ui/message_box.h"

#include <QBoxLayout>
#include <QClipboard>
#include <QFormLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>

#include <string>

namespace ovra {

CBoltHole::CBoltHole() : CSolver(137) {}

void CBoltHole::CreateControls()
{
    setWindowTitle(QStringLiteral("Bolt hole circle"));

    auto* centre = new QGroupBox(QStringLiteral("Centerpoint"));
    // A layout built on the group box makes the box the parent of the fields added to it, so they
    // stop being direct children of the dialog.
    auto* centre_rows = new QFormLayout(centre);
    centre_rows->addRow(QStringLiteral("X"), MakeCalculatorField(this, kXId));
    centre_rows->addRow(QStringLiteral("Y"), MakeCalculatorField(this, kYId));

    // Made in the order of the checks, which is also the tab order.
    auto* circle_rows = new QFormLayout;
    circle_rows->addRow(QStringLiteral("Radius"), MakeCalculatorField(this, kRadiusId));
    circle_rows->addRow(QStringLiteral("Number of holes:"), MakeCalculatorField(this, kHolesId));
    auto* first = new QHBoxLayout;
    first->addWidget(MakeCalculatorField(this, kFirstId));
    first->addWidget(new QLabel(QStringLiteral("[deg]")));
    circle_rows->addRow(QStringLiteral("First hole CW position:"), first);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(MakeCalculatorButton(this, kCalculateId, QStringLiteral("Calculate")));
    buttons->addWidget(MakeCalculatorButton(this, kCopyId, QStringLiteral("Copy")));
    // The buttons were created inline without a variable, so they are fetched back by id; this has
    // to follow their creation.
    connect(FindControl<QPushButton>(this, kCalculateId), &QPushButton::clicked, this, &CBoltHole::OnCalculate);
    connect(FindControl<QPushButton>(this, kCopyId), &QPushButton::clicked, this, &CBoltHole::OnCopy);

    auto* left = new QVBoxLayout;
    left->addWidget(centre);
    left->addLayout(circle_rows);
    left->addStretch();
    left->addLayout(buttons);

    auto* list = new QListWidget(this);
    SetControlId(list, kListId);
    // A permanent scroll bar keeps the room for text the same for 4 holes and for 360.
    list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Rows must stay in drilling order round the circle; sorting would order them as text.
    list->setSortingEnabled(false);
    list->setMinimumWidth(list->fontMetrics().horizontalAdvance(QStringLiteral("X-0000.0000   Y-0000.0000")) + 40);

    auto* body = new QHBoxLayout;
    body->addLayout(left);
    body->addWidget(list);
    SetTemplateLayout(body);
}

void CBoltHole::OnInitDialog()
{
    // Half the dialog is taken off the screen's middle because move() sets the top left corner:
    // 400 x 300 on a 1920 x 1040 area at the origin goes to 760, 370. Without a screen the
    // position is left alone.
    if (const QScreen* screen = this->screen())
        move(screen->availableGeometry().center() - rect().center());
    // These texts pass all the solver's checks, so Calculate works at once on a freshly opened
    // dialog.
    SetControlText(FindControl(this, kXId), QStringLiteral("0.0"));
    SetControlText(FindControl(this, kYId), QStringLiteral("0.0"));
    SetControlText(FindControl(this, kHolesId), QStringLiteral("4"));
    SetControlText(FindControl(this, kFirstId), QStringLiteral("0.0"));
    SetControlText(FindControl(this, kRadiusId), QStringLiteral("10.0"));
    FindControl<QListWidget>(this, kListId)->clear();
}

void CBoltHole::OnCalculate()
{
    const auto text = [this](int id) { return ControlText(FindControl(this, id)).toStdString(); };
    // BoltHoleTexts holds string views, so the texts need named strings that outlive the solver
    // call.
    const std::string x = text(kXId);
    const std::string y = text(kYId);
    const std::string radius = text(kRadiusId);
    const std::string holes = text(kHolesId);
    const std::string first = text(kFirstId);
    const BoltHoleResult result = ListBoltHoles({x, y, radius, holes, first});
    // Leaving before the list is cleared keeps the previous holes on display after a refusal.
    if (!result.Listed()) {
        ShowMessageBox(QString::fromStdString(result.message), MessageButtons::Ok, MessageIcon::Warning, this);
        return;
    }
    auto* list = FindControl<QListWidget>(this, kListId);
    list->clear();
    for (const std::string& line : result.lines)
        list->addItem(QString::fromStdString(line));
}

void CBoltHole::OnCopy()
{
    const auto* list = FindControl<QListWidget>(this, kListId);
    // With nothing listed, the clipboard keeps what it had.
    if (list->count() == 0)
        return;
    std::vector<std::string> lines;
    lines.reserve(static_cast<std::size_t>(list->count()));
    // The rows are read back, not recalculated, so fields edited since the last Calculate do not
    // affect the copy.
    for (int i = 0; i < list->count(); ++i)
        lines.push_back(list->item(i)->text().toStdString());
    // Qt's clipboard reports no failure to open it; the copy is simply lost.
    QGuiApplication::clipboard()->setText(QString::fromStdString(JoinBoltHoleLines(lines)));
}

}  // namespace ovra
