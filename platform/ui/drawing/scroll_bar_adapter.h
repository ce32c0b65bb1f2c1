#pragma once

#include "platform/core/drawing/scroll_model.h"

#include <QObject>

#include <functional>

class QScrollBar;

namespace ovra {

// Drives a QScrollBar from a ScrollModel and feeds the bar's actions back as
// the Windows requests the windows handle:
//   arrow clicks        line up / line down
//   clicks in the track page up / page down
//   dragging the thumb  thumb track (the dragged position)
//   releasing it        thumb position, then end scroll
//   Home / End keys     top / bottom
// Each request is applied to the model (ScrollModel::Apply with the adapter's
// line step) and then handed to `on_request`, where the window repaints
// (when Apply said so) or does more (the editor's broadcast). The bar never
// moves by itself: after every action it shows the model's position.
//
// The bar shows the model as a Windows bar would: range minimum to
// ThumbMaximum() with the model's page, hidden while there is nothing to
// scroll (ScrollModel::Visible). Call Show after changing the model.
class ScrollBarAdapter final : public QObject {
public:
    using RequestHandler = std::function<void(ScrollRequest request, bool repaint)>;

    // The adapter is a child of `bar` (the bar deletes it); `model` must
    // outlive the bar.
    ScrollBarAdapter(QScrollBar& bar, ScrollModel& model, int line_step, RequestHandler on_request);

    void SetLineStep(int line_step) { line_step_ = line_step; }
    int LineStep() const { return line_step_; }

    // Puts the model's range, page and position on the bar and shows or
    // hides it.
    void Show();

    // What a bar action does, also for tests: applies the request and calls
    // the handler, then puts the model's position back on the bar.
    void Request(ScrollRequest request, int thumb = 0);

private:
    void OnAction(int action);

    QScrollBar& bar_;
    ScrollModel& model_;
    int line_step_;
    RequestHandler on_request_;
    bool showing_ = false;  // set while Show changes the bar, whose signals are then ours
};

}  // namespace ovra
