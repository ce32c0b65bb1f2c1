#pragma once

#include <QImage>

#include <gtest/gtest.h>

#include <filesystem>
#include <string_view>

class QWidget;

namespace ovra::test {

// Golden images: a picture a test draws, compared with a PNG kept under
// tests/<subsystem>/data/golden. Only drawings without text are kept this way
// (fills, edges, pies, strips, gauges): glyphs differ between machines, so
// text is checked on the recording canvas instead.
//
//   EXPECT_TRUE(MatchesGolden(image, GoldenFile("edges.png")));
//
// To create or renew the golden files, run the tests with OVRA_UPDATE_GOLDEN=1
// and look at the written PNGs before committing them.

struct GoldenOptions {
    // How far each of red, green and blue may be from the golden value.
    int channel_tolerance = 2;
    // How many pixels may differ beyond the tolerance.
    int allowed_differing_pixels = 0;
};

// Compares `actual` with the PNG at `golden_file` (RGB; alpha is ignored).
// - With OVRA_UPDATE_GOLDEN set (to anything but "" or "0") it writes `actual`
//   there instead, creating the folder, and passes.
// - A missing or unreadable golden fails, naming that variable.
// - A different size, or more differing pixels than allowed, fails and
//   writes "<stem>.actual.png" and "<stem>.diff.png" (differing pixels red
//   over a faded copy of the golden) into OVRA_GOLDEN_FAILURES when set, else
//   the build folder's "golden_failures"; the message names both files.
::testing::AssertionResult MatchesGolden(const QImage& actual, const std::filesystem::path& golden_file,
                                         const GoldenOptions& options = {});

// The widget's picture as the screen would show it (QWidget::grab), as an
// RGB32 image. The widget need not be shown.
QImage GrabWidgetImage(QWidget& widget);

#ifdef OVRA_GOLDEN_DIR
// A golden file of this test executable: tests/<subsystem>/extra.cmake
// defines OVRA_GOLDEN_DIR as its data/golden folder.
inline std::filesystem::path GoldenFile(std::string_view name)
{
    return std::filesystem::path(OVRA_GOLDEN_DIR) / name;
}
#endif

}  // namespace ovra::test
