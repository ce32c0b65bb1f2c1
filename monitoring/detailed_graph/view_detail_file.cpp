/*
 * Stores a window rectangle as a small JSON file and reads it back. Reading and writing each split
 * into a file step and a text step, and the text steps work without a file. Failures come back as
 * nullopt or false.
 */
#include "monitoring/detailed_graph/view_detail_file.h"

#include "foundation/json_reader.h"
#include "foundation/json_value.h"
#include "foundation/json_writer.h"

#include <fstream>
#include <iterator>
#include <string>

namespace ovra {
namespace {

// A position file is a few dozen bytes: anything far larger is not one, and
// is not read into memory.
constexpr std::uintmax_t kLargestFile = 1 << 20;

}  // namespace

std::optional<Rect> ReadViewDetailFile(const std::filesystem::path& file)
{
    // The error_code overloads report failure without throwing. The size is checked before the
    // file is opened; exactly 1 MiB still passes.
    std::error_code error;
    if (!std::filesystem::is_regular_file(file, error) || std::filesystem::file_size(file, error) > kLargestFile ||
        error)
        return std::nullopt;
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return std::nullopt;
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad())
        return std::nullopt;
    return ParseViewDetailFile(text);
}

std::optional<Rect> ParseViewDetailFile(std::string_view text)
{
    const JsonParseResult parsed = ParseJson(text, JsonDepthLimit{512, 0});
    if (parsed.error != 0)
        return std::nullopt;
    const JsonValue& window = parsed.value["window"];
    return Rect{window["left"].AsInt(0), window["top"].AsInt(0), window["right"].AsInt(0),
                window["bottom"].AsInt(0)};
}

std::optional<std::string> FormatViewDetailFile(const Rect& window)
{
    JsonValue root;
    JsonValue& place = root["window"];
    place["left"] = window.left;
    place["top"] = window.top;
    place["right"] = window.right;
    place["bottom"] = window.bottom;
    StringResult text = DumpJson(root);
    if (text.error != 0)
        return std::nullopt;
    return std::move(text.text);
}

bool WriteViewDetailFile(const std::filesystem::path& file, const Rect& window)
{
    // Formatted before the file is opened, because opening truncates it: a failed format leaves
    // the old contents alone.
    const std::optional<std::string> text = FormatViewDetailFile(window);
    if (!text)
        return false;
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << *text;
    // Pushes the buffered text out now, so that a failed write shows in the state returned below;
    // the destructor could not report it.
    out.flush();
    return static_cast<bool>(out);
}

}  // namespace ovra
