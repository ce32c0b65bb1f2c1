/*
 * Works out where path points land on the screen and reads clicks, zoom bands and turns out of
 * mouse positions. Relayout() makes the plot area and the projection from the mode, ranges, view,
 * size and margins; picking and zooming then read those two. A gesture goes from idle to pressed,
 * then to a band in 2D or a rotation in 3D, and back to idle at release. Release() passes its
 * position through Drag() before it settles the outcome with PickPoint() or ZoomUnder().
 */
#include "platform/ui/chart/path_chart_model.h"

#include "platform/ui/chart/path_chart_scale.h"

#include <algorithm>
#include <utility>

namespace ovra::platform {

PathChartModel::PathChartModel()
{
    // The size is still 0 x 0, so the plot area is empty and a click before the first Layout()
    // finds no point.
    Relayout();
}

void PathChartModel::SetMode(PathChartMode mode)
{
    if (mode == m_Mode)
        return;
    m_Mode = mode;
    // The mode decides whether a press grows into a band or a rotation, so a gesture begun in one
    // mode must not go on in the other.
    CancelGesture();
    Relayout();
}

void PathChartModel::SetBackground(ColorRef upper, ColorRef lower)
{
    m_UpperBackground = upper;
    m_LowerBackground = lower;
}

void PathChartModel::SetPlaneAxes(PathAxis horizontal, PathAxis vertical)
{
    m_HorizontalAxis = horizontal;
    m_VerticalAxis = vertical;
    CancelGesture();
    Relayout();
}

void PathChartModel::SetAxisTitles(std::u16string horizontal, std::u16string vertical, std::u16string depth)
{
    m_HorizontalTitle = std::move(horizontal);
    m_VerticalTitle = std::move(vertical);
    m_DepthTitle = std::move(depth);
}

void PathChartModel::SetRanges2D(const AxisRange& horizontal, const AxisRange& vertical)
{
    m_Horizontal = DrawableRange(horizontal);
    m_Vertical = DrawableRange(vertical);
    // A rotation in 3D does not depend on the 2D ranges and may go on.
    if (m_Mode == PathChartMode::k2D)
        CancelGesture();
    Relayout();
}

// Leaves a rotation running, since a drag changes only the view and not the ranges.
void PathChartModel::SetRanges3D(const AxisRange& x, const AxisRange& y, const AxisRange& z)
{
    m_X = DrawableRange(x);
    m_Y = DrawableRange(y);
    m_Z = DrawableRange(z);
    Relayout();
}

// Needs no layout, as the ranges are set separately. A press in progress is kept, and its click is
// picked at release from the series held then.
void PathChartModel::SetSeries(std::vector<PathSeriesView> series)
{
    m_Series = std::move(series);
}

void PathChartModel::ResetView3D()
{
    // A rotation in progress goes on from the starting view, because each move adds only its own
    // step.
    m_View = kStartingView3D;
    Relayout();
}

void PathChartModel::Layout(int width, int height, const PathChartMargins& margins)
{
    m_Width = std::max(width, 0);
    m_Height = std::max(height, 0);
    m_Margins = margins;
    Relayout();
}

void PathChartModel::Relayout()
{
    m_Client = {0, 0, m_Width, m_Height};
    // Unit, plot area and projection are emptied before the 2D checks below, so that each early
    // return leaves a consistent chart without a plot. In 3D the unit stays 0.
    m_Unit = 0;
    if (m_Mode == PathChartMode::k3D) {
        const int around = std::max(m_Margins.around_box, 0);
        m_Plot = m_Client.Deflated(around, around);
        if (m_Plot.IsEmpty())
            m_Plot = {};
        m_Projection = PathChartProjection::Space(m_X, m_Y, m_Z, m_View, m_Plot);
        return;
    }
    const Rect available = m_Client.Deflated(std::max(m_Margins.left, 0), std::max(m_Margins.top, 0),
                                             std::max(m_Margins.right, 0), std::max(m_Margins.bottom, 0));
    m_Plot = {};
    m_Projection = {};
    // The unit is measured between pixel centres, so a side of one pixel has no length to scale.
    if (available.Width() < 2 || available.Height() < 2)
        return;
    // Pixel centres: the range's ends fall on the first and last row and
    // column of the plot area.
    const double across = m_Horizontal.max - m_Horizontal.min;
    const double up = m_Vertical.max - m_Vertical.min;
    // The tighter direction sets the scale for both. With 401 x 201 pixels and ranges of 100 by
    // 100, the choices are 4 and 2, so the unit is 2 and the plot area is 201 x 201, starting 100
    // pixels in from the left.
    const double unit = std::min((available.Width() - 1) / across, (available.Height() - 1) / up);
    // Written as a negation so that NaN is turned away too.
    if (!(unit > 0) || !std::isfinite(unit))
        return;
    // The narrow side keeps at least one pixel; a range a billion times
    // longer than the other still draws as a line.
    const int width = std::clamp(static_cast<int>(std::floor(across * unit + 1e-6)) + 1, 1, available.Width());
    // In both sizes the 1e-6 keeps a product such as 199.9999999 from losing a pixel, and the 1 is
    // added because 200 steps between centres take 201 pixels.
    const int height = std::clamp(static_cast<int>(std::floor(up * unit + 1e-6)) + 1, 1, available.Height());
    m_Plot = Rect::FromSize(available.left + (available.Width() - width) / 2,
                            available.top + (available.Height() - height) / 2, width, height);
    m_Unit = unit;
    m_Projection = PathChartProjection::Plane(m_HorizontalAxis, m_VerticalAxis, m_Horizontal, m_Vertical, m_Plot, unit);
}

std::optional<PathChartPick> PathChartModel::PickPoint(double x, double y) const
{
    if (m_Plot.IsEmpty() || !std::isfinite(x) || !std::isfinite(y))
        return std::nullopt;
    const double left = m_Plot.left;
    const double top = m_Plot.top;
    // The right and bottom edges lie one past the plot area, so the last column and row are one
    // less.
    const double right = m_Plot.right - 1;
    const double bottom = m_Plot.bottom - 1;
    // Distances stay squared, which saves a root for each point. The limit is 25: a point 3 across
    // and 4 down is just in, one 4 across and 4 down (32) is out.
    double best = double(kPickRadius) * kPickRadius;
    std::optional<PathChartPick> pick;
    PathSeriesPoint point;
    for (std::size_t s = 0; s < m_Series.size(); ++s) {
        const PathSeriesView& view = m_Series[s];
        if (view.source == nullptr)
            continue;
        // The smaller count wins, so neither the view's limit nor the source's end is passed.
        const std::uint64_t count = std::min(view.count, view.source->PointCount());
        std::uint64_t index = view.source->NextPointIndex(0);
        while (index < count) {
            // An index without a point is skipped by asking the source for the next one. The loop
            // ends only if NextPointIndex() never returns less than it was given.
            if (!view.source->PointAt(index, point)) {
                index = view.source->NextPointIndex(index + 1);
                continue;
            }
            // Advances before the tests below, so that their continue statements cannot stall the
            // loop.
            const std::uint64_t at = index++;
            // One missing coordinate drops the point, even one that the 2D plane does not show.
            if (point.x == m_MissingValue || point.y == m_MissingValue || point.z == m_MissingValue)
                continue;
            const ScreenPoint screen = m_Projection.Project(point);
            // NaN fails every comparison, so points that are not numbers
            // drop out here too.
            if (!(screen.x >= left && screen.x <= right && screen.y >= top && screen.y <= bottom))
                continue;
            const double distance = (screen.x - x) * (screen.x - x) + (screen.y - y) * (screen.y - y);
            if (distance <= best) {
                best = distance;
                pick = PathChartPick{static_cast<int>(s), at};
            }
        }
    }
    return pick;
}

std::optional<PathChartGesture> PathChartModel::ZoomUnder(const Rect& band) const
{
    if (m_Mode != PathChartMode::k2D || m_Plot.IsEmpty() || m_Unit <= 0)
        return std::nullopt;
    // Corners as pixel centres, held to the plot area.
    const Rect corners = band.Normalized();
    // Clamping needs a plot area of at least one pixel, which the check at the top ensures. With
    // the plot starting at column 100, a band from 50 to 150 counts from 100.
    const int left = std::clamp(corners.left, m_Plot.left, m_Plot.right - 1);
    const int right = std::clamp(corners.right, m_Plot.left, m_Plot.right - 1);
    const int top = std::clamp(corners.top, m_Plot.top, m_Plot.bottom - 1);
    const int bottom = std::clamp(corners.bottom, m_Plot.top, m_Plot.bottom - 1);
    // A band wholly to one side of the plot area also ends here, as both its edges clamp to the
    // same column or row.
    if (left == right || top == bottom)
        return std::nullopt;
    PathChartGesture zoom;
    zoom.kind = PathChartGesture::Kind::kZoom;
    zoom.horizontal = {m_Projection.HorizontalValue(left), m_Projection.HorizontalValue(right)};
    // Rows count downward, so the bottom row gives the lower end of the range.
    zoom.vertical = {m_Projection.VerticalValue(bottom), m_Projection.VerticalValue(top)};
    return zoom;
}

void PathChartModel::Press(Point at)
{
    m_Gesture = GestureState::kPressed;
    m_PressedAt = at;
    // Gives the first rotating move its starting point.
    m_DraggedTo = at;
}

PathChartRepaint PathChartModel::Drag(Point to)
{
    // Moves can still arrive after a gesture was cancelled with the button held.
    if (m_Gesture == GestureState::kIdle)
        return PathChartRepaint::kNothing;
    if (m_Gesture == GestureState::kPressed) {
        // Widened so that the difference of two far-apart positions cannot overflow. A move of 2
        // pixels both ways is still a click; 3 in either direction starts the drag, and coming
        // back does not undo it.
        const bool moved = std::abs(static_cast<long long>(to.x) - m_PressedAt.x) >= kDragThreshold ||
                           std::abs(static_cast<long long>(to.y) - m_PressedAt.y) >= kDragThreshold;
        if (!moved)
            return PathChartRepaint::kNothing;
        m_Gesture = m_Mode == PathChartMode::k3D ? GestureState::kRotating : GestureState::kBand;
    }
    const Point from = m_DraggedTo;
    m_DraggedTo = to;
    if (m_Gesture == GestureState::kBand)
        return PathChartRepaint::kOverlay;
    // The first rotating move turns by the whole way from the press.
    m_View = DraggedView(m_View, double(to.x) - from.x, double(to.y) - from.y);
    Relayout();
    return PathChartRepaint::kPicture;
}

PathChartGesture PathChartModel::Release(Point at)
{
    // A release can lie farther out than the last reported move, so its position may still turn a
    // press into a drag or move the view.
    Drag(at);
    const GestureState state = m_Gesture;
    m_Gesture = GestureState::kIdle;
    PathChartGesture gesture;
    if (state == GestureState::kPressed) {
        // Picks where the button went down, not where it came up, which may be up to 2 pixels off
        // in each direction.
        if (const std::optional<PathChartPick> pick = PickPoint(m_PressedAt.x, m_PressedAt.y)) {
            gesture.kind = PathChartGesture::Kind::kPointClick;
            gesture.pick = *pick;
        } else {
            gesture.kind = PathChartGesture::Kind::kBackgroundClick;
        }
    } else if (state == GestureState::kBand) {
        // A band that gives no zoom leaves the kind at kNone, as does a rotation.
        if (const std::optional<PathChartGesture> zoom = ZoomUnder({m_PressedAt.x, m_PressedAt.y, at.x, at.y}))
            gesture = *zoom;
    }
    return gesture;
}

std::optional<Rect> PathChartModel::RubberBand() const
{
    if (m_Gesture != GestureState::kBand)
        return std::nullopt;
    // Not clipped to the plot area, so the band follows the mouse outside it; ZoomUnder() does the
    // clipping.
    return Rect{m_PressedAt.x, m_PressedAt.y, m_DraggedTo.x, m_DraggedTo.y}.Normalized();
}

}  // namespace ovra::platform
