/*
 * Loads one machine's shift file into a history set and paints it as legend, plot and time axis,
 * on the screen or on a printed page. Each load goes through LoadHistory, which fills histories_,
 * states_ and inputs_; the view span is then taken from the set, so ShowWholeShift has to follow
 * the load. Render stores the screen layout that the mouse handlers test against, and they do
 * nothing until Initialize has set layout_ready_. Zoom, drag and the highlighted state live in
 * interaction_, which Draw reads on each paint. The timer, the events and the refresh item all
 * lead to a reload while the refresh is on.
 */
#include "monitoring/detailed_graph/detailed_graph.h"

#include "foundation/app_path_configuration.h"
#include "foundation/clock.h"
#include "machines/history/machine_history.h"
#include "machines/registry/locked_machine.h"
#include "machines/registry/machine_registry.h"
#include "monitoring/charts/history_map.h"
#include "monitoring/charts/legend_builders.h"
#include "monitoring/charts/legend_drawing.h"
#include "monitoring/charts/state_legend.h"
#include "monitoring/charts/state_timeline.h"
#include "monitoring/dashboards/dashboard.h"
#include "monitoring/detailed_graph/detailed_cycle_time.h"
#include "monitoring/detailed_graph/view_detail_file.h"
#include "monitoring/shift_files/monitoring_file_reader.h"
#include "monitoring/timeline_dashboard/legend_cursor.h"
#include "platform/core/drawing/canvas.h"
#include "platform/ui/drawing/canvas_widget.h"
#include "platform/ui/drawing/qt_canvas.h"
#include "platform/ui/drawing/qt_point.h"
#include "platform/ui/drawing/system_colors_service.h"
#include "platform/ui/message_box.h"
#include "platform/ui/print_service.h"
#include "platform/ui/service.h"
#include "remote/dashboard_settings.h"

#include <QAction>
#include <QCloseEvent>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPageLayout>
#include <QPainter>
#include <QPrinter>
#include <QTimer>

#include <algorithm>
#include <array>
#include <exception>
#include <system_error>

namespace ovra {
namespace {

constexpr ColorRef kBlack = 0x000000;
constexpr ColorRef kWhite = 0xFFFFFF;
constexpr ColorRef kPlotBackground = kBlack;
// Integer division: a canvas 900 pixels high gives a font height of 50. Initialize keeps the
// result at 1 or more.
constexpr int kFontHeightDivisor = 18;  // the font is a eighteenth of the client height

// The printed caption's font (CreateFont's arguments).
constexpr std::uint8_t kAnsiCharset = 0;
constexpr std::uint8_t kOutTtPrecis = 4;
constexpr std::uint8_t kClipTtAlways = 2 << 4;
constexpr std::uint8_t kProofQuality = 2;

// The caller passes the height in the printer's units, so the same function serves every
// resolution.
Font PrintFont(int height)
{
    LogFont font;
    font.height = height;
    font.weight = 400;
    font.char_set = kAnsiCharset;
    font.out_precision = kOutTtPrecis;
    font.clip_precision = kClipTtAlways;
    font.quality = kProofQuality;
    font.face_name = u"MS Sans Serif";
    return Font::FromLogFont(font);
}

std::u16string CaptionOfFile(const std::filesystem::path& path)
{
    std::u16string stem = path.stem().u16string();
    std::replace(stem.begin(), stem.end(), u'_', u' ');
    return stem;
}

}  // namespace

// The client area: paints through the window and hands it the mouse.
class DetailedGraphCanvas final : public CanvasWidget {
public:
    explicit DetailedGraphCanvas(CDetailedGraph& window) : CanvasWidget(&window), window_(window)
    {
        // Without tracking, Qt sends moves only while a button is held, and OnMove could not
        // switch the cursor over the legend.
        setMouseTracking(true);
    }

protected:
    void Render(Canvas& canvas, const Rect& client) override { window_.Render(canvas, client); }
    void mousePressEvent(QMouseEvent* event) override
    {
        if (event->button() == Qt::LeftButton)
            window_.OnLeftPress(PointOf(event->position()));
        event->accept();
    }
    void mouseMoveEvent(QMouseEvent* event) override
    {
        window_.OnMove(PointOf(event->position()), event->buttons().testFlag(Qt::LeftButton));
        event->accept();
    }
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        if (event->button() == Qt::LeftButton)
            window_.OnLeftRelease(PointOf(event->position()));
        event->accept();
    }

private:
    CDetailedGraph& window_;
};

