#include "foundation/json_memory.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "foundation/json_reader.h"
#include "foundation/json_writer.h"

namespace ovra {
namespace {

std::string SampleText(int entries)
{
    std::string text = "[";
    for (int i = 0; i < entries; ++i)
        text += std::string(i ? "," : "") + R"({"time":)" + std::to_string(i) +
                R"(,"status":{"cycle":"ON","comment":"a comment longer than fifteen bytes"}})";
    return text + "]";
}

// Trees made on one thread and dropped on another, threads that end while
// their blocks live on, and blocks outliving their neighbours: the sanitizer
// build checks that nothing is freed twice, used after free or leaked.
TEST(JsonMemory, TreesCrossThreadsAndOutliveTheirMakers)
{
    const std::string text = SampleText(2000);
    std::vector<JsonValue> made(4);
    std::vector<std::thread> makers;
    for (auto& slot : made)
        makers.emplace_back([&slot, &text] { slot = ParseJson(text).value; });
    for (auto& t : makers)
        t.join();

    JsonValue survivor = JsonValue::Copy(made[0].At(7).Member("status"));
    for (auto& value : made) {
        EXPECT_EQ(value.Size(), 2000u);
        EXPECT_EQ(DumpJson(value).text.size(), DumpJson(made[0]).text.size());
    }
    std::thread dropper([&made] { made.clear(); });
    dropper.join();
    EXPECT_EQ(survivor.Member("cycle").GetString(), "ON");
}

TEST(JsonMemory, SizesAboveTheSmallBlocksGoToTheSystem)
{
    void* small = AllocateJsonBlock(100);
    void* large = AllocateJsonBlock(4096);
    void* empty = AllocateJsonBlock(0);
    ReleaseJsonBlock(large, 4096);
    ReleaseJsonBlock(small, 100);
    ReleaseJsonBlock(empty, 0);
    ReleaseJsonBlock(nullptr, 16);
}

TEST(JsonMemory, ChurnReusesSlabs)
{
    // Many short-lived trees: slabs are recycled rather than piling up (the
    // sanitizer's leak check sees every slab again at exit).
    const std::string text = SampleText(20);
    for (int i = 0; i < 2000; ++i) {
        const JsonParseResult r = ParseJson(text);
        ASSERT_EQ(r.error, 0);
    }
}

}  // namespace
}  // namespace ovra
