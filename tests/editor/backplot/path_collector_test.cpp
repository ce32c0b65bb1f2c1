/*
 * Checks how a path of tool moves is stored as several series over one shared slot numbering, and
 * how it is read back. The tests feed points through AddPoint, which adds slots and widens the
 * caller's PathBounds, then read them by slot with PointAt or through the source of one series.
 * Two small readers walk a source in different ways, so that their results can be held against
 * each other. The paged array is tested by itself at the end.
 */
#include "editor/backplot/path_collector.h"

#include "editor/backplot/paged_vector.h"

#include <gtest/gtest.h>

#include <vector>

namespace ovra {
namespace {

using platform::PathSeriesPoint;
using platform::PathSeriesSource;

// The same numbers that plot_case.cpp puts in ViewMode and PlaneView for its 3d, 2d, xy and lathe
// options.
constexpr std::int32_t k3D = 2;
constexpr std::int32_t k2D = 1;
constexpr std::int32_t kXY = 1;
constexpr std::int32_t kLathe = 0;

// Every index a source answers with a point, read through NextPointIndex.
std::vector<std::uint64_t> PointIndexes(const PathSeriesSource& source)
{
    std::vector<std::uint64_t> indexes;
    // NextPointIndex(i) gives the first point at or after i, so the search must go on from i + 1.
    // With no point left it gives PointCount(), which ends the loop.
    for (std::uint64_t i = source.NextPointIndex(0); i < source.PointCount(); i = source.NextPointIndex(i + 1))
        indexes.push_back(i);
    return indexes;
}

// The same by visiting every index with PointAt.
std::vector<std::uint64_t> PointIndexesByVisit(const PathSeriesSource& source)
{
    std::vector<std::uint64_t> indexes;
    PathSeriesPoint point;
    for (std::uint64_t i = 0; i < source.PointCount(); ++i)
        if (source.PointAt(i, point))
            indexes.push_back(i);
    return indexes;
}

TEST(PathCollector, SeriesReadAsEqualLengthsWithGaps)
{
    PathCollector path;
    PathBounds bounds;
    path.AddPoint(1, 2, 3, RapidSeries, 0, k3D, kXY, bounds);   // slot 0
    path.AddPoint(4, 5, 6, 7, 1, k3D, kXY, bounds);             // slots 1 (1, 2, 3) and 2
    path.AddPoint(7, 8, 9, 7, 2, k3D, kXY, bounds);             // slot 3
    path.AddPoint(0, 0, 0, 9, 3, k3D, kXY, bounds);             // slot 4: no repeat between tools
    path.AddPoint(1, 1, 1, RapidSeries, 4, k3D, kXY, bounds);   // slots 5 (0, 0, 0) and 6
    ASSERT_EQ(path.SlotCount(), 7U);
    EXPECT_EQ(path.SeriesKeys(), (std::vector<SeriesKey>{RapidSeries, 7, 9}));

    const PathSeriesSource* tool = path.Source(7);
    ASSERT_NE(tool, nullptr);
    EXPECT_EQ(tool->PointCount(), 7U);
    EXPECT_EQ(PointIndexes(*tool), (std::vector<std::uint64_t>{1, 2, 3}));
    EXPECT_EQ(PointIndexes(*path.Source(RapidSeries)), (std::vector<std::uint64_t>{0, 5, 6}));
    for (SeriesKey key : path.SeriesKeys())
        EXPECT_EQ(PointIndexes(*path.Source(key)), PointIndexesByVisit(*path.Source(key))) << key;

    PathSeriesPoint point;
    ASSERT_TRUE(tool->PointAt(1, point));
    EXPECT_EQ(point.x, 1);
    EXPECT_EQ(point.z, 3);
    EXPECT_EQ(point.line, 1U);   // the repeated start carries the new block's line
    // A marker value: PointAt must leave its output alone when it fails, at a gap (0) as well as
    // past the end (7).
    point.line = 99;
    EXPECT_FALSE(tool->PointAt(0, point));
    EXPECT_FALSE(tool->PointAt(7, point));
    EXPECT_EQ(point.line, 99U);   // untouched
    // Series 7 has no point from slot 4 on, so the search ends at the shared count of 7. A start
    // far past the end gives the same 7.
    EXPECT_EQ(tool->NextPointIndex(4), 7U);
    EXPECT_EQ(tool->NextPointIndex(1000), 7U);
    EXPECT_EQ(path.Source(8), nullptr);
    // An unknown series and a gap in a known one read alike, as a default PathPoint.
    EXPECT_EQ(path.PointAt(8, 0), PathPoint{});
    EXPECT_EQ(path.PointAt(7, 5), PathPoint{});
    EXPECT_EQ(path.PointAt(RapidSeries, 5), (PathPoint{0, 0, 0, 4}));
    EXPECT_EQ(bounds, (PathBounds{0, 7, 0, 8, 0, 9}));
}

TEST(PathCollector, LatheViewMirrorsFeedPointsOnly)
{
    PathCollector path;
    PathBounds bounds;
    path.AddPoint(10, 0, 5, RapidSeries, 0, k2D, kLathe, bounds);
    path.AddPoint(12, 0, -5, 1, 1, k2D, kLathe, bounds);
    ASSERT_TRUE(path.HasSeries(MirrorSeries));
    EXPECT_EQ(path.PointAt(MirrorSeries, 0), PathPoint{});
    EXPECT_EQ(path.PointAt(MirrorSeries, 1), (PathPoint{-10, 0, 5, 1}));
    EXPECT_EQ(path.PointAt(MirrorSeries, 2), (PathPoint{-12, 0, -5, 0}));
    EXPECT_EQ(PointIndexes(*path.Source(MirrorSeries)), (std::vector<std::uint64_t>{1, 2}));
    // The feed reaches X 12, and its mirror image takes the minimum to -12.
    EXPECT_EQ(bounds.XMin, -12);
    EXPECT_EQ(bounds.XMax, 12);

    // The mirror exists as soon as the lathe view adds anything, rapid or not.
    PathCollector rapidOnly;
    rapidOnly.AddPoint(1, 1, 1, RapidSeries, 0, k2D, kLathe, bounds);
    EXPECT_TRUE(rapidOnly.HasSeries(MirrorSeries));
    EXPECT_EQ(PointIndexes(*rapidOnly.Source(MirrorSeries)), std::vector<std::uint64_t>{});
}

TEST(PathCollector, CopiedGapsReadAsGapsAndLeaveTheBounds)
{
    PathCollector path;
    PathBounds bounds;
    path.AddPoint(1, 1, 1, 3, 0, k2D, kLathe, bounds);
    // The gap takes a slot of its own, so the points around it land in slots 0 and 2 of both
    // series.
    path.AddPoint(GapValue, GapValue, GapValue, 3, 1, k2D, kLathe, bounds);
    path.AddPoint(2, 2, 2, 3, 2, k2D, kLathe, bounds);
    EXPECT_EQ(PointIndexes(*path.Source(3)), (std::vector<std::uint64_t>{0, 2}));
    EXPECT_EQ(PointIndexes(*path.Source(MirrorSeries)), (std::vector<std::uint64_t>{0, 2}));
    EXPECT_EQ(PointIndexesByVisit(*path.Source(3)), (std::vector<std::uint64_t>{0, 2}));
    EXPECT_TRUE(IsGapPoint(path.PointAt(MirrorSeries, 1)));
    // GapValue must not widen the box. XMin is -2 because of the mirror; YMin and ZMin are 0
    // although no point lies below 1.
    EXPECT_EQ(bounds, (PathBounds{-2, 2, 0, 2, 0, 2}));

    // The current height skips a copied gap.
    path.AddPoint(GapValue, GapValue, GapValue, 3, 3, k3D, kXY, bounds);
    EXPECT_EQ(path.LastSlotHeight(), std::nullopt);
    path.AddPoint(0, 0, 7, RapidSeries, 3, k3D, kXY, bounds);
    EXPECT_EQ(path.LastSlotHeight(), std::optional<float>(7));
}

TEST(PathCollector, StopsWholeMovesAtTheSlotCap)
{
    PathCollector path(PathCollector::Storage::Keep, 4);
    PathBounds bounds;
    path.AddPoint(1, 0, 0, RapidSeries, 0, k3D, kXY, bounds);   // 1 slot
    path.AddPoint(2, 0, 0, 1, 1, k3D, kXY, bounds);             // 3 slots
    EXPECT_FALSE(path.Truncated());
    // This move needs just one slot, yet it is refused at 3 of 4, so a path can stop one short of
    // its cap. A refused move changes neither the last position nor the bounds.
    path.AddPoint(3, 0, 0, 1, 2, k3D, kXY, bounds);             // would be the 4th: room for one more only
    EXPECT_TRUE(path.Truncated());
    EXPECT_EQ(path.SlotCount(), 3U);
    EXPECT_EQ(path.LastX(), 2);
    EXPECT_EQ(bounds.XMax, 2);
    path.Clear();
    EXPECT_FALSE(path.Truncated());
    EXPECT_EQ(path.SlotCount(), 0U);
}

TEST(PathCollector, DiscardKeepsThePositionOnly)
{
    PathCollector path(PathCollector::Storage::Discard);
    PathBounds bounds;
    for (int i = 0; i < 1000; ++i)
        path.AddPoint(static_cast<float>(i), 0, 4, 1, 0, k3D, kXY, bounds);
    EXPECT_EQ(path.SlotCount(), 1000U);
    EXPECT_EQ(path.LastX(), 999);
    EXPECT_EQ(path.LastSlotHeight(), std::optional<float>(4));
    EXPECT_LT(path.MemoryBytes(), 1024U);   // no page for the thousand points
}

TEST(PagedVector, IndexesAcrossPagesAndSearches)
{
    PagedVector<std::uint32_t> values;
    constexpr std::uint32_t kCount = 400'000;   // past the growing pages into fixed ones
    for (std::uint32_t i = 0; i < kCount; ++i)
        values.PushBack(i * 2);
    // The pairs straddle page borders: pages of 16, 32, 64 and so on up to 65536 end at 16, 48 and
    // finally 131056, and one more page of 65536 ends at 196592.
    for (std::uint64_t i : {0ULL, 15ULL, 16ULL, 47ULL, 48ULL, 131055ULL, 131056ULL, 196591ULL, 196592ULL, 399999ULL})
        EXPECT_EQ(values[i], i * 2) << i;
    EXPECT_EQ(values.LowerBound(0), 0U);
    // The values are the even numbers, so 262113 is not among them and the search gives the next
    // one, 262114 at index 131057. Past the last value it gives the size.
    EXPECT_EQ(values.LowerBound(262113), 131057U);
    EXPECT_EQ(values.LowerBound(262112), 131056U);
    EXPECT_EQ(values.LowerBound(kCount * 2), kCount);
}

}  // namespace
}  // namespace ovra
