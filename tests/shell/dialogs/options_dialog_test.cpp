/*
 * Runs the options dialog with scripted user steps and checks what it shows, what OK stores and
 * what Cancel leaves alone. Values come from two places: the dialog's own print and explorer
 * members, which a test may set before the run, and the station settings shared through the
 * fixture. A run takes a list of steps, and a refused OK keeps the dialog open for the next step.
 * The margin texts are also tested without a dialog, through their format and read functions.
 */
#include "shell/dialogs/options_dialog.h"

#include "foundation/app_path_configuration.h"
#include "machines/log/logger.h"
#include "machines/registry/machine_registry.h"
#include "platform/ui/dialog_controls.h"
#include "shell/dialogs/margin_text.h"
#include "shell/settings/station_settings.h"
#include "tests/support/temp_dir.h"
#include "tests/support/ui/modal_dialog_runner.h"
#include "tests/support/ui/scripted_services.h"
#include "tests/support/widget_suite.h"

#include <QComboBox>
#include <QDialog>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace ovra {
namespace {

using test::DialogStep;

struct SilentLogger : ILogger {
    void LogError(std::string_view, std::string) override {}
};

DialogStep Type(int id, const char* text)
{
    // The step runs later, inside the modal run, and holds the pointer and not a copy of the
    // characters. The text must outlive the run, as string literals do.
    return [=](QDialog& dialog) { test::TypeText(dialog, id, QString::fromUtf8(text)); };
}

// Several actions as one round of the user's work.
DialogStep Steps(std::vector<DialogStep> steps)
{
    // The actions are moved into the closure because it is called after this function has
    // returned.
    return [steps = std::move(steps)](QDialog& dialog) {
        for (const auto& step : steps)
            step(dialog);
    };
}

class OptionsDialog : public test::WidgetSuite {
protected:
    OptionsDialog() : folders_(dir_.Path()), settings_(folders_, registry_, std::make_shared<SilentLogger>())
    {
        // A known starting folder lets the tests tell a kept value from a typed one.
        settings_.EditorDefaultFolder = "/srv/nc/programs";
    }

    int Run(COptions& dialog, std::vector<DialogStep> steps) { return test::RunModal(dialog, std::move(steps)); }

