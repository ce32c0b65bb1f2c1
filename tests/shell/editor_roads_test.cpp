// Files into the editor from every road, the editor's station-wide commands
// and Smart Compare, on a started station with real files.
#include "editor/colors/text_edit_backplot_color_dialog.h"
#include "editor/colors/text_edit_color_dialog.h"
#include "editor/view/text_edit_view.h"
#include "nc/text_edit_document.h"
#include "nc/text_line.h"
#include "platform/ui/drawing/canvas_widget.h"
#include "platform/ui/print_setup.h"
#include "platform/ui/qt_text.h"
#include "platform/ui/settings_password.h"
#include "shell/dialogs/options_dialog.h"
#include "shell/editor_documents.h"
#include "shell/frame/frame_command_ids.h"
#include "shell/main_frame.h"
#include "shell/settings/color_files.h"
#include "shell/settings/settings_file_io.h"
#include "shell/settings/station_settings.h"
#include "shell/startup/pending_open_set.h"
#include "shell/startup/recent_file_list.h"
#include "tests/shell/startup/station_start.h"
#include "tests/support/ui/modal_dialog_runner.h"
#include "tests/support/ui/scripted_services.h"

#include <QFontDatabase>

#include <gtest/gtest.h>

#include <QEvent>
#include <QFont>
#include <QMdiArea>
#include <QPrinter>
#include <QProgressDialog>
#include <QPushButton>

#include <sys/stat.h>

#include <chrono>
#include <functional>
#include <string>

namespace ovra {
namespace {

namespace id = command_id;

// Counts the paint events a widget receives.
class PaintCounter : public QObject {
public:
    // The filter only watches the widget and doesn't own it. Qt drops a filter by itself when the
    // filter object is destroyed.
    explicit PaintCounter(QWidget* widget) { widget->installEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++count;
        // False lets the event go on to the widget, so it paints as it would without the counter.
        return false;
    }
};

// Gives each test its own started station, with the app and its main frame at hand.
class EditorRoadsTest : public test::StationStart {
protected:
    void SetUp() override
    {
        app_ = MakeApp();
        // A fatal failure here makes the test framework skip the test body, so the tests can use
        // app_ and frame_ without checking them.
        ASSERT_TRUE(app_->InitInstance());
        frame_ = app_->MainFrame();
    }

    // Writes a program that has exactly the given number of lines in the editor. With 3 it ends in
    // "N2 G1 X2" and no line break; with last_line_empty it has two lines of text, and the break
    // after the second opens an empty third.
    std::filesystem::path Program(const std::string& name, int lines, bool last_line_empty = false)
    {
        std::string text;
        for (int i = 0; i < lines - (last_line_empty ? 1 : 0); ++i)
            text += "N" + std::to_string(i) + " G1 X" + std::to_string(i) + "\r\n";
        // The check for empty text keeps size() - 2 from wrapping round when no line was written.
        if (!last_line_empty && !text.empty())
            text.resize(text.size() - 2);  // no line break after the last line
        return dir_.WriteFile(name, text);
    }

    TextEditView* ViewOf(TextEditDocument* document) { return app_->GetEditView(*document); }

