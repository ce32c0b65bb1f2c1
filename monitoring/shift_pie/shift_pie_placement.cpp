/*
 * Keeps a pie window's rectangle as four numbers and fits a stored one to the current screen.
 * Reading and parsing share one conversion, and formatting and writing pass the numbers in the
 * same order: left, top, right, bottom.
 */
#include "monitoring/shift_pie/shift_pie_placement.h"

#include "monitoring/dashboards/position_numbers.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace ovra {

namespace {

std::optional<Rect> FromNumbers(const PositionNumbers& numbers)
{
    if (numbers.values.size() < 4)
        return std::nullopt;
    return Rect{numbers.values[0], numbers.values[1], numbers.values[2], numbers.values[3]};
}

}  // namespace

std::optional<Rect> ReadShiftPiePlacement(const std::filesystem::path& file)
{
    return FromNumbers(ReadPositionNumbers(file, 4));
}

std::optional<Rect> ParseShiftPiePlacement(std::string_view text)
{
    return FromNumbers(ParsePositionNumbers(text, 4));
}

std::string FormatShiftPiePlacement(const Rect& window)
{
    return FormatPositionNumbers({window.left, window.top, window.right, window.bottom});
}

void WriteShiftPiePlacement(const std::filesystem::path& file, const Rect& window)
{
    WritePositionNumbers(file, {window.left, window.top, window.right, window.bottom});
}

std::optional<Rect> FitShiftPiePlacement(const Rect& stored, Size screen)
{
    std::int64_t left = stored.left;
    std::int64_t top = stored.top;
    std::int64_t right = stored.right;
    std::int64_t bottom = stored.bottom;
    // The overhang is added to left while right still holds its old value; the other order would
    // add zero and shrink the window.
    if (right > screen.width) {
        left += screen.width - right;
        right = screen.width;
    }
    if (bottom > screen.height) {
        top += screen.height - bottom;
        bottom = screen.height;
    }
    // Follows the shift, which can itself push left below 0: 0 to 2500 on a width of 1920 becomes
    // -580 to 1920, then 0 to 1920.
    left = std::max<std::int64_t>(left, 0);
    top = std::max<std::int64_t>(top, 0);
    // Also catches a window wholly left of or above the screen: -500 to -100 becomes 0 to -100.
    if (right <= left || bottom <= top)
        return std::nullopt;
    // Right and bottom are within int (kept, or the screen's); left and top
    // lie between 0 and them.
    return Rect{static_cast<int>(left), static_cast<int>(top), static_cast<int>(right), static_cast<int>(bottom)};
}

}  // namespace ovra
