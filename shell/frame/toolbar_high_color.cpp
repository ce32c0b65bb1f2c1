/*
 * Builds toolbars from fixed command tables and switches their buttons between two sizes.
 * CreateWithImages walks the table of a resource, takes an action for each command, cuts its
 * pictures out of the strips by position and records command and action in buttons_. The size and
 * visibility methods work from that list afterwards. A SetSmallButtons call made before the
 * buttons exist is kept in small_ and applied at the end of CreateWithImages.
 */
#include "shell/frame/toolbar_high_color.h"

#include "platform/ui/dialog_controls.h"
#include "shell/frame/frame_command_ids.h"
#include "shell/frame/frame_command_map.h"
#include "shell/frame_tick/remote_menus.h"

#include <QAction>
#include <QIcon>
#include <QLayout>

#include <array>

namespace ovra {

namespace {

namespace id = command_id;

// The order is also the order of the pictures in the strips, where the zeros take no place:
// adding, removing or moving a command here means changing the strips alike.
constexpr std::array kEditButtons{id::kFileNew,  id::kFileOpen, id::kFileSave,  0,
                                  id::kEditCut,  id::kEditCopy, id::kEditPaste, 0,
                                  remote_command::kTransmit, remote_command::kReceive,
                                  remote_command::kDisplayAllMachines, 0, id::kSmartCompare};
constexpr std::array kBackplotButtons{id::k3DPlot,          id::k2DPlot, 0, id::kPreviousTool, id::kNextTool,
                                      id::kColorizeEditor, 0,           id::kWindowTileHorizontal,
                                      id::kWindowTileVertical};
constexpr std::array kMonitoringButtons{remote_command::kDetailedDashboard,
                                        remote_command::kDetailedGraphDashboard,
                                        remote_command::kTimelineDashboard,
                                        remote_command::kDetailedTimelineDashboard,
                                        remote_command::kShopFloorDashboard,
                                        0,
                                        remote_command::kCreateDisplayList,
                                        0,
                                        remote_command::kShiftGraph,
                                        remote_command::kShiftPie};

// The buttons the main frame's tick shows or hides with the remote menus.
bool Hideable(int command)
{
    return command == remote_command::kTransmit || command == remote_command::kReceive ||
           command == remote_command::kDisplayAllMachines;
}

// The tool tips of the buttons whose commands have no menu text here.
QString ButtonText(int command)
{
    switch (command) {
    case id::kFileNew: return QStringLiteral("New");
    case id::kFileOpen: return QStringLiteral("Open");
    case id::kFileSave: return QStringLiteral("Save");
    case id::kEditCut: return QStringLiteral("Cut");
    case id::kEditCopy: return QStringLiteral("Copy");
    case id::kEditPaste: return QStringLiteral("Paste");
    case remote_command::kTransmit: return QStringLiteral("Transmit with the current setup");
    case remote_command::kReceive: return QStringLiteral("Receive with the current setup");
    case remote_command::kDisplayAllMachines: return QStringLiteral("Display All Machines");
    case id::kSmartCompare: return QStringLiteral("Smart Compare (2 files)");
    case id::k3DPlot: return QStringLiteral("3D plot");
    case id::k2DPlot: return QStringLiteral("2D plot");
    case id::kPreviousTool: return QStringLiteral("Previous tool");
    case id::kNextTool: return QStringLiteral("Next tool");
    case id::kColorizeEditor: return QStringLiteral("Colorize editor");
    case id::kWindowTileHorizontal: return QStringLiteral("Tile Horizontally");
    case id::kWindowTileVertical: return QStringLiteral("Tile Vertically");
    case remote_command::kDetailedDashboard: return QStringLiteral("Detailed Dashboard");
    case remote_command::kDetailedGraphDashboard: return QStringLiteral("Detailed Graph Dashboard");
    case remote_command::kTimelineDashboard: return QStringLiteral("Timeline Dashboard");
    case remote_command::kDetailedTimelineDashboard: return QStringLiteral("Detailed Timeline Dashboard");
    case remote_command::kShopFloorDashboard: return QStringLiteral("Shop-floor Dashboard");
    case remote_command::kCreateDisplayList: return QStringLiteral("Create list to Display");
    case remote_command::kShiftGraph: return QStringLiteral("View detailed shift: Graph");
    case remote_command::kShiftPie: return QStringLiteral("View detailed shift: Piechart");
    // A command without a case still gets a text, made from its number, so that a new table entry
    // has a tool tip.
    default: return QStringLiteral("Command %1").arg(command);
    }
}

QPixmap Slice(const QPixmap& strip, int index, QSize size)
{
    // A strip too short or too low gives a null pixmap, which CreateWithImages leaves out of the
    // icon. With 32-pixel images a strip 320 wide holds index 9, which ends at 320, but not index
    // 10, which needs 352.
    if (strip.isNull() || (index + 1) * size.width() > strip.width() || size.height() > strip.height())
        return {};
    return strip.copy(index * size.width(), 0, size.width(), size.height());
}

}  // namespace

// The span points at the constant arrays above, so it stays valid for the whole run; an empty one
// tells CreateWithImages that the resource is unknown.
std::span<const int> ToolbarButtonLayout(int resource_id)
{
    switch (resource_id) {
    case kEditToolbarId: return kEditButtons;
    case kBackplotToolbarId: return kBackplotButtons;
    case kMonitoringToolbarId: return kMonitoringButtons;
    default: return {};
    }
}

QPixmap LoadBitmapResource(int id)
{
    return QPixmap(QStringLiteral(":/bitmaps/%1.png").arg(id));
}

CToolBarHighColor::CToolBarHighColor(QWidget* parent) : QToolBar(parent)
{
    setAllowedAreas(Qt::AllToolBarAreas);
    setMovable(true);
    setFloatable(true);
    setToolButtonStyle(Qt::ToolButtonIconOnly);
}

bool CToolBarHighColor::CreateWithImages(const QString& title, int control_id, int resource_id, int large_id,
                                         int large_disabled_id, int small_id, int small_disabled_id,
                                         FrameCommandMap& commands)
{
    const std::span<const int> layout = ToolbarButtonLayout(resource_id);
    // Refused before the id, the title or a button is set, so the bar stays as it was.
    if (layout.empty())
        return false;
    SetControlId(this, control_id);
    setWindowTitle(title);

    const QPixmap large = LoadBitmapResource(large_id);
    const QPixmap large_disabled = LoadBitmapResource(large_disabled_id);
    const QPixmap small = LoadBitmapResource(small_id);
    const QPixmap small_disabled = LoadBitmapResource(small_disabled_id);
    // Counts buttons only. Cut is the fifth entry of kEditButtons but the fourth button, so its
    // image index is 3 and its picture starts at x = 96 in the large strip and x = 48 in the small
    // one.
    int image = 0;
    for (const int command : layout) {
        if (command == 0) {
            addSeparator();
            continue;
        }
        // A button that comes and goes with the remote menus has an action of
        // its own: hiding it must not hide a menu item of the same command.
        QAction* action = Hideable(command) ? nullptr : commands.Find(command);
        // Other commands share the action Find returns; ButtonText is needed only when there is
        // none or the button must have its own.
        if (action == nullptr)
            action = commands.Action(command, ButtonText(command));
        QIcon icon;
        // Both sizes go into one icon, so SetSmallButtons has only to change the icon size, and
        // QIcon picks the picture.
        const std::pair<QPixmap, QIcon::Mode> pictures[] = {
            {Slice(large, image, kLargeImage), QIcon::Normal},
            {Slice(large_disabled, image, kLargeImage), QIcon::Disabled},
            {Slice(small, image, kSmallImage), QIcon::Normal},
            {Slice(small_disabled, image, kSmallImage), QIcon::Disabled}};
        for (const auto& [picture, mode] : pictures) {
            if (!picture.isNull())
                icon.addPixmap(picture, mode);
        }
        // Moves on even when a strip had no picture here, or later buttons would show their
        // neighbour's image.
        ++image;
        if (!icon.isNull())
            action->setIcon(icon);
        // Menus show the text; the image is the toolbar's.
        action->setIconVisibleInMenu(false);
        addAction(action);
        buttons_.emplace_back(command, action);
    }
    // Only now do the tool buttons exist for the fixed size to be set on.
    SetSmallButtons(small_);
    return true;
}

void CToolBarHighColor::SetSmallButtons(bool small)
{
    small_ = small;
    setIconSize(small ? kSmallImage : kLargeImage);
    ApplyButtonSize();
}

void CToolBarHighColor::ApplyButtonSize()
{
    // Separators are not in buttons_ and keep their own width.
    for (const auto& [command, action] : buttons_) {
        if (QWidget* button = widgetForAction(action))
            button->setFixedSize(ButtonSize());
    }
    // The layout keeps its measured sizes; without this the bar could go on taking the room of the
    // old button size.
    if (layout() != nullptr)
        layout()->invalidate();
    updateGeometry();
}

QAction* CToolBarHighColor::ButtonAction(int command) const
{
    for (const auto& [id, action] : buttons_) {
        if (id == command)
            return action;
    }
    return nullptr;
}

void CToolBarHighColor::SetButtonVisible(int command, bool visible)
{
    QAction* action = ButtonAction(command);
    if (action == nullptr)
        return;
    // The action, not its button: the toolbar shows every button again
    // whenever it lays itself out (shown again, docked elsewhere), and only
    // an invisible action stays away.
    action->setVisible(visible);
    // A hidden or returning button changes the bar's length, so the sizes kept for RowWidth and
    // the window's layout have to be measured again.
    if (layout() != nullptr)
        layout()->invalidate();
    updateGeometry();
}

int CToolBarHighColor::RowWidth() const
{
    // The bar laid out horizontally: its buttons, separators and handle.
    const QSize hint = sizeHint();
    // A vertical bar's buttons run downwards, so the height of its hint is the length the row
    // would take.
    return orientation() == Qt::Horizontal ? hint.width() : hint.height();
}

}  // namespace ovra
