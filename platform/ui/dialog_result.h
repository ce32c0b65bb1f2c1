#pragma once

namespace ovra {

// How a modal dialog or a message box ended, with the Windows numbers
// (IDOK 1, IDCANCEL 2, ...) so a result reads the same in a log either way.
enum class DialogResult {
    Ok = 1,
    Cancel = 2,
    Abort = 3,
    Retry = 4,
    Ignore = 5,
    Yes = 6,
    No = 7,
};

}  // namespace ovra
