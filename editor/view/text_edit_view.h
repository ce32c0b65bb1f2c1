#pragma once

#include "editor/print/print_piece.h"
#include "nc/editor_colors.h"
#include "nc/editor_print_options.h"
#include "nc/text_edit_document.h"
#include "nc/text_line.h"
#include "nc/text_position.h"
#include "platform/core/drawing/canvas_font.h"
#include "platform/core/drawing/rect.h"
#include "platform/core/drawing/scroll_model.h"
#include "platform/core/log_font.h"
#include "platform/ui/command_routing.h"

#include <QPointer>
#include <QWidget>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class QDialog;
class QMenu;
class QMimeData;
class QPrinter;
class QScrollBar;
class QTimer;

namespace ovra {

class Canvas;
class CanvasWidget;
struct PrintInfo;
class ScrollBarAdapter;
class TextEditViewGeometry;
enum class DragResult;

// Scrolls an editor view to the first visible line in lParam. Sent, not
// posted, by the application to every view but the one the user scrolled.
inline constexpr unsigned kMsgEditorScrollSync = 30010;

// Selection background of the compare marks, behind the text.
inline constexpr ColorRef kCompareChangedBackground = 0x82FFFF;
inline constexpr ColorRef kCompareOnlyInFirstBackground = 0xC8FFC8;
inline constexpr ColorRef kCompareOnlyInSecondBackground = 0xC8C8FF;

// The editor's view of one document: its lines with syntax colours, a left
// margin with line numbers, bookmark boxes and compare symbols, the selection
// and optional marks for spaces and line ends, scrolled by whole lines
// vertically and by pixels horizontally with its own two scroll bars.
//
// Built for programs of millions of lines: a paint measures and draws only
// the visible rows (and only the visible part of a long line with a
// fixed-pitch font); the horizontal range comes from the document's longest
// line, which the document finds without a scan, measured once per change
// of the text or the font.
//
// The document outlives the view (the child frame destroys the view first).
class TextEditView : public QWidget, public TextEditDocumentObserver, public CommandReceiver {
    Q_OBJECT

public:
    explicit TextEditView(TextEditDocument& document, QWidget* parent = nullptr);
    ~TextEditView() override;

    TextEditDocument& GetDocument() const { return document_; }

    // --- state, in the order the editor's other parts know it ---
    TextPosition m_DropPosition;   // under the pointer while something is dragged over
    bool m_DragOver = false;
    bool m_DragSource = false;
    bool m_DropReceived = false;
    int m_HorzOffset = 0;          // pixels the text is scrolled to the left
    int m_TopLine = 0;             // the first visible line
    bool m_HasFocus = false;
    bool m_Overwrite = false;
    bool m_BlockSkip = true;
    bool m_ShowLineNumbers = false;
    bool m_ShowSpaces = false;
    bool m_ShowEndOfBlock = false;
    bool m_WheelScrollsAll = false;
    bool m_ScrollBarScrollsAll = false;
    bool m_MouseSelecting = false;
    // The editor's dialogs, made on first use by the commands that open
    // them, children of the view: their settings last as long as the view.
    QPointer<QDialog> m_FindDialog;
    QPointer<QDialog> m_ReplaceDialog;
    QPointer<QDialog> m_RenumberDialog;
    QPointer<QDialog> m_ModifyValuesDialog;
    QPointer<QDialog> m_RotateDialog;
    QPointer<QDialog> m_PropertiesDialog;
    QPointer<QDialog> m_CycleTimeDialog;
    TextPosition m_PressAnchor;
    TextPosition m_PressCaret;
    LogFont m_EditorFont;    // height in tenths of a point; an empty face: a fixed-pitch font
    LogFont m_PrinterFont;   // same form
    EditorPrintOptions m_Print;
    std::vector<PrintPiece> m_PrintPieces;
    EditorColors m_Colors;

    int TopLine() const { return m_TopLine; }
    int HorzOffset() const { return m_HorzOffset; }

    // The fonts, colours or options changed: measure again and repaint.
    void ApplySettings();

