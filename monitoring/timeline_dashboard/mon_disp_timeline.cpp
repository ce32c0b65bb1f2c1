/*
 * Shows machine states over time as rows of text and timeline bands, with a legend above and a
 * time axis below. A child canvas forwards painting and mouse input to the window, which passes
 * them to the model and asks for a repaint. Drained events and a timer bring new snapshots from
 * the machine registry while refresh is on; stopping it freezes them and lets a legend entry be
 * picked as a filter. Geometry flows one way: place the children, lay out the rows from the canvas
 * height, set the scroll range, then make the fonts.
 */
#include "monitoring/timeline_dashboard/mon_disp_timeline.h"

#include "foundation/app_path_configuration.h"
#include "foundation/clock.h"
#include "machines/registry/locked_machine.h"
#include "machines/registry/machine_registry.h"
#include "monitoring/cells/cell_text.h"
#include "monitoring/charts/legend_builders.h"
#include "monitoring/charts/legend_drawing.h"
#include "monitoring/charts/state_timeline.h"
#include "monitoring/charts/time_axis.h"
#include "monitoring/dashboards/dashboard_drain.h"
#include "monitoring/table_dashboard/font_size_dialog.h"
#include "monitoring/table_dashboard/monitoring_list.h"
#include "monitoring/timeline_dashboard/legend_cursor.h"
#include "monitoring/timeline_dashboard/timeline_position_file.h"
#include "monitoring/timeline_dashboard/timeline_text_line.h"
#include "platform/core/drawing/canvas.h"
#include "platform/ui/drawing/canvas_widget.h"
#include "platform/ui/drawing/qt_point.h"
#include "platform/ui/drawing/scroll_bar_adapter.h"
#include "platform/ui/drawing/system_colors_service.h"
#include "remote/dashboard_settings.h"

#include <QAction>
#include <QCloseEvent>
#include <QMenuBar>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTimer>
#include <QWheelEvent>

#include <algorithm>
#include <array>
#include <cstdint>
#include <system_error>

namespace ovra {

namespace {

constexpr const char* kMonitoringListFile = "MonList.sys";
constexpr ColorRef kBlack = 0x000000;
constexpr ColorRef kWhite = 0xFFFFFF;

}  // namespace

// The client area: paints through the window and hands it the mouse.
class TimelineCanvas final : public CanvasWidget {
public:
    explicit TimelineCanvas(CMonDispTimeLine& window) : CanvasWidget(&window), window_(window)
    {
        // Without tracking, Qt sends moves only while a button is held, and the cursor would not
        // change when the pointer merely passes over the legend.
        setMouseTracking(true);
    }

protected:
    void Render(Canvas& canvas, const Rect& client) override { window_.Render(canvas, client); }
    void mousePressEvent(QMouseEvent* event) override
    {
        if (event->button() == Qt::LeftButton) {
            window_.OnLeftPress(PointOf(event->position()));
        }
        // Accepting the event for every button, handled or not, keeps it from going on to the
        // parent window.
        event->accept();
    }
    void mouseMoveEvent(QMouseEvent* event) override
    {
        // A move event carries no button of its own, so the set of held buttons is tested instead.
        window_.OnMove(PointOf(event->position()), event->buttons().testFlag(Qt::LeftButton));
        event->accept();
    }
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        if (event->button() == Qt::LeftButton) {
            window_.OnLeftRelease(PointOf(event->position()));
        } else if (event->button() == Qt::RightButton) {
            window_.OnFontSizeDialog();
        }
        event->accept();
    }
    void wheelEvent(QWheelEvent* event) override
    {
        window_.OnWheel(event->angleDelta().y());
        event->accept();
    }

private:
    CMonDispTimeLine& window_;
};

