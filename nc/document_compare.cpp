/*
 * Runs the difference search on its own thread. Progress and cancel pass through atomics, the
 * marks through the future.
 */
#include "nc/document_compare.h"

#include <algorithm>

namespace ovra {

void CompareProgress::Begin(int from, int to, std::size_t total)
{
    from_ = from;
    to_ = to;
    // At least 1, so that Reach never divides by zero.
    total_ = std::max<std::size_t>(total, 1);
    done_ = 0;
    per_mille_.store(from, std::memory_order_relaxed);
}

void CompareProgress::Reach(std::size_t units)
{
    if (Cancelled())
        throw CompareCancelled{};
    done_ = std::min(units, total_);
    const auto share = static_cast<double>(done_) / static_cast<double>(total_);
    // In the search stage, 250 of 1000 units give 100 + 0.25 * 900 = 325.
    per_mille_.store(from_ + static_cast<int>(share * (to_ - from_)), std::memory_order_relaxed);
}

// The thread uses progress_ at once, so that member must stay declared before outcome_.
BackgroundCompare::BackgroundCompare(const TextEditDocument& first, const TextEditDocument& second)
    : outcome_(std::async(std::launch::async,
                          [this, &first, &second] { return FindDifferences(first, second, progress_); }))
{
}

bool BackgroundCompare::WaitFor(std::chrono::milliseconds limit) const
{
    return !outcome_.valid() || outcome_.wait_for(limit) == std::future_status::ready;
}

void BackgroundCompare::Cancel()
{
    progress_.Cancel();
    if (outcome_.valid())
        outcome_.wait();
}

CompareMarks BackgroundCompare::Take()
{
    // Taking the result empties the future, so a second call gives cancelled marks.
    if (!outcome_.valid()) {
        CompareMarks cancelled;
        cancelled.cancelled = true;
        return cancelled;
    }
    return outcome_.get();
}

}  // namespace ovra
