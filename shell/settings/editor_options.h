#pragma once

#include "nc/editor_print_options.h"

#include <cstdint>

namespace ovra {

// How the explorer shows file sizes. "Margins.sys" stores the number; a
// number past the last unit is kept as it is.
enum class ExplorerSizeUnit : std::int32_t {
    SizeInBytes = 0,
    SizeInFeet = 1,
    SizeInMeters = 2,
};

// The explorer's display options, handed to it together.
struct ExplorerOptions {
    bool ShowSecondComment = true;  // a second comment column in the file list
    ExplorerSizeUnit SizeUnit = ExplorerSizeUnit::SizeInBytes;

    friend bool operator==(const ExplorerOptions&, const ExplorerOptions&) = default;
};

// The editor's view options, its print block and the explorer's options: the
// options of "Margins.sys" and of the View menu.
struct EditorOptions {
    bool ShowLineNumbers = false;
    bool ShowSpaces = false;
    bool ShowEob = false;  // end-of-block marks
    bool MouseWheelScrollsAll = false;
    bool ScrollBarScrollsAll = false;
    bool SmallToolbarButtons = false;
    bool EnableBlockSkip = true;
    EditorPrintOptions Print;
    ExplorerOptions Explorer;

    friend bool operator==(const EditorOptions&, const EditorOptions&) = default;
};

}  // namespace ovra
