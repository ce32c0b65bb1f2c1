/*
 * Shows the shop floor as a background picture with a state pie and labels for each shown machine,
 * under a common legend. A child canvas passes paints and mouse events to the window, while the
 * model keeps the layout, selection, blink phase and edit mode. Handlers change the model and ask
 * for a repaint; Render then reads the machines afresh, each under its own lock. Initialize must
 * follow construction, because it loads the saved layout and starts the timer. Closing the window
 * saves the layout.
 */
#include "monitoring/shop_floor_dashboard/mon_disp_graph.h"

#include "foundation/app_path_configuration.h"
#include "foundation/clock.h"
#include "foundation/text_conversion.h"
#include "machines/config/graph_color_settings.h"
#include "machines/history/machine_history.h"
#include "machines/registry/locked_machine.h"
#include "machines/registry/machine_registry.h"
#include "monitoring/charts/legend_builders.h"
#include "monitoring/charts/legend_drawing.h"
#include "monitoring/charts/state_legend.h"
#include "monitoring/charts/state_pie.h"
#include "monitoring/dashboards/dashboard_drain.h"
#include "monitoring/shop_floor_dashboard/background_picture.h"
#include "monitoring/table_dashboard/monitoring_list.h"
#include "platform/core/drawing/canvas.h"
#include "platform/ui/drawing/canvas_widget.h"
#include "platform/ui/drawing/qt_point.h"
#include "platform/ui/file_dialogs.h"
#include "platform/ui/message_box.h"
#include "platform/ui/qt_text.h"
#include "remote/dashboard_settings.h"

#include <QAction>
#include <QCloseEvent>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QTimer>

#include <fmt/format.h>

namespace ovra {

namespace {

constexpr const char* kMonitoringListFile = "MonList.sys";
constexpr ColorRef kBlack = 0x000000;
constexpr ColorRef kWhite = 0xFFFFFF;

// The built-in production state with the cycle and the spindle on, which the
// icon names in short.
bool IsCycleOnSpindleOn(const MachineStatus& status)
{
    // Fields not set here keep their defaults, and the whole status is compared, so a status that
    // still differs in another field after normalizing gets its full name instead.
    MachineStatus running;
    running.state = kProductionState;
    running.cycle = kCycleOn;
    running.spindle = 1;
    return NormalizedStatus(status) == running;
}

}  // namespace

// The client area: paints through the window and hands it the mouse.
class ShopFloorCanvas final : public CanvasWidget {
public:
    // The window is both the Qt parent, which deletes the canvas, and the target of the calls, so
    // the reference stays valid as long as the canvas is in use.
    explicit ShopFloorCanvas(CMonDispGraph& window) : CanvasWidget(&window), window_(window)
    {
        // Without tracking, Qt sends moves only while a button is held.
        setMouseTracking(true);
    }

protected:
    void Render(Canvas& canvas, const Rect& client) override { window_.Render(canvas, client); }
    void mousePressEvent(QMouseEvent* event) override
    {
        if (event->button() == Qt::LeftButton) {
            window_.OnLeftPress(PointOf(event->position()));
        }
        // Other buttons are accepted too, so that Qt does not pass the press on to the parent
        // window.
        event->accept();
    }
    void mouseMoveEvent(QMouseEvent* event) override
    {
        window_.OnMove(PointOf(event->position()));
        event->accept();
    }
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        // The right button does nothing here: this window has no font size dialog.
        if (event->button() == Qt::LeftButton) {
            const Qt::KeyboardModifiers keys = event->modifiers();
            // Points are in canvas coordinates, the same ones Render draws in, so the menu bar's
            // height needs no correction.
            window_.OnLeftRelease(PointOf(event->position()), keys.testFlag(Qt::ControlModifier),
                                  keys.testFlag(Qt::ShiftModifier));
        }
        event->accept();
    }

private:
    CMonDispGraph& window_;
};