// The machine stays invalid until SetMachine or Initialize gives it a value. The timer gets its
// interval here but is started in Initialize, so no tick can load a file before the path is set.
CDetailedGraph::CDetailedGraph(DetailedGraphServices services, bool live)
    : services_(services),
      live_(live),
      machine_(0, MachineSpecifier::kInvalid, MachineSpecifier::kInvalid),
      menu_bar_(new QMenuBar(this)),
      canvas_(new DetailedGraphCanvas(*this)),
      timer_(new QTimer(this))
{
    // A top-level window: caption, system menu, sizing border and maximise box.
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint |
                   Qt::WindowCloseButtonHint);
    // The command number is kept in the action's data, which is how MenuItem finds an item again
    // later.
    const auto add = [this](const char* text, int command) {
        QAction* item = menu_bar_->addAction(QString::fromLatin1(text));
        item->setData(command);
        return item;
    };
    connect(add("&Cycle time", kCycleTimeCommand), &QAction::triggered, this, [this] { OnCycleTime(); });
    add("&Save to file", kSaveCommand);  // the menus always offered it; it does nothing
    connect(add("&Print", kPrintCommand), &QAction::triggered, this, [this] { OnPrint(); });
    // Only a live window gets this item and starts with the refresh on. For a file, refresh_item_
    // stays null, which is why OnToggleRefresh returns early there.
    if (live_) {
        refresh_item_ = add("Stop &Refresh", kToggleRefreshCommand);
        connect(refresh_item_, &QAction::triggered, this, [this] { OnToggleRefresh(); });
        interaction_.SetRefreshing(true);
    }
    timer_->setInterval(kTimerMilliseconds);
    connect(timer_, &QTimer::timeout, this, [this] { OnTimer(); });
    PlaceChildren();
}

CDetailedGraph::~CDetailedGraph() = default;

MachineRegistry& CDetailedGraph::Machines() const
{
    return services_.machines != nullptr ? *services_.machines : GetMachineRegistry();
}

// Without folders the path is empty; the callers check services_.folders before they read or write
// it.
std::filesystem::path CDetailedGraph::ViewDetailFile() const
{
    return services_.folders != nullptr ? services_.folders->GetTmpFolder() / kViewDetailFileName
                                        : std::filesystem::path();
}

QWidget& CDetailedGraph::CanvasArea() const
{
    return *canvas_;
}

QImage CDetailedGraph::RenderImage()
{
    PlaceChildren();  // a hidden window gets its resize events only when shown
    return canvas_->RenderImage();
}

const MachineHistory& CDetailedGraph::History() const
{
    return HistoryOf(histories_.map, machine_);
}

QAction* CDetailedGraph::MenuItem(int command) const
{
    for (QAction* item : menu_bar_->actions())
        if (item->data().toInt() == command)
            return item;
    return nullptr;
}

// The order matters. The children are placed first because the font height comes from the canvas,
// the history is loaded before the view that spans it, and layout_ready_ is set once both exist.
// The stored frame is restored last, so the font keeps the height that belongs to the creator's
// size, even if the restored window is larger.
void CDetailedGraph::Initialize()
{
    // A creator that set no machine gets machine 0, 0, 0, so that the registry lookup in
    // LoadHistory has a specifier to work with.
    if (machine_.IsInvalid())
        machine_ = MachineSpecifier(0, 0, 0);
    PlaceChildren();  // the client height below is the size the creator gave
    LoadHistory();
    caption_ = live_ ? machine_name_ : CaptionOfFile(path_);
    setWindowTitle(QString::fromStdU16String(caption_));
    legend_cursor_ = MakeLegendCursor();
    ShowWholeShift();
    layout_ready_ = true;

    const std::optional<Rect> stored =
        services_.folders != nullptr ? ReadViewDetailFile(ViewDetailFile()) : std::nullopt;
    font_height_ = std::max(1, canvas_->height() / kFontHeightDivisor);
    CreateGraphFont();
    if (stored && !stored->IsEmpty())
        RestoreOuterFrame(stored->left, stored->top, stored->right, stored->bottom);
    if (live_)
        timer_->start();
    canvas_->update();
}

