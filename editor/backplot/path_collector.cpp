/*
 * Appends points to a growing list of slots and answers what a given series shows at a given slot.
 * AddPoint settles the series ids and any repeated start point, then PushPoint and PushSlot record
 * the slot once and list its number in the view of its series and, for a mirrored point, of the
 * mirror. Reads go back through PointOf and SlotAt, which work out the mirror's negated points on
 * demand, so the views hold slot numbers and no coordinates.
 */
#include "editor/backplot/path_collector.h"

#include <algorithm>

namespace ovra {

// One series as the chart reads it: the slots where it holds a point, in
// ascending order, so drawing visits its points and skips its gaps.
class PathCollector::SeriesView final : public platform::PathSeriesSource {
public:
    SeriesView(const PathCollector& owner, std::int32_t id, SeriesKey key) : m_Owner(owner), m_Id(id), m_Key(key) {}

    SeriesKey Key() const { return m_Key; }
    void AddSlot(std::uint64_t slot) { m_Slots.PushBack(static_cast<std::uint32_t>(slot)); }
    std::uint64_t MemoryBytes() const { return m_Slots.CapacityBytes() + sizeof(*this); }

    std::uint64_t PointCount() const override { return m_Owner.m_SlotCount; }

    bool PointAt(std::uint64_t index, platform::PathSeriesPoint& point) const override
    {
        PathPoint stored;
        if (!m_Owner.PointOf(m_Id, index, stored) || IsGapPoint(stored))
            return false;
        point = {stored.x, stored.y, stored.z, stored.line};
        return true;
    }

