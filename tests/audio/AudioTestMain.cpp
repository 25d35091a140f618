// The main function of the audio programs: a temporary home (its runtime folder moves,
// so the sound server is reached through PULSE_SERVER, as the test command exports it),
// the application object, and a check that a sound sink answers: without one every test
// fails rather than passing over silence.
#include <QAudioDeviceInfo>
#include <QCoreApplication>

#include <gtest/gtest.h>

#include "TempHome.h"

namespace {

class SinkCheck final : public ::testing::Environment {
public:
    void SetUp() override
    {
        ASSERT_FALSE(QAudioDeviceInfo::defaultOutputDevice().isNull())
            << "no sound sink answers: scripts/test.sh starts a private one, or export PULSE_SERVER";
    }
};

}  // namespace

int main(int argc, char** argv)
{
    testsupport::TempHome home;
    int status = 0;
    {
        QCoreApplication app(argc, argv);
        ::testing::InitGoogleTest(&argc, argv);
        ::testing::AddGlobalTestEnvironment(new SinkCheck);
        status = RUN_ALL_TESTS();
    }
    return status;
}