// Members are initialised in declaration order, and refresh_action_ is created through menu_bar_,
// so the menu bar has to stay declared before it. The child widgets and the timer take this window
// as parent, and Qt deletes them with it.
CMonDispTimeLine::CMonDispTimeLine(TimelineDashboardServices services)
    : services_(services),
      background_(GetSysColor(SystemColor::kMenu)),
      legend_cursor_(MakeLegendCursor()),
      menu_bar_(new QMenuBar(this)),
      refresh_action_(menu_bar_->addAction(QStringLiteral("Stop &Refresh"))),
      canvas_(new TimelineCanvas(*this)),
      scroll_bar_(new QScrollBar(Qt::Vertical, this)),
      scroll_adapter_(nullptr),
      timer_(new QTimer(this))
{
    refresh_action_->setData(kToggleRefreshCommand);
    connect(refresh_action_, &QAction::triggered, this, [this] { OnToggleRefresh(); });
    scroll_bar_->hide();
    scroll_adapter_ = new ScrollBarAdapter(*scroll_bar_, model_.ScrollBar(), TimelineDashboardModel::kScrollStep,
                                           [this](ScrollRequest, bool repaint) {
                                               if (repaint) {
                                                   canvas_->update();
                                               }
                                           });
    // Only the interval is set here; the timer starts in Initialize, once there is a list to
    // collect snapshots for.
    timer_->setInterval(kTimerMilliseconds);
    connect(timer_, &QTimer::timeout, this, [this] { OnTimer(); });
    PlaceChildren();
}

CMonDispTimeLine::~CMonDispTimeLine() = default;

QWidget& CMonDispTimeLine::CanvasArea() const
{
    return *canvas_;
}

std::filesystem::path CMonDispTimeLine::PositionFile() const
{
    return services_.folders->GetTmpFolder() / kPositionFileName;
}

void CMonDispTimeLine::Initialize()
{
    model_.SetList(ReadMonitoringList(services_.folders->GetSetupFolder() / kMonitoringListFile, *services_.machines));
    model_.RecollectSnapshots(*services_.machines, NowTicks());
    model_.ResetWindow();

    const TimelinePositionRead saved = ReadTimelinePosition(PositionFile());
    const TimelinePosition& p = saved.position;
    // The multiplier and item count are taken even from an incomplete file, whereas the frame is
    // restored only from a complete one.
    model_.SetFontMultiplier(p.font_multiplier);
    model_.SetItemCount(p.item_count);
    if (saved.complete) {
        RestoreOuterFrame(p.left, p.top, p.right, p.bottom);
    }

    timer_->start();
    // Until this is set, OnMove keeps the ordinary cursor even over the legend.
    initialized_ = true;
    // A file without the maximised value counts as not maximised.
    if (saved.maximized.value_or(0) != 0) {
        showMaximized();
    }
    Layout();
    CreateFonts();
    canvas_->update();
}

void CMonDispTimeLine::ProcessEvents()
{
    // Any machine's change marks the window, whether it is listed or not.
    const DashboardWork work = DrainDashboard(*m_dashboard, [this](const MachineSpecifier&) { return model_.Refreshing(); });
    // The two requests are handled separately because a relayout collects no snapshots: when both
    // are drained together, the repaint branch must still run to bring in the new machine data.
    if (work.relayout) {
        Layout();
        CreateFonts();
        canvas_->update();
    }
    if (work.repaint) {
        model_.CollectSnapshots(*services_.machines, NowTicks());
        ResetWindowAndRepaint();
    }
}

void CMonDispTimeLine::OnTimer()
{
    // The timer keeps ticking while refresh is stopped and does nothing, so turning refresh on
    // again needs no restart.
    if (!model_.Refreshing()) {
        return;
    }
    model_.RecollectSnapshots(*services_.machines, NowTicks());
    ResetWindowAndRepaint();
}

void CMonDispTimeLine::ResetWindowAndRepaint()
{
    model_.ResetWindow();
    canvas_->update();
}

// The menu text names what the next click will do, not the present state. Turning refresh on takes
// no snapshot itself; new data comes with the next timer tick or drained machine event.
void CMonDispTimeLine::OnToggleRefresh()
{
    if (model_.Refreshing()) {
        refresh_action_->setText(QStringLiteral("Start &Refresh"));
        model_.SetRefreshing(false);
    } else {
        refresh_action_->setText(QStringLiteral("Stop &Refresh"));
        // Goes through OnUndoZoom rather than the model alone, so that the undo entry leaves the
        // menu together with the zoom.
        if (model_.Zoomed()) {
            OnUndoZoom();
        }
        model_.SetRefreshing(true);
        // Presses offer the model a legend entry only while refresh is stopped, so a filter kept
        // past this point could not be changed from the legend.
        model_.ClearStateFilter();
        canvas_->update();
    }
}