// The menu bar, canvas and timer are children of the window, and Qt deletes them with it. The
// folders service must be set already, since the background is loaded here. The timer gets its
// interval but does not run yet.
CMonDispGraph::CMonDispGraph(ShopFloorDashboardServices services)
    : services_(services), menu_bar_(new QMenuBar(this)), canvas_(new ShopFloorCanvas(*this)), timer_(new QTimer(this))
{
    setWindowTitle(QStringLiteral("Shop-floor Dashboard"));
    QAction* smaller = menu_bar_->addAction(QStringLiteral("<<"));
    smaller->setData(kSmallerCommand);
    connect(smaller, &QAction::triggered, this, [this] { OnIconsSmaller(); });
    // This menu item has no handler; it serves as a display of the current scale between the two
    // buttons.
    scale_action_ = menu_bar_->addAction(QString::fromStdString(ShopFloorScaleText(model_.Multiplier())));
    scale_action_->setData(kScaleItem);
    QAction* larger = menu_bar_->addAction(QStringLiteral(">>"));
    larger->setData(kLargerCommand);
    connect(larger, &QAction::triggered, this, [this] { OnIconsLarger(); });

    QMenu* edit_menu = menu_bar_->addMenu(QStringLiteral("Edit mode"));
    edit_action_ = edit_menu->addAction(QStringLiteral("Edit"));
    edit_action_->setData(kEditModeCommand);
    edit_action_->setCheckable(true);
    connect(edit_action_, &QAction::triggered, this, [this] { OnEditMode(); });
    QMenu* background_menu = menu_bar_->addMenu(QStringLiteral("Background"));
    QAction* select = background_menu->addAction(QStringLiteral("*.bmp (1280x960)"));
    select->setData(kSelectBackgroundCommand);
    connect(select, &QAction::triggered, this, [this] { OnSelectBackground(); });

    timer_->setInterval(kTimerMilliseconds);
    connect(timer_, &QTimer::timeout, this, [this] { OnTimer(); });
    PlaceChildren();
    CreateDashboardFont();
    LoadBackground();
}

CMonDispGraph::~CMonDispGraph() = default;

QWidget& CMonDispGraph::CanvasArea() const
{
    return *canvas_;
}

std::filesystem::path CMonDispGraph::LayoutFile() const
{
    return services_.folders->GetSetupFolder() / kLayoutFileName;
}

// The full-size picture is kept for later rescaling. The scaled copy has to be cleared with it,
// because Render compares sizes and would go on showing the old picture at an unchanged size.
void CMonDispGraph::LoadBackground()
{
    const AppPathConfiguration& folders = *services_.folders;
    background_ = LoadBackgroundPicture(ReadBackgroundPath(folders.GetRootOr({}), folders.GetSetupFolder()));
    scaled_background_ = CanvasImage();
}

void CMonDispGraph::Initialize()
{
    const ShopFloorLayout saved = ReadShopFloorLayout(LayoutFile());
    // The layout goes into the model first: the font and the scale text below are made from the
    // model's multiplier, and those from the constructor may no longer fit.
    model_.SetLayout(saved);
    CreateDashboardFont();
    model_.SetShown(ReadShownSlots(services_.folders->GetSetupFolder() / kMonitoringListFile, *services_.machines));
    RestoreOuterFrame(saved.left, saved.top, saved.right, saved.bottom);
    scale_action_->setText(QString::fromStdString(ShopFloorScaleText(model_.Multiplier())));
    // Started last, so the first blink finds the layout and the shown machines in place.
    timer_->start();
    Repaint();
}

void CMonDispGraph::ProcessEvents()
{
    // Whatever machine changed: the legend covers every shown machine.
    const DashboardWork work = DrainDashboard(*m_dashboard, [](const MachineSpecifier&) { return true; });
    if (work.relayout) {
        // A relayout builds the font again, which takes in changed dashboard settings, and
        // includes the repaint; one branch is therefore enough when both flags are set.
        CreateDashboardFont();
        Repaint();
    } else if (work.repaint) {
        Repaint();
    }
}

