#pragma once

#include "platform/core/drawing/rect.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace ovra {

// "ViewDetail.json" in "_TMP": where the last shift graph closed, as
// {"window":{"bottom":B,"left":L,"right":R,"top":T}} (screen coordinates of
// the outer frame), one file for every graph.
inline constexpr const char* kViewDetailFileName = "ViewDetail.json";

// The stored rectangle; none when the file cannot be read or is no JSON
// (nested past 512 levels included). A value that is missing, no number or
// beyond 32 bits reads 0, so a damaged file gives an empty rectangle, which
// the window ignores.
std::optional<Rect> ReadViewDetailFile(const std::filesystem::path& file);
// The same from the file's text.
std::optional<Rect> ParseViewDetailFile(std::string_view text);
// The text WriteViewDetailFile writes; nullopt when it cannot be made.
std::optional<std::string> FormatViewDetailFile(const Rect& window);

// Replaces the file with the rectangle, written compactly; false when it
// cannot be written.
bool WriteViewDetailFile(const std::filesystem::path& file, const Rect& window);

}  // namespace ovra
