/*
 * Exercises the golden-image comparison itself with an 8 x 8 picture. A temporary folder takes
 * both the golden and the pictures written after a mismatch, and two environment variables are
 * pinned for each test, so a run started in update mode still compares. One test follows the path
 * from missing golden to written golden to match; the other covers tolerance, pixel allowance,
 * size and the failure pictures.
 */
#include "tests/support/temp_dir.h"
#include "tests/support/ui/golden_image.h"
#include "tests/support/ui/qt_application.h"

#include <QImage>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

namespace ovra {
namespace {

// Sets an environment variable for a scope.
class ScopedEnvironment {
public:
    ScopedEnvironment(const char* name, const std::string& value) : name_(name)
    {
        // Copied into a string because the setenv below may invalidate the pointer getenv
        // returned.
        if (const char* old = std::getenv(name))
            previous_ = old;
        setenv(name, value.c_str(), 1);
    }
    ~ScopedEnvironment()
    {
        if (previous_)
            setenv(name_, previous_->c_str(), 1);
        else
            unsetenv(name_);
    }

private:
    // Just the pointer is kept, so the name must outlive the object; the literals used here do.
    const char* name_;
    // Empty means the variable was not set, which the destructor restores with unsetenv rather
    // than an empty value.
    std::optional<std::string> previous_;
};

class GoldenImage : public test::UiTest {
protected:
    GoldenImage()
    {
        picture_.fill(qRgb(10, 120, 200));
        picture_.setPixel(3, 4, qRgb(255, 0, 0));
        golden_ = folder_.Path() / "data" / "picture.png";
    }

    // Declared first because failures_ builds its value from this path. Destruction runs in
    // reverse, so the variables are restored before the folder goes.
    test::TempDir folder_;
    ScopedEnvironment failures_{"OVRA_GOLDEN_FAILURES", (folder_.Path() / "failures").string()};
    ScopedEnvironment no_update_{"OVRA_UPDATE_GOLDEN", "0"};
    QImage picture_{8, 8, QImage::Format_RGB32};
    std::filesystem::path golden_;
};

TEST_F(GoldenImage, TheVariableWritesTheGoldenAndItMatches)
{
    EXPECT_FALSE(test::MatchesGolden(picture_, golden_));  // none yet
    {
        // At the closing brace the fixture's "0" comes back, so the last check compares instead of
        // writing the golden again.
        ScopedEnvironment update("OVRA_UPDATE_GOLDEN", "1");
        EXPECT_TRUE(test::MatchesGolden(picture_, golden_));
    }
    EXPECT_TRUE(std::filesystem::exists(golden_));
    EXPECT_TRUE(test::MatchesGolden(picture_, golden_));
}

TEST_F(GoldenImage, OnePixelBeyondTheToleranceFailsAndWritesADiff)
{
    std::filesystem::create_directories(golden_.parent_path());
    ASSERT_TRUE(picture_.save(QString::fromStdString(golden_.string()), "PNG"));

    QImage within = picture_;
    within.setPixel(0, 0, qRgb(12, 118, 201));  // 2 per channel: the default tolerance
    EXPECT_TRUE(test::MatchesGolden(within, golden_));

    QImage beyond = picture_;
    // Red 13 against 10 differs by 3, one more than the default tolerance, in a single pixel.
    beyond.setPixel(6, 1, qRgb(13, 120, 200));
    const ::testing::AssertionResult result = test::MatchesGolden(beyond, golden_);
    EXPECT_FALSE(result);
    EXPECT_NE(std::string(result.message()).find("(6, 1)"), std::string::npos) << result.message();

    const std::filesystem::path failures = folder_.Path() / "failures";
    QImage diff;
    ASSERT_TRUE(diff.load(QString::fromStdString((failures / "picture.diff.png").string())));
    // A differing pixel is marked pure red in the diff; (0, 0) is equal in both pictures and must
    // not be.
    EXPECT_EQ(diff.pixel(6, 1), qRgb(255, 0, 0));
    EXPECT_NE(diff.pixel(0, 0), qRgb(255, 0, 0));
    QImage actual;
    ASSERT_TRUE(actual.load(QString::fromStdString((failures / "picture.actual.png").string())));
    EXPECT_EQ(actual.pixel(6, 1), qRgb(13, 120, 200));

    // A looser tolerance or an allowance passes it.
    EXPECT_TRUE(test::MatchesGolden(beyond, golden_, {.channel_tolerance = 3}));
    EXPECT_TRUE(test::MatchesGolden(beyond, golden_, {.allowed_differing_pixels = 1}));
    // Another size fails whatever the tolerance.
    EXPECT_FALSE(test::MatchesGolden(picture_.copy(0, 0, 8, 7), golden_, {.channel_tolerance = 255}));
}

}  // namespace
}  // namespace ovra
