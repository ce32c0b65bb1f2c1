// The editor and backplot colour dialogs offscreen, with a scripted colour
// chooser: what each button starts the chooser with, what it stores, the
// samples a user sees, Defaults, Apply and Cancel.
#include "editor/colors/text_edit_backplot_color_dialog.h"
#include "editor/colors/text_edit_color_dialog.h"
#include "platform/ui/color_conversion.h"
#include "platform/ui/color_swatch_grid.h"
#include "platform/ui/dialog_controls.h"
#include "tests/support/ui/modal_dialog_runner.h"
#include "tests/support/ui/qt_application.h"
#include "tests/support/ui/scripted_services.h"

#include <QFrame>

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace ovra {
namespace {

// The colour a sample shows, found by its control id.
ColorRef Sample(const QWidget& dialog, int swatch_id)
{
    const QFrame* swatch = FindControl<QFrame>(&dialog, swatch_id);
    EXPECT_NE(swatch, nullptr) << swatch_id;
    return swatch != nullptr ? FromQColor(swatch->palette().color(QPalette::Window)) : ColorRef{0xDEADBEEF};
}

void SaveGrab(QWidget& dialog, const char* name)
{
    // Without the environment variable nothing is written, and the outcome of the save is not
    // checked, so a picture never decides a test.
    if (const char* folder = std::getenv("OVRA_SAVE_GRABS"))
        dialog.grab().save(QString::fromUtf8(folder) + QLatin1Char('/') + QString::fromUtf8(name));
}

// The editor dialog's buttons, samples and fields, in the template's order.
struct EditorRow {
    int button;
    int sample;
    // A pointer to a member lets one loop read and write whichever colour the row names, as in
    // colors.*row.field.
    ColorRef EditorColors::*field;
};
// The position in this list matters to the first test, which uses the index as the red part of the
// colour it chooses for the row.
const EditorRow kEditorRows[] = {
    {1134, 1135, &EditorColors::Background}, {1136, 1137, &EditorColors::Foreground},
    {1138, 1139, &EditorColors::LeftMargin}, {1113, 1123, &EditorColors::Comment},
    {1114, 1124, &EditorColors::BlockNumber}, {1115, 1125, &EditorColors::GCode},
    {1116, 1126, &EditorColors::MCode},       {1117, 1127, &EditorColors::FCode},
    {1118, 1128, &EditorColors::TCode},       {1119, 1129, &EditorColors::XI},
    {1120, 1130, &EditorColors::YJ},          {1121, 1131, &EditorColors::ZK},
    {1122, 1132, &EditorColors::Rest},        {1140, 1141, &EditorColors::SCode},
};

class ColorDialogsTest : public test::UiTest {};

TEST_F(ColorDialogsTest, EveryEditorColourButtonStartsAtItsFieldAndStoresTheChoice)
{
    EditorColors start;
    // These two colours have no row in the table. They get recognisable values so that the end of
    // the test can show that OK carries them through unchanged.
    start.Bookmark = 0x123456;
    start.MarginText = 0x654321;
    test::ScriptedColorDialogs chooser;
    TextEditColorDialog dialog;
    dialog.m_Colors = start;
    const int result = test::RunModal(dialog, {[&](QDialog& d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Edit Colors"));
        for (std::size_t i = 0; i < std::size(kEditorRows); ++i) {
            const EditorRow& row = kEditorRows[i];
            EXPECT_EQ(Sample(d, row.sample), start.*row.field) << row.button;
            // The answer has to be waiting before the click, which opens the chooser. With the
            // index as red, the 14 choices all differ, so a button that stored into another row's
            // field would show.
            chooser.Answer(QColor(static_cast<int>(i), 10, 200));
            test::ClickControl(d, row.button);
            EXPECT_EQ(Sample(d, row.sample), MakeColorRef(static_cast<std::uint8_t>(i), 10, 200)) << row.button;
        }
        SaveGrab(d, "editor_colors.png");
        test::PressOk(d);
    }});
    ASSERT_EQ(result, QDialog::Accepted);
    // The sizes have to agree before the loop below indexes the recorded starting colours.
    ASSERT_EQ(chooser.Initial().size(), std::size(kEditorRows));
    for (std::size_t i = 0; i < std::size(kEditorRows); ++i) {
        const EditorRow& row = kEditorRows[i];
        // Each chooser is compared with the colour set before the dialog opened, so choices made
        // for earlier rows must not leak into later ones.
        EXPECT_EQ(FromQColor(chooser.Initial()[i]), start.*row.field) << row.button;
        EXPECT_EQ(dialog.m_Colors.*row.field, MakeColorRef(static_cast<std::uint8_t>(i), 10, 200)) << row.button;
    }
    EXPECT_EQ(dialog.m_Colors.Bookmark, 0x123456u);
    EXPECT_EQ(dialog.m_Colors.MarginText, 0x654321u);
}

TEST_F(ColorDialogsTest, EditorDefaultsRestoreEveryColourAndColoursOnWhileACancelledChooserChangesNothing)
{
    EditorColors changed;
    // One colour in all the rows makes it plain which samples a cancelled chooser or Defaults has
    // touched.
    for (const EditorRow& row : kEditorRows)
        changed.*row.field = 0x010203;
    changed.ColorsOn = 0;
    test::ScriptedColorDialogs chooser;
    TextEditColorDialog dialog;
    dialog.m_Colors = changed;
    const int result = test::RunModal(dialog, {[&](QDialog& d) {
        EXPECT_FALSE(IsButtonChecked(&d, TextEditColorDialog::kColorsOn));
        chooser.Cancel();
        test::ClickControl(d, 1115);
        EXPECT_EQ(Sample(d, 1125), 0x010203u) << "Cancel in the chooser leaves the sample";
        // The member is read while the dialog is still open, so this tells that a cancelled
        // chooser leaves the stored colour alone as well as the sample.
        EXPECT_EQ(dialog.m_Colors.GCode, 0x010203u);

        test::ClickControl(d, TextEditColorDialog::kDefaults);
        const EditorColors defaults;
        for (const EditorRow& row : kEditorRows)
            EXPECT_EQ(Sample(d, row.sample), defaults.*row.field) << row.button;
        EXPECT_TRUE(IsButtonChecked(&d, TextEditColorDialog::kColorsOn));
        test::PressCancel(d);
    }});
    EXPECT_EQ(result, QDialog::Rejected);
    // Defaults writes into m_Colors at once, and Cancel does not take that back: the dialog is
    // rejected, yet the member holds the default set and not the colours it was opened with.
    EXPECT_EQ(dialog.m_Colors, EditorColors{});
}

TEST_F(ColorDialogsTest, ApplyHandsOverTheChosenColoursOnlyOkTakesTheBoxAndAnInvalidChoiceIsIgnored)
{
    std::vector<EditorColors> applied;
    test::ScriptedColorDialogs chooser;
    // The callback stores a copy, so what Apply handed over can still be told apart from what OK
    // stores afterwards.
    TextEditColorDialog dialog(nullptr, [&](const EditorColors& colors) { applied.push_back(colors); });
    const int result = test::RunModal(dialog, {[&](QDialog& d) {
        chooser.Answer(QColor());   // a chooser that hands back no colour
        test::ClickControl(d, 1134);
        chooser.Answer(QColor(0, 0, 0xFF));
        test::ClickControl(d, 1134);
        // The box is cleared before Apply on purpose. The applied set still has ColorsOn at 1, and
        // the 0 appears in m_Colors after OK.
        test::SetChecked(d, TextEditColorDialog::kColorsOn, false);
        test::ClickControl(d, TextEditColorDialog::kApply);
        EXPECT_TRUE(d.isVisible()) << "Apply leaves the dialog open";
        test::PressOk(d);
    }});
    EXPECT_EQ(result, QDialog::Accepted);
    // One entry in all: Apply calls the callback, and the OK that follows does not call it again.
    ASSERT_EQ(applied.size(), 1u);
    // A ColorRef keeps red in the lowest byte and blue in the third, so QColor(0, 0, 0xFF) reads
    // as 0xFF0000.
    EXPECT_EQ(applied[0].Background, 0xFF0000u);
    EXPECT_EQ(applied[0].ColorsOn, 1) << "the box is not Apply's";
    EXPECT_EQ(dialog.m_Colors.Background, 0xFF0000u);
    EXPECT_EQ(dialog.m_Colors.ColorsOn, 0) << "OK stores it";
}

// The backplot dialog's rows: button, swatch.
struct BackplotRow {
    int button;
    int swatch;
};
// The order is upper background, lower background, rapid and text. The Defaults test picks these
// rows by index and relies on it.
const BackplotRow kSingleRows[] = {{1147, 1168}, {1146, 1948}, {1148, 1169}, {1167, 1185}};
// Row i belongs to ToolColors[i]. The swatch ids run on without a gap, while the button ids jump
// from 1161 to 1165, so an id cannot be computed from the index.
const BackplotRow kToolRows[] = {{1149, 1170}, {1150, 1171}, {1151, 1172}, {1152, 1173}, {1153, 1174},
                                 {1154, 1175}, {1155, 1176}, {1156, 1177}, {1157, 1178}, {1158, 1179},
                                 {1159, 1180}, {1160, 1181}, {1161, 1182}, {1165, 1183}, {1166, 1184}};

TEST_F(ColorDialogsTest, BackplotSwatchesShowTheSetAndAMissingToolShowsWhiteUntilChosen)
{
    BackplotColors start;
    start.UpperBackground = 0x000001;
    start.LowerBackground = 0x000002;
    start.Rapid = 0x000003;
    start.Text = 0x000004;
    // Two tool colours for fifteen rows leave the other thirteen without an entry in the list.
    start.ToolColors = {0x0000A0, 0x0000A1};
    test::ScriptedColorDialogs chooser;
    TextEditBackplotColorDialog dialog;
    dialog.Colors = start;
    const int result = test::RunModal(dialog, {[&](QDialog& d) {
        EXPECT_EQ(Sample(d, 1168), 0x000001u);
        EXPECT_EQ(Sample(d, 1948), 0x000002u);
        EXPECT_EQ(Sample(d, 1169), 0x000003u);
        EXPECT_EQ(Sample(d, 1185), 0x000004u);
        EXPECT_EQ(Sample(d, 1170), 0x0000A0u);
        EXPECT_EQ(Sample(d, 1171), 0x0000A1u);
        EXPECT_EQ(Sample(d, 1184), 0xFFFFFFu) << "a tool the list does not reach is white";
        chooser.Answer(QColor(1, 2, 3));
        test::ClickControl(d, 1166);   // the 15th tool
        chooser.Answer(QColor(9, 9, 9));
        test::ClickControl(d, 1148);   // G00
        SaveGrab(d, "backplot_colors.png");
        test::PressOk(d);
    }});
    ASSERT_EQ(result, QDialog::Accepted);
    ASSERT_EQ(chooser.Initial().size(), 2u);
    // The chooser for the missing tool starts at white, the same colour its swatch shows, although
    // the list holds nothing for it.
    EXPECT_EQ(FromQColor(chooser.Initial()[0]), 0xFFFFFFu);
    EXPECT_EQ(FromQColor(chooser.Initial()[1]), 0x000003u);
    // Choosing index 14 with two entries present grows the list to exactly 15: 0 and 1 keep their
    // colours, 2 to 13 become white and 14 takes the choice.
    std::vector<ColorRef> tools(15, 0xFFFFFF);
    tools[0] = 0x0000A0;
    tools[1] = 0x0000A1;
    tools[14] = MakeColorRef(1, 2, 3);
    EXPECT_EQ(dialog.Colors.ToolColors, tools) << "grown with white up to the 15th";
    EXPECT_EQ(dialog.Colors.Rapid, MakeColorRef(9, 9, 9));
}

TEST_F(ColorDialogsTest, BackplotDefaultsShowTheDefaultSetAndToolsBeyondTheFifteenthAreKept)
{
    BackplotColors many;
    // Far more tools than the dialog has rows, so that a list cut to fifteen on OK would show in
    // the size.
    many.ToolColors.assign(200, 0x111111);
    test::ScriptedColorDialogs chooser;
    TextEditBackplotColorDialog dialog;
    dialog.Colors = many;
    int result = test::RunModal(dialog, {[&](QDialog& d) {
        chooser.Answer(QColor(0, 0, 0));
        test::ClickControl(d, 1149);
        test::PressOk(d);
    }});
    ASSERT_EQ(result, QDialog::Accepted);
    ASSERT_EQ(dialog.Colors.ToolColors.size(), 200u);
    EXPECT_EQ(dialog.Colors.ToolColors[0], 0u);
    EXPECT_EQ(dialog.Colors.ToolColors[199], 0x111111u);

    // The same dialog object runs a second time, starting from the 200 colours the first run left
    // in it.
    result = test::RunModal(dialog, {[&](QDialog& d) {
        test::ClickControl(d, TextEditBackplotColorDialog::kDefaults);
        // The literal set, not the struct's own: white tool paths on a dark
        // upper background, red rapids, white text.
        EXPECT_EQ(Sample(d, kSingleRows[0].swatch), 0x663300u) << "upper background";
        EXPECT_EQ(Sample(d, kSingleRows[1].swatch), 0x7D7D7Du) << "lower background";
        // Red sits in the lowest byte, so 0x0000FF is pure red. By the same order the upper
        // background 0x663300 is red 0, green 0x33 and blue 0x66.
        EXPECT_EQ(Sample(d, kSingleRows[2].swatch), 0x0000FFu) << "G00";
        EXPECT_EQ(Sample(d, kSingleRows[3].swatch), 0xFFFFFFu) << "text";
        // Listed in the order of kToolRows, since one index runs through both.
        const ColorRef tools[] = {0xFFFFFF, 0x00FFFF, 0xFFFF00, 0x00FF00, 0x008080, 0x800080, 0x000080, 0x808000,
                                  0x808080, 0x00FF80, 0x8000FF, 0x0080FF, 0x80FF00, 0xFF8000, 0xFF0080};
        for (std::size_t i = 0; i < std::size(kToolRows); ++i)
            EXPECT_EQ(Sample(d, kToolRows[i].swatch), tools[i]) << kToolRows[i].button;
        test::PressCancel(d);
    }});
    EXPECT_EQ(result, QDialog::Rejected);
}

}  // namespace
}  // namespace ovra
