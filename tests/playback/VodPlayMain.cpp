// The main function of the recorded-playback programs that play: the application object
// the views need comes first (the events programs' cloud session, with its temporary home,
// then takes it as it is), then the tests.
#include <QApplication>

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
