#pragma once

#include <QPixmap>
#include <QSize>
#include <QToolBar>

#include <span>
#include <utility>
#include <vector>

namespace ovra {

class FrameCommandMap;

// The commands of a toolbar resource's buttons in order, 0 for a separator;
// empty for an unknown resource.
std::span<const int> ToolbarButtonLayout(int resource_id);

// A bitmap of the resources by its number (":/bitmaps/<id>.png"); null when
// there is none.
QPixmap LoadBitmapResource(int id);

// A toolbar whose buttons come in two sizes, each size with a normal and a
// disabled image strip (the images side by side): 39 x 38 buttons with
// 32 x 32 images, or 23 x 21 with 16 x 15. A missing strip leaves the
// buttons without images.
class CToolBarHighColor : public QToolBar {
    Q_OBJECT

public:
    static constexpr QSize kLargeButton{39, 38};
    static constexpr QSize kLargeImage{32, 32};
    static constexpr QSize kSmallButton{23, 21};
    static constexpr QSize kSmallImage{16, 15};

    explicit CToolBarHighColor(QWidget* parent = nullptr);

    // Names the bar (`title` shows while it floats, "id<N>" is its object
    // name), lays out the buttons of the toolbar resource with the commands'
    // actions, loads the four strips and applies the small-buttons flag.
    // False for an unknown toolbar resource.
    bool CreateWithImages(const QString& title, int control_id, int resource_id, int large_id,
                          int large_disabled_id, int small_id, int small_disabled_id, FrameCommandMap& commands);

    void SetSmallButtons(bool small);
    bool SmallButtons() const { return small_; }
    QSize ButtonSize() const { return small_ ? kSmallButton : kLargeButton; }

    // The button's action of a command; null when the bar has none.
    QAction* ButtonAction(int command) const;
    // Shows or hides one command's button.
    void SetButtonVisible(int command, bool visible);
    // The width the bar takes laid out in one row.
    int RowWidth() const;

private:
    void ApplyButtonSize();

    std::vector<std::pair<int, QAction*>> buttons_;
    bool small_ = false;
};

}  // namespace ovra
