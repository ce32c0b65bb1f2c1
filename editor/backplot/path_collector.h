#pragma once

// The tool path built by one pass of the backplot interpreter: one series per
// tool, one for rapid moves, one for feed moves before the first tool and, in
// the lathe view, a mirror series. All series have SlotCount points; a series
// shows a point only in the slots where it moved and a gap everywhere else.
//
// Stored sparsely: a slot records the one point that was added in it (and
// whether the mirror series has its negated twin), so memory grows with the
// points and not with points x series. What a reader sees, series s at slot
// p, is the same as with every series holding every slot.

#include "editor/backplot/paged_vector.h"
#include "editor/backplot/path_point.h"
#include "platform/ui/chart/path_series_source.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace ovra {

// The most slots one path holds. A program from a machine or a server must
// not exhaust memory or hold the UI thread: about 24 bytes a slot, so the cap
// is about 500 MB (one arc adds up to some 1,500 points, a million blocks of
// straight moves about a million).
inline constexpr std::uint64_t kMaxPathSlots = 20'000'000;

class PathCollector {
public:
    // Discard keeps only the last slot and the last point: enough for the
    // passes whose points are thrown away (a contour replayed for its
    // registers), at no memory cost.
    enum class Storage { Keep, Discard };

    explicit PathCollector(Storage storage = Storage::Keep, std::uint64_t maxSlots = kMaxPathSlots);
    PathCollector(const PathCollector&) = delete;
    PathCollector& operator=(const PathCollector&) = delete;
    ~PathCollector();

    // Adds one point to the series `key` (never MirrorSeries). A feed point
    // after a rapid move, and a rapid point after a feed move, first repeat
    // the last point in a slot of their own, so each line starts where the
    // tool was. In the lathe view (view mode 1, plane 0) every point that is
    // not rapid also goes negated in x into the mirror series. Widens
    // `bounds` by every coordinate that is not the gap value. Past the slot
    // cap nothing is added and Truncated() becomes true.
    void AddPoint(float x, float y, float z, SeriesKey key, std::uint64_t line, std::int32_t viewMode,
                  std::int32_t planeView, PathBounds& bounds);
    // One more slot, a gap in every series. False (and Truncated) at the cap.
    bool AppendSlot();

    std::uint64_t SlotCount() const { return m_SlotCount; }
    float LastX() const { return m_LastX; }
    float LastY() const { return m_LastY; }
    float LastZ() const { return m_LastZ; }
    SeriesKey LastSeries() const { return m_LastSeries; }
    bool Truncated() const { return m_Truncated; }

    // Series exist once a point was added for them (the mirror series as soon
    // as the lathe view adds anything), even when they hold only gaps.
    bool HasSeries(SeriesKey key) const { return m_Ids.count(key) != 0; }
    std::vector<SeriesKey> SeriesKeys() const;   // ascending
    // The point of series `key` at `slot`: the gap point where it has none.
    PathPoint PointAt(SeriesKey key, std::uint64_t slot) const;
    // The series as a chart reads it; null when the series does not exist.
    // Valid while this collector lives and is not cleared.
    const platform::PathSeriesSource* Source(SeriesKey key) const;

    // The height of the current position: the z of the last slot's point,
    // nothing when the last slot holds none (or only a gap).
    std::optional<float> LastSlotHeight() const;

    // Empty: no series, no slots, last position 0, 0, 0 in NoToolSeries.
    // Keeping the storage lets a rebuild refill it without new page faults;
    // ReleaseUnusedStorage then frees what the new path did not need.
    void Clear(bool keepStorage = false);
    void ReleaseUnusedStorage() { m_Slots.ReleaseUnusedPages(); }

    // Bytes held for points and series (the pages allocated).
    std::uint64_t MemoryBytes() const;

private:
    // A slot's point and whether the mirror series holds its negation.
    enum Mirror : std::uint8_t { MirrorNone = 0, MirrorSameLine = 1, MirrorLineZero = 2 };
    // Trivial, so new pages are not filled before use: every slot is
    // written whole when it is appended.
    struct Slot {
        float x;
        float y;
        float z;
        std::int32_t series;          // dense series id, -1 when no series moved
        std::uint64_t lineAndMirror;  // line in bits 0-61, Mirror in bits 62-63
    };
    static constexpr Slot kEmptySlot{GapValue, GapValue, GapValue, -1, 0};
    static constexpr unsigned kMirrorShift = 62;
    static constexpr std::uint64_t kLineMask = (std::uint64_t{1} << kMirrorShift) - 1;

    class SeriesView;

    // Rapid moves, the mirror and the current tool alternate all the time:
    // the first two have ids of their own, the last a one-entry cache; only
    // a change of tool looks in the map.
    std::int32_t FindSeries(SeriesKey key) const
    {
        if (key == RapidSeries && m_RapidId >= 0)
            return m_RapidId;
        if (key == MirrorSeries && m_MirrorId >= 0)
            return m_MirrorId;
        if (m_CachedId >= 0 && m_CachedKey == key)
            return m_CachedId;
        return LookUpSeries(key);
    }
    std::int32_t EnsureSeries(SeriesKey key)
    {
        const std::int32_t id = FindSeries(key);
        return id >= 0 && (key == RapidSeries || key == MirrorSeries || key == m_CachedKey) ? id : AddSeries(key);
    }
    std::int32_t LookUpSeries(SeriesKey key) const;
    // Creates the series when it does not exist; makes it the cached one.
    std::int32_t AddSeries(SeriesKey key);
    // Appends a slot holding `slot`'s point (none when its series is -1).
    void PushSlot(const Slot& slot);
    void PushPoint(std::int32_t id, float x, float y, float z, std::uint64_t line, Mirror mirror);
    const Slot* SlotAt(std::uint64_t slot) const;
    bool PointOf(std::int32_t id, std::uint64_t slot, PathPoint& point) const;

    Storage m_Storage;
    std::uint64_t m_MaxSlots;
    PagedVector<Slot> m_Slots;                      // Keep: one entry per slot
    Slot m_LastSlot = kEmptySlot;                   // the last slot, in both storages
    std::uint64_t m_SlotCount = 0;
    std::map<SeriesKey, std::int32_t> m_Ids;        // key -> dense id, ascending keys
    std::vector<std::unique_ptr<SeriesView>> m_Series;   // by dense id
    std::int32_t m_MirrorId = -1;
    std::int32_t m_RapidId = -1;
    SeriesKey m_CachedKey = 0;                      // the last key looked up and its id
    std::int32_t m_CachedId = -1;
    float m_LastX = 0;
    float m_LastY = 0;
    float m_LastZ = 0;
    SeriesKey m_LastSeries = NoToolSeries;
    bool m_Truncated = false;
};

}  // namespace ovra