    // --- scrolling ---
    // m_TopLine = line, held to 0 .. line count (the count itself: no text
    // row); repaints at once.
    void SetTopLine(std::int64_t line);
    // Scrolls the least that shows the position; repaints at once and
    // returns true when it scrolled.
    bool EnsureVisible(const TextPosition& position);
    // Puts the position's line half a page below the top, its column in view.
    void ScrollToPosition(const TextPosition& position);
    // Puts the document's caret on the status bar, as a caret move does; for
    // moves made from outside the view (the backplot).
    void ReportCaretPosition() const;
    // Both bars' ranges from the text and the window; may pull m_TopLine and
    // m_HorzOffset back into them. Every paint does it too.
    void UpdateScrollBars();
    // A scroll-bar request (the Windows codes); the vertical one tells the
    // other views when "scroll bar scrolls all" is on.
    void OnVScrollRequest(ScrollRequest request, int thumb = 0);
    void OnHScrollRequest(ScrollRequest request, int thumb = 0);
    // One mouse-wheel turn (120 a notch, positive away from the user).
    void OnMouseWheel(int wheel_delta);

    // --- geometry, with the editor font ---
    int LineHeight();
    int CharWidth();
    int MarginWidth();
    // Whole lines that fit in the text area.
    int VisibleLineCount();
    int ColumnX(const TextPosition& position);
    // Text-area point of a position, and the position nearest to a point.
    Point PointOf(const TextPosition& position);
    TextPosition PositionFromPoint(Point point);

    // --- painting ---
    // Paints the text area `client` (the whole of it) on `canvas`.
    void OnDraw(Canvas& canvas, const Rect& client);
    // The text area, its size and the bars (tests, the caret).
    CanvasWidget* TextArea() const;
    Rect ClientRect() const;
    QScrollBar* VerticalBar() const { return vertical_bar_; }
    QScrollBar* HorizontalBar() const { return horizontal_bar_; }
    const ScrollModel& VerticalModel() const { return vertical_; }
    const ScrollModel& HorizontalModel() const { return horizontal_; }
    // The font the view draws with, made from m_EditorFont.
    const Font& EditorFont() const { return editor_font_; }

    // --- printing (editor/view/text_edit_view_print.cpp) ---
    // Offers the selection when there is one, preset, and shows the print
    // dialog for `printer`; true when the user chose to print.
    bool OnPreparePrinting(PrintInfo& info, QPrinter& printer);
    // On a canvas in tenths of a millimetre: the page layout, the pieces of
    // the lines to print (the selection's whole lines or all) and the pages.
    void OnBeginPrinting(Canvas& canvas, PrintInfo& info);
    // Draws page info.current_page.
    void OnPrint(Canvas& canvas, PrintInfo& info);
    void OnEndPrinting();
    // The paper less the margins, in tenths of a millimetre.
    Rect PrintableRect(int page_width_mm, int page_height_mm) const;
    // The font printing selects, made from m_PrinterFont (10 points when its
    // height is 0).
    Font PrinterFont() const;

    // --- caret ---
    // Puts the caret at the position (gray: the dotted caret of a drop) and
    // reports the document's caret to the main frame as "Ln, Col".
    void PlaceCaret(const TextPosition& position, bool gray = false);
    // The caret's rectangle in the text area as last placed or painted;
    // empty while it is hidden (no focus, or inside the margin). The blink
    // does not change it.
    Rect CaretRectShown() const { return caret_shown_ ? caret_rect_ : Rect{}; }
    // Insert or overwrite mode, set by the application for every view.
    void SetOverwrite(bool overwrite);

    // --- keyboard (forwarded key events; also called by the frame's commands) ---
    // A navigation key by its virtual-key code (33-40); modifiers:
    // kNavigationShift | kNavigationCtrl.
    void OnNavigationKey(int key, int modifiers);
    // A typed character; control characters (below 32) do nothing.
    void OnTypeChar(char32_t character);
    void OnNewLine();
    void OnEscape();
    void OnTab();
    void OnBackTab();
    void OnBackspace();
    void OnDeleteChar();
    // Runs one of the commands 32800-32805; false for any other id.
    bool OnEditorCommand(int id);

