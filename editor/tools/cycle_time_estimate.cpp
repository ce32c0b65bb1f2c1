/*
 * Estimates a program's running time by replaying its words in text order and adding up a time for
 * each block that moves or changes tools. The estimator carries modal state (position, motion,
 * plane, feed, spindle) from block to block, so lines must be fed in program order; words that
 * count for one block only are cleared before the next. Each block's words are applied first, then
 * its move is timed as a line or an arc from where its axes stood to where they end. Arc lengths
 * come from plane geometry on a centre, given by offsets or derived from a radius.
 */
#include "editor/tools/cycle_time_estimate.h"

#include "nc/nc_token_w.h"
#include "nc/text_edit_document.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <optional>
#include <vector>

namespace ovra {

namespace {

constexpr double kTwoPi = 2 * std::numbers::pi;

// The plane's first and second coordinates: X Y, X Z, Y Z.
Point2D InPlane(ArcPlane plane, const Point3D& p)
{
    switch (plane) {
    case ArcPlane::XY: return {p.x, p.y};
    case ArcPlane::XZ: return {p.x, p.z};
    case ArcPlane::YZ: return {p.y, p.z};
    }
    return {};
}

// The angle of (x, y) within one turn from 0, so that two angles can be compared directly: atan2's
// -1.571 becomes 4.712.
double PositiveAngle(double y, double x)
{
    const double angle = std::atan2(y, x);
    return angle < 0 ? angle + kTwoPi : angle;
}

// The radius form's centre, in the plane's (first, second) coordinates. The
// clockwise arc with a positive radius takes the points from start to end;
// the counter-clockwise arc and a negative radius each swap them. The YZ
// plane hands the points over as (Z, Y) pairs, which mirrors the plane, so
// there each order is the other way round.
Point2D CentreFromRadius(ArcPlane plane, ArcDirection direction, const Point3D& start, const Point3D& end,
                         double radius)
{
    bool start_first = direction == ArcDirection::Clockwise;
    // ArcLength only comes here with a radius beyond 0.0001 either way, so this test amounts to
    // asking for the sign. ArcCentreFromRadius gets the size alone, the sign having gone into the
    // order of the points.
    if (radius <= 0.00001) {
        start_first = !start_first;
        radius = -radius;
    }
    if (plane == ArcPlane::YZ) {
        const Point2D s{start.z, start.y};
        const Point2D e{end.z, end.y};
        const Point2D c = start_first ? ArcCentreFromRadius(e, s, radius) : ArcCentreFromRadius(s, e, radius);
        // The centre came back as (Z, Y) like the points; callers expect the plane's own (Y, Z).
        return {c.second, c.first};
    }
    const Point2D s = InPlane(plane, start);
    const Point2D e = InPlane(plane, end);
    return start_first ? ArcCentreFromRadius(s, e, radius) : ArcCentreFromRadius(e, s, radius);
}

enum class Motion { None, Rapid, Feed, ClockwiseArc, CounterClockwiseArc };

// A time as the sum takes it: its size, or 0 when it is no finite number.
double Counted(double seconds)
{
    // Keeps one bad block from spoiling the total: a rapid rate of 0 gives infinity, or NaN for a
    // move of no length, and both count 0. A negative rate or a negative mean X gives a negative
    // time, which counts by its size.
    return std::isfinite(seconds) ? std::fabs(seconds) : 0.0;
}

// The estimator's state across blocks, and the words of the current block.
class CycleTimeEstimator {
public:
    explicit CycleTimeEstimator(const CycleTimeSettings& settings)
        : rapid_per_second_(settings.rapid_rate / 60), tool_change_(settings.tool_change_seconds),
          lathe_(settings.lathe)
    {
    }

    // Words take effect in the order written, so a G91 behind an X word changes only the axis
    // words after it. The time is taken after the last word, when feed, spindle and motion are
    // those the block ends with.
    void Block(const std::vector<NcTokenW>& tokens)
    {
        block_ = BlockWords{};
        for (const NcTokenW& token : tokens)
            Word(token);
        EndBlock();
    }