void CMonDispTimeLine::OnUndoZoom()
{
    model_.UndoZoom();
    if (undo_zoom_action_ != nullptr) {
        menu_bar_->removeAction(undo_zoom_action_);
        // This can run from the action's own triggered signal, where deleting the sender at once
        // would destroy it while it is still emitting. The null pointer afterwards lets
        // OnLeftRelease add a new entry for the next zoom.
        undo_zoom_action_->deleteLater();
        undo_zoom_action_ = nullptr;
    }
    canvas_->update();
}

void CMonDispTimeLine::Layout()
{
    // ClientRect reads the canvas size, so the canvas must have its new geometry before the model
    // is given the height.
    PlaceChildren();
    model_.Layout(ClientRect().Height(), CollectLegend().size());
    UpdateScrollBar();
}

void CMonDispTimeLine::CreateFonts()
{
    const LogFont font = SettingsOrDefaults(services_.settings).dashboard_font;
    const int height = model_.RowFontHeight();
    // Titles are multiples of the row font: a row height of 12 gives 36 for main titles and 24 for
    // subtitles.
    row_font_ = Font::WithCharacterHeight(font, height);
    main_title_font_ = Font::WithCharacterHeight(font, 3 * height);
    subtitle_font_ = Font::WithCharacterHeight(font, 2 * height);
}

void CMonDispTimeLine::SavePosition(bool maximized)
{
    const QRect frame = frameGeometry();
    TimelinePosition position;
    position.left = frame.left();
    // The far edges are computed from width and height because QRect::right() and bottom() lie one
    // pixel short of them.
    position.top = frame.top();
    position.right = frame.left() + frame.width();
    position.bottom = frame.top() + frame.height();
    position.maximized = maximized ? 1 : 0;
    position.font_multiplier = model_.FontMultiplier();
    position.item_count = model_.ItemCount();
    std::error_code ignored;
    std::filesystem::create_directories(PositionFile().parent_path(), ignored);
    WriteTimelinePosition(PositionFile(), position);
}

StateLegend CMonDispTimeLine::CollectLegend() const
{
    return model_.Legend();
}

std::optional<std::string> CMonDispTimeLine::HitTestLegend(Point point)
{
    return model_.HitTestLegend(point, ClientRect(), model_.Legend());
}

MachineSpecifier CMonDispTimeLine::HitTestRow(Point point) const
{
    return model_.HitTestRow(point, ClientRect());
}

// The canvas's own area, without menu bar and scroll bar; it shares its origin with the mouse
// points the canvas forwards, so hit tests need no conversion.
Rect CMonDispTimeLine::ClientRect() const
{
    return {0, 0, canvas_->width(), canvas_->height()};
}

QImage CMonDispTimeLine::RenderImage()
{
    return canvas_->RenderImage();
}

// With an 800 by 600 window, a menu 22 high and a bar 16 wide, the canvas gets 784 by 578 at (0,
// 22), or the full 800 while the bar is not needed. The bar is put at the right edge even when
// hidden, so it is in place once shown. The zero limits keep a tiny window from giving the canvas
// a negative size.
void CMonDispTimeLine::PlaceChildren()
{
    const int menu_height = menu_bar_->sizeHint().height();
    menu_bar_->setGeometry(0, 0, width(), menu_height);
    const int bar_width = model_.ScrollBar().Visible() ? scroll_bar_->sizeHint().width() : 0;
    const int client_height = std::max(0, height() - menu_height);
    canvas_->setGeometry(0, menu_height, std::max(0, width() - bar_width), client_height);
    scroll_bar_->setGeometry(width() - scroll_bar_->sizeHint().width(), menu_height, scroll_bar_->sizeHint().width(),
                             client_height);
}

void CMonDispTimeLine::UpdateScrollBar()
{
    model_.UpdateScrollRange(ClientRect().Height());
    // Read before the adapter runs, to know the state from before this update. isVisibleTo also
    // answers correctly while the window itself is not yet shown, when isVisible would be false.
    const bool was_visible = scroll_bar_->isVisibleTo(this);
    scroll_adapter_->Show();
    if (was_visible != model_.ScrollBar().Visible()) {
        // Showing or hiding the bar changes only the canvas's width. The rows were laid out from
        // its height, so they need no second layout.
        PlaceChildren();
    }
}