    test::TempDir dir_;
    AppPathConfiguration folders_;
    MachineRegistry registry_;
    StationSettings settings_;
    test::ScriptedMessageBoxes boxes_;
};

TEST_F(OptionsDialog, OpensOnTheMembersAndTheShellOptions)
{
    COptions dialog(settings_);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Margins / path / header"));
    // In order: header, full path, page numbers, two columns, then the left, right, top and bottom
    // margins. The flags alternate and the margins all differ, so a control tied to the wrong
    // field shows up below.
    dialog.print = {false, true, false, true, 1.0f, 0.75f, 1.5f, 0.1f};
    dialog.explorer = {false, ExplorerSizeUnit::SizeInMeters};
    settings_.StartMinimized = 1;
    settings_.TransferEditedFile = 1;
    // A copy taken before the run, to show that Cancel leaves the members as they were.
    const EditorPrintOptions print = dialog.print;

    EXPECT_EQ(Run(dialog, {[](QDialog& d) {
                  EXPECT_EQ(GetDlgItemString(&d, COptions::kDefaultFolder), u"/srv/nc/programs");
                  // The shortest text that reads back to the same float.
                  EXPECT_EQ(GetDlgItemString(&d, COptions::kLeftMargin), u"1");
                  EXPECT_EQ(GetDlgItemString(&d, COptions::kRightMargin), u"0.75");
                  EXPECT_EQ(GetDlgItemString(&d, COptions::kTopMargin), u"1.5");
                  EXPECT_EQ(GetDlgItemString(&d, COptions::kBottomMargin), u"0.1");
                  EXPECT_FALSE(IsButtonChecked(&d, COptions::kPrintHeader));
                  EXPECT_TRUE(IsButtonChecked(&d, COptions::kPrintFullPath));
                  EXPECT_FALSE(IsButtonChecked(&d, COptions::kPrintPageNumbers));
                  EXPECT_TRUE(IsButtonChecked(&d, COptions::kPrintTwoColumns));
                  EXPECT_FALSE(IsButtonChecked(&d, COptions::kShowSecondComment));
                  auto* length = FindControl<QComboBox>(&d, COptions::kLengthFormat);
                  ASSERT_NE(length, nullptr);
                  // The list position follows the unit: 0 is bytes, 1 feet and 2 meters.
                  EXPECT_EQ(length->currentIndex(), 2);
                  EXPECT_EQ(length->itemText(0), QStringLiteral("Bytes"));
                  EXPECT_TRUE(IsButtonChecked(&d, COptions::kStartMinimized));
                  EXPECT_FALSE(IsButtonChecked(&d, COptions::kRememberFolder));
                  EXPECT_TRUE(IsButtonChecked(&d, COptions::kTransferEditedFile));
                  // The full-path box is not disabled at open, even without a header.
                  EXPECT_TRUE(FindControl(&d, COptions::kPrintFullPath)->isEnabled());
                  test::PressCancel(d);
              }}),
              QDialog::Rejected);
    EXPECT_EQ(dialog.print, print);
}

TEST_F(OptionsDialog, OkStoresEveryControl)
{
    COptions dialog(settings_);
    EXPECT_EQ(Run(dialog, {Steps({
                                 Type(COptions::kDefaultFolder, "/home/nc"),
                                 Type(COptions::kLeftMargin, "0.5"),
                                 Type(COptions::kRightMargin, "0.25"),
                                 Type(COptions::kTopMargin, "2"),
                                 Type(COptions::kBottomMargin, "3"),
                                 test::ClickStep(COptions::kPrintHeader),
                                 test::ClickStep(COptions::kPrintPageNumbers),
                                 test::ClickStep(COptions::kShowSecondComment),
                                 test::ClickStep(COptions::kStartMinimized),
                                 test::ClickStep(COptions::kRememberFolder),
                                 test::ClickStep(COptions::kTransferEditedFile),
                                 [](QDialog& d) { test::SelectItem(d, COptions::kLengthFormat, 1); },
                                 test::OkStep(),
                             })}),
              QDialog::Accepted);
    // A click flips a box. Header and page numbers start ticked and end cleared, while two columns
    // is not clicked and keeps its tick.
    EXPECT_EQ(dialog.print, (EditorPrintOptions{false, false, false, true, 0.5f, 0.25f, 2.0f, 3.0f}));
    EXPECT_EQ(dialog.explorer, (ExplorerOptions{false, ExplorerSizeUnit::SizeInFeet}));
    EXPECT_EQ(settings_.EditorDefaultFolder, std::filesystem::path("/home/nc"));
    EXPECT_EQ(settings_.StartMinimized, 1);
    EXPECT_EQ(settings_.RememberEditorFolder, 1);
    EXPECT_EQ(settings_.TransferEditedFile, 1);
    EXPECT_TRUE(boxes_.Shown().empty());
}

TEST_F(OptionsDialog, MarginsAreTheNumberAtTheStartOfTheirText)
{
    // Leading blanks are skipped and reading stops at the first character that cannot continue the
    // number: "1,5" gives 1, "2e-1cm" gives 0.2 and "0x10" gives 0. Text without a number, a value
    // too large for a float, "nan" and "inf" all give 0. A negative margin is kept.
    const struct {
        const char* text;
        float margin;
    } cases[] = {
        {"0.5 in", 0.5f}, {" 2.25", 2.25f}, {".5", 0.5f},   {"5.", 5.0f},   {"1,5", 1.0f},
        {"2e-1cm", 0.2f}, {"letters", 0.0f}, {"1e999", 0.0f}, {"nan", 0.0f}, {"inf", 0.0f},
        {"-0", 0.0f},     {"0x10", 0.0f},    {"-1", -1.0f},   {" ", 0.0f},
    };
    for (const auto& c : cases) {
        COptions dialog(settings_);
        EXPECT_EQ(Run(dialog, {Steps({Type(COptions::kLeftMargin, c.text), test::OkStep()})}), QDialog::Accepted)
            << c.text;
        EXPECT_EQ(dialog.print.LeftMargin, c.margin) << c.text;
        // -0 compares equal to 0, so the check above cannot tell them apart; only the sign bit
        // can.
        EXPECT_FALSE(std::signbit(dialog.print.LeftMargin) && c.margin == 0.0f) << c.text << " stored as -0";
    }
}

TEST_F(OptionsDialog, MarginTextReadsBackToTheSameFloat)
{
    // The comparison is exact, so the text needs enough digits to pick out one float. 1/3 has no
    // finite decimal form, and 3.4e38 lies close to the largest float.
    for (float margin : {1.0f, 0.75f, 0.1f, 1.0f / 3.0f, 12.345678f, 1e-7f, 3.4e38f})
        EXPECT_EQ(ReadMarginText(FormatMarginText(margin)), margin) << FormatMarginText(margin);
    // Negative zero loses its sign and NaN becomes zero. Neither belongs in the loop above: -0
    // would pass there unnoticed and NaN never equals itself.
    EXPECT_EQ(FormatMarginText(-0.0f), "0");
    EXPECT_EQ(FormatMarginText(std::numeric_limits<float>::quiet_NaN()), "0");
}

TEST_F(OptionsDialog, EmptyFieldsAreNamedInTheirOrderAndNothingIsStoredBeforeOk)
{
    COptions dialog(settings_);
    const EditorPrintOptions print = dialog.print;
    // Clears all five fields and unticks two columns. OK stops at the first empty field, the
    // folder, so this step yields one message.
    const auto empty_all = [](QDialog& d) {
        for (int id : {COptions::kDefaultFolder, COptions::kLeftMargin, COptions::kRightMargin, COptions::kTopMargin,
                       COptions::kBottomMargin})
            test::TypeText(d, id, {});
        test::ClickControl(d, COptions::kPrintTwoColumns);
        test::PressOk(d);
    };
    // Runs after a refused OK: the dialog must still be open with nothing stored, not even the
    // fields already filled in. It then fills the field just named and tries OK again.
    const auto then = [this, &print](int id, const char* text) {
        return Steps({[&, this](QDialog& d) {
                          EXPECT_TRUE(d.isVisible());
                          EXPECT_EQ(settings_.EditorDefaultFolder, std::filesystem::path("/srv/nc/programs"));
                          EXPECT_EQ(static_cast<COptions&>(d).print, print);
                      },
                      Type(id, text), test::OkStep()});
    };
    // Six presses of OK give five messages, and the sixth is accepted. The top margin is asked for
    // before the right one, unlike the order of the fields in EditorPrintOptions.
    EXPECT_EQ(Run(dialog, {empty_all, then(COptions::kDefaultFolder, "/new"), then(COptions::kLeftMargin, "1"),
                           then(COptions::kTopMargin, "2"), then(COptions::kRightMargin, "3"),
                           then(COptions::kBottomMargin, "4")}),
              QDialog::Accepted);
    EXPECT_EQ(boxes_.Texts(), (std::vector<QString>{
                                  QStringLiteral("Set default editor path"), QStringLiteral("No left margin is set"),
                                  QStringLiteral("No top margin is set"), QStringLiteral("No right margin is set"),
                                  QStringLiteral("No bottom margin is set")}));
    EXPECT_EQ(settings_.EditorDefaultFolder, std::filesystem::path("/new"));
    EXPECT_EQ(dialog.print, (EditorPrintOptions{true, false, true, false, 1.0f, 3.0f, 2.0f, 4.0f}));
}

TEST_F(OptionsDialog, ARefusedOkFollowedByCancelChangesNothing)
{
    COptions dialog(settings_);
    dialog.print.LeftMargin = 0.75f;
    // The folder and the top margin are valid, yet the empty left margin keeps them from being
    // stored as well. The second step then cancels.
    EXPECT_EQ(Run(dialog, {Steps({Type(COptions::kDefaultFolder, "/typed/folder"), Type(COptions::kLeftMargin, ""),
                                  Type(COptions::kTopMargin, "9"), test::ClickStep(COptions::kStartMinimized),
                                  test::OkStep()}),
                           test::CancelStep()}),
              QDialog::Rejected);
    EXPECT_EQ(boxes_.Texts(), (std::vector<QString>{QStringLiteral("No left margin is set")}));
    EXPECT_EQ(settings_.EditorDefaultFolder, std::filesystem::path("/srv/nc/programs"));
    EXPECT_EQ(settings_.StartMinimized, 0);
    EXPECT_EQ(dialog.print.LeftMargin, 0.75f);
    // The typed 9 is gone and the starting value of 1 remains.
    EXPECT_EQ(dialog.print.TopMargin, 1.0f);
}

TEST_F(OptionsDialog, PrintHeaderSwitchesFullPathOnAndOff)
{
    COptions dialog(settings_);
    EXPECT_EQ(Run(dialog, {[](QDialog& d) {
                  // The header box starts ticked, so the first click clears it and disables the
                  // full-path box, and the second enables it again. The link acts on clicks, not
                  // when the dialog opens.
                  QWidget* full_path = FindControl(&d, COptions::kPrintFullPath);
                  test::ClickControl(d, COptions::kPrintHeader);
                  EXPECT_FALSE(full_path->isEnabled());
                  test::ClickControl(d, COptions::kPrintHeader);
                  EXPECT_TRUE(full_path->isEnabled());
                  test::PressOk(d);
              }}),
              QDialog::Accepted);
    EXPECT_TRUE(dialog.print.PrintHeader);
}

TEST_F(OptionsDialog, ALongFolderAndAnUnknownLengthUnitAreKept)
{
    // 5000 characters with the slash, to show that the edit field does not shorten a long path.
    const std::string folder = "/" + std::string(4999, 'f');
    settings_.EditorDefaultFolder = folder;
    COptions dialog(settings_);
    dialog.explorer.SizeUnit = static_cast<ExplorerSizeUnit>(7);  // a later version's unit, kept from the file
    EXPECT_EQ(Run(dialog, {[](QDialog& d) {
                  // Unit 7 matches no entry, so nothing is selected. OK must then leave the stored
                  // unit alone and not write -1 over it.
                  EXPECT_EQ(FindControl<QComboBox>(&d, COptions::kLengthFormat)->currentIndex(), -1);
                  test::PressOk(d);
              }}),
              QDialog::Accepted);
    EXPECT_EQ(settings_.EditorDefaultFolder.string(), folder);
    EXPECT_EQ(static_cast<int>(dialog.explorer.SizeUnit), 7);
}

}  // namespace
}  // namespace ovra
