// Widgets and pictures need an application object, and every per-user file of the run
// lands in a temporary home of its own.
#include <QApplication>
#include <QThreadPool>

#include <gtest/gtest.h>

#include "TempHome.h"

int main(int argc, char** argv)
{
    testsupport::TempHome home;
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    // A job still running uses singletons and the application, which go from here on.
    QThreadPool::globalInstance()->waitForDone();
    return result;
}
