#pragma once

#include "machines/history/machine_history.h"

#include <QDialog>

#include <cstdint>
#include <optional>
#include <string>

class QComboBox;
class QLabel;
class QListWidget;

namespace ovra {

// "Cycle time": the completed production cycles of a shift graph's history,
// one line each, and their sums (ComputeCycleTimes), for all part numbers or
// one; the user may try other limits for a good cycle ("Recalculate")
// without changing any setting. Works on its own copy of the history.
class CDetailedCycleTime final : public QDialog {
public:
    static constexpr int kExitId = 1;
    static constexpr int kPartNumberId = 1492;
    static constexpr int kDetailsId = 1493;
    static constexpr int kLowerLimitId = 1503;
    static constexpr int kUpperLimitId = 1504;
    static constexpr int kRecalculateId = 1505;
    static constexpr int kSummaryId = 1506;
    static constexpr int kMultiplierId = 1491;
    static constexpr int kLowerLabelId = 1507;
    static constexpr int kUpperLabelId = 1508;

    explicit CDetailedCycleTime(QWidget* parent);

    // Before the dialog runs.
    void SetHistory(const MachineHistory& history) { history_ = history; }

    // Fills the controls from the history; exec() runs it first.
    void OnInitDialog();
    void OnPartNumberChanged();
    void OnRecalculate();
    void Compute(bool recompute_limits);

    std::int32_t LowerLimit() const { return lower_; }
    std::int32_t UpperLimit() const { return upper_; }
    const std::optional<std::string>& Filter() const { return filter_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void ShowRateLabels();

    MachineHistory history_;
    std::int32_t lower_ = 2147483647;
    std::int32_t upper_ = 0;
    std::optional<std::string> filter_;  // none: all part numbers
    bool initialized_ = false;
    QComboBox* part_numbers_;
    QListWidget* details_;
    QListWidget* summary_;
    QLabel* lower_label_;
    QLabel* upper_label_;
};

}  // namespace ovra
