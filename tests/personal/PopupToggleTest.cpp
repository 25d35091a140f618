// The popup against a real window system (a virtual X server): a button that toggles it as
// the main window's menu button does, clicked through the window system. The press of the
// second click closes the popup and must not reach the button as well, or the popup opens
// again at once. (The X platform never hands that press on; the platforms that do are
// kept from it by the popup's no-replay attribute, PersonalCenterTest.)

#include <QPushButton>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

#include "UI/MainWindow/PersonalCenter/UI_PersonalCenter.h"
#include "UiKit.h"

namespace {

class PopupToggleTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        window.resize(400, 300);
        button.setGeometry(200, 10, 40, 30);
        QObject::connect(&button, &QPushButton::clicked, [this] {
            if (centre.isHidden()) {
                centre.move(button.mapToGlobal(QPoint(-51, 40)));
                centre.show();
            } else {
                centre.hide();
            }
        });
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }

    // A click through the window system at a point of the window, with the time between
    // press and release a hand takes: what the press set off is delivered before the release.
    void clickWindowAt(QPoint pos)
    {
        QTest::mousePress(window.windowHandle(), Qt::LeftButton, Qt::NoModifier, pos);
        uikit::settle(50);
        QTest::mouseRelease(window.windowHandle(), Qt::LeftButton, Qt::NoModifier, pos);
        uikit::settle(50);
    }
    void clickButton() { clickWindowAt(button.geometry().center()); }


    QWidget window;
    QPushButton button{&window};
    UI_PersonalCenter centre;
};

TEST_F(PopupToggleTest, secondClickOnTheButtonClosesThePopup)
{
    clickButton();
    ASSERT_TRUE(uikit::waitFor([&] { return centre.isVisible(); }));
    clickButton();
    EXPECT_FALSE(centre.isVisible());
    clickButton();
    EXPECT_TRUE(uikit::waitFor([&] { return centre.isVisible(); })) << "a third click opens it again";
}

TEST_F(PopupToggleTest, clickElsewhereClosesThePopup)
{
    clickButton();
    ASSERT_TRUE(uikit::waitFor([&] { return centre.isVisible(); }));
    clickWindowAt(QPoint(20, 250));
    EXPECT_FALSE(centre.isVisible());
}

}  // namespace
