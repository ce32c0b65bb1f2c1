/*
 * Turns a user's actions on a scroll bar into requests on the model, and puts the bar where the
 * model then says. Qt's signals reach OnAction or the release lambda, and both call Request, which
 * updates the model, tells the window, then sets the bar. Show and Request raise showing_ while
 * they move the bar, so that OnAction ignores the moves they cause.
 */
#include "platform/ui/drawing/scroll_bar_adapter.h"

#include <QAbstractSlider>
#include <QScrollBar>

namespace ovra {

ScrollBarAdapter::ScrollBarAdapter(QScrollBar& bar, ScrollModel& model, int line_step, RequestHandler on_request)
    : QObject(&bar), bar_(bar), model_(model), line_step_(line_step), on_request_(std::move(on_request))
{
    bar_.setTracking(true);
    connect(&bar_, &QAbstractSlider::actionTriggered, this, [this](int action) { OnAction(action); });
    connect(&bar_, &QAbstractSlider::sliderReleased, this, [this] {
        Request(ScrollRequest::kThumbPosition, bar_.sliderPosition());
        Request(ScrollRequest::kEndScroll);
    });
    Show();
}

void ScrollBarAdapter::Show()
{
    showing_ = true;
    bar_.setRange(model_.Minimum(), model_.ThumbMaximum());
    bar_.setPageStep(model_.Page());
    bar_.setSingleStep(line_step_);
    // Comes after setRange because Qt clamps the position to the current range. With tracking on,
    // a changed position triggers SliderMove, which would be taken for a drag if showing_ were not
    // set.
    bar_.setSliderPosition(model_.ThumbPosition());
    bar_.setVisible(model_.Visible());
    showing_ = false;
}

void ScrollBarAdapter::Request(ScrollRequest request, int thumb)
{
    const bool repaint = model_.Apply(request, line_step_, thumb);
    if (on_request_)
        on_request_(request, repaint);
    // The position is read after the handler has run, so a change it makes to the model also
    // reaches the bar.
    showing_ = true;
    bar_.setSliderPosition(model_.ThumbPosition());
    showing_ = false;
}

void ScrollBarAdapter::OnAction(int action)
{
    if (showing_)
        return;
    switch (action) {
    case QAbstractSlider::SliderSingleStepSub:
        Request(ScrollRequest::kLineUp);
        break;
    case QAbstractSlider::SliderSingleStepAdd:
        Request(ScrollRequest::kLineDown);
        break;
    case QAbstractSlider::SliderPageStepSub:
        Request(ScrollRequest::kPageUp);
        break;
    case QAbstractSlider::SliderPageStepAdd:
        Request(ScrollRequest::kPageDown);
        break;
    case QAbstractSlider::SliderToMinimum:
        Request(ScrollRequest::kTop);
        break;
    case QAbstractSlider::SliderToMaximum:
        Request(ScrollRequest::kBottom);
        break;
    case QAbstractSlider::SliderMove:
        Request(ScrollRequest::kThumbTrack, bar_.sliderPosition());
        break;
    default:
        break;
    }
}

}  // namespace ovra
