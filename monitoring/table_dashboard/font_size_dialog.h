#pragma once

#include <QDialog>

#include <functional>
#include <optional>

class QWidget;

namespace ovra {

// "Detailed Monitoring" (template 111): a dashboard's font size multiplier
// and the number of rows that fill its window. The members are exchanged
// with the controls when the dialog opens and on OK; OK checks 1001 and then
// 1002 and, on a bad value, shows the framework's message ("Enter an
// integer." or "Enter an integer between %1 and %2.") and stays open with the
// focus on that field.
class CMonDispFontSize : public QDialog {
    Q_OBJECT

public:
    static constexpr int kTemplateId = 111;
    static constexpr int kFontMultiplier = 1001;  // 25-400
    static constexpr int kItemCount = 1002;       // 0-2000
    static constexpr int kShowAll = 1003;
    // Shown only for a dashboard with a sort order of its rows.
    static constexpr int kOldestFirst = 1004;

    // No parent window: the dialog is its own top-level window.
    explicit CMonDispFontSize(QWidget* parent = nullptr);

    int m_fontMultiplier = 0;
    int m_itemCount = 0;
    bool m_showAll = false;
    bool m_oldestFirst = false;
    bool m_showSortOrder = false;  // set before exec(): shows "Oldest first"

    void setVisible(bool visible) override;
    void accept() override;

private:
    void OnInitDialog();
    bool initialized_ = false;
};

// A dashboard's font size settings.
struct FontSizeSettings {
    int font_multiplier = 100;  // percent
    int item_count = 0;         // 0: all rows fit
};

// The right click's procedure: the dialog opens with the settings ("Show all"
// ticked and 0 items for an item count below 1); anything but OK changes
// nothing. On OK the multiplier is taken and the item count becomes 0 with
// "Show all", else the count entered, at most `machine_count`; then
// `apply` runs (the dashboard saves its position file, not maximised, and
// lays itself out again), and the window is made one pixel narrower at the
// same place, which lays it out and repaints it through its size handler.
// True on OK.
bool ShowFontSizeDialog(QWidget& window, FontSizeSettings& settings, int machine_count,
                        const std::function<void()>& apply);

}  // namespace ovra