    double Sum() const { return sum_; }

private:
    // Reset for each block: an R or a centre offset never carries over, and the cycle flags hold
    // only on the line that has the code.
    struct BlockWords {
        bool tool_change = false;
        bool threading = false;
        bool per_revolution_cycle = false;
        bool x = false;
        bool y = false;
        bool z = false;
        double i = 0;
        double j = 0;
        double k = 0;
        double r = 0;
    };

    void Word(const NcTokenW& token)
    {
        switch (token.kind) {
        case 'F':
            // A zero or negative feed is raised to 0.0001 before the division, so no move is
            // divided by zero. A word without a readable value leaves the old feed.
            if (const std::optional<double> value = ParseTokenDouble(token))
                feed_per_second_ = (*value < 0.000001 ? 0.0001 : *value) / 60;
            break;
        case 'G':
            if (const std::optional<std::int64_t> value = ParseTokenSignedInt(token))
                GCode(*value);
            break;
        case 'I':
            // Halved on a lathe as X is, so that the centre offset is in the same units as
            // start_.x.
            if (const std::optional<double> value = ParseTokenDouble(token))
                block_.i = lathe_ ? *value / 2 : *value;
            break;
        case 'J': Read(token, block_.j); break;
        case 'K': Read(token, block_.k); break;
        case 'R': Read(token, block_.r); break;
        case 'M':
            if (ParseTokenInt(token) == 6)
                block_.tool_change = true;
            break;
        case 'S':
            Read(token, spindle_);
            // The spindle divides times too, hence at least 1.
            spindle_ = std::max(spindle_, 1.0);
            break;
        case 'T': block_.tool_change = true; break;
        case 'X': Axis(token, start_.x, current_.x, lathe_, block_.x); break;
        case 'Y': Axis(token, start_.y, current_.y, false, block_.y); break;
        case 'Z': Axis(token, start_.z, current_.z, false, block_.z); break;
        default: break;
        }
    }

    static void Read(const NcTokenW& token, double& target)
    {
        if (const std::optional<double> value = ParseTokenDouble(token))
            target = *value;
    }

    void Axis(const NcTokenW& token, double& start, double& current, bool halve, bool& given) const
    {
        const std::optional<double> value = ParseTokenDouble(token);
        if (!value)
            return;
        // An axis given twice in a block counts its last leg only: from 0, an absolute X1 X3
        // starts at 1 and ends at 3. Lathe X values are halved before they are stored, in
        // incremental mode as well, so a step of 2 moves 1.
        start = current;
        const double v = halve ? *value / 2 : *value;
        current = absolute_ ? v : current + v;
        given = true;
    }

    void GCode(std::int64_t code)
    {
        // Several codes in one block all apply, a later one replacing an earlier one of its kind.
        // The motion set here lasts until another code changes it, while 74, 76 and 81 only flag
        // the block and leave the motion alone.
        switch (code) {
        case 0: motion_ = Motion::Rapid; break;
        case 1:
        case 82:
        case 83:
        case 84:
        case 92: motion_ = Motion::Feed; break;
        case 2: motion_ = Motion::ClockwiseArc; break;
        case 3: motion_ = Motion::CounterClockwiseArc; break;
        case 17: plane_ = ArcPlane::XY; break;
        case 18: plane_ = ArcPlane::XZ; break;
        case 19: plane_ = ArcPlane::YZ; break;
        case 74:
        case 81: block_.per_revolution_cycle = true; break;
        case 76: block_.threading = true; break;
        case 90: absolute_ = true; break;
        case 91: absolute_ = false; break;
        case 94:
        case 98: per_minute_ = true; break;
        case 95:
        case 97:
        case 99: per_minute_ = false; break;
        case 96: constant_surface_speed_ = true; break;
        default: break;   // other codes, and numbers outside 0-99, change nothing
        }
    }