    // Owns the station; frame_ is a plain pointer taken from it and is of use only while the app
    // lives.
    std::unique_ptr<COVRADNCApp> app_;
    CMainFrame* frame_ = nullptr;
};

// Only the last extension of the file name counts, so "x.exe.nc" and a file in a folder called
// "nc.exe" are accepted. A bare ".exe" is refused, although std::filesystem would say that such a
// name has no extension.
TEST(OpenRulesTest, ExecutableFilesAreRefusedByTheirLastExtensionInAnyCase)
{
    const struct {
        const char* path;
        bool refused;
    } cases[] = {
        {"/nc/TOOL.exe", true},  {"/nc/a.COM", true},    {"lib.Dll", true},       {"/nc/PART.NC", false},
        {"/nc/EXE", false},      {"/nc/x.exe.nc", false}, {"/nc.exe/PART", false}, {"..", false},
        {"/nc/.exe", true},      {"O1234", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsNonEditableProgramFile(c.path), c.refused) << c.path;
}

TEST(OpenRulesTest, TheCaretGoesToTheLineOrTheEndOfTheText)
{
    const auto document_of = [](std::u16string_view text) {
        auto document = std::make_unique<TextEditDocument>();
        document->InsertText(text, false);
        return document;
    };
    // Ten lines "L0" .. "L9", and ten lines with the last one empty.
    std::u16string full;
    std::u16string last_empty;
    for (int i = 0; i < 10; ++i) {
        // The tenth line "L9" gets no break, as a break there would open an eleventh line. The
        // other text stops after the break of "L8", so its tenth line is empty.
        full += u"L" + std::u16string(1, static_cast<char16_t>(u'0' + i)) + (i < 9 ? u"\r\n" : u"");
        if (i < 9)
            last_empty += u"L" + std::u16string(1, static_cast<char16_t>(u'0' + i)) + u"\r\n";
    }
    const auto ten = document_of(full);
    const auto ten_open_end = document_of(last_empty);
    ASSERT_EQ(ten->LineCount(), 10u);
    ASSERT_EQ(ten_open_end->LineCount(), 10u);
    const TextEditDocument empty;

    // A line that exists puts the caret at its start, while one past the end puts it after the
    // last character: 9 gives {9, 0}, but 25 gives {9, 2}, behind "L9". With an empty last line
    // both give {9, 0}. A negative line goes to the start, and an empty document has just {0, 0}.
    const struct {
        const TextEditDocument* document;
        std::int64_t line;
        TextPosition expected;
    } cases[] = {
        {ten.get(), 0, {0, 0}},          {ten.get(), 3, {3, 0}},         {ten.get(), 9, {9, 0}},
        {ten.get(), 25, {9, 2}},         {ten.get(), -4, {0, 0}},        {ten_open_end.get(), 9, {9, 0}},
        {ten_open_end.get(), 25, {9, 0}}, {ten_open_end.get(), 8, {8, 0}}, {&empty, 5, {0, 0}},
    };
    for (const auto& c : cases) {
        const TextPosition got = OpenCaretPosition(*c.document, c.line);
        EXPECT_EQ(got, c.expected) << "line " << c.line << " got (" << got.line << ", " << got.column << ")";
    }
}

TEST_F(EditorRoadsTest, OpenRefusesExecutablesAndPutsTheCaretOnTheLineAlsoOfAnOpenFile)
{
    test::ScriptedMessageBoxes boxes;
    // The refusal gives a null document and one message, and leaves no half-opened document in the
    // count.
    EXPECT_EQ(app_->OpenEditorDocument(dir_.WriteFile("TOOL.exe", "MZ"), 0), nullptr);
    ASSERT_EQ(boxes.Texts().size(), 1u);
    EXPECT_EQ(boxes.Texts()[0], ".EXE, .COM, and .DLL files cannot be edited");
    EXPECT_EQ(app_->CountOpenDocuments(), 0u);

    const auto part = Program("PART.NC", 10);
    TextEditDocument* document = app_->OpenEditorDocument(part, 25);
    ASSERT_NE(document, nullptr);
    EXPECT_EQ(document->Caret(), (TextPosition{9, document->GetLine(9).text.size()}));
    // Anchor and caret together mean that nothing is selected after the jump.
    EXPECT_EQ(document->Anchor(), document->Caret());

    // A second document takes the focus, so that opening PART.NC again has to bring the first one
    // back to the front and not just find it there.
    TextEditDocument* other = app_->OpenEditorDocument(Program("OTHER.NC", 10), 0);
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(app_->OpenEditorDocument(part, 4), document) << "an open file is activated, not opened twice";
    EXPECT_EQ(app_->CountOpenDocuments(), 2u);
    EXPECT_EQ(frame_->GetActiveEditorDocument(), document);
    EXPECT_EQ(document->Caret(), (TextPosition{4, 0}));
    EXPECT_EQ(boxes.Texts().size(), 1u);

    // A long program opened in the middle shows that line half a page down.
    TextEditDocument* long_one = app_->OpenEditorDocument(Program("LONG.NC", 1000), 500);
    ASSERT_NE(long_one, nullptr);
    TextEditView* view = ViewOf(long_one);
    // The number of visible lines depends on the window and the font, so it is read from the view.
    // With 40 visible lines the top would be about 480; the tolerance of one line leaves room for
    // rounding.
    const int half_page = view->VisibleLineCount() / 2;
    EXPECT_GT(half_page, 0);
    EXPECT_NEAR(view->TopLine(), 500 - half_page, 1);
}

TEST_F(EditorRoadsTest, BadFilesOpenNothingAndSayWhy)
{
    test::ScriptedMessageBoxes boxes;
    std::filesystem::create_directories(dir_.Path() / "FOLDER.NC");
    const std::filesystem::path fifo = dir_.Path() / "PIPE.NC";
    // Opening a pipe for reading normally waits until someone writes to it. Nobody does here, so a
    // load that doesn't look at the kind of file first would hang the test.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    for (const std::filesystem::path& path : {dir_.Path() / "GONE.NC", dir_.Path() / "FOLDER.NC", fifo})
        EXPECT_EQ(app_->OpenEditorDocument(path, 0), nullptr) << path;
    // One message for each of the three: a missing file, a folder and a pipe.
    EXPECT_EQ(boxes.Texts().size(), 3u);
    EXPECT_EQ(app_->CountOpenDocuments(), 0u);

    // A name that is not UTF-8 is still a file that opens, and opens once.
    const std::filesystem::path odd = dir_.WriteFile("P\xff\xfe.NC", "G0 X1\r\n");
    TextEditDocument* document = app_->OpenEditorDocument(odd, 0);
    ASSERT_NE(document, nullptr);
    EXPECT_EQ(app_->OpenEditorDocument(odd, 0), document);
    EXPECT_EQ(app_->GetRecentFileList().Files().front(), odd);
}

TEST_F(EditorRoadsTest, EveryRoadIntoTheEditorRefusesAnExecutable)
{
    const std::filesystem::path tool = dir_.WriteFile("TOOL.EXE", "MZ");
    // Each entry starts the open in its own way. Where the work is posted, the step also runs the
    // pending events, so that the message has been shown by the time it is checked.
    const struct {
        const char* road;
        std::function<void()> take;
    } roads[] = {
        {"command line, second start, drop", [&] {
             app_->GetPendingOpenSet().Add(tool.native());
             test::ProcessPendingEvents();
         }},
        {"explorer", [&] {
             app_->OpenFromExplorer(tool, 0);
             test::ProcessPendingEvents();
         }},
        {"recent list", [&] {
             // The newest entry has index 0, so the file just added is the one that is opened.
             app_->GetRecentFileList().Add(tool);
             app_->OnOpenRecentFile(0);
         }},
        {"File Open", [&] {
             test::ScriptedFileDialogs dialogs;
             dialogs.Answer(PathToQString(tool));
             frame_->ExecuteCommand(id::kFileOpen);
         }},
    };
    for (const auto& road : roads) {
        // Fresh boxes for each road, so a road that shows the message twice or not at all fails
        // under its own name.
        test::ScriptedMessageBoxes boxes;
        road.take();
        EXPECT_EQ(boxes.Texts(), std::vector<QString>{QString::fromLatin1(kNonEditableProgramMessage)}) << road.road;
    }
    EXPECT_EQ(app_->CountOpenDocuments(), 0u);
}

TEST_F(EditorRoadsTest, AScrollBarMoveReachesTheOtherViewsOnly)
{
    // Set before opening, so the three views take it as they are made.
    app_->Settings().editor_options.ScrollBarScrollsAll = true;
    TextEditView* views[3];
    for (int i = 0; i < 3; ++i) {
        TextEditDocument* document = app_->OpenEditorDocument(Program("S" + std::to_string(i) + ".NC", 300), 0);
        ASSERT_NE(document, nullptr);
        views[i] = ViewOf(document);
    }
    test::ProcessPendingEvents();
    views[0]->SetTopLine(5);
    views[2]->SetTopLine(7);
    views[1]->OnVScrollRequest(ScrollRequest::kThumbPosition, 40);
    EXPECT_EQ(views[1]->TopLine(), 40);
    EXPECT_EQ(views[0]->TopLine(), 40);
    EXPECT_EQ(views[2]->TopLine(), 40);
}

TEST_F(EditorRoadsTest, AnExplorerFileOpensWithoutTheDialogAndTheNextOpenAsks)
{
    test::ScriptedFileDialogs dialogs;
    // A missing file is turned down in the call itself, so nothing is left in the queue for a
    // later File Open to pick up.
    EXPECT_FALSE(app_->OpenFromExplorer(dir_.Path() / "MISSING.NC", 3));
    EXPECT_FALSE(app_->HasQueuedExplorerFile());

    ASSERT_TRUE(app_->OpenFromExplorer(Program("Q.NC", 20), 6));
    EXPECT_TRUE(app_->HasQueuedExplorerFile());
    EXPECT_EQ(app_->CountOpenDocuments(), 0u) << "posted, not opened inside the double click";
    test::ProcessPendingEvents();
    ASSERT_EQ(app_->CountOpenDocuments(), 1u);
    EXPECT_TRUE(dialogs.Requests().empty());
    EXPECT_EQ(frame_->GetActiveEditorDocument()->Caret(), (TextPosition{6, 0}));

    // Two double clicks before the editor opens: both files, still no dialog.
    ASSERT_TRUE(app_->OpenFromExplorer(Program("Q1.NC", 5), 0));
    // The second call comes before the first file is opened, so the queue has to hold both. With
    // Q.NC already open that makes three documents.
    ASSERT_TRUE(app_->OpenFromExplorer(Program("Q2.NC", 5), 0));
    test::ProcessPendingEvents();
    EXPECT_EQ(app_->CountOpenDocuments(), 3u);
    EXPECT_TRUE(dialogs.Requests().empty());

    // With the queue used up, File Open has to show its dialog again. The command still returns
    // true after a cancel, because it was carried out even though no file was chosen.
    dialogs.Cancel();
    EXPECT_TRUE(frame_->ExecuteCommand(id::kFileOpen));
    ASSERT_EQ(dialogs.Requests().size(), 1u);
    EXPECT_EQ(dialogs.Requests()[0].title, "Open file");
    EXPECT_EQ(dialogs.Requests()[0].mode, FileDialogMode::OpenMany);
}

TEST_F(EditorRoadsTest, FileOpenStartsInTheDefaultFolderWhichFollowsOnlyWhenRemembered)
{
    const std::filesystem::path start = dir_.Path() / "start";
    std::filesystem::create_directories(start);
    std::filesystem::create_directories(dir_.Path() / "A");
    std::filesystem::create_directories(dir_.Path() / "B");
    const auto p1 = Program("A/P1.NC", 3);
    const auto p2 = Program("B/P2.NC", 3);
    // Both rounds use the same two files. They are still open in the second round, so the count
    // stays at two, and the default folder is set again because the first round moved it.
    for (const bool remember : {true, false}) {
        SCOPED_TRACE(remember);
        app_->Settings().EditorDefaultFolder = start;
        app_->Settings().RememberEditorFolder = remember ? 1 : 0;
        test::ScriptedFileDialogs dialogs;
        // The chosen files lie in different folders, which shows which one is remembered: the
        // folder of the last file, B. The second dialog is cancelled and serves just to show where
        // it starts.
        dialogs.Answer(QStringList{PathToQString(p1), PathToQString(p2)});
        dialogs.Cancel();
        bool asked = false;
        // The assignment does two jobs: it records that the password was asked for, and its value
        // true would let the command go on.
        ScopedSettingsPasswordCheck password([&](int) { return asked = true; });
        EXPECT_TRUE(frame_->ExecuteCommand(id::kFileOpen));
        EXPECT_TRUE(frame_->ExecuteCommand(id::kFileOpen));
        EXPECT_FALSE(asked) << "File Open never asks for the password";
        ASSERT_EQ(dialogs.Requests().size(), 2u);
        EXPECT_EQ(dialogs.Requests()[0].folder, PathToQString(start));
        EXPECT_EQ(dialogs.Requests()[1].folder, PathToQString(remember ? p2.parent_path() : start));
        EXPECT_EQ(app_->CountOpenDocuments(), 2u);
    }
}

TEST_F(EditorRoadsTest, FileNewAsksForThePasswordAndTakesTheSettings)
{
    app_->Settings().editor_options.ShowSpaces = true;
    int asked = 0;
    bool allow = false;
    // The check reads allow each time it is called, so one check serves both the refused and the
    // allowed try.
    ScopedSettingsPasswordCheck password([&](int) {
        ++asked;
        return allow;
    });
    // A refused password still returns true, as the command was handled. The count shows that no
    // document was made.
    EXPECT_TRUE(frame_->ExecuteCommand(id::kFileNew));
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(app_->CountOpenDocuments(), 0u);

    allow = true;
    EXPECT_TRUE(frame_->ExecuteCommand(id::kFileNew));
    ASSERT_EQ(app_->CountOpenDocuments(), 1u);
    TextEditDocument* document = frame_->GetActiveEditorDocument();
    ASSERT_NE(document, nullptr);
    // A new document has no file, but its view takes the editor options just like one that was
    // opened from disk.
    EXPECT_TRUE(ViewOf(document)->m_ShowSpaces);
}

TEST_F(EditorRoadsTest, ViewTogglesReachEveryViewAndOnlyTheDisplayOnesRepaint)
{
    TextEditDocument* a = app_->OpenEditorDocument(Program("A.NC", 30), 0);
    TextEditDocument* b = app_->OpenEditorDocument(Program("B.NC", 30), 0);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    // Lets the views do their first painting before the counters are attached.
    test::ProcessPendingEvents();
    PaintCounter paints_a(ViewOf(a)->TextArea());
    PaintCounter paints_b(ViewOf(b)->TextArea());

    // Each row names the command, the view field that it flips and whether the text on screen
    // changes with it. The two scrolling options change nothing that is visible.
    const struct {
        int command;
        bool TextEditView::*field;
        bool repaints;
    } cases[] = {
        {id::kMouseWheelScrollsAll, &TextEditView::m_WheelScrollsAll, false},
        {id::kScrollBarScrollsAll, &TextEditView::m_ScrollBarScrollsAll, false},
        {id::kShowLineNumbers, &TextEditView::m_ShowLineNumbers, true},
        {id::kShowSpaces, &TextEditView::m_ShowSpaces, true},
        {id::kShowEob, &TextEditView::m_ShowEndOfBlock, true},
        {id::kEnableBlockSkip, &TextEditView::m_BlockSkip, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        const bool before = ViewOf(a)->*c.field;
        // Paints left over from the previous row have to run before the counts are cleared, or
        // they would be counted for this command.
        test::ProcessPendingEvents();
        paints_a.count = paints_b.count = 0;
        EXPECT_TRUE(frame_->ExecuteCommand(c.command));
        test::ProcessPendingEvents();
        // The field is compared with its old value, so the row holds whatever the default is. Both
        // views and the check mark of the command have to agree on the new value.
        EXPECT_EQ(ViewOf(a)->*c.field, !before);
        EXPECT_EQ(ViewOf(b)->*c.field, !before);
        EXPECT_EQ(frame_->CommandState(c.command).checked, !before);
        // A row that repaints needs at least one paint in each text area, so a view that was
        // passed over fails it.
        EXPECT_EQ(paints_a.count > 0 && paints_b.count > 0, c.repaints);
    }

    // ColorsOn is a number in which anything but zero means on, so the test compares on and off
    // rather than the values.
    const std::int32_t colors_on = app_->Settings().editor_colors.ColorsOn;
    EXPECT_TRUE(frame_->ExecuteCommand(id::kColorizeEditor));
    EXPECT_EQ(ViewOf(a)->m_Colors.ColorsOn != 0, colors_on == 0);
    EXPECT_EQ(frame_->CommandState(id::kColorizeEditor).checked, colors_on == 0);
}

TEST_F(EditorRoadsTest, AChosenFontIsStoredInTenthsOfAPointReachesTheViewsAndIsWritten)
{
    TextEditDocument* a = app_->OpenEditorDocument(Program("A.NC", 5), 0);
    TextEditDocument* b = app_->OpenEditorDocument(Program("B.NC", 5), 0);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    const std::filesystem::path fonts_file = folders_->GetSetupFolder() / "C2Fonts.sys";
    // Removed first, so that finding the file later proves that it was written by the command.
    std::filesystem::remove(fonts_file);

    test::ScriptedFontDialogs fonts;
    QFont ten_points(QStringLiteral("Monospace"));
    // Heights are stored in tenths of a point: 10 points become 100, and 12 points become 120
    // further down.
    ten_points.setPointSize(10);
    fonts.Answer(ten_points);
    EXPECT_TRUE(frame_->ExecuteCommand(id::kEditorFont));
    // A copy, kept to compare with after later commands have changed the settings.
    const DashboardSettings stored = app_->Settings().dashboard.Get();
    EXPECT_EQ(stored.editor_font.height, 100);
    EXPECT_EQ(ViewOf(a)->m_EditorFont, stored.editor_font);
    EXPECT_EQ(ViewOf(b)->m_EditorFont, stored.editor_font);
    EXPECT_TRUE(std::filesystem::exists(fonts_file));

    // Cancel changes nothing and writes nothing; the dashboard font alone is written too.
    std::filesystem::remove(fonts_file);
    fonts.Cancel();
    EXPECT_TRUE(frame_->ExecuteCommand(id::kPrinterFont));
    EXPECT_EQ(app_->Settings().dashboard.Get().printer_font, stored.printer_font);
    EXPECT_FALSE(std::filesystem::exists(fonts_file));
    QFont twelve = ten_points;
    twelve.setPointSize(12);
    fonts.Answer(twelve);
    // The dashboard font goes into the same file but is not for the editor, so the views have to
    // keep the font they had.
    EXPECT_TRUE(frame_->ExecuteCommand(id::kDashboardFont));
    EXPECT_EQ(app_->Settings().dashboard.Get().dashboard_font.height, 120);
    EXPECT_EQ(ViewOf(a)->m_EditorFont, stored.editor_font);
    EXPECT_TRUE(std::filesystem::exists(fonts_file));
}

// Each of the four dialogs starts on its stored font, as a family the
// dialog lists (an alias such as "Courier New" is not one) in its size, and
// says in its caption which font it sets.
TEST_F(EditorRoadsTest, EachFontDialogStartsOnTheStoredFontAndNamesIt)
{
    struct Case {
        int command;
        const char* title;
        // Points to the font field that belongs to the command, so one loop can set up and check
        // all four.
        LogFont DashboardSettings::*font;
    };
    const Case cases[] = {
        {id::kEditorFont, "Editor Font", &DashboardSettings::editor_font},
        {id::kPrinterFont, "Printer Font", &DashboardSettings::printer_font},
        {id::kRs232Font, "RS232 Port Window Font", &DashboardSettings::rs232_font},
        {id::kDashboardFont, "Dashboard Font", &DashboardSettings::dashboard_font},
    };
    const QStringList families = QFontDatabase::families();
    test::ScriptedFontDialogs fonts;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        // The font is cleared first so nothing is left from the start values. The height 110
        // stands for 11 points.
        app_->Settings().dashboard.Update([&](DashboardSettings& settings) {
            LogFont& font = settings.*c.font;
            font = LogFont{};
            font.height = 110;
            font.face_name = u"Courier New";
        });
        // The dialog is cancelled, as this first round just looks at what it was given to start
        // with.
        fonts.Cancel();
        ASSERT_TRUE(frame_->ExecuteCommand(c.command));
        ASSERT_FALSE(fonts.Requests().empty());
        const test::ScriptedFontDialogs::Request& shown = fonts.Requests().back();
        EXPECT_EQ(shown.title, QString::fromLatin1(c.title));
        // The stored name may be missing from this machine's list, so the dialog has to start on a
        // family that is in it.
        EXPECT_TRUE(families.contains(shown.initial.family())) << shown.initial.family().toStdString();
        EXPECT_EQ(shown.initial.pointSize(), 11);

        // OK on the same family keeps its stored name.
        QFont twelve = shown.initial;
        // Only the size changes. The dialog hands back the family it was started on, and the
        // stored name has to survive that, or choosing a size would replace "Courier New" with
        // whatever this machine uses in its place.
        twelve.setPointSize(12);
        fonts.Answer(twelve);
        ASSERT_TRUE(frame_->ExecuteCommand(c.command));
        const LogFont stored = app_->Settings().dashboard.Get().*c.font;
        EXPECT_EQ(stored.height, 120);
        EXPECT_EQ(stored.face_name, u"Courier New");
    }
}

TEST_F(EditorRoadsTest, OtherOptionsAsksForThePasswordAndPassesThePrintBlockOnOk)
{
    TextEditDocument* a = app_->OpenEditorDocument(Program("A.NC", 5), 0);
    TextEditDocument* b = app_->OpenEditorDocument(Program("B.NC", 5), 0);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    const std::filesystem::path margins_file = folders_->GetSetupFolder() / "Margins.sys";
    std::filesystem::remove(margins_file);
    // The start value is kept, so the test works whether the option is on or off by default.
    const bool two_columns = app_->Settings().editor_options.Print.PrintTwoColumns;
    bool allow = false;
    ScopedSettingsPasswordCheck password([&](int) { return allow; });
    test::ScriptedModalDialogs dialogs;

    EXPECT_TRUE(frame_->ExecuteCommand(id::kOtherOptions));
    EXPECT_EQ(dialogs.DialogsSeen(), 0) << "a refused password opens nothing";

    allow = true;
    // The option is changed in the dialog and then cancelled: neither the settings nor the view
    // may take it, and no file may appear.
    dialogs.Expect({[](QDialog& d) { test::ClickControl(d, COptions::kPrintTwoColumns); }, test::CancelStep()});
    EXPECT_TRUE(frame_->ExecuteCommand(id::kOtherOptions));
    EXPECT_EQ(app_->Settings().editor_options.Print.PrintTwoColumns, two_columns);
    EXPECT_EQ(ViewOf(a)->m_Print.PrintTwoColumns, two_columns);
    EXPECT_FALSE(std::filesystem::exists(margins_file));

    // The same click with OK. It gives the opposite of the start value only if the cancelled click
    // left no trace, since two clicks would cancel each other out.
    dialogs.Expect({[](QDialog& d) { test::ClickControl(d, COptions::kPrintTwoColumns); }, test::OkStep()});
    EXPECT_TRUE(frame_->ExecuteCommand(id::kOtherOptions));
    EXPECT_EQ(app_->Settings().editor_options.Print.PrintTwoColumns, !two_columns);
    // The whole print block is compared, not just the option that was clicked, and in both views.
    EXPECT_EQ(ViewOf(a)->m_Print, app_->Settings().editor_options.Print);
    EXPECT_EQ(ViewOf(b)->m_Print, app_->Settings().editor_options.Print);
    EXPECT_TRUE(std::filesystem::exists(margins_file));
}

TEST_F(EditorRoadsTest, PrintSetupRunsOnTheStationsOnePrinter)
{
    // Stands in for the print setup dialog: it notes which printer it was given and returns true
    // at once.
    struct RecordingPrintSetup final : PrintSetupService {
        std::vector<QPrinter*> printers;
        bool RunPrintSetup(QPrinter& printer, QWidget*) override
        {
            printers.push_back(&printer);
            return true;
        }
    } setup;
    // Puts the recorder in place for this test. The recorder is declared first and so outlives the
    // override that refers to it.
    ScopedServiceOverride<PrintSetupService> use(setup);
    EXPECT_TRUE(frame_->ExecuteCommand(id::kFilePrintSetup));
    EXPECT_TRUE(frame_->ExecuteCommand(id::kFilePrintSetup));
    ASSERT_EQ(setup.printers.size(), 2u);
    // The addresses are compared, so both runs must get the very same printer object. That is what
    // lets a choice made in one setup still be there in the next.
    EXPECT_EQ(setup.printers[0], &app_->Printer());
    EXPECT_EQ(setup.printers[1], &app_->Printer());
}

TEST_F(EditorRoadsTest, ARecentFileThatIsGoneIsReportedAndLeavesTheList)
{
    // GONE.NC is opened last, which makes it the newest entry with index 0.
    const auto kept = Program("KEPT.NC", 3);
    const auto gone = Program("GONE.NC", 3);
    ASSERT_NE(app_->OpenEditorDocument(kept, 0), nullptr);
    ASSERT_NE(app_->OpenEditorDocument(gone, 0), nullptr);
    // The documents are closed so that opening from the list has to read the file, and so that the
    // menu looked at is the one without documents.
    frame_->MdiArea()->closeAllSubWindows();
    test::ProcessPendingEvents();
    ASSERT_EQ(app_->CountOpenDocuments(), 0u);
    std::filesystem::remove(gone);
    ASSERT_EQ(app_->GetRecentFileList().Files().size(), 2u);
    frame_->UpdateCommandStates();
    QStringList shown;
    for (QAction* action : frame_->findChildren<QAction*>()) {
        // Recent file entries are told from other actions by this property. In their text the "&"
        // marks the digit as the shortcut key, as in "&1" for the newest.
        if (action->property("ovraRecentIndex").isValid() && action->parent() != nullptr)
            shown << action->text();
    }
    // One File menu without documents is shown: its entries, newest first.
    EXPECT_TRUE(shown.contains(QStringLiteral("&1 %1").arg(PathToQString(gone)))) << shown.join(u'|').toStdString();
    EXPECT_TRUE(shown.contains(QStringLiteral("&2 %1").arg(PathToQString(kept))));

    test::ScriptedMessageBoxes boxes;
    app_->OnOpenRecentFile(0);  // the newest: GONE.NC
    ASSERT_EQ(boxes.Texts().size(), 1u);
    EXPECT_TRUE(boxes.Texts()[0].contains(QStringLiteral("GONE.NC")));
    // With the missing file gone from the list, KEPT.NC moves up to index 0, so the same call
    // below now opens it.
    EXPECT_EQ(app_->GetRecentFileList().Files(), std::vector<std::filesystem::path>{kept});
    EXPECT_EQ(app_->CountOpenDocuments(), 0u);
    app_->OnOpenRecentFile(0);
    EXPECT_EQ(app_->CountOpenDocuments(), 1u);
}

TEST_F(EditorRoadsTest, SmartCompareTakesTheActiveDocumentFirstAndIsForExactlyTwo)
{
    test::ScriptedMessageBoxes boxes;
    // The command is checked with none, one, two and three documents open, and is enabled for two
    // alone.
    EXPECT_FALSE(frame_->CommandState(id::kSmartCompare).enabled);
    // The files share their first line, and just this one has a second, so exactly one line can be
    // marked.
    TextEditDocument* first = app_->OpenEditorDocument(dir_.WriteFile("F.NC", "G0 X1\r\nG1 Y2\r\n"), 0);
    EXPECT_FALSE(frame_->CommandState(id::kSmartCompare).enabled);
    TextEditDocument* second = app_->OpenEditorDocument(dir_.WriteFile("S.NC", "G0 X1\r\n"), 0);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(frame_->CommandState(id::kSmartCompare).enabled);

    // The active one is the second in the template's order: compared as the first.
    ASSERT_EQ(frame_->GetActiveEditorDocument(), second);
    EXPECT_TRUE(frame_->ExecuteCommand(id::kSmartCompare));
    EXPECT_TRUE(boxes.Texts().empty());
    EXPECT_TRUE(frame_->CompareMode());
    EXPECT_TRUE(frame_->CommandState(id::kSmartCompare).checked);
    // S.NC is active and counts as the first, so the extra line of F.NC is marked as being only in
    // the second. The mask leaves out flags that have nothing to do with comparing.
    EXPECT_EQ(first->GetLine(1).flags & CompareMarkMask, LineOnlyInSecond);

    // In compare mode the same command ends the mode and takes the marks away.
    EXPECT_TRUE(frame_->ExecuteCommand(id::kSmartCompare));
    EXPECT_FALSE(frame_->CompareMode());
    EXPECT_EQ(first->GetLine(1).flags & CompareMarkMask, 0);

    TextEditDocument* third = app_->OpenEditorDocument(dir_.WriteFile("T.NC", "G0 X1\r\n"), 0);
    ASSERT_NE(third, nullptr);
    EXPECT_FALSE(frame_->CommandState(id::kSmartCompare).enabled);
}

// Two programs of very different length take minutes to compare: the search
// runs off the UI thread under a modal progress dialog, and its Cancel
// leaves both documents as they were.
TEST_F(EditorRoadsTest, ALongSmartCompareShowsItsProgressAndCancelLeavesTheDocumentsAsTheyWere)
{
    test::ScriptedMessageBoxes boxes;
    // The programs are 300,000 and 30,000 lines long and share no line, as one has only G words
    // and the other only X words. This keeps the search busy long enough for Cancel to be clicked.
    std::string big, small;
    for (int i = 0; i < 300'000; ++i)
        big += "G" + std::to_string(i) + "\r\n";
    for (int i = 0; i < 30'000; ++i)
        small += "X" + std::to_string(i) + "\r\n";
    TextEditDocument* first = app_->OpenEditorDocument(dir_.WriteFile("BIG.NC", big), 0);
    TextEditDocument* second = app_->OpenEditorDocument(dir_.WriteFile("SMALL.NC", small), 0);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    // The bookmark shows that a cancel leaves other line flags alone. It is set before the
    // versions are read, so it can't disturb the comparison of versions below.
    first->SetLineFlags(3, LineBookmark);
    const std::uint64_t first_version = first->TextVersion(), second_version = second->TextVersion();

    // With no quiet wait the progress dialog comes up at once instead of after a delay.
    frame_->SetCompareQuietWait(std::chrono::milliseconds(0));
    test::ScriptedModalDialogs dialogs;
    // This step runs inside ExecuteCommand, while the modal dialog is open. A failed ASSERT in it
    // leaves just the step, not the test.
    dialogs.Expect({[](QDialog& dialog) {
        auto* progress = qobject_cast<QProgressDialog*>(&dialog);
        ASSERT_NE(progress, nullptr);
        EXPECT_EQ(progress->labelText(), "Comparing the documents...");
        EXPECT_TRUE(progress->isModal());
        QPushButton* cancel = progress->findChild<QPushButton*>();
        ASSERT_NE(cancel, nullptr);
        EXPECT_EQ(cancel->text(), "Cancel");
        cancel->click();
    }});
    EXPECT_TRUE(frame_->ExecuteCommand(id::kSmartCompare));
    // One dialog and no message box: a cancel is not reported as an error or as a result.
    EXPECT_EQ(dialogs.DialogsSeen(), 1);
    EXPECT_TRUE(boxes.Texts().empty());
    EXPECT_FALSE(frame_->CompareMode());
    EXPECT_FALSE(frame_->CommandState(id::kSmartCompare).checked);
    // ASSERT stops at the first marked line; with this many lines, EXPECT could fill the log.
    for (TextEditDocument* document : {first, second})
        for (const TextLine& line : document->Lines())
            ASSERT_EQ(line.flags & CompareMarkMask, 0);
    // Compared without the mask, so any flag added to the bookmarked line would show up.
    EXPECT_EQ(first->GetLine(3).flags, LineBookmark);
    EXPECT_EQ(first->TextVersion(), first_version);
    EXPECT_EQ(second->TextVersion(), second_version);
    EXPECT_FALSE(first->IsModified());
    EXPECT_FALSE(second->IsModified());
}

// With the dialog shown at once, a compare that ends by itself closes it and
// marks as ever.
TEST_F(EditorRoadsTest, ASmartCompareUnderItsProgressDialogMarksWhenItEnds)
{
    test::ScriptedMessageBoxes boxes;
    TextEditDocument* first = app_->OpenEditorDocument(dir_.WriteFile("F.NC", "G0 X1\r\nG1 Y2\r\n"), 0);
    TextEditDocument* second = app_->OpenEditorDocument(dir_.WriteFile("S.NC", "G0 X1\r\n"), 0);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    // No step is scripted for the dialog here, so the end of the compare has to close it;
    // otherwise the command would not return.
    frame_->SetCompareQuietWait(std::chrono::milliseconds(0));
    EXPECT_TRUE(frame_->ExecuteCommand(id::kSmartCompare));
    EXPECT_TRUE(boxes.Texts().empty());
    EXPECT_TRUE(frame_->CompareMode());
    // The same mark as in the compare without a dialog, which shows that the result doesn't depend
    // on how the wait was shown.
    EXPECT_EQ(first->GetLine(1).flags & CompareMarkMask, LineOnlyInSecond);
}

TEST_F(EditorRoadsTest, TwoEqualDocumentsAreSaidToBeEqual)
{
    test::ScriptedMessageBoxes boxes;
    // The files differ in their block number alone, N10 against N20, and still count as equal.
    ASSERT_NE(app_->OpenEditorDocument(dir_.WriteFile("E1.NC", "N10 G0 X1\r\n"), 0), nullptr);
    ASSERT_NE(app_->OpenEditorDocument(dir_.WriteFile("E2.NC", "N20 G0 X1\r\n"), 0), nullptr);
    EXPECT_TRUE(frame_->ExecuteCommand(id::kSmartCompare));
    ASSERT_EQ(boxes.Texts().size(), 1u);
    EXPECT_EQ(boxes.Texts()[0], "Compared files are equal.");
    // Equal documents have nothing to mark, so the frame doesn't go into compare mode.
    EXPECT_FALSE(frame_->CompareMode());
}

TEST_F(EditorRoadsTest, EditorColoursApplyToEveryViewAreWrittenOnOkAndACancelUndoesApply)
{
    TextEditDocument* a = app_->OpenEditorDocument(Program("A.NC", 5), 0);
    TextEditDocument* b = app_->OpenEditorDocument(Program("B.NC", 5), 0);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    const std::filesystem::path colors_file = folders_->GetSetupFolder() / "EColors.sys";
    std::filesystem::remove(colors_file);
    // A copy of the set before the dialog, used to check that Cancel after Apply brings back the
    // whole set.
    const EditorColors stored = app_->Settings().editor_colors;
    test::ScriptedColorDialogs chooser;
    test::ScriptedModalDialogs dialogs;

    // Apply shows the choice in both editors at once; Cancel brings back the stored set.
    dialogs.Expect({[&](QDialog& d) {
        // The answer has to be ready before the click, because the click opens the colour chooser.
        chooser.Answer(QColor(0x20, 0x30, 0x40));
        test::ClickControl(d, 1134);
        test::ClickControl(d, TextEditColorDialog::kApply);
        // Colours are stored with red in the lowest byte, so red 20, green 30 and blue 40 become
        // 0x403020.
        EXPECT_EQ(ViewOf(a)->m_Colors.Background, 0x403020u);
        EXPECT_EQ(ViewOf(b)->m_Colors.Background, 0x403020u);
        test::PressCancel(d);
    }});
    EXPECT_TRUE(frame_->ExecuteCommand(id::kEditorColors));
    EXPECT_EQ(ViewOf(a)->m_Colors, stored);
    EXPECT_EQ(ViewOf(b)->m_Colors, stored);
    EXPECT_EQ(app_->Settings().editor_colors, stored);
    EXPECT_FALSE(std::filesystem::exists(colors_file));

    // OK is pressed without Apply, so it has to pass the colour to the views by itself as well as
    // store and write it.
    dialogs.Expect({[&](QDialog& d) {
        chooser.Answer(QColor(0x20, 0x30, 0x40));
        test::ClickControl(d, 1115);   // G code
        test::PressOk(d);
    }});
    EXPECT_TRUE(frame_->ExecuteCommand(id::kEditorColors));
    EXPECT_EQ(app_->Settings().editor_colors.GCode, 0x403020u);
    EXPECT_EQ(ViewOf(a)->m_Colors.GCode, 0x403020u);
    EXPECT_EQ(ViewOf(b)->m_Colors.GCode, 0x403020u);
    // The file is read back and the whole set is compared, so a colour that is lost or swapped in
    // writing fails here even though this test never touched it.
    const std::optional<std::string> text = ReadSettingsFile(folders_->GetSetupFolder(), kEditorColorsFileName);
    ASSERT_TRUE(text.has_value());
    EditorColors read_back;
    ParseEditorColorsFile(*text, read_back);
    EXPECT_EQ(read_back, app_->Settings().editor_colors);
}

TEST_F(EditorRoadsTest, BackplotColoursAreStoredAndWrittenOnOkOnlyAndDefaultsThenCancelChangeNothing)
{
    const std::filesystem::path colors_file = folders_->GetSetupFolder() / "PColors.sys";
    std::filesystem::remove(colors_file);
    BackplotColors custom;
    // Values unlike the defaults, and a list with a single tool colour, so that taking over the
    // defaults or losing the list would show.
    custom.Rapid = 0x010101;
    custom.ToolColors = {0x020202};
    app_->Settings().backplot_colors = custom;
    test::ScriptedColorDialogs chooser;
    test::ScriptedModalDialogs dialogs;

    // Defaults changes what the dialog holds, and Cancel then drops it, so neither the settings
    // nor the file may change.
    dialogs.Expect({[](QDialog& d) {
        test::ClickControl(d, TextEditBackplotColorDialog::kDefaults);
        test::PressCancel(d);
    }});
    EXPECT_TRUE(frame_->ExecuteCommand(id::kBackplotColors));
    EXPECT_EQ(app_->Settings().backplot_colors, custom);
    EXPECT_FALSE(std::filesystem::exists(colors_file));

    dialogs.Expect({[&](QDialog& d) {
        chooser.Answer(QColor(0x11, 0x22, 0x33));
        test::ClickControl(d, 1166);   // the 15th tool
        test::PressOk(d);
    }});
    EXPECT_TRUE(frame_->ExecuteCommand(id::kBackplotColors));
    const BackplotColors& now = app_->Settings().backplot_colors;
    // Choosing a colour for the 15th tool makes the list grow from 1 to 15. The first colour
    // stays, the gap is filled with white, as entry 7 shows, and entry 14 gets the choice with red
    // in the lowest byte: 0x332211.
    ASSERT_EQ(now.ToolColors.size(), 15u);
    EXPECT_EQ(now.ToolColors[0], 0x020202u);
    EXPECT_EQ(now.ToolColors[7], 0xFFFFFFu);
    EXPECT_EQ(now.ToolColors[14], 0x332211u);
    // Reading the file back also checks that the longer list and its white entries survive being
    // written and parsed.
    const std::optional<std::string> text = ReadSettingsFile(folders_->GetSetupFolder(), kBackplotColorsFileName);
    ASSERT_TRUE(text.has_value());
    BackplotColors read_back;
    ParseBackplotColorsFile(*text, read_back);
    EXPECT_EQ(read_back, now);
}

}  // namespace
}  // namespace ovra
