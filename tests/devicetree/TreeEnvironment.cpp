// The test programs' session: the private test cloud with the tree scenario, started once
// before the first test.

#include <gtest/gtest.h>

#include "TreeRig.h"

namespace {

class TreeEnvironment final : public ::testing::Environment {
public:
    void SetUp() override
    {
        std::string error;
        ASSERT_TRUE(treetest::startSession(DEVICETREE_SCENARIO, &error)) << error;
    }
};

const bool g_registered = [] {
    ::testing::AddGlobalTestEnvironment(new TreeEnvironment);
    return true;
}();

}  // namespace
