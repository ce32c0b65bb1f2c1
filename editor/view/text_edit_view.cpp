/*
 * Shows a document in a scrollable text area. The inner TextAreaWidget receives Qt's paint, mouse
 * and drag events and passes them to the view, which holds the top line and the horizontal pixel
 * offset and mirrors them into two scroll models behind the bars. Measurements outside a paint go
 * through Measure, which builds a geometry on a throwaway canvas; OnDraw builds one on the real
 * canvas. Document changes arrive at OnUpdate. Whoever changes the text, the font or an offset has
 * to bring the scroll ranges up to date and then repaint, since UpdateScrollBars is what clamps
 * both offsets.
 */
#include "editor/view/text_edit_view.h"

#include "editor/host/editor_host.h"
#include "editor/view/text_edit_input.h"
#include "editor/view/text_edit_view_geometry.h"
#include "platform/core/drawing/canvas.h"
#include "platform/ui/drawing/canvas_widget.h"
#include "platform/ui/drawing/qt_canvas.h"
#include "platform/ui/drawing/scroll_bar_adapter.h"
#include "platform/ui/window_message.h"

#include <QDragEnterEvent>
#include <QDragLeaveEvent>
#include <QDropEvent>
#include <QGridLayout>
#include <QImage>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QScrollBar>
#include <QTimer>
#include <QWheelEvent>

#include <algorithm>
#include <cstring>
#include <limits>

namespace ovra {

namespace {

// Takes 64 bits and narrows only after clamping, so a line number or pixel sum beyond the int
// range stops at the bound instead of wrapping.
int ClampToInt(std::int64_t value, int low, int high)
{
    return static_cast<int>(std::clamp<std::int64_t>(value, low, high));
}

int Saturate(std::int64_t value)
{
    return ClampToInt(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
}

bool IsHighSurrogate(char16_t unit) { return unit >= 0xD800 && unit < 0xDC00; }
bool IsLowSurrogate(char16_t unit) { return unit >= 0xDC00 && unit < 0xE000; }

// The units to draw: control characters and surrogates without their other
// half become U+FFFD, so that every unit shows as something.
void DrawableText(const LineText& text, std::u16string& out)
{
    out.clear();
    text.AppendTo(out);
    // Each replacement is one unit for one unit, so the string keeps its length. A tab would be
    // replaced as well; DrawTextRun cuts its pieces at tabs before they get here.
    for (std::size_t i = 0; i < out.size(); ++i) {
        const char16_t unit = out[i];
        if (unit < 0x20 || unit == 0x7F) {
            out[i] = u'\uFFFD';
        } else if (IsHighSurrogate(unit)) {
            if (i + 1 < out.size() && IsLowSurrogate(out[i + 1]))
                ++i;
            else
                out[i] = u'\uFFFD';
        } else if (IsLowSurrogate(unit)) {
            out[i] = u'\uFFFD';
        }
    }
}

// Only the plain space counts as blank, so a no-break space does not. An empty text is blank.
bool IsBlank(const LineText& text)
{
    if (text.IsWide())
        return text.Utf16().find_first_not_of(u' ') == std::u16string_view::npos;
    return text.Latin1().find_first_not_of(' ') == std::string_view::npos;
}

// The first place at or after `from` where a piece stops: a tab, or a space
// when spaces are marked.
std::size_t FindBreak(const LineText& text, std::size_t from, bool spaces)
{
    if (text.IsWide()) {
        const std::u16string_view units = text.Utf16();
        return spaces ? units.find_first_of(u"\t ", from) : units.find(u'\t', from);
    }
    const std::string_view bytes = text.Latin1();
    if (!spaces) {
        // Nothing is left to find at or past the end, and the length given to memchr below would
        // wrap for a larger `from`.
        if (from >= bytes.size())
            return std::u16string::npos;
        const void* found = std::memchr(bytes.data() + from, '\t', bytes.size() - from);
        return found == nullptr ? std::u16string::npos
                                : static_cast<std::size_t>(static_cast<const char*>(found) - bytes.data());
    }
    return bytes.find_first_of("\t ", from);
}

}  // namespace

// The text area: a canvas widget that the view paints.
class TextEditView::TextAreaWidget final : public CanvasWidget {
public:
    TextAreaWidget(TextEditView& view) : CanvasWidget(&view), view_(view)
    {
        setObjectName(QStringLiteral("TextArea"));
    }

protected:
    void Render(Canvas& canvas, const Rect& client) override { view_.OnDraw(canvas, client); }

