// The programs' session: started once before the first test.

#include <gtest/gtest.h>

#include "MessageSession.h"

namespace {

class MessageEnvironment final : public ::testing::Environment {
public:
    void SetUp() override
    {
        std::string error;
        ASSERT_TRUE(messagetest::startSession(&error)) << error;
    }
};

const bool g_registered = [] {
    ::testing::AddGlobalTestEnvironment(new MessageEnvironment);
    return true;
}();

}  // namespace
