/*
 * Holds the state behind the remote file dialog: the listed entries, the filtered lines as indices
 * into them, and the current path. A click or a refresh goes to ListFolder, which calls the
 * listing callable, drops unusable names, sorts, and then replaces the entries and the path before
 * FillList rebuilds the lines. The indices are valid only for the entries they were built from, so
 * replacing the entries has to be followed by FillList.
 */
#include "remote/dialogs/remote_file_chooser.h"

#include "foundation/json_utf8.h"
#include "foundation/no_case.h"
#include "foundation/text_conversion.h"
#include "machines/log/logger.h"

#include <fmt/format.h>

#include <algorithm>
#include <exception>
#include <utility>

namespace ovra {
namespace {

// RemotePath refuses this name as a component, so an entry that has it is the chooser's own and
// not the server's.
constexpr std::u16string_view kParentName = u"..";

bool IsUtf8(const std::string& text)
{
    return MakeJsonString(text.data(), text.data() + text.size()).error == 0;
}

}  // namespace

RemoteFileChooser::RemoteFileChooser(RemoteTransferCallables::List list, std::string machine_name,
                                     std::shared_ptr<ILogger> logger)
    : list_(std::move(list)), machine_name_(std::move(machine_name)), logger_(std::move(logger))
{
}

// Results are gathered in local variables and stored only at the end, so an early return with an
// error text leaves the shown folder as it was.
std::optional<std::string> RemoteFileChooser::ListFolder(const RemotePath& folder)
{
    std::vector<DncDirectoryEntry> listed;
    try {
        if (!list_)
            return std::string("No remote listing is available");
        listed = list_(machine_name_, folder.View());
    } catch (const std::exception& error) {
        return std::string(error.what());
    }

    std::vector<Entry> entries;
    entries.reserve(listed.size() + 1);
    if (!folder.Empty())
        entries.push_back(Entry{"..", std::u16string(kParentName), 0, true});
    std::size_t left_out = 0;
    std::string first_left_out;
    for (DncDirectoryEntry& item : listed) {
        // Text that is not UTF-8 becomes an empty name, which the component check refuses, so both
        // kinds of bad name take the same branch.
        std::u16string wide = IsUtf8(item.name) ? FromUtf8(item.name) : std::u16string();
        if (!RemotePath::IsComponent(wide)) {
            if (left_out++ == 0)
                first_left_out = item.name;
            continue;
        }
        entries.push_back(Entry{std::move(item.name), std::move(wide), item.size, item.folder});
    }
    if (left_out != 0) {
        // The station's logger is looked up when it is needed, not when the chooser is made.
        const std::shared_ptr<ILogger> logger = logger_ != nullptr ? logger_ : GetLogger();
        logger->LogError(fmt::format("Remote listing of \"{}\" for {}: {} entries with unusable names left out "
                                    "(the first: \"{}\")",
                                    ToUtf8(folder.View()), machine_name_, left_out, first_left_out));
    }

    // Two stable passes, as the user sees them: by name, then folders first.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const Entry& a, const Entry& b) { return a.wide < b.wide; });
    // Being stable, this keeps the name order inside both groups: files A.nc and b.nc with folder
    // c end as c, A.nc, b.nc.
    std::stable_partition(entries.begin(), entries.end(), [](const Entry& entry) { return entry.folder; });

    entries_ = std::move(entries);
    current_ = folder;
    FillList(filter_);
    return std::nullopt;
}

void RemoteFileChooser::FillList(std::string_view filter)
{
    // ListFolder passes filter_ itself, so the view can overlap the target. Assign copes with
    // that, whereas clearing filter_ first would lose the text.
    filter_.assign(filter);
    shown_.clear();
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        const Entry& entry = entries_[i];
        const bool parent = entry.folder && entry.wide == kParentName;
        if (parent || filter_.empty() || FindNoCase(entry.name, filter_) != std::string_view::npos)
            shown_.push_back(i);
    }
}

// `line` must be below ShownCount(); Shown does not check it.
std::u16string RemoteFileChooser::LineText(std::size_t line) const
{
    const Entry& entry = Shown(line);
    return entry.folder ? entry.wide + u'/' : entry.wide;
}

RemoteFileChooser::ClickOutcome RemoteFileChooser::OnListSelChange(std::ptrdiff_t line)
{
    click_error_.clear();
    if (line < 0 || static_cast<std::size_t>(line) >= shown_.size())
        return ClickOutcome::Nothing;
    // This reference points into entries_, which a successful ListFolder replaces, so the entry is
    // not read after that call.
    const Entry& entry = Shown(static_cast<std::size_t>(line));
    // The step is tried on a copy, so current_ still matches the held entries if the listing
    // fails.
    RemotePath target = current_;
    if (entry.folder && entry.wide == kParentName)
        target.Parent();
    else if (!target.Append(entry.wide))
        return ClickOutcome::Nothing;  // never held: the listing left such names out
    if (!entry.folder) {
        current_ = std::move(target);
        return ClickOutcome::FileChosen;
    }
    if (auto error = ListFolder(target)) {
        click_error_ = std::move(*error);
        return ClickOutcome::ListingFailed;
    }
    return ClickOutcome::Listed;
}

bool RemoteFileChooser::Select(std::u16string_view typed_name)
{
    return current_.Append(typed_name);
}

std::u16string RemoteFileChooser::Caption() const
{
    std::u16string caption = u"Remote File";
    if (!current_.Empty())
        caption += u" - " + current_.Text();
    return caption;
}

}  // namespace ovra