    std::uint64_t NextPointIndex(std::uint64_t from) const override
    {
        // Tested before the cast below: a `from` of 2^32 would wrap to 0 and lead back to the
        // first point.
        if (from >= m_Owner.m_SlotCount)
            return m_Owner.m_SlotCount;
        const std::uint64_t at = m_Slots.LowerBound(static_cast<std::uint32_t>(from));
        return at < m_Slots.Size() ? m_Slots[at] : m_Owner.m_SlotCount;
    }

private:
    const PathCollector& m_Owner;
    std::int32_t m_Id;
    SeriesKey m_Key;
    PagedVector<std::uint32_t> m_Slots;   // the cap keeps slot numbers within 32 bits
};

static_assert(kMaxPathSlots < (std::uint64_t{1} << 32));

PathCollector::PathCollector(Storage storage, std::uint64_t maxSlots)
    : m_Storage(storage), m_MaxSlots(std::min(maxSlots, kMaxPathSlots))
{
}

PathCollector::~PathCollector() = default;

// Destroys the views, so pointers from Source end here. m_CachedKey may stay stale, since
// FindSeries ignores it while m_CachedId is -1.
void PathCollector::Clear(bool keepStorage)
{
    if (keepStorage)
        m_Slots.ClearKeepingPages();
    else
        m_Slots.Clear();
    m_LastSlot = kEmptySlot;
    m_SlotCount = 0;
    m_Ids.clear();
    m_Series.clear();
    m_MirrorId = -1;
    m_RapidId = -1;
    m_CachedId = -1;
    m_LastX = m_LastY = m_LastZ = 0;
    m_LastSeries = NoToolSeries;
    m_Truncated = false;
}

std::int32_t PathCollector::LookUpSeries(SeriesKey key) const
{
    const auto found = m_Ids.find(key);
    return found == m_Ids.end() ? -1 : found->second;
}

// Also runs for a tool that exists but is not the cached one, and then only moves the cache. A new
// id is the size of m_Series before the push, so ids index that vector directly.
std::int32_t PathCollector::AddSeries(SeriesKey key)
{
    std::int32_t id = LookUpSeries(key);
    if (id < 0) {
        id = static_cast<std::int32_t>(m_Series.size());
        m_Series.push_back(std::make_unique<SeriesView>(*this, id, key));
        m_Ids.emplace(key, id);
        if (key == MirrorSeries)
            m_MirrorId = id;
        if (key == RapidSeries)
            m_RapidId = id;
    }
    if (key != RapidSeries && key != MirrorSeries) {
        m_CachedKey = key;
        m_CachedId = id;
    }
    return id;
}

// Inlined into AddPoint: it runs for every point of the path.
[[gnu::always_inline]] inline void PathCollector::PushSlot(const Slot& slot)
{
    // Set before the Discard return, because LastSlotHeight reads it in both storages.
    m_LastSlot = slot;
    const std::uint64_t index = m_SlotCount++;
    if (m_Storage == Storage::Discard)
        return;
    m_Slots.PushBack(slot);
    if (slot.series < 0 || IsGapPoint(PathPoint{slot.x, slot.y, slot.z, 0}))
        return;   // a gap, or a copied gap: nothing to draw in any series
    // Slot numbers only rise between clears, so each view's list stays ascending, as the binary
    // search in NextPointIndex requires.
    m_Series[static_cast<std::size_t>(slot.series)]->AddSlot(index);
    if ((slot.lineAndMirror >> kMirrorShift) != MirrorNone && m_MirrorId >= 0)
        m_Series[static_cast<std::size_t>(m_MirrorId)]->AddSlot(index);
}

[[gnu::always_inline]] inline void PathCollector::PushPoint(std::int32_t id, float x, float y, float z, std::uint64_t line, Mirror mirror)
{
    PushSlot(Slot{x, y, z, id, (line & kLineMask) | (std::uint64_t{mirror} << kMirrorShift)});
}

// Leaves the last position and m_LastSeries alone, so a change between feed and rapid after the
// gap still repeats the point before it.
bool PathCollector::AppendSlot()
{
    if (m_Storage == Storage::Keep && m_SlotCount >= m_MaxSlots) {
        m_Truncated = true;
        return false;
    }
    PushSlot(kEmptySlot);
    return true;
}

namespace {

void Widen(double& minimum, double& maximum, float value)
{
    if (value == GapValue)
        return;
    if (value > maximum)
        maximum = value;
    else if (value < minimum)
        minimum = value;
}

}  // namespace

void PathCollector::AddPoint(float x, float y, float z, SeriesKey key, std::uint64_t line, std::int32_t viewMode,
                             std::int32_t planeView, PathBounds& bounds)
{
    // At most two slots: the repeated start point and the point itself. All
    // or nothing, so a truncated path never ends in half a move.
    if (m_Storage == Storage::Keep && m_SlotCount + 2 > m_MaxSlots) {
        // Two slots must be free even when one would do: with a cap of 10, a path of 9 slots takes
        // no further point.
        m_Truncated = true;
        return;
    }
    const bool mirror = viewMode == 1 && planeView == 0 && key != MirrorSeries;
    // Must come before the pushes: PushSlot lists a mirrored slot only once m_MirrorId is set.
    if (mirror)
        EnsureSeries(MirrorSeries);
    const std::int32_t id = EnsureSeries(key);

    // After a feed to x 5, a rapid to x 20 fills two slots of the rapid series, first 5 and then
    // 20, both with the rapid's line.
    if (key == RapidSeries) {
        // A rapid move starts where the feed ended.
        if (m_SlotCount > 0 && m_LastSeries != RapidSeries)
            PushPoint(id, m_LastX, m_LastY, m_LastZ, line, MirrorNone);
    } else if (m_SlotCount > 0 && m_LastSeries == RapidSeries) {
        // A feed move starts where the rapid ended.
        PushPoint(id, m_LastX, m_LastY, m_LastZ, line, mirror ? MirrorSameLine : MirrorNone);
    }
    const bool mirrored = mirror && key != RapidSeries;
    PushPoint(id, x, y, z, line, mirrored ? MirrorLineZero : MirrorNone);
    // Kept even when it is the gap value, so a start point repeated from it is a gap too.
    m_LastX = x;
    m_LastY = y;
    m_LastZ = z;
    m_LastSeries = key;

    // Widen skips only the gap value itself; its negation, 10000000, would stretch XMax.
    if (mirrored && x != GapValue)
        Widen(bounds.XMin, bounds.XMax, -x);
    Widen(bounds.XMin, bounds.XMax, x);
    Widen(bounds.YMin, bounds.YMax, y);
    Widen(bounds.ZMin, bounds.ZMax, z);
}

const PathCollector::Slot* PathCollector::SlotAt(std::uint64_t slot) const
{
    if (slot >= m_SlotCount)
        return nullptr;
    if (m_Storage == Storage::Keep)
        return &m_Slots[slot];
    return slot + 1 == m_SlotCount ? &m_LastSlot : nullptr;
}

// A slot answers for its own series or, when flagged, for the mirror. On false, `point` is left
// untouched.
bool PathCollector::PointOf(std::int32_t id, std::uint64_t slot, PathPoint& point) const
{
    const Slot* stored = SlotAt(slot);
    if (stored == nullptr || stored->series < 0)
        return false;
    const std::uint64_t line = stored->lineAndMirror & kLineMask;
    if (stored->series == id) {
        point = {stored->x, stored->y, stored->z, line};
        return true;
    }
    const auto mirror = static_cast<Mirror>(stored->lineAndMirror >> kMirrorShift);
    if (id != m_MirrorId || mirror == MirrorNone)
        return false;
    // The mirror of a gap stays a gap.
    point = {stored->x == GapValue ? GapValue : -stored->x, stored->y, stored->z, mirror == MirrorSameLine ? line : 0};
    return true;
}

PathPoint PathCollector::PointAt(SeriesKey key, std::uint64_t slot) const
{
    PathPoint point;
    const std::int32_t id = FindSeries(key);
    if (id < 0 || !PointOf(id, slot, point))
        return PathPoint{};
    // Unlike the view's PointAt, this returns a stored point with a single gap coordinate as it
    // is.
    return point;
}

const platform::PathSeriesSource* PathCollector::Source(SeriesKey key) const
{
    const std::int32_t id = FindSeries(key);
    return id < 0 ? nullptr : m_Series[static_cast<std::size_t>(id)].get();
}

std::vector<SeriesKey> PathCollector::SeriesKeys() const
{
    std::vector<SeriesKey> keys;
    keys.reserve(m_Ids.size());
    for (const auto& [key, id] : m_Ids)
        keys.push_back(key);
    return keys;
}

std::optional<float> PathCollector::LastSlotHeight() const
{
    if (m_SlotCount == 0 || m_LastSlot.series < 0)
        return std::nullopt;
    // A valid z is not enough: a gap in x or y also means no height.
    const PathPoint point{m_LastSlot.x, m_LastSlot.y, m_LastSlot.z, 0};
    if (IsGapPoint(point))
        return std::nullopt;
    return m_LastSlot.z;
}

// Counts whole pages, including those kept by Clear(true), not just the slots in use.
std::uint64_t PathCollector::MemoryBytes() const
{
    std::uint64_t bytes = m_Slots.CapacityBytes();
    for (const auto& series : m_Series)
        bytes += series->MemoryBytes();
    return bytes;
}

}  // namespace ovra
