#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>

namespace ovra {

// PendingOpenSet: the file names waiting to be opened in the editor at the
// next idle pass, each once, in name order. Filled from "DROPIN.TXT"
// (message 30018), from "COMMAND.TXT" (the frame's third tick) and from
// files dropped on the frame. UI thread only.
class PendingOpenSet {
public:
    // Runs whenever a name is added: the application arms its idle pass.
    void SetAddedHook(std::function<void()> hook) { added_hook_ = std::move(hook); }

    void Add(std::string name);
    // Adds a name only when none like it was added before in this run.
    // "COMMAND.TXT" names again what every start also hands over through
    // "DROPIN.TXT" (the first start to itself): a file opened then, and
    // perhaps edited since, is not opened a second time, which would put its
    // caret back on the first line under the user's typing.
    void AddIfNew(std::string name);
    bool Empty() const { return names_.empty(); }
    const std::set<std::string>& Names() const { return names_; }

    // The names, taken out: the set is empty afterwards. An idle pass works on
    // what it took, so names added meanwhile (a hand-over during a message
    // box the pass shows) wait for the next pass instead of changing the set
    // under it.
    std::set<std::string> TakeAll();

private:
    std::set<std::string> names_;
    std::set<std::string> ever_added_;
    std::function<void()> added_hook_;
};

// The path a pending name is opened from: a regular file, or a link to one.
// nullopt for anything else: folders, FIFOs (opening one would block the UI
// thread), devices, names that do not exist or cannot be read, and names with
// a NUL byte (the file system would see only the part before it). The name's
// bytes are the path's bytes, as the station's file names are.
std::optional<std::filesystem::path> OpenablePendingPath(std::string_view name);

}  // namespace ovra
