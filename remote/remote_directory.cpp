/*
 * Turns a listing reply's file array into directory entries, giving each field its own fallback so
 * one bad field does not lose the entry.
 */
#include "remote/remote_directory.h"

#include "foundation/json_value.h"

namespace ovra {

std::vector<DncDirectoryEntry> ReadDirectoryEntriesFromJson(const JsonValue& files) {
    std::vector<DncDirectoryEntry> entries;
    if (!files.IsArray()) {
        return entries;
    }
    entries.reserve(files.Size());
    for (std::size_t i = 0; i < files.Size(); ++i) {
        const JsonValue& file = files.At(i);
        DncDirectoryEntry entry;
        entry.name = file.Member("name").AsString("");
        entry.size = file.Member("size").AsUInt64(0);
        // BoolPayload is read only after the type test, so a text "true" or a number leaves the
        // flag false.
        entry.folder = file.Member("folder").IsBool() && file.Member("folder").BoolPayload();
        entries.push_back(std::move(entry));
    }
    return entries;
}

}  // namespace ovra