    // Spindle turns per unit of time at the mean X of the block.
    double Rpm() const
    {
        // With S 300 and a mean X of 2 the circumference is 12.566, which gives 3600 / 12.566,
        // about 286.5. A mean of 0 would divide by zero and is replaced by a tiny circumference.
        double circumference = (start_.x + current_.x) * 0.5 * kTwoPi;
        if (circumference == 0)
            circumference = 0.001;
        return spindle_ * 12 / circumference;
    }

    // The plane an arc is timed in. Two axis words decide it by themselves, whatever plane was
    // selected; a single one needs an earlier G17, G18 or G19. Three axis words, or one without a
    // selected plane, give none, and ArcTime then counts 0.
    std::optional<ArcPlane> PlaneOfAxes() const
    {
        const int given = int{block_.x} + int{block_.y} + int{block_.z};
        if (plane_ && given == 1)
            return plane_;
        if (given != 2)
            return std::nullopt;
        if (block_.x && block_.y)
            return ArcPlane::XY;
        if (block_.x && block_.z)
            return ArcPlane::XZ;
        return ArcPlane::YZ;
    }

    double ArcTime() const
    {
        const std::optional<ArcPlane> plane = PlaneOfAxes();
        if (!plane)
            return 0;
        const ArcDirection direction =
            motion_ == Motion::ClockwiseArc ? ArcDirection::Clockwise : ArcDirection::CounterClockwise;
        // Offsets count from the arc's start. ArcLength ignores this centre when the block has an
        // R beyond 0.0001 in size.
        const Point3D centre{start_.x + block_.i, start_.y + block_.j, start_.z + block_.k};
        const double length = ArcLength(*plane, direction, start_, centre, current_, block_.r) * 1.15;
        if (constant_surface_speed_ && *plane == ArcPlane::XZ)
            return length / feed_per_second_ / Rpm();
        return per_minute_ ? length / feed_per_second_ : length / feed_per_second_ / spindle_;
    }

    double LineTime() const
    {
        // An axis the block does not name has equal start and current values, so it adds nothing
        // to the distance.
        const double dx = current_.x - start_.x;
        const double dy = current_.y - start_.y;
        const double dz = current_.z - start_.z;
        const double distance = std::sqrt(dx * dx + dy * dy + dz * dz);
        // Tested before the motion: such a block is timed per revolution even while rapid motion
        // or per-minute feed is active.
        if (block_.threading || block_.per_revolution_cycle)
            return distance / feed_per_second_ / spindle_;
        if (motion_ == Motion::Rapid)
            return distance / rapid_per_second_;
        if (constant_surface_speed_)
            return distance / feed_per_second_ / Rpm();
        return per_minute_ ? distance / feed_per_second_ : distance / feed_per_second_ / spindle_;
    }

    void EndBlock()
    {
        // A flag, not a count: T and M6 in the same block cost one tool change. It is added before
        // the axis test because a tool change needs no move.
        if (block_.tool_change)
            sum_ += Counted(tool_change_);
        if (!block_.x && !block_.y && !block_.z)
            return;
        const bool arc = motion_ == Motion::ClockwiseArc || motion_ == Motion::CounterClockwiseArc;
        sum_ += Counted(arc ? ArcTime() : LineTime());
        // Closes the move. Otherwise a later block without this axis would count the same distance
        // again.
        if (block_.x)
            start_.x = current_.x;
        if (block_.y)
            start_.y = current_.y;
        if (block_.z)
            start_.z = current_.z;
    }

    const double rapid_per_second_;
    const double tool_change_;
    const bool lathe_;

