// The main function of the live controller's programs that draw nothing: a temporary home
// (settings, snapshot and recording folders land there), the application object and the
// settings loaded, as the client has them once it runs.
#include <QCoreApplication>

#include <gtest/gtest.h>

#include "ConfigMgr.h"
#include "TempHome.h"

int main(int argc, char** argv)
{
    testsupport::TempHome home;
    int status = 0;
    {
        QCoreApplication app(argc, argv);
        ConfigMgr::getInstance()->LoadConfig();
        ::testing::InitGoogleTest(&argc, argv);
        status = RUN_ALL_TESTS();
    }
    return status;
}