    void paintEvent(QPaintEvent* event) override
    {
        // Only the rows in the event's rectangle are drawn: a caret move
        // repaints the lines it changed, not the window.
        const QRect area = event->rect();
        // QRect's right and bottom name the last pixel inside, Rect's the first one outside: an
        // area 10 pixels wide at 0 has right() 9 and becomes 0 to 10. The limit holds only during
        // the base's paintEvent; any other drawing gets every row.
        view_.paint_limit_ = Rect{area.left(), area.top(), area.right() + 1, area.bottom() + 1};
        view_.paint_limited_ = true;
        CanvasWidget::paintEvent(event);
        view_.paint_limited_ = false;
    }

    void mousePressEvent(QMouseEvent* event) override
    {
        if (event->button() != Qt::LeftButton)
            return CanvasWidget::mousePressEvent(event);
        view_.OnLButtonDown(PointOf(event), (event->modifiers() & Qt::ShiftModifier) != 0);
    }

    void mouseDoubleClickEvent(QMouseEvent* event) override
    {
        if (event->button() != Qt::LeftButton)
            return CanvasWidget::mouseDoubleClickEvent(event);
        view_.OnLButtonDblClk(PointOf(event));
    }

    void mouseMoveEvent(QMouseEvent* event) override
    {
        const Point point = PointOf(event);
        // A press that may become a drag sees the move first. When it takes the move, neither the
        // selection nor the cursor shape follows the mouse.
        if (view_.OnDragPressMove(point, (event->buttons() & Qt::LeftButton) != 0))
            return;
        view_.OnMouseMove(point, (event->buttons() & Qt::LeftButton) != 0);
        setCursor(view_.CursorShapeAt(point));
    }

    void mouseReleaseEvent(QMouseEvent* event) override
    {
        // A release ends either the pending drag press or the mouse selection: OnLButtonUp runs
        // only when the press handler did not take the release.
        if (event->button() == Qt::LeftButton && !view_.OnDragPressRelease())
            view_.OnLButtonUp();
    }

    // Only text is taken (text/plain); a file list or an image is refused.
    void dragEnterEvent(QDragEnterEvent* event) override
    {
        AnswerDrag(*event, view_.OnDragEnter(event->mimeData(), IsCopy(*event), PointOf(*event)));
    }

    void dragMoveEvent(QDragMoveEvent* event) override
    {
        AnswerDrag(*event, view_.OnDragOver(event->mimeData(), IsCopy(*event), PointOf(*event)));
    }

    void dragLeaveEvent(QDragLeaveEvent* event) override
    {
        view_.OnDragLeave();
        event->accept();
    }

    void dropEvent(QDropEvent* event) override
    {
        // Either sign is enough to treat the text as coming from this view: its own source flag,
        // or Qt naming this widget as the source.
        const bool own = view_.m_DragSource || event->source() == this;
        // Without Ctrl the drop is a move, but only where the source allows one; otherwise it is a
        // copy, which matches the fallback in AnswerDrag.
        const bool move = !IsCopy(*event) && (event->possibleActions() & Qt::MoveAction);
        if (view_.OnDrop(event->mimeData(), move, PointOf(*event), own)) {
            // The action set here goes back to the source of the drag, which relies on it to
            // decide whether its own text is to be removed.
            event->setDropAction(move ? Qt::MoveAction : Qt::CopyAction);
            event->accept();
        } else {
            event->setDropAction(Qt::IgnoreAction);
            event->ignore();
        }
    }

    void resizeEvent(QResizeEvent* event) override
    {
        // The size decides the page and the need for a bar, so the ranges are worked out anew
        // before the whole area is repainted.
        CanvasWidget::resizeEvent(event);
        view_.UpdateScrollBars();
        update();
    }

private:
    static bool IsCopy(const QDropEvent& event) { return (event.modifiers() & Qt::ControlModifier) != 0; }

    static Point PointOf(const QDropEvent& event)
    {
        const QPoint at = event.position().toPoint();
        return {at.x(), at.y()};
    }

    // Tells Qt which action a drop here would have. A move asked of a source that offers only
    // copying is accepted as a copy, but a copy asked of a source that offers only moving is
    // ignored, because taking it would remove the text the user wanted to keep.
    static void AnswerDrag(QDragMoveEvent& event, Qt::DropAction action)
    {
        if (action == Qt::IgnoreAction || !(event.possibleActions() & action)) {
            // A source that cannot move gets a copy; one that offers neither, no.
            if (action == Qt::MoveAction && (event.possibleActions() & Qt::CopyAction)) {
                event.setDropAction(Qt::CopyAction);
                event.accept();
                return;
            }
            event.ignore();
            return;
        }
        event.setDropAction(action);
        event.accept();
    }