// Takes the face from the dashboard settings but forces the weight to 400 and the height to
// font_height_. A relayout event therefore picks up a changed font without changing its size.
void CDetailedGraph::CreateGraphFont()
{
    LogFont font = services_.settings != nullptr ? services_.settings->Get().dashboard_font
                                                 : DashboardSettings{}.dashboard_font;
    font.weight = 400;
    font_ = Font::WithCharacterHeight(font, font_height_);
}

// The queue is emptied even when nothing comes of it, and the events only set a flag, so a burst
// of ten events costs one reload.
void CDetailedGraph::ProcessEvents()
{
    bool reload = false;
    while (const std::optional<DashboardEvent> event = m_dashboard->TakeEvent()) {
        // A graph from a file drops its events here; the loop still has to take them off the
        // queue.
        if (!live_ && !interaction_.Refreshing())
            continue;
        const MachineSpecifier named = MachineSpecifier::FromPacked(event->machine);
        // An event for another machine is ignored unless it names no valid machine or is one of
        // the two machine-changed kinds, which reload whichever machine they name.
        if (named == machine_ || named.IsInvalid() || event->kind == DashboardEvent::kMachineChangedLegacy ||
            event->kind == DashboardEvent::kMachineChanged)
            reload = true;
    }
    m_dashboard->ClearResets();
    if (m_dashboard->TakeRelayout()) {
        CreateGraphFont();
        canvas_->repaint();
    }
    // ResetView ends a drag and clears the zoom using the old span; ShowWholeShift then sets the
    // view again from the times just loaded.
    if (reload && interaction_.Refreshing()) {
        ResetView();
        LoadHistory();
        ShowWholeShift();
        canvas_->repaint();
    }
}

// The history is moved out before Reset, which would otherwise leave nothing for
// TakeHistoryToReuse to hand to the next load.
void CDetailedGraph::ResetHistories()
{
    const auto found = histories_.map.find(machine_.Packed());
    if (found != histories_.map.end() && found->second != nullptr)
        spare_history_ = std::move(found->second);
    histories_.Reset();
}

// Prefers the spare kept by ResetHistories, then the history still in the map, and allocates only
// when neither exists. Taking it from the map leaves a null entry until LoadHistory stores the
// result, so nothing may read History() in between.
std::unique_ptr<MachineHistory> CDetailedGraph::TakeHistoryToReuse()
{
    if (spare_history_ != nullptr)
        return std::move(spare_history_);
    const auto found = histories_.map.find(machine_.Packed());
    if (found != histories_.map.end() && found->second != nullptr)
        return std::move(found->second);  // replaced below in any case
    return std::make_unique<MachineHistory>();
}