    // --- mouse (text-area coordinates) ---
    void OnLButtonDown(Point point, bool shift);
    void OnLButtonDblClk(Point point);
    void OnMouseMove(Point point, bool left_button_down);
    void OnLButtonUp();
    // The auto-scroll step of a mouse selection with the pointer outside.
    void OnSelectTimer();
    // The cursor the text area shows over the point: arrow or I-beam.
    Qt::CursorShape CursorShapeAt(Point point);
    // A press inside the selection hands over to drag and drop: the starter
    // returns true when a drag ran to its end (then no mouse selection
    // starts). Without one, such a press places the caret like any other.
    void SetDragStarter(std::function<bool(Point)> starter) { drag_starter_ = std::move(starter); }
    // Whether the 100-ms auto-scroll timer of a mouse selection runs.
    bool SelectTimerActive() const;

    // --- commands (the frame's menus, toolbars and keys; the context menu) ---
    // A command whose enable rule says no is not carried out, from a key
    // either. Ids in editor/view/text_edit_commands.h.
    bool HandleCommand(int command) override;
    bool UpdateCommandUi(int command, CommandUiState& state) override;
    void OnEditCopy();
    void OnEditCut();
    void OnEditPaste();
    void OnEditUndo();
    void OnEditRedo();
    void OnEditSelectAll();
    void OnInsertFile();
    void OnCompress();
    void OnExpand();
    // The "Properties" and "Cycle time" dialogs, modal, made on first use.
    void OnProperties();
    void OnCycleTime();
    // The "Modify Values" and "Rotate" dialogs, modal, made on first use.
    void OnModifyValues();
    void OnRotate();
    // Runs a tool dialog's document edit as the view's own commands run
    // theirs: scrolls to the caret, repaints at once, tells the other views.
    void RunToolEdit(const std::function<void()>& edit);
    // --- find, replace, bookmarks and tools (editor/view/text_edit_view_find.cpp) ---
    // Selects the next (previous) match of the find dialog's text after
    // (before) the selection; offers one wrap to the top (bottom). False
    // when nothing was selected.
    bool FindNext(bool backward);
    void OnFind();
    void OnReplace();
    void OnFindNext();
    void OnFindPrevious();
    void OnToggleBookmark();
    void OnNextBookmark();
    void OnPreviousBookmark();
    void OnNextTool();
    void OnPreviousTool();
    // Renumber: the settings dialog modally, then new block numbers with
    // the G70-G73 references rewritten, and at most one warning naming the
    // line at fault (selected first). Remove Block Numbers: every N word but
    // those the cycles name. One Undo restores either.
    void OnRenumber();
    void OnRemoveBlockNumbers();
    // The right-button menu at a screen point; from the keyboard (a point
    // with a negative coordinate) just below the caret. Returns the menu,
    // shown and deleted when it closes.
    QMenu* OnContextMenu(QPoint screen_point);
    // Where the keyboard's context menu opens: below the caret line at the
    // caret's x, in screen coordinates (scrolls the caret into view first).
    QPoint ContextMenuPointBelowCaret();

    // --- drag and drop (text-area coordinates) ---
    // The default drag starter: a press inside the selection waits for the
    // pointer to move the drag distance; a release before that is a click.
    bool OnDragPress(Point point);
    // While a press waits: true when the event was the drag's.
    bool OnDragPressMove(Point point, bool left_button_down);
    bool OnDragPressRelease();
    // What the source does once its drag loop has returned (a move that
    // landed elsewhere deletes the selection; no drag places the caret at
    // the press).
    void FinishDrag(DragResult result);
    // The copy or move answer to text dragged over the view; no action for
    // data without text.
    Qt::DropAction OnDragEnter(const QMimeData* data, bool copy, Point point);
    Qt::DropAction OnDragOver(const QMimeData* data, bool copy, Point point);
    void OnDragLeave();
    // Inserts the dropped text at the point; `from_own_view`: the text is
    // this view's selection (refused when dropped onto it; a move deletes it
    // first). False when nothing was inserted.
    bool OnDrop(const QMimeData* data, bool move, Point point, bool from_own_view);

    // TextEditDocumentObserver
    void OnUpdate(const TextEditDocument& document) override;
    // Passed on as ModifiedChanged; the save question itself reads the
    // document's flag when the frame closes.
    void OnModifiedChanged(const TextEditDocument& document, bool modified) override;

signals:
    void ModifiedChanged(bool modified);

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    class TextAreaWidget;

