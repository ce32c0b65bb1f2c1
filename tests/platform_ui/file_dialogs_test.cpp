/*
 * Covers file dialogs from filter text to the window on screen. CDirDialog and CFileDialogEx turn
 * their settings into a FileDialogRequest when DoModal() runs; a ScriptedFileDialogs object
 * answers from its queue and keeps the requests for checking, so answers are queued first. The
 * last test goes without it: FileDialogService::Default() opens a QFileDialog, which a scripted
 * step inspects and closes.
 */
#include "platform/ui/file_dialogs.h"
#include "tests/support/temp_dir.h"
#include "tests/support/ui/modal_dialog_runner.h"
#include "tests/support/ui/qt_application.h"
#include "tests/support/ui/scripted_services.h"

#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace ovra {
namespace {

// The patterns Qt takes from a name filter: the words inside its last
// parentheses, each matched as a wildcard against the file name.
bool QtFilterMatches(const QString& name_filter, const QString& file_name)
{
    const auto open = name_filter.lastIndexOf(QLatin1Char('('));
    const auto close = name_filter.lastIndexOf(QLatin1Char(')'));
    // With no closing parenthesis close is -1, which the second test catches.
    if (open < 0 || close < open)
        return false;
    // The offsets leave both parentheses out. Skipping empty parts keeps a double blank from
    // adding an empty pattern.
    const QStringList patterns = name_filter.mid(open + 1, close - open - 1).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (const QString& pattern : patterns) {
        // The expression is anchored, so the whole file name has to match, and it is
        // case-sensitive. That is why the filters have to list both cases.
        const QRegularExpression wildcard(QRegularExpression::wildcardToRegularExpression(pattern));
        if (wildcard.match(file_name).hasMatch())
            return true;
    }
    return false;
}

TEST(FileFilters, TheWindowsFilterStringsBecomeQtNameFilters)
{
    // The Windows text alternates descriptions and patterns between "|" signs, with ";" between
    // patterns and "||" at the end. Qt wants one string per filter, with its patterns in
    // parentheses and blanks between them.
    struct Case {
        QString windows;
        QStringList qt;
    };
    // Patterns keep their order, each followed by its other case: *.MON gives "*.MON *.mon". The
    // parentheses in a description are replaced, not doubled. Whatever follows "||" is left out,
    // and an entry without a description gives no filter.
    for (const Case& c : {
             Case{"Tx File (*.*)|*.*||", {"Tx File (*)"}},
             Case{"All Files (*.*)|*.*|", {"All Files (*)"}},
             Case{"DirLog file (*.sys)|*.sys||", {"DirLog file (*.sys *.SYS)"}},
             Case{"Rx File (*.*)|*.*||", {"Rx File (*)"}},
             Case{"NC (*.nc;*.tap)|*.nc;*.tap|All (*.*)|*.*||", {"NC (*.nc *.NC *.tap *.TAP)", "All (*)"}},
             Case{"Shift data|*.MON||", {"Shift data (*.MON *.mon)"}},
             Case{"First|*.a||Never|*.b||", {"First (*.a *.A)"}},
             // Without "|": the description's own patterns, else every file.
             Case{"Programs (*.nc)", {"Programs (*.nc *.NC)"}},
             Case{"Programs", {"Programs (*)"}},
             Case{"Empty pattern||", {"Empty pattern (*)"}},
             Case{"", {}},
             Case{"|*.x||", {}},
         }) {
        EXPECT_EQ(ToQtNameFilters(c.windows), c.qt) << c.windows.toStdString();
    }
}

TEST(FileFilters, StarDotStarMatchesNamesWithoutADotAndPatternsIgnoreCase)
{
    const QString all = ToQtNameFilters(QStringLiteral("Tx File (*.*)|*.*||")).front();
    // O1234 has no dot: a Qt pattern of *.* would miss it, so the filter has to say * instead.
    for (const char* name : {"O1234", "PART.NC", ".hidden", "a.b.c"})
        EXPECT_TRUE(QtFilterMatches(all, QString::fromUtf8(name))) << name;
    const QString sys = ToQtNameFilters(QStringLiteral("DirLog file (*.sys)|*.sys||")).front();
    EXPECT_TRUE(QtFilterMatches(sys, QStringLiteral("DirLog.sys")));
    // Matches through the added *.SYS, since the helper itself does not ignore case.
    EXPECT_TRUE(QtFilterMatches(sys, QStringLiteral("DIRLOG.SYS")));
    EXPECT_FALSE(QtFilterMatches(sys, QStringLiteral("O1234")));
}

class FileDialogs : public test::UiTest {};

TEST_F(FileDialogs, TheFolderPickerIsTitledSelectAFolderAndAddsTheSeparatorOnlyToAChosenFolder)
{
    test::ScriptedFileDialogs dialogs;
    // Answers are used up in the order queued, one for each DoModal().
    dialogs.Answer(QStringLiteral("/home/nc/progs"));
    dialogs.Answer(QStringLiteral("/"));
    dialogs.Cancel();

    CDirDialog picker(QStringLiteral("/home/nc"), QStringLiteral("ignored"));
    EXPECT_EQ(picker.DoModal(), DialogResult::Ok);
    EXPECT_EQ(picker.GetFolderPath(), QStringLiteral("/home/nc/progs"));
    // The separator is "/" and is added only where the path lacks one: the root further down stays
    // "/" and does not become "//".
    EXPECT_EQ(picker.GetFolderWithBackslash(), QStringLiteral("/home/nc/progs/"));

    CDirDialog root;
    root.SetTitle(QStringLiteral("Directory log"));
    EXPECT_EQ(root.DoModal(), DialogResult::Ok);
    EXPECT_EQ(root.GetFolderWithBackslash(), QStringLiteral("/"));

    CDirDialog cancelled(QStringLiteral("/home/nc"));
    EXPECT_EQ(cancelled.DoModal(), DialogResult::Cancel);
    // Adding a separator to the empty path of a cancelled dialog would turn it into the root
    // folder.
    EXPECT_EQ(cancelled.GetFolderWithBackslash(), QString());

    // A cancelled dialog leaves a request as well. The count is asserted because the entries are
    // indexed below.
    ASSERT_EQ(dialogs.Requests().size(), 3u);
    EXPECT_EQ(dialogs.Requests()[0].mode, FileDialogMode::Folder);
    // The constructor's second argument does not reach the title; SetTitle() does, as the next
    // request shows.
    EXPECT_EQ(dialogs.Requests()[0].title, QStringLiteral("Select a folder"));
    EXPECT_EQ(dialogs.Requests()[0].folder, QStringLiteral("/home/nc"));
    EXPECT_EQ(dialogs.Requests()[1].title, QStringLiteral("Directory log"));
}

TEST_F(FileDialogs, TheFileDialogAsksForWhatItWasBuiltWith)
{
    test::ScriptedFileDialogs dialogs;
    dialogs.Answer(QStringList{QStringLiteral("/p/O1"), QStringLiteral("/p/O2")});
    dialogs.Answer(QStringLiteral("/p/out.nc"));

    // The first argument chooses between opening and saving; the empty pair are the default suffix
    // and the file name.
    CFileDialogEx open(true, {}, {}, kFileDialogAllowMultiSelect, QStringLiteral("All Files (*.*)|*.*|"));
    open.SetTitle(QStringLiteral("Open file"));
    open.SetInitialFolder(QStringLiteral("/p"));
    EXPECT_EQ(open.DoModal(), DialogResult::Ok);
    EXPECT_EQ(open.GetPathNames(), (QStringList{QStringLiteral("/p/O1"), QStringLiteral("/p/O2")}));
    // With several files chosen, the single path is the first of them.
    EXPECT_EQ(open.GetPathName(), QStringLiteral("/p/O1"));

    CFileDialogEx save(false, QStringLiteral(".nc"), QStringLiteral("O1234"));
    EXPECT_EQ(save.DoModal(), DialogResult::Ok);
    // No answer is left in the queue for this third dialog, and it ends as a cancel.
    CFileDialogEx cancelled(true);
    EXPECT_EQ(cancelled.DoModal(), DialogResult::Cancel);
    EXPECT_EQ(cancelled.GetPathName(), QString());

    ASSERT_EQ(dialogs.Requests().size(), 3u);
    const FileDialogRequest& first = dialogs.Requests()[0];
    EXPECT_EQ(first.mode, FileDialogMode::OpenMany);
    EXPECT_EQ(first.title, QStringLiteral("Open file"));
    EXPECT_EQ(first.folder, QStringLiteral("/p"));
    // The request still carries the Windows form of the filter, not the Qt one.
    EXPECT_EQ(first.filter, QStringLiteral("All Files (*.*)|*.*|"));
    const FileDialogRequest& second = dialogs.Requests()[1];
    EXPECT_EQ(second.mode, FileDialogMode::Save);
    // The leading dot is dropped: ".nc" becomes "nc".
    EXPECT_EQ(second.default_suffix, QStringLiteral("nc"));
    EXPECT_EQ(second.file_name, QStringLiteral("O1234"));
    // Asking before overwriting is on although the caller passed no flag for it.
    EXPECT_TRUE(second.confirm_overwrite);
    EXPECT_EQ(dialogs.Requests()[2].mode, FileDialogMode::Open);
}

TEST_F(FileDialogs, AStartFolderThatDoesNotExistOpensItsNearestParentWithTheNameEmpty)
{
    test::TempDir dir;
    // The canonical path has symbolic links resolved. The temporary folder may lie behind one, and
    // the dialog's folder is compared in the same form.
    const QString existing = QDir(QString::fromStdString(dir.Path().string())).canonicalPath();
    // Two levels are missing, so the search has to climb past both to reach the existing folder.
    const QString missing = existing + QStringLiteral("/_OvraDNC/programs");
    for (const FileDialogMode mode : {FileDialogMode::OpenMany, FileDialogMode::Folder}) {
        SCOPED_TRACE(static_cast<int>(mode));
        test::ScriptedModalDialogs dialogs;
        QString shown_folder;
        // Starts as text that is not empty, so a dialog whose name field is not found fails the
        // last check instead of passing by accident.
        QString typed_name = QStringLiteral("(no name field)");
        // Run() does not return while the dialog is open, so the inspection is queued beforehand
        // and copies out what it sees.
        dialogs.Expect({[&](QDialog& d) {
            auto* file_dialog = qobject_cast<QFileDialog*>(&d);
            ASSERT_NE(file_dialog, nullptr);
            shown_folder = file_dialog->directory().canonicalPath();
            // Qt's own dialog gives its name field this object name.
            if (const auto* name = d.findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
                typed_name = name->text();
            // Closes the dialog so that Run() can return, with an empty list as the answer.
            d.reject();
        }});
        FileDialogRequest request;
        request.mode = mode;
        request.folder = missing;
        EXPECT_TRUE(FileDialogService::Default().Run(request).isEmpty());
        EXPECT_EQ(shown_folder, existing);
        EXPECT_EQ(typed_name, QString());
    }
}

}  // namespace
}  // namespace ovra