// Copies the configuration under the machine's lock, reads the file into a recycled history and
// puts that into the set under the machine's packed key. The view is left alone; the caller
// updates it.
void CDetailedGraph::LoadHistory()
{
    MachineEntry& entry = Machines().GetMachine(machine_);  // the registry's lock is released here
    MachineHistory blank;
    {
        // Copies only: the file is read with no lock held.
        const LockedMachine locked(entry);
        const MonitoringConfiguration& monitoring = locked.RawConfiguration().monitoring;
        states_ = monitoring.states;
        inputs_ = {monitoring.feed_override_input, monitoring.spindle_override_input, monitoring.rapid_override_input};
        blank = MachineHistory(0, monitoring);
    }
    ClearStateRecords(blank);

    std::unique_ptr<MachineHistory> history = TakeHistoryToReuse();
    // ReuseAs consumes blank, so this copy is what the catch block falls back on when a read fails
    // halfway.
    const MachineHistory empty = blank;
    history->ReuseAs(std::move(blank));
    try {
        // A file that cannot be opened leaves the history empty.
        ReadMonitoringFile(path_, inputs_, states_, *history);
    } catch (const std::exception&) {
        // Out of memory on a giant file: the graph shows nothing, as for a missing one.
        *history = empty;
    }
    // While the refresh is on, a default status stamped with the current time is appended. It has
    // to come before the span below is taken, since that asks the history for its current status.
    if (interaction_.Refreshing())
        history->AddStatus(MachineStatus{}, NowTicks(), {});
    // The times are read before the history is moved into the map. Taking the minimum and maximum
    // means that a load can widen the set's span but not narrow it.
    histories_.first_time = std::min(histories_.first_time, history->FirstTime());
    histories_.last_time = std::max(histories_.last_time, history->CurrentStatusSince());
    histories_.map[machine_.Packed()] = std::move(history);
}

void CDetailedGraph::ResetView()
{
    interaction_.ResetView(histories_.first_time, histories_.last_time);
}

void CDetailedGraph::ShowWholeShift()
{
    interaction_.ShowWholeShift(histories_.first_time, histories_.last_time);
}

// ResetHistories comes first so that the span is built from this load rather than merged with the
// previous one. The highlighted state survives, because ResetView does not touch it.
void CDetailedGraph::Reload()
{
    ResetHistories();
    ResetView();
    LoadHistory();
    ShowWholeShift();
    canvas_->update();
}

// The timer keeps running while the refresh is stopped; its ticks then do nothing, so starting the
// refresh again needs no timer call.
void CDetailedGraph::OnTimer()
{
    if (live_ && interaction_.Refreshing())
        Reload();
}

void CDetailedGraph::OnToggleRefresh()
{
    if (!live_)
        return;
    if (interaction_.Refreshing()) {
        refresh_item_->setText(QStringLiteral("Start &Refresh"));
        interaction_.SetRefreshing(false);
    } else {
        refresh_item_->setText(QStringLiteral("Stop &Refresh"));
        // A live menu has four items of its own: cycle time, save, print and refresh. A fifth can
        // only be "Undo zoom", which has no meaning once the reload below shows the whole shift.
        // Another permanent item would break this count.
        if (menu_bar_->actions().size() == 5)
            RemoveUndoZoomItem();
        // Set before Reload, because LoadHistory appends the current-time status only while
        // refreshing.
        interaction_.SetRefreshing(true);
        Reload();
    }
    menu_bar_->update();
}

void CDetailedGraph::OnUndoZoom()
{
    interaction_.UndoZoom(histories_.first_time, histories_.last_time);
    RemoveUndoZoomItem();
    canvas_->update();
}

// Does nothing when the item is already there, so the menu holds at most one and the count in
// OnToggleRefresh stays valid.
void CDetailedGraph::AddUndoZoomItem()
{
    if (MenuItem(kUndoZoomCommand) != nullptr)
        return;
    QAction* item = menu_bar_->addAction(QStringLiteral("&Undo zoom"));
    item->setData(kUndoZoomCommand);
    connect(item, &QAction::triggered, this, [this] { OnUndoZoom(); });
    menu_bar_->update();
}

void CDetailedGraph::RemoveUndoZoomItem()
{
    if (QAction* item = MenuItem(kUndoZoomCommand)) {
        menu_bar_->removeAction(item);
        // Later: the item may be the one whose trigger runs this.
        item->deleteLater();
    }
    menu_bar_->update();
}

void CDetailedGraph::OnCycleTime()
{
    CDetailedCycleTime dialog(nullptr);
    // SetHistory copies, so a timer reload during exec() can replace this window's history without
    // disturbing the dialog.
    dialog.SetHistory(History());
    dialog.exec();
}