    bool absolute_ = true;
    bool per_minute_ = true;
    bool constant_surface_speed_ = false;
    Motion motion_ = Motion::None;
    std::optional<ArcPlane> plane_;
    // The F value over 60. In per-revolution mode the division by the spindle completes it: a
    // length of 1 at F0.01 and S600 takes 1 / (0.01 / 60) / 600 = 10 seconds.
    double feed_per_second_ = 1.0;
    double spindle_ = 1.0;
    Point3D current_;
    Point3D start_;   // where the block's move began, per axis
    BlockWords block_;
    double sum_ = 0;
};

}  // namespace

// Turns from the chord's direction by the angle between chord and radius, whose cosine is half the
// chord over the radius. The centre falls to the right of the way from start to end: (0, 1) to (1,
// 0) with radius 1 has theta -45 degrees and acos 45, so phi is 90 and the centre (0, 0). Swapping
// the points gives (1, 1), which is how the caller picks the other arc.
Point2D ArcCentreFromRadius(Point2D start, Point2D end, double radius)
{
    const double da = end.first - start.first;
    const double dc = end.second - start.second;
    const double theta = std::atan2(dc, da);
    double whole = 0;
    const double m = std::modf(std::sqrt(da * da + dc * dc) / (2 * radius), &whole);
    const double phi = theta + std::numbers::pi - std::acos(m);
    return {start.first - radius * std::cos(phi), start.second - radius * std::sin(phi)};
}

double ArcLength(ArcPlane plane, ArcDirection direction, const Point3D& start, const Point3D& centre,
                 const Point3D& end, double radius)
{
    const Point2D c = std::fabs(radius) > 0.0001 ? CentreFromRadius(plane, direction, start, end, radius)
                                                 : InPlane(plane, centre);
    const Point2D s = InPlane(plane, start);
    const Point2D e = InPlane(plane, end);
    double a1 = PositiveAngle(s.second - c.second, s.first - c.first);
    double a2 = PositiveAngle(e.second - c.second, e.first - c.first);
    const bool clockwise = direction == ArcDirection::Clockwise;
    if (std::fabs(a2 - a1) < 0.00001) {   // the same point: a full circle
        if (clockwise)
            a1 += kTwoPi;
        else
            a2 += kTwoPi;
    }
    // Unwinds the end angle past the start in the direction of travel. Counter-clockwise from
    // 4.712 to 0, the end becomes 6.283 and the sweep 1.571; clockwise from 0 to 4.712, it becomes
    // -1.571 for the same sweep.
    if (!clockwise && a1 > a2)
        a2 += kTwoPi;
    if (clockwise && a2 > a1)
        a2 -= kTwoPi;
    const double ds1 = s.first - c.first;
    const double ds2 = s.second - c.second;
    const double r = std::sqrt(ds1 * ds1 + ds2 * ds2 + 0.0000001);
    // A start practically on the centre has no arc. This also catches a block with neither R nor
    // offsets, whose centre is its start.
    if (r < 0.001)
        return 0;
    return clockwise ? std::fabs((a1 - a2) * r) : std::fabs((a2 - a1) * r);
}

std::uint64_t EstimateCycleTime(const TextEditDocument& document, bool blockSkip,
                                const CycleTimeSettings& settings)
{
    // One estimator for the whole program, since modes and position carry from line to line.
    CycleTimeEstimator estimator(settings);
    std::vector<NcTokenW> tokens;
    std::u16string scratch;
    for (const TextLine line : document.Lines()) {
        line.Tokenize(tokens, blockSkip, scratch);
        estimator.Block(tokens);
    }
    // 2^64 is exact in a double; anything at or past it (an infinite sum
    // included) saturates instead of converting out of range.
    const double rounded = std::trunc(estimator.Sum() + 0.5);
    constexpr double kPastLargest = 18446744073709551616.0;
    if (!(rounded < kPastLargest))
        return std::numeric_limits<std::uint64_t>::max();
    return static_cast<std::uint64_t>(rounded);
}

// Hours are neither padded nor turned into days: 3725 gives 1:02:05, and 360000 gives 100:00:00.
std::string FormatCycleTime(std::uint64_t seconds)
{
    return fmt::format("Cycle time: {}:{:02}:{:02}", seconds / 3600, (seconds % 3600) / 60, seconds % 60);
}

}  // namespace ovra
