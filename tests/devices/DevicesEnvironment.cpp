// The test programs' session: started once before the first test.

#include <gtest/gtest.h>

#include "DevicesCloud.h"

namespace {

class DevicesEnvironment final : public ::testing::Environment {
public:
    void SetUp() override
    {
        std::string error;
        ASSERT_TRUE(devicestest::startSession(DEVICES_SCENARIO, &error)) << error;
    }
};

const bool g_registered = [] {
    ::testing::AddGlobalTestEnvironment(new DevicesEnvironment);
    return true;
}();

}  // namespace
