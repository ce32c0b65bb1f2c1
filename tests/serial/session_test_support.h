/*
 * Implements SerialSessionReport so that a test can look at an engine's calls afterwards:
 * statuses, percents and end messages pile up in call order, while the lines and the line count
 * hold just the latest call.
 */
#pragma once

#include "serial/serial_session_report.h"

#include <deque>
#include <string>
#include <vector>

namespace ovra::test {

// Records what an engine tells its window.
class RecordingReport final : public SerialSessionReport {
public:
    std::vector<std::string> statuses;
    std::deque<std::string> lines;
    std::string lineCount;
    std::vector<int> percents;
    std::vector<std::string> overs;  // one entry per TransferOver, with its message

    // The view is copied into a string, as the caller's text may be gone when the test looks.
    void ShowStatus(std::string_view text) override { statuses.emplace_back(text); }
    void ShowLines(const std::deque<std::string>& shown) override { lines = shown; }
    void ShowLineCount(std::string_view text) override { lineCount = text; }
    void ShowPercent(int percent) override { percents.push_back(percent); }
    void TransferOver(std::string_view message) override { overs.emplace_back(message); }

    std::string LastStatus() const { return statuses.empty() ? std::string{} : statuses.back(); }
};

}  // namespace ovra::test