void CMonDispGraph::CreateDashboardFont()
{
    // The height follows the icon scale and the face comes from the settings, so this has to run
    // again after either changes and before the next paint.
    font_ = Font::WithCellHeight(SettingsOrDefaults(services_.settings).dashboard_font,
                                 ShopFloorFontHeight(model_.Multiplier()));
}

void CMonDispGraph::OnTimer()
{
    // The phase lives in the model, so all icons drawn in one paint blink together.
    model_.FlipBlinkPhase();
    Repaint();
}

void CMonDispGraph::OnIconsSmaller()
{
    // The model reports whether the scale changed; at no change, the text, font and picture are
    // left alone.
    if (model_.Smaller()) {
        ScaleChanged();
    }
}

void CMonDispGraph::OnIconsLarger()
{
    if (model_.Larger()) {
        ScaleChanged();
    }
}

void CMonDispGraph::ScaleChanged()
{
    scale_action_->setText(QString::fromStdString(ShopFloorScaleText(model_.Multiplier())));
    CreateDashboardFont();
    Repaint();
}

void CMonDispGraph::OnEditMode()
{
    model_.ToggleEditMode();
    // Qt has already toggled the check mark by the time this runs. Setting it from the model keeps
    // the two in step, and setChecked does not emit triggered, so the handler is not entered
    // again.
    edit_action_->setChecked(model_.EditMode());
}

void CMonDispGraph::OnSelectBackground()
{
    FileDialogRequest request;
    request.mode = FileDialogMode::Open;
    request.title = QStringLiteral("Select a background file");
    request.filter = QStringLiteral("BMP files (*.bmp)|*.bmp||");
    request.parent = this;
    const QStringList chosen = RunFileDialog(request);
    // A cancelled dialog changes nothing.
    if (chosen.isEmpty()) {
        return;
    }
    const QString path = chosen.front();
    // The last suffix counts, in either case: "hall.old.Bmp" passes. The name is checked before
    // the current picture is given up.
    if (QFileInfo(path).suffix().toUpper() != QStringLiteral("BMP")) {
        ShowMessageBox(QStringLiteral("Extension is not .bmp"), MessageButtons::Ok, MessageIcon::None, this);
        return;
    }
    // The old pictures are released before loading, so two full-size pictures are not held at
    // once. After a failed load the dashboard therefore has no background.
    background_ = CanvasImage();
    scaled_background_ = CanvasImage();
    background_ = LoadBackgroundPicture(QStringToPath(path));
    if (background_.IsNull()) {
        // Requested before the message box opens, so the cleared canvas can be painted while the
        // box waits for an answer.
        Repaint();
        ShowMessageBox(QStringLiteral("Cannot load image"), MessageButtons::Ok, MessageIcon::None, this);
        return;
    }
    Repaint();
    // Reached after a successful load only; a picture that cannot be loaded does not replace the
    // path stored for the next start.
    WriteBackgroundPath(services_.folders->GetRootOr({}), QStringToPath(path));
}

void CMonDispGraph::SaveLayout()
{
    // A minimized window writes nothing, and the layout file keeps its earlier contents.
    if (isMinimized()) {
        return;
    }
    ShopFloorLayout layout = model_.Layout();
    const QRect frame = frameGeometry();
    layout.left = frame.left();
    layout.top = frame.top();
    // Right and bottom lie one past the last pixel: left 100 and width 800 give 900, where
    // QRect::right() would give 899.
    layout.right = frame.left() + frame.width();
    layout.bottom = frame.top() + frame.height();
    WriteShopFloorLayout(LayoutFile(), layout);
    // The pictures are freed here, which suits a window that is closing. If it stayed open, later
    // paints would have no background until one is loaded again.
    background_ = CanvasImage();
    scaled_background_ = CanvasImage();
}

