#pragma once

#include "shell/settings/editor_options.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace ovra {

inline constexpr std::string_view kMarginsFileName = "Margins.sys";

// What "Margins.sys" holds: the editor options and three of the shell's
// global options.
struct MarginSettings {
    EditorOptions options;
    std::filesystem::path editor_default_folder;
    std::int32_t start_minimized = 0;
    std::int32_t remember_editor_folder = 0;

    friend bool operator==(const MarginSettings&, const MarginSettings&) = default;
};

// "Margins.sys", 26 lines: the editor's default folder, the four margins,
// then flags (0 or 1) and integers in a fixed order, with six reserved
// integer lines. Reading stops at the first value that cannot be read: that
// field and every later one keep their values.
void ParseMarginsFile(std::string_view text, MarginSettings& settings);
std::string FormatMarginsFile(const MarginSettings& settings);

}  // namespace ovra