void CMonDispTimeLine::Render(Canvas& canvas, const Rect& client)
{
    // The range and the bar's visibility come from the last layout; a paint
    // only holds the position to the range (no child moves while painting).
    model_.UpdateScrollRange(client.Height());
    scroll_adapter_->Show();
    const TimeWindow drawn = model_.DrawnWindow();
    // A starting value for this paint: each timeline drawn below replaces it with the plot area it
    // really used.
    model_.SetPlotRect(client);
    // Done before any row is drawn, since DrawRow builds its text line from these figures.
    model_.RefreshStaleTexts(*services_.machines, NowTicks());

    ScopedCanvasState state(canvas);
    canvas.FillSolidRect(client, background_);
    canvas.SelectPen(Pen::Solid(kBlack));
    canvas.SelectFont(row_font_);
    // Texts on the window's own colour: a title or text line drawn with an
    // opaque background then blends in.
    canvas.SetBkColor(background_);
    canvas.SetTextColor(kBlack);
    {
        ScopedCanvasState title_state(canvas);
        canvas.SelectFont(main_title_font_);
        for (const MonitoringTitle& title : model_.MainTitles()) {
            if (title.height > 0) {
                DrawTextLeft(canvas, model_.TitleRect(title, client), title.text);
            }
        }
        canvas.SelectFont(subtitle_font_);
        for (const MonitoringTitle& title : model_.Subtitles()) {
            if (title.height > 0) {
                DrawTextCentered(canvas, model_.TitleRect(title, client), title.text);
            }
        }
    }

    const auto& rows = model_.RowSlots();
    for (std::size_t index = 0; index < rows.size(); ++index) {
        // A row the layout did not place (after a line left empty) has no height.
        if (rows[index] && rows[index]->block_height > 0) {
            // The timeline leaves its own colours and modes behind: each row
            // starts from the window's.
            ScopedCanvasState row_state(canvas);
            DrawRow(canvas, client, index, *rows[index]);
        }
    }

    const Rect legend_band{client.left, 0, client.right, model_.LegendBandHeight()};
    // Both bands are filled after the rows, so rows scrolled beneath them are covered. The axis
    // band is filled even when no timelines are shown.
    canvas.FillSolidRect(legend_band, background_);
    DrawStateLegend(canvas, CollectLegend(), legend_band);

    const Rect axis_band{client.left, client.bottom - model_.AxisBandHeight(), client.right, client.bottom};
    canvas.FillSolidRect(axis_band, background_);
    if (model_.ShowsTimelines()) {
        // Must follow the rows, because PlotRect then holds the area the last timeline was drawn
        // in, and the ticks line up with it.
        DrawTimeAxis(canvas, model_.PlotRect(), axis_band, drawn.start, drawn.end, true);
    }
}

void CMonDispTimeLine::DrawRow(Canvas& canvas, const Rect& client, std::size_t slot, const TimelineRow& row)
{
    const MachineSpecifier machine = SlotMachine(slot);
    const DashboardSettings settings = SettingsOrDefaults(services_.settings);
    const Rect text_band = model_.TextBand(row, client);
    const Rect timeline_band = model_.TimelineBand(row, client);

    MachineEntry& entry = services_.machines->GetMachine(machine);  // the registry's lock is released here
    // Held to the end of the function: monitoring refers into the locked configuration and is
    // still read when the timeline is drawn.
    LockedMachine locked(entry);
    const MonitoringConfiguration& monitoring = locked.RawConfiguration().monitoring;

    // The runs one after the other along the bottom of the text band.
    int left = text_band.left;
    // Boxes are square, as wide as the text band is high.
    const int box = std::max(0, text_band.Height());
    for (const TimelineTextRun& run : BuildTimelineTextLine(model_.FiguresOf(slot).text, settings)) {
        if (run.kind == TimelineTextRun::Kind::kText) {
            // Each run starts where the previous one ended: from left 10, a text 50 wide takes 10
            // to 60 and a box of 12 takes 60 to 72. The saturating sum keeps a very long text from
            // overflowing the coordinate.
            const int width = canvas.TextExtent(run.text).width;
            canvas.DrawText({left, text_band.top, SaturatingAdd(left, width), text_band.bottom}, run.text,
                            DT_SINGLELINE | DT_BOTTOM | DT_NOPREFIX);
            left = SaturatingAdd(left, width);
        } else {
            // A box without a fill still advances left, so it leaves a gap of its own width.
            if (run.fill) {
                canvas.FillSolidRect({left, text_band.top, SaturatingAdd(left, box), text_band.bottom}, *run.fill);
            }
            left = SaturatingAdd(left, box);
        }
    }

    // Parts the timeline does not paint stay black, as does the whole band when no timelines are
    // shown.
    canvas.FillSolidRect(timeline_band, kBlack);
    canvas.SetBkColor(background_);
    canvas.SetTextColor(kBlack);
    if (model_.ShowsTimelines()) {
        const TimeWindow drawn = model_.DrawnWindow();
        StateTimelineArguments args(model_.SnapshotOf(machine), monitoring.states);
        args.visible = timeline_band;
        args.draw_frame = false;
        args.series = 1;
        args.override_inputs = {monitoring.feed_override_input, monitoring.spindle_override_input,
                                monitoring.rapid_override_input};
        args.t0 = drawn.start;
        args.t1 = drawn.end;
        // At most one state name is passed on; without a filter the set stays as constructed.
        if (const auto& filter = model_.StateFilter()) {
            args.name_filter.insert(*filter);
        }
        model_.SetPlotRect(DrawStateTimeline(canvas, args));
    }

    // Drawn after the timeline to stay on top. The x positions come from the drag and the y
    // positions from this row, so the same span is outlined in each row drawn. The first corner is
    // repeated to close the line, and a drag to the left (x0 300, x1 200) gives the same box.
    if (model_.Selecting()) {
        const int x0 = model_.SelectionStart().x;
        const int x1 = model_.SelectionEnd().x;
        const int top = timeline_band.top;
        const int bottom = timeline_band.bottom;
        const std::array<Point, 5> outline = {Point{x0, top}, Point{x1, top}, Point{x1, bottom}, Point{x0, bottom},
                                              Point{x0, top}};
        const Pen old_pen = canvas.SelectPen(Pen::Solid(kWhite));
        canvas.Polyline(outline);
        canvas.SelectPen(old_pen);
    }
}