    // Runs `use` with a geometry measured on a canvas of the screen's
    // resolution, outside a paint.
    void Measure(const std::function<void(TextEditViewGeometry&)>& use);
    void UpdateScrollBars(TextEditViewGeometry& geometry, const Rect& client);
    int LongestLineWidth(TextEditViewGeometry& geometry);
    void ScrollHorizontallyTo(TextEditViewGeometry& geometry, const TextPosition& position);
    void RepaintNow();
    void AfterVerticalRequest();
    // After a keyboard or mouse operation: scrolls to the caret (not for the
    // mouse), repaints what changed, places the caret, tells the other views.
    void AfterInput(const TextPosition& old_anchor, const TextPosition& old_caret, std::uint64_t old_version,
                    bool ensure_visible);
    // Repaints the rows of lines [first, last] that are in view.
    void RepaintLines(std::size_t first, std::size_t last);
    void RepaintCaret();
    void StartMouseSelection();
    void ExtendMouseSelection(Point point);
    void OnBlink();
    // Runs a document edit the way every command does: scroll to the caret
    // (unless told not to), repaint, place the caret, tell the other views.
    void RunEdit(const std::function<void()>& edit, bool ensure_visible = true);
    QMenu* ShowContextMenuAt(QPoint screen_point);
    // The find commands' enable rules and handlers; false for other ids.
    bool UpdateFindCommandUi(int command, CommandUiState& state);
    bool HandleFindCommand(int command);
    // Selects anchor..caret and puts the caret's line half a page from the top.
    void SelectAndCenter(const TextPosition& anchor, const TextPosition& caret);
    void StepToolWord(bool backward);
    void RunDrag();
    // The drop place under the point; `top_edge`: the half line below the
    // top counts as the line above (dragging there scrolls up).
    TextPosition DropPositionAt(Point point, bool top_edge);
    Qt::DropAction ShowDropPlace(const QMimeData* data, bool copy, Point point, bool top_edge);
    // Whether the view handles the key itself, before the frame's shortcuts
    // see it (navigation keys, commands 32800-32805, typed characters).
    static bool IsOwnKey(const QKeyEvent& event);

    // Draws one piece of a line at x0 + offset (tabs expanded from x0, runs
    // of spaces marked when shown); returns the offset after it.
    int DrawTextRun(Canvas& canvas, TextEditViewGeometry& geometry, const LineText& piece, int x0, int y,
                    int offset, const Rect& client);
    // Draws the characters (no tab among them) at x, only what lies in
    // `client`; returns their width.
    int DrawSegment(Canvas& canvas, TextEditViewGeometry& geometry, const LineText& segment, int x, int y,
                    const Rect& client);

    TextEditDocument& document_;
    Font editor_font_;
    TextAreaWidget* text_area_;
    QScrollBar* vertical_bar_;
    QScrollBar* horizontal_bar_;
    ScrollModel vertical_;
    ScrollModel horizontal_;
    ScrollBarAdapter* vertical_adapter_;
    ScrollBarAdapter* horizontal_adapter_;

    // The longest line's width, kept until the text or the font changes.
    struct LongestWidth {
        std::uint64_t text_version = 0;
        const void* font = nullptr;
        int char_width = 0;
        bool fixed_pitch = false;
        bool valid = false;
        int width = 0;
    } longest_;

    // The caret: where it was painted, blink state, gray form.
    TextPosition caret_position_;
    Rect caret_rect_;
    bool caret_gray_ = false;
    bool caret_shown_ = false;
    bool blink_on_ = true;
    QTimer* blink_timer_;
    QTimer* select_timer_;
    Point last_mouse_point_;
    std::function<bool(Point)> drag_starter_;
    // A press inside the selection waiting to become a drag.
    bool drag_pending_ = false;
    Point drag_press_point_;
    TextPosition drag_press_position_;
    // Rows a paint must draw (text-area coordinates); the whole area when not valid.
    Rect paint_limit_;
    bool paint_limited_ = false;

    // Reused by every paint.
    std::vector<ColorRun> runs_;
    std::u16string draw_scratch_;
};

}  // namespace ovra