StateLegend CMonDispGraph::CollectLegend(Ticks now)
{
    StateLegend legend;
    for (std::size_t slot = 0; slot < ShopFloorLayout::kSlotCount; ++slot) {
        if (model_.IsShown(slot)) {
            // One machine is locked at a time, and its lock ends with this block before the next
            // is taken. The history and the totals are read under the same lock, so they belong
            // together.
            const MachineSpecifier machine = SlotMachine(slot);
            MachineEntry& entry = services_.machines->GetMachine(machine);  // the registry's lock is released here
            const LockedMachine locked(entry);
            const MachineHistory& history = locked.History();
            AddMachineStatesToLegend(legend, locked.RawConfiguration().monitoring.states, history,
                                     TotalsOf(machine).StatusDurations(history, now));
        }
    }
    return legend;
}

Rect CMonDispGraph::ClientRect() const
{
    return {0, 0, canvas_->width(), canvas_->height()};
}

QImage CMonDispGraph::RenderImage()
{
    return canvas_->RenderImage();
}

void CMonDispGraph::Repaint()
{
    // update() only schedules a paint, and Qt merges several requests into one, so handlers may
    // call this freely.
    canvas_->update();
}

void CMonDispGraph::PlaceChildren()
{
    const int menu_height = menu_bar_->sizeHint().height();
    menu_bar_->setGeometry(0, 0, width(), menu_height);
    // With a menu 25 high, a window of 600 leaves a canvas of 575; a window of 20 gives 0 instead
    // of -5.
    canvas_->setGeometry(0, menu_height, width(), std::max(0, height() - menu_height));
}

void CMonDispGraph::Render(Canvas& canvas, const Rect& client)
{
    // The color service is optional, and default colors apply without it. They are read at each
    // paint, so a change shows at the next one.
    const GraphColorSettings colors = services_.colors != nullptr ? *services_.colors : GraphColorSettings{};
    ScopedCanvasState state(canvas);
    canvas.FillSolidRect(client, colors.Background);
    canvas.SelectFont(font_);
    canvas.SetBkMode(BackgroundMode::kTransparent);
    canvas.SetTextColor(colors.Text);

    // One time for the legend and every pie: the two agree.
    const Ticks now = NowTicks();
    const StateLegend legend = CollectLegend(now);
    // The legend is collected before anything is placed, because its number of entries decides how
    // much height remains for the picture.
    const int legend_height = ShopFloorLegendHeight(canvas.TextExtent(u"H").height, legend.size());
    if (legend_height > 0) {
        DrawStateLegend(canvas, legend, {client.left, client.top, client.right, client.top + legend_height});
    }

    // Left empty without a background: FitPicture still gives an area, which the model needs for
    // the icons.
    std::optional<Size> picture;
    if (!background_.IsNull()) {
        picture = Size{background_.Width(), background_.Height()};
    }
    const Rect image = FitPicture(client, legend_height, picture);
    // Has to come before the icons are drawn, since they ask the model for their squares. Mouse
    // handling goes through the same model and so works with the area painted last.
    model_.SetImageRect(image);
    if (picture) {
        // Filtering a large picture is slow, so the copy is rebuilt only when the target size
        // differs. A 1280x960 picture shown at 800x600 is scaled once, and the blink repaints
        // reuse the result.
        if (scaled_background_.Width() != image.Width() || scaled_background_.Height() != image.Height()) {
            scaled_background_ = ScaledPicture(background_, image.Width(), image.Height());
        }
        // If no scaled copy could be made, the original is stretched directly.
        canvas.StretchImage(scaled_background_.IsNull() ? background_ : scaled_background_, image);
    }

    // Drawn last, so that the icons lie on top of the picture; where icons overlap, the higher
    // slot covers the lower one.
    for (std::size_t slot = 0; slot < ShopFloorLayout::kSlotCount; ++slot) {
        if (model_.IsShown(slot)) {
            DrawMachineIcon(canvas, slot, now);
        }
    }
}

