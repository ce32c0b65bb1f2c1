/*
 * Runs the window around MchDispModel: the model holds tiles, scroll position and pressed tile,
 * while this class feeds it timer ticks, clicks and wheel turns and paints the result. Initialize
 * must follow construction, since it makes the fonts, builds the first tiles and starts the timer.
 * Each paint first fits the scroll bar to the client height, then takes the client area and calls
 * Render. Closing stops the timer and saves the window's place.
 */
#include "monitoring/all_machines/mch_disp.h"

#include "monitoring/all_machines/machine_display_position.h"
#include "monitoring/cells/cell_colors.h"
#include "monitoring/cells/state_cell.h"
#include "platform/core/drawing/canvas.h"
#include "platform/ui/drawing/qt_canvas.h"
#include "platform/ui/drawing/scroll_bar_adapter.h"
#include "platform/ui/drawing/system_colors_service.h"

#include <QAction>
#include <QCloseEvent>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTimer>
#include <QWheelEvent>

#include <algorithm>
#include <system_error>

namespace ovra {

namespace {

// "Arial" at a character height of `pixels`, as the display has always asked
// for it (the pitch byte names a fixed-pitch modern face; the canvas maps
// "Arial" to the installed sans-serif family).
Font DisplayFont(int pixels)
{
    LogFont log;
    // By the LOGFONT convention a negative height asks for the character height, a positive one
    // for the cell height.
    log.height = -pixels;
    log.weight = 400;
    log.out_precision = 3;   // OUT_STROKE_PRECIS
    log.clip_precision = 2;  // CLIP_STROKE_PRECIS
    log.quality = 1;         // DRAFT_QUALITY
    log.pitch_and_family = 0x31;
    log.face_name = u"Arial";
    return Font::FromLogFont(log);
}

}  // namespace

CMchDisp::CMchDisp(MachineRegistry& machines, std::filesystem::path position_file, QWidget* owner)
    : CanvasWidget(owner),
      machines_(machines),
      position_file_(std::move(position_file)),
      menu_bar_(new QMenuBar(this)),
      scroll_bar_(new QScrollBar(Qt::Vertical, this)),
      timer_(new QTimer(this))
{
    // A top-level window over its owner, without a maximise box.
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    // Qt deletes the window once a close is accepted, so it must be created with new.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QString::fromLatin1(kTitle));

    // "MCH_ALL_MENU": one command straight on the bar, no pop-up.
    sort_action_ = menu_bar_->addAction(QString::fromLatin1(kSortText));
    sort_action_->setData(kSortCommand);
    connect(sort_action_, &QAction::triggered, this, [this] { OnSortToggle(); });

    scroll_bar_->hide();
    scroll_adapter_ = new ScrollBarAdapter(*scroll_bar_, model_.ScrollBar(), MchDispModel::kLineStep,
                                           [this](ScrollRequest, bool repaint) {
                                               // The model must take the bar's position before the
                                               // repaint, because painting sets the bar from the
                                               // model and would otherwise put it back.
                                               model_.TakeScrollBarPosition();
                                               if (repaint) {
                                                   this->repaint();
                                               }
                                           });
    timer_->setInterval(kTimerMilliseconds);
    connect(timer_, &QTimer::timeout, this, [this] { OnTimer(); });
    LayOutBars();
}

CMchDisp::~CMchDisp() = default;

void CMchDisp::Initialize()
{
    CreateFonts();
    model_.RebuildTiles(machines_);
    if (!position_file_.empty()) {
        // A missing or damaged file, or a rectangle without area, leaves the window where it is.
        if (const auto saved = ReadMachineDisplayPosition(position_file_)) {
            if (const auto place = PlacementFromSaved(*saved)) {
                // The file holds the outer rectangle; Qt sizes the inside.
                const QSize frame_extra = frameGeometry().size() - size();
                move(place->x, place->y);
                // The frame's share is taken off the saved outer size: a saved width of 816 with
                // 16 px of frame gives 800 inside. The clamp keeps the result within the sizes Qt
                // accepts.
                resize(std::clamp(place->width - frame_extra.width(), 1, QWIDGETSIZE_MAX),
                       std::clamp(place->height - frame_extra.height(), 1, QWIDGETSIZE_MAX));
            }
        }
    }
    timer_->start();
    repaint();
}

// Render tries the large font first and falls back to the small one for text that does not fit its
// tile.
void CMchDisp::CreateFonts()
{
    large_font_ = DisplayFont(16);
    small_font_ = DisplayFont(10);
}

void CMchDisp::OnTimer()
{
    model_.RebuildTiles(machines_);
    repaint();
}

void CMchDisp::OnSortToggle()
{
    model_.ToggleSort(machines_);
    // The text names what the next click does, so it reads "Un&sort" while the tiles are sorted.
    sort_action_->setText(QString::fromLatin1(model_.Sorted() ? kUnsortText : kSortText));
    repaint();
}

void CMchDisp::SavePosition()
{
    if (position_file_.empty()) {
        return;
    }
    const QRect frame = frameGeometry();
    std::error_code ignored;
    // A failure here is ignored, since saving the place must not keep the window from closing; the
    // write then fails silently too.
    std::filesystem::create_directories(position_file_.parent_path(), ignored);
    // The right and bottom edges are exclusive. QRect::right() would be one less, and as
    // PlacementFromSaved computes right - left, the window would shrink by a pixel each time. Left
    // 100 and width 800 store 900.
    WriteMachineDisplayPosition(position_file_, {frame.left(), frame.left() + frame.width(), frame.top(),
                                                 frame.top() + frame.height()});
}

QRect CMchDisp::ClientArea() const
{
    // Before the window is shown its children count as invisible too, so the menu's height is
    // still reserved then. Only a menu hidden in a visible window gives top 0.
    const int top = menu_bar_->isVisible() || !isVisible() ? menu_bar_->sizeHint().height() : 0;
    // isVisibleTo ignores whether the window itself is shown, so the area is also right for
    // rendering before the first show.
    const int bar = scroll_bar_->isVisibleTo(this) ? scroll_bar_->sizeHint().width() : 0;
    return QRect(0, top, std::max(0, width() - bar), std::max(0, height() - top));
}

Point CMchDisp::ClientPoint(const QPointF& widget_point) const
{
    const QPoint at = widget_point.toPoint() - ClientArea().topLeft();
    return {at.x(), at.y()};
}

void CMchDisp::LayOutBars()
{
    const int menu_height = menu_bar_->sizeHint().height();
    menu_bar_->setGeometry(0, 0, width(), menu_height);
    const int bar_width = scroll_bar_->sizeHint().width();
    // The bar is placed even while hidden, so it needs no new layout when it appears.
    scroll_bar_->setGeometry(width() - bar_width, menu_height, bar_width, std::max(0, height() - menu_height));
}

void CMchDisp::UpdateScrollBar()
{
    // The bar's range follows the client height below the menu, which does
    // not depend on the bar itself.
    model_.UpdateScrollBar(ClientArea().height());
    scroll_adapter_->Show();
}

QImage CMchDisp::RenderClientImage()
{
    UpdateScrollBar();
    // Taken after UpdateScrollBar, since a shown bar narrows the area.
    const QRect area = ClientArea();
    return RenderCanvasImage(area.width(), area.height(),
                             [this](Canvas& canvas, const Rect& client) { Render(canvas, client); });
}

void CMchDisp::Render(Canvas& canvas, const Rect& client)
{
    ScopedCanvasState state(canvas);
    canvas.SetBkMode(BackgroundMode::kTransparent);
    canvas.FillSolidRect(client, GetSysColor(SystemColor::kMenu));
    for (const MachineLinkTile& tile : model_.Tiles()) {
        const Rect drawn = model_.DrawnRect(tile);
        if (drawn.bottom <= client.top || drawn.top >= client.bottom) {
            continue;  // nothing of it shows
        }
        // Stays empty for a machine or group without a configured link, which leaves the tile
        // plain.
        OptionalColor fill;
        if (tile.link.configured) {
            fill = tile.link.online ? kCellGreen : kCellRed;
        }
        canvas.SelectFont(large_font_);
        // Measured at the client's width, not the tile's, so a long name reports its real width
        // instead of being wrapped first. Text 85 px wide does not fit an 80 px tile and gets the
        // small font.
        const Rect measure = Rect::FromSize(drawn.left, drawn.top, client.Width(), client.Height());
        const Rect needed = canvas.CalcTextRect(measure, tile.text, DT_CALCRECT | DT_WORDBREAK);
        if (needed.Height() >= drawn.Height() || needed.Width() >= drawn.Width()) {
            canvas.SelectFont(small_font_);
        }
        DrawStateCell(canvas, drawn, tile.text, fill, std::nullopt, !model_.IsPressed(tile), DT_WORDBREAK);
    }
}

void CMchDisp::paintEvent(QPaintEvent*)
{
    UpdateScrollBar();
    const QRect area = ClientArea();
    QPainter painter(this);
    // The clip is set in widget coordinates, before the translation, and keeps tiles scrolled
    // upwards from painting over the menu bar. The translation then puts Render's origin at the
    // client's corner.
    painter.setClipRect(area);
    painter.translate(area.topLeft());
    QtCanvas canvas(painter);
    Render(canvas, Rect{0, 0, area.width(), area.height()});
}

void CMchDisp::resizeEvent(QResizeEvent* event)
{
    CanvasWidget::resizeEvent(event);
    LayOutBars();
    update();
}

void CMchDisp::closeEvent(QCloseEvent* event)
{
    timer_->stop();
    // Saved while the window still exists, as accepting the event leads to its deletion.
    SavePosition();
    event->accept();
}

void CMchDisp::wheelEvent(QWheelEvent* event)
{
    // The model limits the position only to the content height; the repaint then holds it to the
    // bar's range.
    model_.Wheel(event->angleDelta().y());
    repaint();
    event->accept();
}

void CMchDisp::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        // A press beside the tiles clears the pressed tile.
        model_.Press(ClientPoint(event->position()));
        repaint();
    }
    CanvasWidget::mousePressEvent(event);
}

void CMchDisp::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        // Releases wherever the pointer is, so dragging off a tile does not leave it sunken.
        model_.Release();
        repaint();
    }
    CanvasWidget::mouseReleaseEvent(event);
}

}  // namespace ovra