void CMonDispTimeLine::OnLeftPress(Point point)
{
    std::optional<std::string> legend_entry;
    // While refresh is on the model gets no legend entry, so a press on the legend cannot set a
    // filter then.
    if (!model_.Refreshing()) {
        legend_entry = HitTestLegend(point);
    }
    model_.Press(point, ClientRect(), std::move(legend_entry));
    canvas_->update();
}

void CMonDispTimeLine::OnMove(Point point, bool left_held)
{
    if (model_.Selecting()) {
        if (left_held) {
            model_.Drag(point, ClientRect());
            canvas_->update();
        }
        // During a selection the cursor is left alone; a move without the left button changes
        // nothing, and the selection waits for the release.
        return;
    }
    over_legend_ = HitTestLegend(point).has_value();
    if (over_legend_ && initialized_) {
        canvas_->setCursor(legend_cursor_);
    } else {
        canvas_->unsetCursor();
    }
}

void CMonDispTimeLine::OnLeftRelease(Point point)
{
    // Release stands first so that it runs for every release. With the operands swapped, an
    // existing undo entry would skip it and the model would not learn that the button came up. A
    // further zoom reuses the one menu entry.
    if (model_.Release(point) && undo_zoom_action_ == nullptr) {
        undo_zoom_action_ = menu_bar_->addAction(QStringLiteral("&Undo zoom"));
        undo_zoom_action_->setData(kUndoZoomCommand);
        connect(undo_zoom_action_, &QAction::triggered, this, [this] { OnUndoZoom(); });
    }
    canvas_->update();
}

void CMonDispTimeLine::OnWheel(int delta)
{
    model_.Wheel(delta);
    canvas_->update();
}

void CMonDispTimeLine::OnFontSizeDialog()
{
    FontSizeSettings settings{model_.FontMultiplier(), model_.ItemCount()};
    // The callback writes through a reference to the local settings, so it must not be kept beyond
    // this call.
    ShowFontSizeDialog(*this, settings, model_.MachineCount(), [this, &settings] {
        model_.SetFontMultiplier(settings.font_multiplier);
        model_.SetItemCount(settings.item_count);
        SavePosition(false);
        Layout();
        CreateFonts();
    });
}

void CMonDispTimeLine::resizeEvent(QResizeEvent* event)
{
    CDashboardWnd::resizeEvent(event);
    Layout();
    CreateFonts();
    canvas_->update();
}

void CMonDispTimeLine::closeEvent(QCloseEvent* event)
{
    // A minimised window's frame is not one to come back to, so closing it in that state leaves
    // the position file as it was.
    if (!isMinimized()) {
        SavePosition(isMaximized());
    }
    event->accept();
}

}  // namespace ovra