void CMonDispGraph::DrawMachineIcon(Canvas& canvas, std::size_t slot, Ticks now)
{
    const Rect square = model_.IconSquareOf(slot);
    const DashboardSettings settings = SettingsOrDefaults(services_.settings);
    const GraphColorSettings colors = services_.colors != nullptr ? *services_.colors : GraphColorSettings{};
    ScopedCanvasState state(canvas);
    canvas.SelectFont(font_);

    // Filled under the machine's lock and drawn after it is released, so the lock is not held
    // during text output.
    std::u16string state_label;
    std::u16string lower_label;
    {
        const MachineSpecifier machine = SlotMachine(slot);
        MachineEntry& entry = services_.machines->GetMachine(machine);  // the registry's lock is released here
        LockedMachine locked(entry);
        const MachineHistory& history = locked.History();
        HistoryTotalsCache& totals = TotalsOf(machine);
        {
            // The pie's backdrop in a plain black outline and white fill.
            ScopedCanvasState pie_state(canvas);
            canvas.SelectPen(Pen::Solid(kBlack));
            canvas.SelectBrush(Brush::Solid(kWhite));
            const StatePieOptions options{settings.oee, true};
            DrawMachineStatePie(canvas, square, locked, totals, options, model_.Selected() == slot,
                                model_.BlinkPhase(), now, colors.Background);
        }
        const MachineStatus status = history.CurrentStatus();
        state_label = IsCycleOnSpindleOn(status)
                          ? std::u16string(u"CYC/SP ON")
                          : FromUtf8(locked.RawConfiguration().monitoring.states.NameOf(status));
        // Three lines below the icon: machine name, part number of the current cycle standard, and
        // good parts of the current counts.
        lower_label = FromUtf8(fmt::format("{}\n{}\n{}", locked.RawConfiguration().name,
                                           history.CurrentCycleStandard().part_number,
                                           totals.CurrentCounts(history).good_parts));
    }

    // Labels are transparent: the picture shows between the letters.
    canvas.SetBkMode(BackgroundMode::kTransparent);
    canvas.SetTextColor(colors.Text);
    const int font_height = canvas.GetTextMetrics().height;
    // One text line directly above the square: with its top at 200 and a font height of 16, the
    // label takes 184 to 200. The saturating sums stop at the integer limits instead of
    // overflowing for extreme positions.
    canvas.DrawText({square.left, SaturatingSub(square.top, font_height), square.right, square.top}, state_label,
                    DT_CENTER);
    // The box is as tall as the square is wide: a square 50 wide with its bottom at 250 gives 250
    // to 300. Flag 0 means left-aligned from the top, with the line breaks kept.
    canvas.DrawText({square.left, square.bottom, square.right, SaturatingAdd(square.bottom, square.Width())},
                    lower_label, 0);
}

void CMonDispGraph::OnLeftPress(Point point)
{
    model_.Press(point);
    Repaint();
}

void CMonDispGraph::OnMove(Point point)
{
    // With tracking on, moves come in a steady stream; painting is limited to those that the model
    // reports as a change.
    if (model_.Move(point)) {
        Repaint();
    }
}

void CMonDispGraph::OnLeftRelease(Point point, bool ctrl, bool shift)
{
    const std::optional<DashboardRequest> request = model_.Release(point, ctrl, shift);
    // Without a frame the request is dropped, but the release still counts for the model and the
    // repaint below.
    if (request && services_.frame != nullptr) {
        DashboardMessageSink* frame = services_.frame;
        // Queued, as the posted messages were: the frame's handler (a modal
        // dialog) runs after this mouse handler has returned.
        QMetaObject::invokeMethod(
            this, [frame, request = *request] { DeliverDashboardRequest(*frame, request); }, Qt::QueuedConnection);
    }
    Repaint();
}

void CMonDispGraph::resizeEvent(QResizeEvent* event)
{
    CDashboardWnd::resizeEvent(event);
    // The canvas gets its new size before the repaint, which fits the picture to it and rescales
    // the copy if needed.
    PlaceChildren();
    CreateDashboardFont();
    Repaint();
}

void CMonDispGraph::closeEvent(QCloseEvent* event)
{
    // Saved while the window still has its frame, whose position and size go into the layout.
    SaveLayout();
    event->accept();
}

}  // namespace ovra
