// The station's help manual: the build places it beside the program, the help
// commands open it at their topic, every command of the frame's menus is
// described in it, and its links and pictures resolve.
#include "foundation/app_path_configuration.h"
#include "platform/ui/desktop_services.h"
#include "platform/ui/qt_text.h"
#include "shell/frame/frame_command_ids.h"
#include "shell/frame/frame_menus.h"
#include "shell/main_frame.h"
#include "shell/ovradnc_app.h"
#include "tests/shell/startup/serve_events.h"
#include "tests/shell/startup/station_start.h"
#include "tests/support/ui/qt_application.h"
#include "tests/support/ui/scripted_services.h"

#include <QRegularExpression>
#include <QTextDocumentFragment>
#include <QUrl>

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>
#include <sstream>

namespace ovra {
namespace {

namespace fs = std::filesystem;

// The build supplies this folder. The HelpManual tests read the pages from here, while
// HelpCommands works on the file the program itself looks up.
const fs::path kManualSource = OVRA_HELP_SOURCE;

// Bytes are read as they are, with no line end translated. A file that cannot be opened gives an
// empty string and no error, so callers check its existence where it matters.
std::string ReadAll(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The manual's files, relative to its folder.
std::vector<fs::path> ManualFiles()
{
    std::vector<fs::path> files;
    // The paths are kept relative to the manual's folder, so one entry can be joined to the source
    // folder or to the program's.
    for (const auto& entry : fs::recursive_directory_iterator(kManualSource)) {
        if (entry.is_regular_file())
            files.push_back(fs::relative(entry.path(), kManualSource));
    }
    return files;
}

std::vector<fs::path> ManualPages()
{
    std::vector<fs::path> pages;
    for (const fs::path& file : ManualFiles()) {
        if (file.extension() == ".html")
            pages.push_back(file);
    }
    return pages;
}

// A menu item's text as the reader sees it: no mnemonic '&', no key after
// the tab, no trailing blanks.
std::string ShownText(const std::string& text)
{
    std::string shown;
    // Without a tab, find gives npos and substr keeps the whole text. For example "&Open\tCtrl+O"
    // is cut to "&Open" and then loses its ampersand, leaving "Open".
    for (const char c : text.substr(0, text.find('\t'))) {
        if (c != '&')
            shown += c;
    }
    while (!shown.empty() && shown.back() == ' ')
        shown.pop_back();
    return shown;
}

// Descends into submenus, so a submenu's caption and its commands both count. An item without
// children ends the recursion, and a repeated text is kept once.
void CollectTexts(const std::vector<MenuItemDefinition>& items, std::set<std::string>& texts)
{
    for (const MenuItemDefinition& item : items) {
        if (item.IsSeparator())
            continue;
        texts.insert(ShownText(item.text));
        CollectTexts(item.items, texts);
    }
}

// Every menu and command text of the menu bars the frame shows.
std::set<std::string> MenuTexts()
{
    std::set<std::string> texts;
    for (const auto* menus : {&MenuWithoutDocuments(), &MenuWithDocuments()}) {
        for (const MenuDefinition& menu : *menus) {
            texts.insert(ShownText(menu.title));
            CollectTexts(menu.items, texts);
        }
    }
    for (const MenuDefinition* menu : {&MachinesMenu(), &MonitoringMenu()}) {
        texts.insert(ShownText(menu->title));
        CollectTexts(menu->items, texts);
    }
    return texts;
}

// A page's text as a browser shows it, its white space folded to one blank.
QString VisibleText(const fs::path& page)
{
    const QString html = QString::fromStdString(ReadAll(kManualSource / page));
    // Folding the white space lets a caption that wraps over two lines in the HTML source still
    // match the menu's text with its single blank.
    return QTextDocumentFragment::fromHtml(html).toPlainText().simplified();
}

// Collects the names a link's fragment can point to: id attributes and the name of an anchor
// element. Only double-quoted values are seen, and a repeated anchor appears once.
std::set<QString> Anchors(const QString& html)
{
    std::set<QString> anchors;
    // The raw string needs its own delimiter, because the pattern contains a closing parenthesis
    // followed by a quote. The white space required before id keeps attributes such as data-id
    // out.
    static const QRegularExpression id(QStringLiteral(R"re((?:\sid|<a\s+name)\s*=\s*"([^"]*)")re"));
    for (const QRegularExpressionMatch& match : id.globalMatch(html))
        anchors.insert(match.captured(1));
    return anchors;
}

// The manual's text is read as a browser reads it, through Qt's HTML reader,
// which needs the application.
class HelpManual : public test::UiTest {};

TEST_F(HelpManual, TheBuildPlacesTheManualBesideTheProgram)
{
    const fs::path program_folder = fs::path(OVRADNCLT_EXECUTABLE).parent_path();
    ASSERT_TRUE(fs::is_regular_file(program_folder / kHelpFileName));
    for (const fs::path& file : ManualFiles()) {
        SCOPED_TRACE(file.string());
        ASSERT_TRUE(fs::is_regular_file(program_folder / file));
        EXPECT_TRUE(ReadAll(program_folder / file) == ReadAll(kManualSource / file));
    }
}

TEST_F(HelpManual, EveryMenuCommandIsDescribed)
{
    QString manual;
    for (const fs::path& page : ManualPages())
        manual += VisibleText(page) + QLatin1Char(' ');
    const std::set<std::string> texts = MenuTexts();
    // Guards the loop below, which would pass without checking anything if the menus yielded no
    // texts.
    ASSERT_GT(texts.size(), 50u);
    for (const std::string& text : texts)
        EXPECT_TRUE(manual.contains(QString::fromStdString(text))) << "not in the manual: \"" << text << '"';
}

TEST_F(HelpManual, EveryLinkAnchorAndPictureResolves)
{
    // The anchors of all pages are gathered first, since a link may lead to a page that comes
    // later in the walk.
    std::map<fs::path, std::set<QString>> anchors;
    for (const fs::path& page : ManualPages()) {
        const QString html = QString::fromStdString(ReadAll(kManualSource / page));
        anchors[page] = Anchors(html);
        // No anchor twice on one page.
        static const QRegularExpression id(QStringLiteral(R"re(\sid\s*=\s*"([^"]*)")re"));
        // The counter sees every id while the set holds distinct ones: two elements with the id
        // "a" give 2 against 1 and fail the comparison below.
        int ids = 0;
        for ([[maybe_unused]] const QRegularExpressionMatch& match : id.globalMatch(html))
            ++ids;
        EXPECT_EQ(static_cast<std::size_t>(ids), anchors[page].size()) << page;
        EXPECT_FALSE(html.contains(QStringLiteral("<script"), Qt::CaseInsensitive)) << page;
    }
    // Indexing the map with a missing page would quietly add an empty set, so the start page's
    // presence is asserted first.
    ASSERT_TRUE(anchors.contains(fs::path(kHelpFileName)));
    // The help commands' topics.
    for (const char* topic : {"contents", "editor"})
        EXPECT_TRUE(anchors[fs::path(kHelpFileName)].contains(QString::fromUtf8(topic))) << topic;

    static const QRegularExpression reference(QStringLiteral(R"re((?:href|src)\s*=\s*"([^"]*)")re"));
    for (const fs::path& page : ManualPages()) {
        const QString html = QString::fromStdString(ReadAll(kManualSource / page));
        for (const QRegularExpressionMatch& match : reference.globalMatch(html)) {
            const QString target = match.captured(1);
            SCOPED_TRACE(page.string() + ": " + target.toStdString());
            const QUrl url(target);
            if (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https"))
                continue;
            ASSERT_TRUE(url.scheme().isEmpty() && url.isRelative());
            const QString path = QUrl::fromPercentEncoding(url.path().toUtf8());
            // A bare fragment such as #editor has no path and means the page itself. Otherwise the
            // link counts from the page's folder: ../img/a.png on sub/page.html becomes img/a.png.
            // Normalizing also gives the file the form under which the anchors are stored.
            const fs::path file = path.isEmpty() ? page : (page.parent_path() / QStringToPath(path)).lexically_normal();
            // A path that still starts with .. after normalizing has left the manual. The empty
            // test comes first because an empty path has no first element to read.
            ASSERT_FALSE(file.empty() || *file.begin() == "..") << "outside the manual";
            EXPECT_TRUE(fs::is_regular_file(kManualSource / file));
            if (url.hasFragment()) {
                EXPECT_TRUE(anchors[file].contains(url.fragment()));
            }
        }
    }
}

// Every picture in the manual's folder is shown somewhere.
TEST_F(HelpManual, EveryPictureIsUsed)
{
    QString pages;
    for (const fs::path& page : ManualPages())
        pages += QString::fromStdString(ReadAll(kManualSource / page));
    for (const fs::path& file : ManualFiles()) {
        if (file.extension() == ".png") {
            // Forward slashes match the way links are written, and a reference from a subfolder
            // such as ../img/a.png still contains img/a.png.
            EXPECT_TRUE(pages.contains(QString::fromStdString(file.generic_string()))) << file;
        }
    }
}

class HelpCommands : public test::StationStart {};

TEST_F(HelpCommands, OpenTheManualAtTheirTopicAndReportAMissingOne)
{
    const fs::path manual = HelpFilePath();
    ASSERT_FALSE(manual.empty());
    // The test program's own folder stands for the program's: a manual is
    // put there for the test when the build placed none.
    const bool placed = !fs::exists(manual);
    if (placed)
        std::ofstream(manual) << "<html></html>";
    // Removes the placed file even when a failed ASSERT leaves the test early. If the test has
    // already deleted the file, fs::remove finds nothing and reports no error.
    struct Remove {
        fs::path path;
        bool placed;
        ~Remove()
        {
            if (placed)
                fs::remove(path);
        }
    } remove{manual, placed};

    auto app = MakeApp();
    ASSERT_TRUE(app->InitInstance());
    CMainFrame& frame = *app->MainFrame();
    const QUrl start = QUrl::fromLocalFile(PathToQString(manual));
    auto at = [&](const char* topic) {
        QUrl url = start;
        url.setFragment(QString::fromUtf8(topic));
        return url;
    };
    // No editor is open yet, so only the index command names a topic. This table has to run before
    // the editor is opened, as kHelp and kContextHelp change their target then.
    const std::vector<std::pair<int, QUrl>> no_document = {
        {command_id::kHelpIndex, at("contents")},
        {command_id::kHelp, start},
        {command_id::kContextHelp, start},
        {command_id::kHelpDefault, start},
    };
    for (const auto& [command, url] : no_document) {
        SCOPED_TRACE(command);
        test::RecordingDesktop desktop;
        EXPECT_TRUE(frame.ExecuteCommand(command));
        ASSERT_EQ(desktop.OpenedUrls().size(), 1u);
        EXPECT_EQ(desktop.OpenedUrls()[0], url);
    }

    // With an editor active, F1 and Shift+F1 go to the editor's chapter.
    const fs::path program = dir_.Path() / "O1000.NC";
    std::ofstream(program, std::ios::binary) << "%\nO1000\nG0 X0\nM30\n%\n";
    ASSERT_NE(app->OpenEditorDocument(program, 0), nullptr);
    test::ProcessPendingEvents();
    for (const int command : {command_id::kHelp, command_id::kContextHelp}) {
        test::RecordingDesktop desktop;
        EXPECT_TRUE(frame.ExecuteCommand(command));
        ASSERT_EQ(desktop.OpenedUrls().size(), 1u);
        EXPECT_EQ(desktop.OpenedUrls()[0], at("editor"));
    }

    // Runs only when the test supplied the manual, so one placed by the build is not deleted. With
    // the file gone, the command has to show one box naming the path and open nothing.
    if (placed) {
        fs::remove(manual);
        test::RecordingDesktop desktop;
        test::ScriptedMessageBoxes boxes;
        frame.ExecuteCommand(command_id::kHelpIndex);
        ASSERT_EQ(boxes.Shown().size(), 1u);
        EXPECT_TRUE(boxes.Shown()[0].text.contains(PathToQString(manual)));
        EXPECT_TRUE(desktop.OpenedUrls().empty());
    }
}

}  // namespace
}  // namespace ovra