void CDetailedGraph::OnPrint()
{
    QPrinter printer(QPrinter::HighResolution);
    PrintDialogRequest request;
    request.parent = this;
    if (!CurrentService<PrintService>().ChoosePrinter(printer, request))
        return;
    // Set after the dialog, so landscape wins over the orientation chosen there, and before
    // begin(), so the painter's device already has the landscape width and height.
    printer.setPageOrientation(QPageLayout::Landscape);
    QPainter painter;
    if (!painter.begin(&printer)) {
        ShowMessageBox(QString::fromLatin1(kNoPrinterMessage), MessageButtons::Ok, MessageIcon::None, this);
        return;
    }
    // Draw reads page_layout_ when printing, so it must be computed from the device's size first.
    page_layout_ = ComputePageLayout(painter.device()->width(), painter.device()->height());
    {
        // The inner scope destroys the canvas before painter.end(), since it draws through that
        // painter.
        QtCanvas::Options options;
        options.dpi = printer.resolution();
        QtCanvas canvas(painter, options);
        canvas.SetBkMode(BackgroundMode::kTransparent);
        canvas.SetTextColor(kBlack);
        Draw(canvas, true);
    }
    painter.end();
    canvas_->update();
}

// Built afresh on each call from the loaded histories and the copied state table. One time is
// taken for the whole loop, so all histories are measured up to the same moment.
StateLegend CDetailedGraph::BuildLegend() const
{
    StateLegend legend;
    const Ticks now = NowTicks();
    for (const auto& [packed, history] : histories_.map)
        if (history != nullptr)
            AddLegendStates(legend, states_, *history, now);
    return legend;
}

// Uses the legend rectangle of the last paint, so a click is matched against what is on the
// screen.
std::optional<std::string> CDetailedGraph::HitTestLegend(Point point) const
{
    return HitTestGraphLegend(point, layout_.legend, BuildLegend());
}

void CDetailedGraph::Render(Canvas& canvas, const Rect& client)
{
    const ColorRef background = GetSysColor(SystemColor::kMenu);
    // The background is filled even before Initialize is done; only the graph itself waits for
    // layout_ready_.
    canvas.FillSolidRect(client, background);
    if (!layout_ready_)
        return;
    ScopedCanvasState state(canvas);
    // The font is selected before the layout is computed, because the height of "H" measured with
    // it goes into that layout.
    canvas.SelectFont(font_);
    layout_ = ComputeScreenLayout(client, BuildLegend().size(), canvas.TextExtent(u"H").height);
    canvas.SelectPen(Pen::Solid(kBlack));
    canvas.FillSolidRect(layout_.plot, kPlotBackground);
    // Texts on the window's own colour, as the menu colour around them.
    canvas.SetBkColor(background);
    canvas.SetTextColor(kBlack);
    Draw(canvas, false);
}

// Screen and page differ only in their rectangles, the font, the title and the drag outline; the
// data and the visible span are the same, so a zoomed graph prints zoomed.
void CDetailedGraph::Draw(Canvas& canvas, bool printing)
{
    const StateLegend legend = BuildLegend();
    const Rect legend_rect = printing ? page_layout_.legend : layout_.legend;
    const Rect plot = printing ? page_layout_.plot : layout_.plot;
    const Rect axis = printing ? page_layout_.time_axis : layout_.time_axis;
    const Rect timeline = printing ? page_layout_.timeline : layout_.timeline;
    const AxisRange range = AxisRangeFor(interaction_.ViewStart(), interaction_.ViewEnd());

    ScopedCanvasState state(canvas);
    if (printing) {
        // At least one row, so an empty legend does not divide by zero. A legend 1200 units high
        // with two rows gives a font height of 100.
        const int rows = std::max(1, LegendRowsFor(legend.size()));
        canvas.SelectFont(PrintFont(page_layout_.legend.Height() / rows / 6));
        canvas.DrawText(page_layout_.title, caption_, DT_CENTER | DT_SINGLELINE);
    } else {
        canvas.SelectFont(font_);
    }

    StateTimelineArguments args(History(), states_);
    args.visible = plot;
    args.draw_frame = true;
    args.series = 1;
    args.override_inputs = inputs_;
    args.t0 = range.start;
    args.t1 = range.end;
    // With no selected state the name filter stays empty.
    if (const auto& selected = interaction_.SelectedState())
        args.name_filter.insert(*selected);
    args.axis = axis;
    args.axis_labels = true;
    args.timeline = timeline;
    {
        // The timeline leaves its own colours and modes behind.
        ScopedCanvasState timeline_state(canvas);
        DrawStateTimeline(canvas, args);
    }

    // The outline spans the full height of the plot because only the horizontal extent decides the
    // zoom. Five points close the rectangle, the last repeating the first.
    if (!printing && interaction_.DragState() == DetailedGraphInteraction::kDragging) {
        const int x0 = interaction_.DragStart().x;
        const int x1 = interaction_.DragCurrent().x;
        const std::array<Point, 5> outline = {Point{x0, plot.bottom}, Point{x0, plot.top}, Point{x1, plot.top},
                                              Point{x1, plot.bottom}, Point{x0, plot.bottom}};
        const Pen old_pen = canvas.SelectPen(Pen::Solid(kWhite));
        canvas.Polyline(outline);
        canvas.SelectPen(old_pen);
    }
    DrawStateLegend(canvas, legend, legend_rect);
}

