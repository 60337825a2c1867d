// The store against a plain model of it, over many random sequences of operations: catches
// faults of the key index (duplicate keys, removals, compaction, numbered keys) that single
// cases miss.

#include "support/IniModel.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

TEST(IniModel, RandomOperationSequencesMatchTheModel)
{
    std::mt19937 random(20261215);
    for (int run = 0; run < 3000; ++run) {
        std::vector<uint8_t> ops(size_t(20 + run % 400));
        for (auto& b : ops) b = uint8_t(random());
        std::string why;
        ASSERT_TRUE(inimodel::RunIniOps(ops.data(), ops.size(), &why)) << "run " << run << ": " << why;
    }
}
