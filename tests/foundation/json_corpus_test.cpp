#include "tests/foundation/json_corpus.h"

#include <gtest/gtest.h>

#include <iterator>

namespace ovra {
namespace {

// Digests of the corpus as the reader, writer and value model behaved when
// the objects were still std::map nodes and strings std::string objects: the
// compact storage must not change a single byte of what any of them yields.
// (3,000 blocks of 1,000 cases agreed as well when the storage changed.)
TEST(JsonCorpus, BehavesAsRecorded)
{
    constexpr std::uint32_t kBlockSize = 500;
    const std::uint64_t recorded[] = {
        0xc9cd11a3572cd64full, 0x939c4aec9f18eaa0ull, 0x6adde55603d4f21eull, 0x20c7ed051e4c2444ull,
        0x8328e7cec18352edull, 0xa86eac6f2609fbb3ull, 0x7867b69c0150b441ull, 0x7ca3fd8760a3473aull,
    };
    for (std::uint64_t block = 0; block < std::size(recorded); ++block)
        EXPECT_EQ(test::CorpusBlockDigest(block, kBlockSize), recorded[block]) << "block " << block;
}

}  // namespace
}  // namespace ovra
