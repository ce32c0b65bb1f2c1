#pragma once

#include "nc/document_compare.h"

#include <chrono>

class QWidget;

namespace ovra {

class TextEditDocument;

// How long Smart Compare waits under the wait cursor before it shows its
// progress: about what a compare of two programs of a few MB takes.
inline constexpr std::chrono::milliseconds kCompareQuietWait{400};

// Smart Compare's search, off the UI thread. A compare that ends within the
// quiet wait is waited for under the wait cursor, as a short one always was;
// a longer one shows an application-modal progress dialog whose Cancel stops
// it. The modal dialog keeps the user from editing or closing the two
// documents, whose text the search reads until it ends; their marks change
// only when the caller applies the outcome. UI thread only.
class CompareWithProgress {
public:
    CompareWithProgress(const TextEditDocument& first, const TextEditDocument& second) : compare_(first, second) {}

    // Waits for the outcome, showing the dialog over `parent` after `quiet`;
    // cancelled marks when the user or Cancel() stopped it.
    CompareMarks Run(QWidget* parent, std::chrono::milliseconds quiet = kCompareQuietWait);
    // Stops the search and returns once its thread has (for whoever must
    // change a document while Run's dialog is up).
    void Cancel();

private:
    BackgroundCompare compare_;
    bool cancelled_ = false;
};

}  // namespace ovra
