/*
 * Runs the About box modally and compares its version line with the build's own version macros and
 * with hand-made versions. The line is read while the box is open, and OK then closes it.
 */
#include "shell/dialogs/about_dialog.h"

#include "foundation/program_version.h"
#include "platform/ui/dialog_controls.h"
#include "tests/support/ui/modal_dialog_runner.h"
#include "tests/support/widget_suite.h"

#include "ovra_version.h"

#include <QDialog>
#include <QLabel>
#include <QPixmap>

#include <gtest/gtest.h>

#include <string>

namespace ovra {
namespace {

class AboutBox : public test::WidgetSuite {};

// The text is copied out before OK is pressed. If the step never runs, the result stays empty and
// the caller's comparison fails.
QString VersionLineOf(CAbout& about)
{
    QString line;
    EXPECT_EQ(test::RunModal(about, {[&](QDialog& dialog) {
                                   line = ControlText(FindControl(&dialog, CAbout::kVersionLine));
                                   test::PressOk(dialog);
                               }}),
              QDialog::Accepted);
    return line;
}

TEST_F(AboutBox, ShowsTheVersionOfTheRunningBuild)
{
    CAbout about;
    EXPECT_EQ(about.windowTitle(), QStringLiteral("About OvraDNC LT"));
    // Minor and patch are padded to two digits while major is not, so 8, 1 and 5 give "8.01.05".
    const QString expected = QString::fromStdString(
        "OvraDNC LT v" + std::to_string(OVRA_VERSION_MAJOR) + "." +
        (OVRA_VERSION_MINOR < 10 ? "0" : "") + std::to_string(OVRA_VERSION_MINOR) + "." +
        (OVRA_VERSION_PATCH < 10 ? "0" : "") + std::to_string(OVRA_VERSION_PATCH) +
        (OVRA_PRERELEASE ? " (beta)" : "") + " x64 (64-bit)");
    EXPECT_EQ(VersionLineOf(about), expected);

    // The program's icon, from the resources compiled into the program.
    auto* icon = FindControl<QLabel>(&about, CAbout::kIconControl);
    ASSERT_NE(icon, nullptr);
    EXPECT_FALSE(icon->pixmap().isNull());
    EXPECT_FALSE(ControlText(FindControl(&about, CAbout::kContactLine)).isEmpty());
}

TEST_F(AboutBox, VersionLines)
{
    // The first word holds major and minor in its upper and lower 16 bits: 0x00080001 is 8 and 1.
    // The upper half of the second holds the patch, 5. The beta mark needs kPreRelease in the
    // third argument; the fourth alone does not bring it.
    const struct {
        ProgramVersion version;
        const char* line;
    } cases[] = {
        {MakeProgramVersion(0x00080001, 0x00050000, 0, ProgramVersion::kPreRelease), "OvraDNC LT v8.01.05 x64 (64-bit)"},
        {MakeProgramVersion(0x00080001, 0x00050000, ProgramVersion::kPreRelease, ProgramVersion::kPreRelease),
         "OvraDNC LT v8.01.05 (beta) x64 (64-bit)"},
        {ProgramVersion{}, "OvraDNC LT v<unknown version>"},
    };
    for (const auto& c : cases) {
        CAbout about(c.version, nullptr);
        EXPECT_EQ(VersionLineOf(about), QString::fromUtf8(c.line));
    }
}

}  // namespace
}  // namespace ovra
