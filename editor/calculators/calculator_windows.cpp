/*
 * Maps menu command ids to calculator and table windows and creates each window when it is first
 * opened. Open turns the id into a slot, fills an empty slot through MakeWindow and then shows the
 * window; later calls reuse the same object, so the values in its fields survive. The position of
 * a command in the menu list is also its slot number, which ties the list to the window array.
 */
#include "editor/calculators/calculator_windows.h"

#include "editor/calculators/base/solver.h"
#include "editor/calculators/live/live_calculators.h"
#include "editor/calculators/on_demand/bolt_hole_calculator.h"
#include "editor/calculators/on_demand/surface_speed_calculator.h"
#include "editor/calculators/on_demand/triangle_calculator.h"
#include "editor/calculators/tables/generic_table_window.h"
#include "editor/calculators/tables/reference_tables.h"

#include <QString>

#include <algorithm>

namespace ovra {
namespace {

// The order sets both the menu and the slots: 32993 is the fourth row and so uses slot 3. The 16
// rows match the size of windows_, and a new row needs a larger array as well.
constexpr CalculatorCommand kCommands[] = {
    {32935, "&Right Angle Triangle"},
    {32939, "&Bolt Hole Circle"},
    {32940, "S&urface Speed"},
    {32993, "&RPM"},
    {32994, "&Tap Drill Size"},
    {32995, "Ta&per"},
    {32996, "&Mill Feed"},
    {32997, "Distance Across Corners - &Square"},
    {32998, "Distance Across Corners - &Hexagon"},
    {32999, "&Inch to Metric"},
    {33000, "&Metric to Inch"},
    {33001, "&Degrees, Minutes, Seconds to Degrees"},
    {33002, "&Pipe Tap Sizes"},
    {33003, "&Letter Drills"},
    {33004, "&Number Drills"},
    {33005, "Decimal &Chart"},
};

// A reference table's text and the caption its window gets.
struct TableCommand {
    int id;
    // A function rather than a string, so a table's text is produced only when its window is made.
    std::string (*text)();
    const char* caption;
};

// The ids must also appear in kCommands, because Open looks there first and turns away an id it
// does not find.
constexpr TableCommand kTables[] = {
    {33002, PipeTapDrillTable, "Table - Pipe Tap Drill Sizes"},
    {33003, LetterDrillTable, "Table - Letter Drill Sizes"},
    {33004, NumberDrillTable, "Table - Number Drill Sizes"},
    {33005, DecimalChartTable, "Table - Decimal Chart"},
};

// The window slot of a command; -1 for an id that is none of them.
int SlotOf(int command_id)
{
    const auto found = std::find_if(std::begin(kCommands), std::end(kCommands),
                                    [command_id](const CalculatorCommand& c) { return c.id == command_id; });
    return found == std::end(kCommands) ? -1 : static_cast<int>(found - std::begin(kCommands));
}

// Open uses the window it gets without a null check, so a row of kCommands needs either a case
// here or a row in kTables.
std::unique_ptr<CSolver> MakeCalculator(int command_id)
{
    switch (command_id) {
    case 32935:
        return std::make_unique<CTriangle>();
    case 32939:
        return std::make_unique<CBoltHole>();
    case 32940:
        return std::make_unique<CSurface>();
    case 32993:
        return std::make_unique<CSolverRPM>();
    case 32994:
        return std::make_unique<CSolverTapDrillSize>();
    case 32995:
        return std::make_unique<CSolverTaper>();
    case 32996:
        return std::make_unique<CSolverMillFeed>();
    case 32997:
        return std::make_unique<CSolverSquare>();
    case 32998:
        return std::make_unique<CSolverHexagon>();
    case 32999:
        return std::make_unique<CSolverInches2MM>();
    case 33000:
        return std::make_unique<CSolverMM2Inches>();
    case 33001:
        return std::make_unique<CSolverHMS2Degrees>();
    default:
        return nullptr;
    }
}

// The command's window, made and created; a table gets its text before it
// is created and its caption after.
std::unique_ptr<CSolver> MakeWindow(int command_id)
{
    for (const TableCommand& table : kTables) {
        if (table.id != command_id)
            continue;
        auto window = std::make_unique<CSolverGenericTable>();
        window->m_strTable = QString::fromStdString(table.text());
        window->Create();
        // Set after Create so that this caption replaces any title given while the controls were
        // built.
        window->setWindowTitle(QString::fromUtf8(table.caption));
        return window;
    }
    std::unique_ptr<CSolver> window = MakeCalculator(command_id);
    if (window)
        window->Create();
    return window;
}

}  // namespace

std::span<const CalculatorCommand> CalculatorCommands()
{
    return kCommands;
}

CalculatorWindows::CalculatorWindows() = default;
// Defined here, where CSolver is a complete type; the header only declares it, and unique_ptr
// needs the full type to delete the windows.
CalculatorWindows::~CalculatorWindows() = default;

bool CalculatorWindows::Open(int command_id)
{
    const int slot = SlotOf(command_id);
    if (slot < 0)
        return false;
    // A reference to the slot itself, so the window made below is stored for the next use.
    std::unique_ptr<CSolver>& window = windows_[static_cast<std::size_t>(slot)];
    if (!window)
        window = MakeWindow(command_id);
    // Hiding and showing again brings a window that is open already forward.
    window->hide();
    window->show();
    window->raise();
    window->activateWindow();
    return true;
}

// The pointer stays owned by this object and is valid only as long as it lives.
CSolver* CalculatorWindows::Window(int command_id) const
{
    const int slot = SlotOf(command_id);
    return slot < 0 ? nullptr : windows_[static_cast<std::size_t>(slot)].get();
}

}  // namespace ovra
