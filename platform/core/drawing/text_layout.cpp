#include "platform/core/drawing/text_layout.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace ovra {

namespace {

bool IsBreak(char16_t c)
{
    return c == u'\n' || c == u'\r';
}

bool IsBlank(char16_t c)
{
    return c == u' ' || c == u'\t';
}

// Index of the first CR or LF at or after `from`, or the text's size.
std::size_t ParagraphEnd(std::u16string_view text, std::size_t from)
{
    while (from < text.size() && !IsBreak(text[from]))
        ++from;
    return from;
}

// Index past the line break at `at` ("\r\n" is one break).
std::size_t PastBreak(std::u16string_view text, std::size_t at)
{
    if (at >= text.size())
        return at;
    if (text[at] == u'\r' && at + 1 < text.size() && text[at + 1] == u'\n')
        return at + 2;
    return at + 1;
}

std::size_t SkipBlanks(std::u16string_view text, std::size_t from, std::size_t end)
{
    while (from < end && IsBlank(text[from]))
        ++from;
    return from;
}

std::size_t WordEnd(std::u16string_view text, std::size_t from, std::size_t end)
{
    while (from < end && !IsBlank(text[from]))
        ++from;
    return from;
}

}  // namespace

TextLayout::TextLayout(const Rect& rect, std::u16string_view text, TextFormat format, TextMeasure& measure)
    : rect_(rect), text_(text), format_(format), measure_(measure), line_height_(measure.LineHeight())
{
}

std::optional<TextLine> TextLayout::Next()
{
    if (text_.empty())
        return std::nullopt;
    if ((format_ & DT_SINGLELINE) != 0) {
        if (single_line_done_)
            return std::nullopt;
        single_line_done_ = true;
        return Place(text_, measure_.TextWidth(text_));
    }
    if (position_ >= text_.size())
        return std::nullopt;

    // Found once per paragraph: a long wrapped paragraph is not scanned
    // again for every line.
    if (!paragraph_known_) {
        paragraph_end_ = ParagraphEnd(text_, position_);
        paragraph_known_ = true;
    }
    const std::size_t paragraph_end = paragraph_end_;
    std::size_t line_end = paragraph_end;
    if ((format_ & DT_WORDBREAK) != 0)
        line_end = WrappedLineEnd(position_, paragraph_end);

    const std::u16string_view line = text_.substr(position_, line_end - position_);
    if (line_end < paragraph_end) {
        // Broken between words: the blanks at the break belong to no line.
        position_ = SkipBlanks(text_, line_end, paragraph_end);
        if (position_ == paragraph_end) {
            position_ = PastBreak(text_, paragraph_end);
            paragraph_known_ = false;
        }
    } else {
        position_ = PastBreak(text_, paragraph_end);
        paragraph_known_ = false;
    }
    return Place(line, measure_.TextWidth(line));
}

// The end of the line that starts at `start`: words are added while the line
// stays within the rectangle's width. Each blank run and word is measured
// once, so a long paragraph costs its length, not its length squared.
std::size_t TextLayout::WrappedLineEnd(std::size_t start, std::size_t paragraph_end)
{
    const std::int64_t limit = rect_.Width();
    // The first word (with the blanks that begin a paragraph) is always taken.
    std::size_t end = WordEnd(text_, SkipBlanks(text_, start, paragraph_end), paragraph_end);
    std::int64_t width = measure_.TextWidth(text_.substr(start, end - start));
    while (end < paragraph_end) {
        const std::size_t next_end = WordEnd(text_, SkipBlanks(text_, end, paragraph_end), paragraph_end);
        if (next_end == paragraph_end && SkipBlanks(text_, end, paragraph_end) == paragraph_end)
            return paragraph_end;  // only blanks left: they end this line
        const std::int64_t piece = measure_.TextWidth(text_.substr(end, next_end - end));
        if (width + piece > limit)
            return end;
        width += piece;
        end = next_end;
    }
    return end;
}

TextLine TextLayout::Place(std::u16string_view line, int width)
{
    int x = rect_.left;
    if ((format_ & DT_CENTER) != 0)
        x = SaturatingAdd(rect_.left, static_cast<int>((static_cast<std::int64_t>(rect_.Width()) - width) / 2));
    else if ((format_ & DT_RIGHT) != 0)
        x = SaturatingSub(rect_.right, width);

    int y = SaturatingAdd(rect_.top,
                          static_cast<int>(std::min<std::int64_t>(static_cast<std::int64_t>(line_index_) * line_height_,
                                                                  std::numeric_limits<int>::max())));
    if ((format_ & DT_SINGLELINE) != 0) {
        if ((format_ & DT_VCENTER) != 0)
            y = SaturatingAdd(rect_.top,
                              static_cast<int>((static_cast<std::int64_t>(rect_.Height()) - line_height_) / 2));
        else if ((format_ & DT_BOTTOM) != 0)
            y = SaturatingSub(rect_.bottom, line_height_);
    }
    ++line_index_;
    return TextLine{line, Rect::FromSize(x, y, width, line_height_)};
}

Rect CalcTextRect(const Rect& rect, std::u16string_view text, TextFormat format, TextMeasure& measure)
{
    // Measured from the top-left: the vertical alignment plays no part.
    TextLayout layout(rect, text, format & ~(DT_VCENTER | DT_BOTTOM | DT_CENTER | DT_RIGHT), measure);
    int width = 0;
    std::int64_t lines = 0;
    while (const std::optional<TextLine> line = layout.Next()) {
        width = std::max(width, line->box.Width());
        ++lines;
    }
    const std::int64_t height = std::min<std::int64_t>(lines * layout.LineHeight(), std::numeric_limits<int>::max());
    return Rect::FromSize(rect.left, rect.top, width, static_cast<int>(height));
}

}  // namespace ovra