    static Point PointOf(const QMouseEvent* event)
    {
        const QPoint at = event->position().toPoint();
        return {at.x(), at.y()};
    }

    TextEditView& view_;
};

// The destructor still uses the document, so the document must outlive the view. The bars and
// timers have the view as their Qt parent, which deletes them.
TextEditView::TextEditView(TextEditDocument& document, QWidget* parent)
    : QWidget(parent), document_(document), text_area_(new TextAreaWidget(*this)),
      vertical_bar_(new QScrollBar(Qt::Vertical, this)), horizontal_bar_(new QScrollBar(Qt::Horizontal, this))
{
    setObjectName(QStringLiteral("TextEditView"));
    setFocusPolicy(Qt::StrongFocus);
    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(text_area_, 0, 0);
    layout->addWidget(vertical_bar_, 0, 1);
    layout->addWidget(horizontal_bar_, 1, 0);
    vertical_bar_->setObjectName(QStringLiteral("VerticalBar"));
    horizontal_bar_->setObjectName(QStringLiteral("HorizontalBar"));
    vertical_bar_->hide();
    horizontal_bar_->hide();

    vertical_adapter_ = new ScrollBarAdapter(*vertical_bar_, vertical_, 1,
                                             [this](ScrollRequest, bool) { AfterVerticalRequest(); });
    // A horizontal line is one pixel; a page half the text area (the model's page).
    horizontal_adapter_ = new ScrollBarAdapter(*horizontal_bar_, horizontal_, 1, [this](ScrollRequest, bool) {
        // The model already holds the new position when the callback runs. Unlike a vertical
        // request, this one is not passed on to other views.
        m_HorzOffset = horizontal_.Position();
        RepaintNow();
    });

    setAttribute(Qt::WA_InputMethodEnabled);
    // Brings move events with no button held, without which the cursor shape could not follow the
    // mouse.
    text_area_->setMouseTracking(true);
    text_area_->setAcceptDrops(true);
    drag_starter_ = [this](Point point) { return OnDragPress(point); };
    text_area_->setCursor(Qt::IBeamCursor);
    blink_timer_ = new QTimer(this);
    connect(blink_timer_, &QTimer::timeout, this, [this] { OnBlink(); });
    select_timer_ = new QTimer(this);
    select_timer_->setInterval(100);
    connect(select_timer_, &QTimer::timeout, this, [this] { OnSelectTimer(); });

    auto* messages = new WindowMessageMap(this);
    // SetTopLine does not broadcast, unlike AfterVerticalRequest, so a view that follows another
    // one does not send the line round again.
    messages->On(kMsgEditorScrollSync,
                 [this](const WindowMessage& message) { SetTopLine(static_cast<std::int64_t>(message.LParam())); });
    document_.AddObserver(this);
    // Comes last because it ends in UpdateScrollBars and a repaint, which need the adapters
    // created above.
    ApplySettings();
}

TextEditView::~TextEditView()
{
    // Without this the document would call a destroyed view at its next change.
    document_.RemoveObserver(this);
}

CanvasWidget* TextEditView::TextArea() const
{
    return text_area_;
}

Rect TextEditView::ClientRect() const
{
    return text_area_->ClientRect();
}

// To be called after a change of the font or of another setting that affects the layout. The font
// is rebuilt and the cached longest width dropped before the scroll bars measure again. The
// fallback name goes into a copy, so m_EditorFont itself stays without one.
void TextEditView::ApplySettings()
{
    LogFont font = m_EditorFont;
    if (font.face_name.empty())
        font.face_name = u"Courier New";   // no font chosen yet: a fixed-pitch one
    editor_font_ = Font::FromPointLogFont(font);
    longest_.valid = false;
    UpdateScrollBars();
    RepaintNow();
}

// One pixel is enough, as the image serves only for measuring; the text area's DPI makes the
// widths agree with the painted ones. Canvas and geometry are gone on return, so `use` has to copy
// its results out and keep no reference. Each call sets up an image and a painter, which is why
// EnsureVisible does all its measuring inside one.
void TextEditView::Measure(const std::function<void(TextEditViewGeometry&)>& use)
{
    QImage image(1, 1, QImage::Format_RGB32);
    QPainter painter(&image);
    QtCanvas::Options options;
    options.dpi = text_area_->logicalDpiY();
    QtCanvas canvas(painter, options);
    canvas.SelectFont(editor_font_);
    TextEditViewGeometry geometry(canvas, document_, m_ShowLineNumbers);
    use(geometry);
}

int TextEditView::LineHeight()
{
    int result = 1;
    Measure([&](TextEditViewGeometry& geometry) { result = geometry.LineHeight(); });
    return result;
}

int TextEditView::CharWidth()
{
    int result = 1;
    Measure([&](TextEditViewGeometry& geometry) { result = geometry.CharWidth(); });
    return result;
}

int TextEditView::MarginWidth()
{
    int result = 0;
    Measure([&](TextEditViewGeometry& geometry) { result = geometry.MarginWidth(); });
    return result;
}

int TextEditView::VisibleLineCount()
{
    int result = 0;
    Measure([&](TextEditViewGeometry& geometry) { result = geometry.VisibleLineCount(ClientRect().Height()); });
    return result;
}

int TextEditView::ColumnX(const TextPosition& position)
{
    int result = 0;
    Measure([&](TextEditViewGeometry& geometry) { result = geometry.ColumnX(position); });
    return result;
}

Point TextEditView::PointOf(const TextPosition& position)
{
    Point result;
    Measure([&](TextEditViewGeometry& geometry) { result = geometry.PointOf(position, m_TopLine, m_HorzOffset); });
    return result;
}

// Uses the same top line and offset as PointOf. Results of either go stale as soon as the view
// scrolls.
TextPosition TextEditView::PositionFromPoint(Point point)
{
    TextPosition result;
    Measure([&](TextEditViewGeometry& geometry) {
        result = geometry.PositionFromPoint(point, m_TopLine, m_HorzOffset);
    });
    return result;
}

// repaint() draws before it returns, so the text keeps up with a dragged scroll bar. A text area
// that is not visible only gets a request and is painted once it shows. The offsets have to be set
// before the call.
void TextEditView::RepaintNow()
{
    if (text_area_->isVisible())
        text_area_->repaint();
    else
        text_area_->update();
}

// --- scrolling ---------------------------------------------------------------

void TextEditView::SetTopLine(std::int64_t line)
{
    // The line count itself is allowed as top line, one past the last line. With 50 lines, -3
    // gives 0 and 80 gives 50. The next UpdateScrollBars sets it back to 0 if there are fewer
    // lines than the window has rows.
    const auto count = static_cast<std::int64_t>(std::max<std::size_t>(document_.LineCount(), 1));
    m_TopLine = ClampToInt(std::min(line, count), 0, std::numeric_limits<int>::max());
    vertical_.SetPosition(m_TopLine);
    vertical_adapter_->Show();
    RepaintNow();
}

// Leaves the offset alone while the column is in view, else puts the column in the middle of the
// room right of the margin. With a room of 400 and offset 0, x 1000 gives offset 800; from there x
// 150 gives 0. Only the field changes, so callers run UpdateScrollBars afterwards.
void TextEditView::ScrollHorizontallyTo(TextEditViewGeometry& geometry, const TextPosition& position)
{
    const int x = geometry.ColumnX(position);
    const int room = ClientRect().Width() - geometry.MarginWidth();
    if (0 <= x - m_HorzOffset && x < static_cast<std::int64_t>(m_HorzOffset) + room)
        return;
    m_HorzOffset = std::max(0, Saturate(static_cast<std::int64_t>(x) - room / 2));
}

bool TextEditView::EnsureVisible(const TextPosition& position)
{
    const int top_before = m_TopLine;
    const int offset_before = m_HorzOffset;
    Measure([&](TextEditViewGeometry& geometry) {
        // Zero when the window is lower than one line; the wanted line then becomes the top line.
        const int visible = geometry.VisibleLineCount(ClientRect().Height());
        const auto line = static_cast<std::int64_t>(position.line);
        if (line < m_TopLine)
            m_TopLine = ClampToInt(line, 0, std::numeric_limits<int>::max());
        else if (line >= static_cast<std::int64_t>(m_TopLine) + visible)
            m_TopLine = ClampToInt(visible == 0 ? line : line - (visible - 1), 0, std::numeric_limits<int>::max());
        ScrollHorizontallyTo(geometry, position);
        // Clamps both offsets, so the comparison below sees their final values and reports no
        // scroll that the clamp took back.
        UpdateScrollBars(geometry, ClientRect());
    });
    if (m_TopLine == top_before && m_HorzOffset == offset_before)
        return false;
    RepaintNow();
    return true;
}

void TextEditView::ScrollToPosition(const TextPosition& position)
{
    Measure([&](TextEditViewGeometry& geometry) {
        const int half = geometry.VisibleLineCount(ClientRect().Height()) / 2;
        const auto line = static_cast<std::int64_t>(std::min<std::size_t>(position.line, geometry.LineCount() - 1));
        m_TopLine = line < half ? 0 : ClampToInt(line - half, 0, std::numeric_limits<int>::max());
        ScrollHorizontallyTo(geometry, position);
        UpdateScrollBars(geometry, ClientRect());
    });
    RepaintNow();
}

void TextEditView::UpdateScrollBars()
{
    Measure([&](TextEditViewGeometry& geometry) { UpdateScrollBars(geometry, ClientRect()); });
}

// The width is cached because each paint asks for it through UpdateScrollBars, and the longest
// line may be very long. A new text version or font makes it stale, and so do a different
// character width or pitch, which show that a canvas measures the same font differently.
int TextEditView::LongestLineWidth(TextEditViewGeometry& geometry)
{
    const std::uint64_t version = document_.TextVersion();
    if (!longest_.valid || longest_.text_version != version || longest_.font != editor_font_.Identity() ||
        longest_.char_width != geometry.CharWidth() || longest_.fixed_pitch != geometry.FixedPitch()) {
        longest_.width = geometry.TextWidthWithTabs(document_.GetLine(document_.LongestLine()).text);
        longest_.text_version = version;
        longest_.font = editor_font_.Identity();
        longest_.char_width = geometry.CharWidth();
        longest_.fixed_pitch = geometry.FixedPitch();
        longest_.valid = true;
    }
    return longest_.width;
}

// The vertical range ends at the line count, not at the count less a page, so the text can be
// scrolled up until its last line has left the window. With 30 rows, 100 lines give the range 0 to
// 100 and 20 lines give 0 to 0. The offsets are clamped first, so the models receive positions
// inside their range.
void TextEditView::UpdateScrollBars(TextEditViewGeometry& geometry, const Rect& client)
{
    const int page = geometry.VisibleLineCount(client.Height());
    const auto count = static_cast<std::int64_t>(geometry.LineCount());
    const int maximum = count < page ? 0 : ClampToInt(count, 0, std::numeric_limits<int>::max());
    m_TopLine = std::clamp(m_TopLine, 0, maximum);
    vertical_.Set(0, maximum, page, m_TopLine);

    const int width = LongestLineWidth(geometry);
    // The range vanishes only when the longest line is narrower than the room right of the margin:
    // with a room of 400, a width of 399 gives 0 and a width of 400 gives 400.
    const int horizontal_maximum = width < client.Width() - geometry.MarginWidth() ? 0 : width;
    m_HorzOffset = std::clamp(m_HorzOffset, 0, horizontal_maximum);
    horizontal_.Set(0, horizontal_maximum, client.Width() / 2, m_HorzOffset);

    vertical_adapter_->Show();
    horizontal_adapter_->Show();
}

void TextEditView::OnVScrollRequest(ScrollRequest request, int thumb)
{
    vertical_adapter_->Request(request, thumb);
}

void TextEditView::OnHScrollRequest(ScrollRequest request, int thumb)
{
    horizontal_adapter_->Request(request, thumb);
}

// Runs after a bar request has moved the model. This view is painted first; then the host, if
// there is one, passes the line on, with this view named as the origin.
void TextEditView::AfterVerticalRequest()
{
    m_TopLine = vertical_.Position();
    RepaintNow();
    if (m_ScrollBarScrollsAll) {
        if (EditorHost* host = CurrentEditorHost())
            host->BroadcastVScroll(this, m_TopLine);
    }
}

// Either the host scrolls the views or this view scrolls itself, not both, so that it does not
// move twice. Without a host it scrolls alone whatever the setting says. The sum is made in 64
// bits and SetTopLine clamps it.
void TextEditView::OnMouseWheel(int wheel_delta)
{
    const int lines = WheelLines(wheel_delta);
    EditorHost* host = CurrentEditorHost();
    if (m_WheelScrollsAll && host != nullptr)
        host->ScrollAllEditorViews(lines);
    else
        SetTopLine(static_cast<std::int64_t>(m_TopLine) + lines);
}

void TextEditView::wheelEvent(QWheelEvent* event)
{
    OnMouseWheel(event->angleDelta().y());
    event->accept();
}

// --- document ------------------------------------------------------------------

void TextEditView::OnUpdate(const TextEditDocument&)
{
    // Before the repaint, because the text may have become shorter and the top line has to be
    // brought back into range.
    UpdateScrollBars();
    RepaintNow();
}

void TextEditView::OnModifiedChanged(const TextEditDocument&, bool modified)
{
    emit ModifiedChanged(modified);
}

// --- painting --------------------------------------------------------------------

int TextEditView::DrawSegment(Canvas& canvas, TextEditViewGeometry& geometry, const LineText& segment, int x, int y,
                              const Rect& client)
{
    // Returned whether or not anything is drawn, since the caller adds it up to find where the
    // next segment starts.
    const int width = geometry.TextWidth(segment);
    if (segment.empty() || x >= client.right || static_cast<std::int64_t>(x) + width <= client.left)
        return width;
    // Blanks draw nothing in a transparent text mode unless the font
    // underlines or strikes them out; skipping them halves what a line of
    // words separated by blanks costs.
    if (!editor_font_.Log().underline && !editor_font_.Log().strike_out && IsBlank(segment))
        return width;
    LineText shown = segment;
    int left = x;
    if (geometry.FixedPitch()) {
        // Only the characters inside the client area: a line of megabytes
        // costs what one screen of it does.
        const int char_width = geometry.CharWidth();
        // Only whole characters are skipped. With a width of 8 and client.left 0, x -1003 skips
        // 125 characters and starts at -3, so the one cut by the edge still shows. The early
        // return above keeps the skip inside the segment.
        const std::size_t skip = x < client.left ? static_cast<std::size_t>((client.left - x) / char_width) : 0;
        left = Saturate(static_cast<std::int64_t>(x) + static_cast<std::int64_t>(skip) * char_width);
        // The two extra characters make up for the rounded division and for a character cut at the
        // left edge.
        const auto fit = static_cast<std::size_t>((client.right - left) / char_width) + 2;
        shown = segment.substr(skip, fit);
    }
    DrawableText(shown, draw_scratch_);
    canvas.TextOut(left, y, draw_scratch_);
    return width;
}

// Draws one run of a single colour and returns where it ends, measured from the line's start at
// x0. `offset` is the end of the run before. Distances are counted from the line's start and not
// from the piece, because tab stops are, so a line drawn in several colours keeps the same stops
// as one drawn whole.
int TextEditView::DrawTextRun(Canvas& canvas, TextEditViewGeometry& geometry, const LineText& piece, int x0, int y,
                              int offset, const Rect& client)
{
    std::int64_t d = offset;
    std::size_t start = 0;
    const int space_width = m_ShowSpaces ? geometry.TextWidth(std::u16string_view(u" ")) : 0;
    const Pen dotted = Pen::Dotted(m_Colors.LeftMargin);
    for (std::size_t at; (at = FindBreak(piece, start, m_ShowSpaces)) != std::u16string::npos;) {
        if (x0 + d >= client.right) {
            // Past the window: the rest is only measured.
            return geometry.AdvanceWithTabs(piece.substr(start), Saturate(d));
        }
        d += DrawSegment(canvas, geometry, piece.substr(start, at - start), Saturate(x0 + d), y, client);
        if (piece[at] == u'\t') {
            d = geometry.NextTabStop(Saturate(d));
            start = at + 1;
            continue;
        }
        // Reached only with spaces marked. A run of spaces gets one dotted line along the row's
        // lower edge: three spaces of 8 pixels give a line of 24. The segment before it therefore
        // holds no spaces.
        std::size_t end = at;
        while (end < piece.size() && piece[end] == u' ')
            ++end;
        const std::int64_t run = static_cast<std::int64_t>(end - at) * space_width;
        const Pen old = canvas.SelectPen(dotted);
        const int line_y = y + geometry.LineHeight();
        canvas.MoveTo(Saturate(x0 + d), line_y);
        canvas.LineTo(Saturate(x0 + d + run), line_y);
        canvas.SelectPen(old);
        d += run;
        start = end;
    }
    d += DrawSegment(canvas, geometry, piece.substr(start), Saturate(x0 + d), y, client);
    return Saturate(d);
}

// The order of the layers matters: background, then for each row the compare colour, text, end
// mark and inverted selection, then the margin over text scrolled beneath it, the margin's signs
// and last the caret. Selection and caret invert what is already there, so anything painted later
// would cover them.
void TextEditView::OnDraw(Canvas& canvas, const Rect& client)
{
    // A window without area has nothing to show; what it showed stays.
    if (client.Width() <= 0 || client.Height() <= 0)
        return;
    ScopedCanvasState saved(canvas);
    canvas.SelectFont(editor_font_);
    canvas.SetBkMode(BackgroundMode::kTransparent);
    TextEditViewGeometry geometry(canvas, document_, m_ShowLineNumbers);
    const int char_width = geometry.CharWidth();
    const int line_height = geometry.LineHeight();
    const int margin = geometry.MarginWidth();

    // Has to come before m_TopLine and m_HorzOffset are read below, because it may clamp both to
    // the current text and window size.
    UpdateScrollBars(geometry, client);
    canvas.FillSolidRect(client, m_Colors.Background);

    // One row more than fits whole, for the line cut off at the bottom.
    const std::int64_t rows = static_cast<std::int64_t>(geometry.VisibleLineCount(client.Height())) + 1;
    const std::size_t line_count = geometry.LineCount();
    const auto first = static_cast<std::size_t>(m_TopLine);
    // The pixel where column 0 lies, left of the client area once scrolled: with client.left 0, a
    // margin of 40 and an offset of 100 it is -60.
    const int x0 = Saturate(static_cast<std::int64_t>(client.left) + margin - m_HorzOffset);
    const TextPosition anchor = document_.Anchor();
    const TextPosition caret = document_.Caret();
    // Only line and column count; positions that differ in their hint alone select nothing.
    const bool selected = anchor.line != caret.line || anchor.column != caret.column;
    const TextPosition lo = std::min(anchor, caret);
    const TextPosition hi = std::max(anchor, caret);

    // A paint of some rows (a caret move, a blink) draws only those.
    std::int64_t row_begin = 0;
    std::int64_t row_end = rows;
    if (paint_limited_) {
        // The top rounds down and the bottom rounds up, so a row touched in part is drawn whole.
        // With rows of 16 pixels and the client at 0, a limit of 20 to 40 gives rows 1 and 2.
        row_begin = std::max<std::int64_t>(0, (static_cast<std::int64_t>(paint_limit_.top) - client.top) / line_height);
        row_end = std::min<std::int64_t>(
            rows, (static_cast<std::int64_t>(paint_limit_.bottom) - client.top + line_height - 1) / line_height);
    }

    for (std::int64_t r = row_begin; r < row_end && first + static_cast<std::size_t>(r) < line_count; ++r) {
        const std::size_t index = first + static_cast<std::size_t>(r);
        const int y = Saturate(client.top + r * line_height);
        const TextLine line = document_.GetLine(index);
        const LineText& text = line.text;
        const int full = geometry.TextWidthWithTabs(text);

        // A line with several marks gets one colour, with "changed" ahead of "only in first"; the
        // margin sign below follows the same order. The half character added to the width lets an
        // empty line show its colour too.
        if (const std::int32_t marks = line.flags & CompareMarkMask) {
            const ColorRef background = (marks & LineChanged)       ? kCompareChangedBackground
                                        : (marks & LineOnlyInFirst) ? kCompareOnlyInFirstBackground
                                                                    : kCompareOnlyInSecondBackground;
            canvas.FillSolidRect({x0, y, Saturate(static_cast<std::int64_t>(x0) + full + char_width / 2),
                                  y + line_height},
                                 background);
        }

        int w = 0;
        if (m_Colors.ColorsOn != 0) {
            // The runs must come sorted by start and without overlap, since `p` marks how far the
            // line is drawn. In a text of 10 units with one run at 3 of length 4, units 0 to 2 and
            // 7 to 9 get the foreground colour and 3 to 6 the run's. `w` carries the pixel
            // position from one piece to the next.
            line.GetColorRuns(runs_, m_Colors, m_BlockSkip);
            std::size_t p = 0;
            for (const ColorRun& run : runs_) {
                if (run.start >= text.size())
                    break;
                if (run.start > p) {
                    canvas.SetTextColor(m_Colors.Foreground);
                    w = DrawTextRun(canvas, geometry, text.substr(p, run.start - p), x0, y, w, client);
                }
                canvas.SetTextColor(run.colour);
                w = DrawTextRun(canvas, geometry, text.substr(run.start, run.length), x0, y, w, client);
                p = run.start + run.length;
            }
            if (p < text.size()) {
                canvas.SetTextColor(m_Colors.Foreground);
                w = DrawTextRun(canvas, geometry, text.substr(p), x0, y, w, client);
            }
        } else {
            canvas.SetTextColor(m_Colors.Foreground);
            DrawTextRun(canvas, geometry, text, x0, y, 0, client);
            w = full;
        }

        // A small hook after the text. With a character width of 8 and a line height of 20 it runs
        // from x + 1 to x + 7 at y + 10 and then up to y + 4.
        if (m_ShowEndOfBlock) {
            const Pen old = canvas.SelectPen(Pen::Solid(m_Colors.LeftMargin, 1));
            const int x = Saturate(static_cast<std::int64_t>(x0) + w);
            const int middle = y + line_height / 2;
            canvas.MoveTo(x + char_width / 8, middle);
            canvas.LineTo(x + 7 * char_width / 8, middle);
            canvas.LineTo(x + 7 * char_width / 8, y + line_height / 5);
            canvas.SelectPen(old);
        }

        if (selected && lo.line <= index && index <= hi.line) {
            const int left =
                index == lo.line ? geometry.TextWidthWithTabs(text.substr(0, std::min(text.size(), lo.column))) : 0;
            const int right = index == hi.line
                                  ? geometry.TextWidthWithTabs(text.substr(0, std::min(text.size(), hi.column)))
                                  : Saturate(static_cast<std::int64_t>(full) + char_width / 2);
            canvas.InvertRect({Saturate(static_cast<std::int64_t>(x0) + left), y,
                               Saturate(static_cast<std::int64_t>(x0) + right), y + line_height});
        }
    }

    // The margin covers whatever text was scrolled to the left.
    canvas.FillSolidRect({client.left, client.top, client.left + margin, client.bottom}, m_Colors.LeftMargin);

    // A second pass over the same rows, because the margin fill above would wipe out signs drawn
    // during the first.
    for (std::int64_t r = row_begin; r < row_end && first + static_cast<std::size_t>(r) < line_count; ++r) {
        const std::size_t index = first + static_cast<std::size_t>(r);
        const int y = Saturate(client.top + r * line_height);
        const std::int32_t flags = document_.GetLine(index).flags;
        if (m_ShowLineNumbers) {
            // Lines count from 0 inside and from 1 on screen. The number is set flush with the
            // margin's right edge.
            const std::u16string number = geometry.FormatLineNumber(index + 1);
            canvas.SetTextColor(m_Colors.MarginText);
            canvas.TextOut(client.left + margin - geometry.TextWidth(number), y, number);
        }
        // Comes before the compare sign, which starts at the same x and is drawn on top, so a line
        // with both shows both.
        if (flags & LineBookmark)
            canvas.FillSolidRect({client.left + 1, y, client.left + 1 + char_width, y + line_height}, m_Colors.Bookmark);
        if (const std::int32_t marks = flags & CompareMarkMask) {
            const char16_t* symbol = (marks & LineChanged) ? u"?" : (marks & LineOnlyInFirst) ? u"+" : u"-";
            canvas.SetTextColor(m_Colors.MarginText);
            canvas.TextOut(client.left + 1, y, symbol);
        }
    }

    // The caret, drawn by the view: the normal one at the document's caret
    // while the view has the focus, the gray one of a drop while a drag is over.
    caret_shown_ = false;
    // While a drag is over the view, the place and look of the caret are left as they are and do
    // not follow the document's caret.
    if (!m_DragOver) {
        caret_position_ = caret;
        caret_gray_ = false;
    }
    if ((m_HasFocus && !m_DragOver) || (m_DragOver && caret_gray_)) {
        const Rect box = CaretRect(geometry, document_, caret_position_, m_Overwrite, m_TopLine, m_HorzOffset);
        // CaretRect counts from the text area's origin, so the client's origin is added. The
        // rectangle is recorded in the dark phase of the blink as well.
        caret_rect_ = {box.left + client.left, box.top + client.top, box.right + client.left, box.bottom + client.top};
        caret_shown_ = box.Width() > 0;
        if (caret_shown_ && blink_on_) {
            if (caret_gray_) {
                // Inverting every second pixel row gives the gray look: a caret 15 pixels high
                // gets 8 inverted rows.
                for (int y = caret_rect_.top; y < caret_rect_.bottom; y += 2)
                    canvas.InvertRect({caret_rect_.left, y, caret_rect_.right, y + 1});
            } else {
                canvas.InvertRect(caret_rect_);
            }
        }
    }
}

}  // namespace ovra
