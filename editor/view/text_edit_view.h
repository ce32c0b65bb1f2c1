#pragma once

#include "nc/editor_colors.h"
#include "nc/editor_print_options.h"
#include "nc/text_edit_document.h"
#include "nc/text_position.h"
#include "platform/core/log_font.h"

#include <QAbstractScrollArea>

#include <cstdint>

namespace ovra {

// Scrolls an editor view to the first visible line in lParam. Sent, not
// posted, by the application to every view but the one the user scrolled.
inline constexpr unsigned kMsgEditorScrollSync = 30010;

// The editor's view of one document: its lines, read only, in the editor
// font, scrolled by whole lines vertically and by pixels horizontally. It
// offers what the application and the child frame call (SetTopLine,
// ScrollToPosition, message 30010) and the settings members the application
// fills; editing, the caret and syntax colours belong to the full editor.
//
// The document outlives the view (the child frame destroys the view first).
class TextEditView : public QAbstractScrollArea, public TextEditDocumentObserver {
    Q_OBJECT

public:
    explicit TextEditView(TextEditDocument& document, QWidget* parent = nullptr);
    ~TextEditView() override;

    TextEditDocument& GetDocument() const { return document_; }

    // The first visible line, held to 0 .. line count - 1; repaints.
    void SetTopLine(std::int64_t line);
    int TopLine() const { return m_TopLine; }
    int HorzOffset() const { return m_HorzOffset; }
    // Scrolls so that the position's line is centred vertically (as far as
    // the text allows) and its column lies inside the window horizontally.
    void ScrollToPosition(const TextPosition& position);
    // Whole lines that fit in the window; at least 1.
    int VisibleLineCount() const;
    int LineHeight() const;

    // --- settings the application copies in from its own records ---
    bool m_Overwrite = false;
    bool m_BlockSkip = true;
    bool m_ShowLineNumbers = false;
    bool m_ShowSpaces = false;
    bool m_ShowEndOfBlock = false;
    bool m_WheelScrollsAll = false;
    bool m_ScrollBarScrollsAll = false;
    LogFont m_EditorFont;   // height in tenths of a point; 0 the default size
    LogFont m_PrinterFont;  // same form
    EditorPrintOptions m_Print;
    EditorColors m_Colors;

    // The fonts or colours changed: measure again and repaint.
    void ApplySettings();

    // TextEditDocumentObserver
    void OnUpdate(const TextEditDocument& document) override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    int LineCount() const;  // at least 1: an empty document shows one empty line
    int TextX(const TextPosition& position) const;
    void UpdateScrollBars();
    void SetHorzOffset(int offset);

    TextEditDocument& document_;
    int m_TopLine = 0;
    int m_HorzOffset = 0;  // pixels the text is scrolled to the left
    bool syncing_bars_ = false;
};

}  // namespace ovra
