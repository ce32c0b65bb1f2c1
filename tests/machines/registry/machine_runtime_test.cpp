/*
 * Checks that a runtime's outboxes depend on the edition in force: without the override they stay
 * null and a queued value is dropped, with it the value is stored. File ownership is watched
 * through the disk, where an owned file lasts until the last shared pointer to it goes.
 */
#include "machines/registry/machine_runtime.h"

#include "foundation/edition.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace ovra {
namespace {

TEST(MachineRuntime, NewRuntimeIsEmptyWithoutOutboxesInThisEdition)
{
    MachineRuntime runtime;
    EXPECT_EQ(runtime.lock_report, 0u);
    EXPECT_EQ(runtime.changed, 0);
    EXPECT_TRUE(runtime.history.statuses.empty());
    EXPECT_TRUE(runtime.devices.empty());
    EXPECT_FALSE(runtime.current_transfer.has_value());
    EXPECT_EQ(runtime.email_outbox, nullptr);
    EXPECT_EQ(runtime.file_outbox, nullptr);
    EXPECT_EQ(runtime.value_text_outbox, nullptr);
    EXPECT_EQ(runtime.wide_text_outbox, nullptr);
}

TEST(MachineRuntime, OutboxesTakeValuesOnlyWhereTheyExist)
{
    test::TempDir dir;
    const auto kept = dir.WriteFile("kept.nc", "O1");
    const auto dropped = dir.WriteFile("dropped.nc", "O2");
    {
        // Declared before the runtime, so at the closing brace the runtime is destroyed first and
        // the override after it.
        EditionOverride full(1);
        MachineRuntime runtime;
        runtime.QueueEmail({"a@b", "S", "B"});
        runtime.QueueFile({std::make_shared<OvraTemporaryFile>(kept, true, dir.Path()), "COMPARE"});
        runtime.QueueValueText({7, "T"});
        runtime.QueueWideText(u"ORPHAN");
        ASSERT_NE(runtime.email_outbox, nullptr);
        EXPECT_EQ(runtime.email_outbox->size(), 1u);
        EXPECT_EQ(runtime.file_outbox->size(), 1u);
        EXPECT_EQ(runtime.value_text_outbox->front().value, 7u);
        EXPECT_EQ(runtime.wide_text_outbox->front(), u"ORPHAN");
        EXPECT_TRUE(std::filesystem::exists(kept));
    }
    // The owned file went with the runtime that held it.
    EXPECT_FALSE(std::filesystem::exists(kept));

    MachineRuntime runtime;
    // No outbox takes the entry, so its only pointer dies with this statement and the file goes at
    // once.
    runtime.QueueFile({std::make_shared<OvraTemporaryFile>(dropped, true, dir.Path()), "COMPARE"});
    EXPECT_FALSE(std::filesystem::exists(dropped));
    // The first runtime deleted kept.nc, so the next line writes it again. This extra pointer
    // outlives the dropped entry.
    const auto shared = std::make_shared<OvraTemporaryFile>(kept, true, dir.Path());
    dir.WriteFile("kept.nc", "O1");
    runtime.QueueFile({shared, ""});
    EXPECT_TRUE(std::filesystem::exists(kept));  // still held here
}

}  // namespace
}  // namespace ovra
