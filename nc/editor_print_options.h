#pragma once

namespace ovra {

// What the editor prints around a program, and the page margins in inches.
// The settings keep it in "Margins.sys" and copy it as one block into every
// editor view.
struct EditorPrintOptions {
    bool PrintHeader = true;       // file name and date above the text
    bool PrintFullPath = false;    // the header names the whole path
    bool PrintPageNumbers = true;
    bool PrintTwoColumns = true;
    float LeftMargin = 1.0f;    // inches
    float RightMargin = 1.0f;   // inches
    float TopMargin = 1.0f;     // inches
    float BottomMargin = 1.0f;  // inches

    friend bool operator==(const EditorPrintOptions&, const EditorPrintOptions&) = default;
};

}  // namespace ovra
