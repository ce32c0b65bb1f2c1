/*
 * Drives a QScrollBar through a ScrollBarAdapter and checks that bar and ScrollModel stay in step.
 * An action on the bar becomes a ScrollRequest, which moves the model; the bar then takes its
 * value from the model, and a callback reports the request. After a direct change to the model,
 * Show() brings it to the bar.
 */
#include "platform/ui/drawing/scroll_bar_adapter.h"
#include "tests/support/ui/qt_application.h"

#include <QScrollBar>

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace ovra {
namespace {

class ScrollBarAdapterTest : public test::UiTest {
protected:
    ScrollBarAdapterTest()
    {
        // Set before the adapter is built, because the bar is expected to show these numbers
        // without a call to Show(). The 30 given to the adapter is the line step.
        model_.Set(0, 500, 30, 100);
        adapter_ = new ScrollBarAdapter(bar_, model_, 30, [this](ScrollRequest request, bool repaint) {
            seen_.emplace_back(request, repaint);
        });
    }

    // Declared before the bar so that it is destroyed after it: the adapter goes with the bar and
    // works on this model until then.
    ScrollModel model_;
    QScrollBar bar_{Qt::Vertical};
    ScrollBarAdapter* adapter_ = nullptr;  // owned by the bar
    std::vector<std::pair<ScrollRequest, bool>> seen_;
};

TEST_F(ScrollBarAdapterTest, ShowsTheModelAsAWindowsBar)
{
    EXPECT_EQ(bar_.minimum(), 0);
    EXPECT_EQ(bar_.maximum(), 471);  // the thumb's last position: 500 - 30 + 1
    EXPECT_EQ(bar_.pageStep(), 30);
    EXPECT_EQ(bar_.singleStep(), 30);
    EXPECT_EQ(bar_.value(), 100);
    EXPECT_FALSE(bar_.isHidden());

    model_.Set(0, 0, 30, 0);  // everything fits
    adapter_->Show();
    EXPECT_TRUE(bar_.isHidden());
    EXPECT_TRUE(seen_.empty());  // showing is not a request
}

TEST_F(ScrollBarAdapterTest, BarActionsBecomeRequests)
{
    // The steps share one model, so each position builds on the one before: 100, 130, 100, 130,
    // 100, 500, 0.
    const struct {
        QAbstractSlider::SliderAction action;
        ScrollRequest request;
        int position;
    } steps[] = {
        {QAbstractSlider::SliderSingleStepAdd, ScrollRequest::kLineDown, 130},
        {QAbstractSlider::SliderSingleStepSub, ScrollRequest::kLineUp, 100},
        {QAbstractSlider::SliderPageStepAdd, ScrollRequest::kPageDown, 130},
        {QAbstractSlider::SliderPageStepSub, ScrollRequest::kPageUp, 100},
        {QAbstractSlider::SliderToMaximum, ScrollRequest::kBottom, 500},
        {QAbstractSlider::SliderToMinimum, ScrollRequest::kTop, 0},
    };
    for (const auto& step : steps) {
        seen_.clear();
        bar_.triggerAction(step.action);
        ASSERT_EQ(seen_.size(), 1u) << step.action;
        EXPECT_EQ(seen_[0], std::make_pair(step.request, true));
        EXPECT_EQ(model_.Position(), step.position);
        // The two numbers differ at the bottom: the position is 500, but the thumb stops at 471.
        EXPECT_EQ(bar_.value(), model_.ThumbPosition());  // the bar shows the model, never its own step
    }
}

TEST_F(ScrollBarAdapterTest, DraggingTracksAndReleasingEndsTheScroll)
{
    // The slider has to be down first for the move to count as a drag.
    bar_.setSliderDown(true);
    bar_.setSliderPosition(250);
    EXPECT_EQ(model_.Position(), 250);
    ASSERT_FALSE(seen_.empty());
    EXPECT_EQ(seen_.back(), std::make_pair(ScrollRequest::kThumbTrack, true));

    seen_.clear();
    bar_.setSliderDown(false);
    // Releasing reports two requests in this order, and only the first asks for a repaint.
    ASSERT_EQ(seen_.size(), 2u);
    EXPECT_EQ(seen_[0], std::make_pair(ScrollRequest::kThumbPosition, true));
    EXPECT_EQ(seen_[1], std::make_pair(ScrollRequest::kEndScroll, false));
    EXPECT_EQ(model_.Position(), 250);
}

}  // namespace
}  // namespace ovra
