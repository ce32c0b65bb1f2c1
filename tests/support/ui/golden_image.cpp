/*
 * Compares a rendered image with a stored PNG and reports the outcome as a googletest result.
 * MatchesGolden first brings the image to a fixed pixel format, then either writes it as the new
 * golden file or loads the old one and compares sizes and pixels. Mismatches go through Failure,
 * which saves the actual image and a difference picture and names them in the message. DiffImage
 * and the comparison share ChannelsClose, so the picture marks the same pixels that were counted.
 */
#include "tests/support/ui/golden_image.h"

#include <QColor>
#include <QPixmap>
#include <QString>
#include <QWidget>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <system_error>

namespace ovra::test {

namespace {

// Unset, empty and "0" mean no; other values, even "false", turn on rewriting.
bool UpdateRequested()
{
    const char* value = std::getenv("OVRA_UPDATE_GOLDEN");
    return value != nullptr && std::string(value) != "" && std::string(value) != "0";
}

std::filesystem::path FailureFolder()
{
    // The environment wins over the folder compiled in, and the temporary folder is the last
    // resort.
    if (const char* folder = std::getenv("OVRA_GOLDEN_FAILURES"); folder != nullptr && *folder != '\0')
        return folder;
#ifdef OVRA_GOLDEN_FAILURE_DIR
    return OVRA_GOLDEN_FAILURE_DIR;
#else
    return std::filesystem::temp_directory_path() / "ovra_golden_failures";
#endif
}

QString ToQtPath(const std::filesystem::path& path)
{
    return QString::fromStdString(path.string());
}

// Alpha is not compared. The tolerance applies to each channel alone: with 2, a pixel that is off
// by 2 in all three channels still passes, one off by 3 in a single channel does not.
bool ChannelsClose(QRgb a, QRgb b, int tolerance)
{
    return std::abs(qRed(a) - qRed(b)) <= tolerance && std::abs(qGreen(a) - qGreen(b)) <= tolerance &&
           std::abs(qBlue(a) - qBlue(b)) <= tolerance;
}

// Differing pixels in red over a faded copy of the golden image.
QImage DiffImage(const QImage& golden, const QImage& actual, int tolerance)
{
    // The canvas covers both images: 100x50 against 120x40 gives 120x50. Only the shared 100x40 is
    // compared, so the rest keeps its red fill and shows as different.
    const int width = std::max(golden.width(), actual.width());
    const int height = std::max(golden.height(), actual.height());
    QImage diff(width, height, QImage::Format_RGB32);
    diff.fill(Qt::red);
    for (int y = 0; y < std::min(golden.height(), actual.height()); ++y) {
        const auto* expected = reinterpret_cast<const QRgb*>(golden.constScanLine(y));
        const auto* got = reinterpret_cast<const QRgb*>(actual.constScanLine(y));
        auto* out = reinterpret_cast<QRgb*>(diff.scanLine(y));
        for (int x = 0; x < std::min(golden.width(), actual.width()); ++x) {
            if (ChannelsClose(expected[x], got[x], tolerance)) {
                // Maps brightness 0 to 255 onto 192 to 255, so black becomes light grey and red
                // stands out.
                const int grey = 192 + qGray(expected[x]) / 4;
                out[x] = qRgb(grey, grey, grey);
            }
        }
    }
    return diff;
}

::testing::AssertionResult Failure(const std::string& reason, const QImage& golden, const QImage& actual,
                                   const std::filesystem::path& golden_file, int tolerance)
{
    const std::filesystem::path folder = FailureFolder();
    std::error_code ignored;
    std::filesystem::create_directories(folder, ignored);
    // For "panel.png" the files become "panel.actual.png" and "panel.diff.png".
    const std::string stem = golden_file.stem().string();
    const std::filesystem::path actual_file = folder / (stem + ".actual.png");
    const std::filesystem::path diff_file = folder / (stem + ".diff.png");
    actual.save(ToQtPath(actual_file), "PNG");
    if (!golden.isNull())
        DiffImage(golden, actual, tolerance).save(ToQtPath(diff_file), "PNG");
    return ::testing::AssertionFailure() << golden_file.string() << ": " << reason << "; wrote "
                                         << actual_file.string() << (golden.isNull() ? "" : " and ")
                                         << (golden.isNull() ? "" : diff_file.string());
}

}  // namespace

::testing::AssertionResult MatchesGolden(const QImage& actual_image, const std::filesystem::path& golden_file,
                                         const GoldenOptions& options)
{
    // Format_RGB32 stores each pixel as one 32-bit QRgb, which the scan line casts below rely on;
    // the golden image is converted for the same reason.
    const QImage actual = actual_image.convertToFormat(QImage::Format_RGB32);
    // In update mode nothing is compared, so the check succeeds whenever the file can be written.
    if (UpdateRequested()) {
        std::error_code ignored;
        std::filesystem::create_directories(golden_file.parent_path(), ignored);
        if (!actual.save(ToQtPath(golden_file), "PNG"))
            return ::testing::AssertionFailure() << "could not write " << golden_file.string();
        return ::testing::AssertionSuccess() << "wrote " << golden_file.string();
    }

    QImage golden;
    if (!golden.load(ToQtPath(golden_file), "PNG")) {
        return ::testing::AssertionFailure() << golden_file.string()
                                             << " is missing or unreadable; run with OVRA_UPDATE_GOLDEN=1 to write it";
    }
    golden = golden.convertToFormat(QImage::Format_RGB32);
    // Must come before the pixel loop, which uses the actual image's width and height to index
    // both images.
    if (golden.size() != actual.size()) {
        return Failure("size " + std::to_string(actual.width()) + "x" + std::to_string(actual.height()) +
                           ", golden " + std::to_string(golden.width()) + "x" + std::to_string(golden.height()),
                       golden, actual, golden_file, options.channel_tolerance);
    }

    int differing = 0;
    QPoint first(-1, -1);
    for (int y = 0; y < actual.height(); ++y) {
        const auto* expected = reinterpret_cast<const QRgb*>(golden.constScanLine(y));
        const auto* got = reinterpret_cast<const QRgb*>(actual.constScanLine(y));
        for (int x = 0; x < actual.width(); ++x) {
            if (!ChannelsClose(expected[x], got[x], options.channel_tolerance)) {
                // The count before the increment is zero only once, so `first` keeps the topmost
                // differing pixel, and the leftmost in that row.
                if (differing++ == 0)
                    first = QPoint(x, y);
            }
        }
    }
    // The allowance is inclusive: with 5 allowed, 5 differing pixels pass and 6 fail.
    if (differing > options.allowed_differing_pixels) {
        return Failure(std::to_string(differing) + " pixels differ beyond " +
                           std::to_string(options.channel_tolerance) + " per channel, the first at (" +
                           std::to_string(first.x()) + ", " + std::to_string(first.y()) + ")",
                       golden, actual, golden_file, options.channel_tolerance);
    }
    return ::testing::AssertionSuccess();
}

QImage GrabWidgetImage(QWidget& widget)
{
    // Renders the widget through QWidget::grab, which does not need it to be shown on screen.
    return widget.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

}  // namespace ovra::test
