// The tool bar's two pop-ups under a real window system: where they open, and that their
// button opens them and then closes them for good, with the clicks travelling the window
// system's way, where a press outside an open pop-up goes to the pop-up and closes it.

#include <memory>

#include <QPushButton>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

#include "Common/IotModel.h"
#include "Common/VodModel.h"
#include "UI/MainWindow/DisplayWidget/Playback/CalendarV2.h"
#include "UI/MainWindow/DisplayWidget/Playback/UI_PlaybackBar.h"
#include "UI/MainWindow/DisplayWidget/Playback/UI_PlaybackSpeed.h"
#include "UiKit.h"

namespace {

class PopupToggleTest : public ::testing::Test {
protected:
    PopupToggleTest() : devices({}, {}) {}

    void SetUp() override
    {
        Iot_DeviceInfo info;
        info.sIotId = "cam";
        devices.AddDevice(info);
        devices.SetDeviceProperty("cam", Iot_DeviceProperty());
        bar = std::make_unique<UI_PlaybackBar>(nullptr, &devices, &records);
        bar->setGeometry(200, 600, 1171, 110);
        bar->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(bar.get()));
        bar->UpdateBtnStates("cam");
    }

    // A click delivered to the bar's window, with the events of the press handled before
    // the release comes.
    void click(QWidget* button)
    {
        QWindow* window = bar->windowHandle();
        const QPoint at = bar->mapFromGlobal(button->mapToGlobal(button->rect().center()));
        QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, at);
        uikit::settle(100);
        QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, at);
        uikit::settle(100);
    }

    IotModel devices;
    VodModel records;
    std::unique_ptr<UI_PlaybackBar> bar;
};

}  // namespace

TEST_F(PopupToggleTest, eachPopupsButtonOpensItAndClosesItForGood)
{
    struct Row {
        const char* button;
        QWidget* popup;
    };
    const Row rows[] = {
        {"pushButton_DateEdit", bar->calendar()},
        {"pushButton_Speed", bar->speedChooser()},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.button);
        auto* button = uikit::child<QPushButton>(bar.get(), row.button);
        click(button);
        ASSERT_TRUE(uikit::waitFor([&] { return row.popup->isVisible(); }));
        click(button);
        EXPECT_FALSE(row.popup->isVisible());
        uikit::settle(200);
        EXPECT_FALSE(row.popup->isVisible()) << "opened again";
        click(button);
        EXPECT_TRUE(uikit::waitFor([&] { return row.popup->isVisible(); })) << "and the next click opens it";
        click(button);
    }
}

TEST_F(PopupToggleTest, popupsOpenAboveTheirButtons)
{
    auto* speed = uikit::child<QPushButton>(bar.get(), "pushButton_Speed");
    const QPoint speedAt = speed->mapToGlobal(QPoint(0, 0));
    click(speed);
    EXPECT_EQ(bar->speedChooser()->frameGeometry(), QRect(speedAt.x(), speedAt.y() - 138, 48, 128)) << "SD card";
    click(speed);

    auto* cloud = uikit::child<QPushButton>(bar.get(), "pushButton_Cloud");
    cloud->show();
    click(cloud);
    click(speed);
    EXPECT_EQ(bar->speedChooser()->frameGeometry(), QRect(speedAt.x(), speedAt.y() - 266, 48, 256)) << "cloud";
    click(speed);

    auto* date = uikit::child<QPushButton>(bar.get(), "pushButton_DateEdit");
    click(date);
    CalendarV2* calendar = bar->calendar();
    ASSERT_TRUE(uikit::waitFor([&] { return calendar->isVisible(); }));
    const QPoint dateAt = date->mapToGlobal(QPoint(0, 0));
    EXPECT_EQ(calendar->frameGeometry().topLeft(), QPoint(dateAt.x(), dateAt.y() - calendar->sizeHint().height()));
    EXPECT_LE(calendar->frameGeometry().bottom(), dateAt.y()) << "above the button";
    click(date);
}
