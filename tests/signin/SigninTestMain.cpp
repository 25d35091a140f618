// Widgets and pictures need an application object, and every per-user file of the run
// lands in a temporary home of its own.
#include <QApplication>

#include <gtest/gtest.h>

#include "TempHome.h"

int main(int argc, char** argv)
{
    testsupport::TempHome home;
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
