#pragma once

// The difference search of TextEditDocument::Compare apart from the marking,
// so that a long compare can run off the UI thread: the search only reads the
// two documents' text, and the marks change in one step once it is taken.
// Two programs of very different length take the LCS procedure, whose time is
// the product of their line counts (minutes for 100 MB against 1 MB).

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <future>
#include <vector>

namespace ovra {

class TextEditDocument;

// Thrown inside the search once a cancel is seen.
struct CompareCancelled {};

// How far one compare has come, and its cancel. The thread that runs the
// search reports and checks; any other thread reads and cancels.
class CompareProgress {
public:
    void Cancel() { cancelled_.store(true, std::memory_order_relaxed); }
    bool Cancelled() const { return cancelled_.load(std::memory_order_relaxed); }
    // 0 to 1000: reading the lines fills the first tenth, the search the rest.
    int PerMille() const { return per_mille_.load(std::memory_order_relaxed); }

    // The searching thread's side. Advance and Reach throw CompareCancelled
    // once the compare is cancelled.
    void BeginNumbering(std::size_t lines) { Begin(0, 100, lines); }
    void BeginSearch(std::size_t units) { Begin(100, 1000, units); }
    void Advance(std::size_t units) { Reach(done_ + units); }
    void Reach(std::size_t units);
    void Finish() { per_mille_.store(1000, std::memory_order_relaxed); }

private:
    void Begin(int from, int to, std::size_t total);

    std::atomic<bool> cancelled_{false};
    std::atomic<int> per_mille_{0};
    int from_ = 0, to_ = 0;
    std::size_t total_ = 1, done_ = 0;
};

// One mark per line of each document (LineOnlyInFirst, LineOnlyInSecond or
// LineChanged, 0 for none) and the number of differences; -1 when the compare
// failed or was cancelled.
struct CompareMarks {
    std::vector<std::uint8_t> first, second;
    int differences = -1;
    bool cancelled = false;
};

// The search of TextEditDocument::Compare. Reads the documents' text only.
CompareMarks FindDifferences(const TextEditDocument& first, const TextEditDocument& second,
                             CompareProgress& progress);
// Replaces the compare marks of both documents; nothing for a failed compare.
void ApplyCompareMarks(TextEditDocument& first, TextEditDocument& second, const CompareMarks& marks);

// FindDifferences on a thread of its own. The documents' text must not
// change until Done() (or until Cancel or the destructor return).
class BackgroundCompare {
public:
    BackgroundCompare(const TextEditDocument& first, const TextEditDocument& second);
    ~BackgroundCompare() { Cancel(); }
    BackgroundCompare(const BackgroundCompare&) = delete;
    BackgroundCompare& operator=(const BackgroundCompare&) = delete;

    // Waits at most `limit` for the search; true once it has ended.
    bool WaitFor(std::chrono::milliseconds limit) const;
    bool Done() const { return WaitFor(std::chrono::milliseconds(0)); }
    int PerMille() const { return progress_.PerMille(); }
    // Stops the search and waits for its thread, which checks often.
    void Cancel();
    // The outcome, once Done(); a cancelled compare gives cancelled marks.
    CompareMarks Take();

private:
    CompareProgress progress_;
    std::future<CompareMarks> outcome_;
};

}  // namespace ovra
