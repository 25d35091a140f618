// The programs' session: started once before the first test.

#include <gtest/gtest.h>

#include "DeviceManageSession.h"

namespace {

class DeviceManageEnvironment final : public ::testing::Environment {
public:
    void SetUp() override
    {
        std::string error;
        ASSERT_TRUE(devicemanagetest::startSession(&error)) << error;
    }
};

const bool g_registered = [] {
    ::testing::AddGlobalTestEnvironment(new DeviceManageEnvironment);
    return true;
}();

}  // namespace