// While refreshing, the legend is not tested and the press passes no entry, so a click cannot
// change the highlight.
void CDetailedGraph::OnLeftPress(Point point)
{
    if (!layout_ready_)
        return;
    std::optional<std::string> entry;
    if (!interaction_.Refreshing())
        entry = HitTestLegend(point);
    interaction_.Press(point, layout_.plot, std::move(entry));
}

void CDetailedGraph::OnMove(Point point, bool left_held)
{
    if (!layout_ready_)
        return;
    // During a drag the legend is not tested, so the cursor stays as it was when the drag began.
    if (left_held && interaction_.DragState() != DetailedGraphInteraction::kNoDrag) {
        if (interaction_.DragTo(point, layout_.plot))
            canvas_->update();
        return;
    }
    over_legend_ = HitTestLegend(point).has_value();
    UpdateCursor();
}

void CDetailedGraph::OnLeftRelease(Point point)
{
    if (!layout_ready_)
        return;
    const DetailedGraphInteraction::Release release = interaction_.ReleaseAt(point, layout_.plot, layout_.timeline);
    if (!release.handled)
        return;
    // Only the first of several nested zooms adds the item; one undo returns to the whole shift,
    // not to the previous zoom.
    if (release.zoom_applied && release.first_zoom)
        AddUndoZoomItem();
    canvas_->update();
}

void CDetailedGraph::UpdateCursor()
{
    if (over_legend_ && layout_ready_)
        canvas_->setCursor(legend_cursor_);
    else
        canvas_->unsetCursor();
}

// The canvas takes what the menu bar leaves. The height is held at 0 or more for a window lower
// than its menu.
void CDetailedGraph::PlaceChildren()
{
    const int menu_height = menu_bar_->sizeHint().height();
    menu_bar_->setGeometry(0, 0, width(), menu_height);
    canvas_->setGeometry(0, menu_height, width(), std::max(0, height() - menu_height));
}

void CDetailedGraph::resizeEvent(QResizeEvent* event)
{
    CDashboardWnd::resizeEvent(event);
    PlaceChildren();
    canvas_->update();
}

void CDetailedGraph::closeEvent(QCloseEvent* event)
{
    // Stopped first, so a closed window that is still kept alive does not go on reading the file
    // each second.
    timer_->stop();
    if (services_.folders != nullptr) {
        // The outer frame is stored, title bar and borders included, to match RestoreOuterFrame in
        // Initialize.
        const QRect frame = frameGeometry();
        std::error_code ignored;
        // The error_code overload reports a file system failure in `ignored` instead of throwing
        // out of the close event.
        std::filesystem::create_directories(services_.folders->GetTmpFolder(), ignored);
        // A file that cannot be written is not reported.
        WriteViewDetailFile(ViewDetailFile(),
                            Rect::FromSize(frame.left(), frame.top(), frame.width(), frame.height()));
    }
    event->accept();
}

}  // namespace ovra
