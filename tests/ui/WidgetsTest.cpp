// The shared small widgets as a user meets them: the style-numbered push button, the
// dialog base dragged by its top strip and the network notice.

#include <memory>

#include <QApplication>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>
#include <QTranslator>

#include <gtest/gtest.h>

#include "UI/MainWindow/UI_MoveWidget.h"
#include "UI/MainWindow/UI_NetworkTips.h"
#include "UI/MainWindow/UI_PushButton.h"
#include "UiTestTables.h"

namespace {

// Common start of the picture paths in the style table, whose rows hold only the rest.
const QString kMain = ":/imgnavlo/navloicon/mainWindow/";

// Comparing two QImages also compares their pixel format. A picture read from a file and one taken
// back from a pixmap may differ in format alone, so both are brought to the same one first.
QImage normalised(const QImage& image)
{
    return image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

// The picture the icon shows in a mode, at the button's icon size.
QImage iconImage(const QPushButton& button, QIcon::Mode mode)
{
    // The mode is passed in explicitly, so the disabled look can be read from a button that is
    // still enabled.
    return normalised(button.icon().pixmap(button.iconSize(), mode).toImage());
}

QImage fileImage(const QString& path)
{
    return normalised(QImage(path));
}

// One row for each style number: the pictures, given below kMain, and the icon size that
// setButtonStyle() has to set.
struct StyleCase {
    int nStyle;
    const char* normal;
    const char* disabled;  // empty: Qt derives the disabled look
    QSize size;
};

const QSize k32(32, 32), k16(16, 16), kSource(52, 32), kSpeed(45, 32), k15(15, 15);

// The numbers have gaps: 37 to 44, 62 and 63 have no row.
// numbersWithoutARowKeepTheIconButAreStored depends on those gaps, so a row added for one of its
// numbers means changing that test too. Pairs such as 7 and 8 share one disabled picture, since a
// disabled button does not show which state it is in.
const StyleCase kStyles[] = {
    {1, "play/shut.png", "playback/disable/closeD.png", k32},
    {2, "max.png", "", k16},
    {3, "maxed.png", "", k16},
    {4, "play/fullscreen.png", "", k32},
    {5, "play/photo.png", "playback/disable/photoD.png", k32},
    {6, "play/fullscreening.png", "", k32},
    {7, "play/Record.png", "playback/disable/RecordD.png", k32},
    {8, "play/Recording.png", "playback/disable/RecordD.png", k32},
    {9, "play/microphone.png", "playback/disable/intercomD.png", k32},
    {10, "play/microphoneOn.png", "playback/disable/intercomD.png", k32},
    {11, "play/sound.png", "playback/disable/soundoffD.png", k32},
    {12, "play/soundoff.png", "playback/disable/soundoffD.png", k32},
    {13, "play/PTZ.png", "playback/disable/PTZD.png", k32},
    {14, "play/PTZSelected.png", "playback/disable/PTZD.png", k32},
    {15, "play/eye.png", "playback/disable/eyeD.png", k32},
    {16, "play/eyeoff.png", "playback/disable/eyeD.png", k32},
    {17, "play/alarm.png", "playback/disable/alramD.png", k32},
    {18, "play/alarming.png", "playback/disable/alramD.png", k32},
    {19, "play/SQ.png", "playback/disable/SQD.png", k32},
    {20, "play/HQ.png", "playback/disable/HQD.png", k32},
    {21, "play/DSP1.png", "", k32},
    {22, "play/DSP1Selected.png", "", k32},
    {23, "play/DSP4.png", "", k32},
    {24, "play/DSP4Selected.png", "", k32},
    {25, "play/DSP6.png", "", k32},
    {26, "play/DSP6Selected.png", "", k32},
    {27, "play/DSP8.png", "", k32},
    {28, "play/DSP8Selected.png", "", k32},
    {29, "play/DSP9.png", "", k32},
    {30, "play/DSP9Selected.png", "", k32},
    {31, "play/DSP13.png", "", k32},
    {32, "play/DSP13Selected.png", "", k32},
    {33, "play/DSP16.png", "", k32},
    {34, "play/DSP16Selected.png", "", k32},
    {35, "play/DSP25.png", "", k32},
    {36, "play/DSP25Selected.png", "", k32},
    {45, "playback/pause.png", "playback/disable/continueD.png", k32},
    {46, "playback/continue.png", "playback/disable/continueD.png", k32},
    {47, "playback/SD.png", "", kSource},
    {48, "playback/SD1.png", "", kSource},
    {49, "playback/Cloud.png", "", kSource},
    {50, "playback/Cloud1.png", "", kSource},
    {51, "playback/1x.png", "playback/disable/1xD.png", kSpeed},
    {52, "playback/2x.png", "playback/disable/2xD.png", kSpeed},
    {53, "playback/4x.png", "playback/disable/4xD.png", kSpeed},
    {54, "playback/8x.png", "playback/disable/8xD.png", kSpeed},
    {55, "playback/16x.png", "playback/disable/16xD.png", kSpeed},
    {56, "playback/x2.png", "playback/disable/x2D.png", kSpeed},
    {57, "playback/x4.png", "playback/disable/x4D.png", kSpeed},
    {58, "playback/x8.png", "playback/disable/x8D.png", kSpeed},
    {59, "playback/increase.png", "playback/disable/increaseD.png", k32},
    {60, "playback/decrease.png", "playback/disable/decreaseD.png", k32},
    {61, "playback/RefreshVod.png", "playback/disable/RefreshVodD.png", k32},
    {64, "Msg/checked.png", "", k15},
    {65, "Msg/unchecked.png", "", k15},
    {66, "Msg/msg_mute_on.png", "", k32},
    {67, "Msg/msg_mute_off.png", "", k32},
    {68, "Msg/msg_play.png", "", k32},
    {69, "Msg/msg_pause.png", "", k32},
    {70, "devicemanage/Reboot_enable.png", "devicemanage/Reboot_disable.png", k32},
};

}  // namespace

TEST(PushButton, newButtonShowsNoIconAndReportsStyleZero)
{
    UI_PushButton button;
    EXPECT_EQ(button.buttonStyle(), 0);
    EXPECT_TRUE(button.icon().isNull());
    // A number given to the constructor does not bring its icon along; setButtonStyle() has to be
    // called for that.
    UI_PushButton numbered(nullptr, 7);
    EXPECT_EQ(numbered.buttonStyle(), 7);
    EXPECT_TRUE(numbered.icon().isNull()) << "the constructor stores the number only";
}

TEST(PushButton, eachStyleNumberShowsItsIconsAtItsSize)
{
    for (const StyleCase& c : kStyles) {
        SCOPED_TRACE("style " + std::to_string(c.nStyle));
        UI_PushButton button;
        button.setButtonStyle(c.nStyle);
        EXPECT_EQ(button.buttonStyle(), c.nStyle);
        EXPECT_EQ(button.iconSize(), c.size);
        const QImage normal = fileImage(kMain + c.normal);
        // Two null images compare equal, so a missing file could match a button without an icon.
        // This stop rules that out.
        ASSERT_FALSE(normal.isNull());
        // An icon scales a larger picture down to the requested size and never enlarges a smaller
        // one. Equal sizes are what make the pixel comparison below exact.
        EXPECT_EQ(normal.size(), c.size) << "the image is drawn for the icon size";
        EXPECT_EQ(iconImage(button, QIcon::Normal), normal);
        // A row with no disabled picture also checks that the icon holds none of its own, since Qt
        // greys the normal picture only in that case.
        if (*c.disabled)
            EXPECT_EQ(iconImage(button, QIcon::Disabled), fileImage(kMain + c.disabled));
        else
            EXPECT_TRUE(button.icon().availableSizes(QIcon::Disabled).isEmpty())
                << "no disabled image: Qt derives the disabled look";
    }
}

TEST(PushButton, numbersWithoutARowKeepTheIconButAreStored)
{
    // Numbers inside the gaps (62, 63, 37, 44), the first one past the table (71), the value of a
    // fresh button (0), and two far outside.
    for (int nStyle : {62, 63, 0, 37, 44, 71, 1000, -1}) {
        SCOPED_TRACE("style " + std::to_string(nStyle));
        UI_PushButton button;
        // Starts from a style with a known icon, so that there is something to keep. On a fresh
        // button, keeping the icon could not be told from having none.
        button.setButtonStyle(5);
        const QImage before = iconImage(button, QIcon::Normal);
        const QSize sizeBefore = button.iconSize();
        button.setButtonStyle(nStyle);
        // The number is stored even though the picture stays, so buttonStyle() may name a style
        // that is not the one shown.
        EXPECT_EQ(button.buttonStyle(), nStyle);
        EXPECT_EQ(button.iconSize(), sizeBefore);
        EXPECT_EQ(iconImage(button, QIcon::Normal), before);
    }
}

TEST(PushButton, recordingStateTogglesBackToIdleIconAndDisabledLookFollows)
{
    UI_PushButton button;
    // Goes through the recording style first, so the idle picture has to replace another one and
    // not merely fill an empty button.
    button.setButtonStyle(8);
    button.setButtonStyle(7);
    EXPECT_EQ(button.buttonStyle(), 7);
    EXPECT_EQ(iconImage(button, QIcon::Normal), fileImage(kMain + "play/Record.png"));
    button.setEnabled(false);
    EXPECT_EQ(iconImage(button, QIcon::Disabled), fileImage(kMain + "playback/disable/RecordD.png"));
}

// Gives each test a freshly shown 400 by 300 dialog, along with helpers that send presses, moves
// and releases to it. The tests compare positions with m_start.
class MoveWidgetTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_widget = std::make_unique<UI_MoveWidget>(nullptr, Qt::FramelessWindowHint);
        m_widget->resize(400, 300);
        m_widget->move(m_start);
        m_widget->show();
        // The positions mean something only once the window is on screen. A failed ASSERT in
        // SetUp() keeps the test body from running.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_widget.get()));
        // Read back because the window system may place the window somewhere other than asked; the
        // tests compare with where it really is.
        m_start = m_widget->pos();
    }

    // A move with the given buttons held; QTest's own move does not carry buttons.
    void moveTo(const QPoint& local, Qt::MouseButtons buttons)
    {
        // The global point is worked out from where the window is now, so the same local point
        // means another place on screen after each drag. A move has no button of its own, hence
        // NoButton; the held ones go in the next argument.
        QMouseEvent move(QEvent::MouseMove, local, m_widget->mapToGlobal(local), Qt::NoButton, buttons,
                         Qt::NoModifier);
        // Delivered directly, not queued, so the new position can be read as soon as this returns.
        QApplication::sendEvent(m_widget.get(), &move);
    }

    // Press at local, move the mouse by delta with the button held, release there.
    void drag(Qt::MouseButton button, const QPoint& local, const QPoint& delta)
    {
        QTest::mousePress(m_widget.get(), button, Qt::NoModifier, local);
        moveTo(local + delta, button);
        QTest::mouseRelease(m_widget.get(), button, Qt::NoModifier, local + delta);
    }

    std::unique_ptr<UI_MoveWidget> m_widget;
    QPoint m_start{200, 150};
};

TEST_F(MoveWidgetTest, leftPressInsideTheTopStripDragsTheWindow)
{
    // The strip covers y 0 to 39. Rows 39 and 40 stand on either side of its edge and would catch
    // a comparison that is off by one.
    const struct {
        int y;
        bool moves;
    } rows[] = {{0, true}, {20, true}, {39, true}, {40, false}, {41, false}, {200, false}};
    for (const auto& row : rows) {
        SCOPED_TRACE("press at y " + std::to_string(row.y));
        // An earlier row may have moved the window, so each one starts from the same place.
        m_widget->move(m_start);
        const QPoint before = m_widget->pos();
        drag(Qt::LeftButton, QPoint(60, row.y), QPoint(35, 25));
        EXPECT_EQ(m_widget->pos(), row.moves ? before + QPoint(35, 25) : before);
    }
}

TEST_F(MoveWidgetTest, followsEveryMoveUntilReleased)
{
    QTest::mousePress(m_widget.get(), Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    moveTo(QPoint(20, 10), Qt::LeftButton);
    EXPECT_EQ(m_widget->pos(), m_start + QPoint(10, 0));
    // Local positions are relative to the moved window; the drag follows the global
    // cursor, so a second step of the same local offset moves it again.
    moveTo(QPoint(20, 10), Qt::LeftButton);
    // The window already stands 10 to the right, so local x 20 is now 30 from the start. Less the
    // 10 at which it was gripped, that gives 20.
    EXPECT_EQ(m_widget->pos(), m_start + QPoint(20, 0));
    QTest::mouseRelease(m_widget.get(), Qt::LeftButton, Qt::NoModifier, QPoint(20, 10));
    const QPoint released = m_widget->pos();
    moveTo(QPoint(50, 50), Qt::LeftButton);
    EXPECT_EQ(m_widget->pos(), released) << "a move after the release does nothing";
}

TEST_F(MoveWidgetTest, otherButtonsAndMovesWithoutButtonsNeverDrag)
{
    drag(Qt::RightButton, QPoint(60, 10), QPoint(30, 30));
    EXPECT_EQ(m_widget->pos(), m_start);
    drag(Qt::MiddleButton, QPoint(60, 10), QPoint(30, 30));
    EXPECT_EQ(m_widget->pos(), m_start);

    QTest::mousePress(m_widget.get(), Qt::LeftButton, Qt::NoModifier, QPoint(60, 10));
    // The press was valid and inside the strip. The missing button in the move event alone has to
    // stop the drag, as when a release was never delivered.
    moveTo(QPoint(90, 40), Qt::NoButton);
    EXPECT_EQ(m_widget->pos(), m_start) << "no button held";
    QTest::mouseRelease(m_widget.get(), Qt::LeftButton, Qt::NoModifier, QPoint(90, 40));
}

TEST_F(MoveWidgetTest, draggingAFullScreenDialogFirstReturnsItToNormal)
{
    m_widget->showFullScreen();
    ASSERT_TRUE(m_widget->isFullScreen());
    // The press alone ends full screen; no move is needed. At y 10 it lies inside the strip, while
    // the second press at y 100 does not.
    QTest::mousePress(m_widget.get(), Qt::LeftButton, Qt::NoModifier, QPoint(60, 10));
    EXPECT_FALSE(m_widget->isFullScreen());
    QTest::mouseRelease(m_widget.get(), Qt::LeftButton, Qt::NoModifier, QPoint(60, 10));

    m_widget->showFullScreen();
    QTest::mousePress(m_widget.get(), Qt::LeftButton, Qt::NoModifier, QPoint(60, 100));
    EXPECT_TRUE(m_widget->isFullScreen()) << "a press below the strip leaves full screen alone";
    QTest::mouseRelease(m_widget.get(), Qt::LeftButton, Qt::NoModifier, QPoint(60, 100));
}

class NetworkTipsTest : public ::testing::TestWithParam<const char*> {};

TEST_P(NetworkTipsTest, showsTheNoticeTextsOfTheInstalledLanguage)
{
    // Held as a QString so that the comparison further down compares the text; two char pointers
    // would be compared by address.
    const QString language = GetParam();
    std::unique_ptr<QTranslator> translator(loadTranslation("Navlo", language));
    ASSERT_TRUE(translator);
    // Installed before the notice is built, because the labels are read straight after
    // construction with no language change in between.
    QCoreApplication::installTranslator(translator.get());

    UI_NetworkTips tips;
    // Looked up by object name, so renaming one of these widgets in the form makes the pointer
    // null and stops the test at the ASSERT.
    const auto* title = tips.findChild<QLabel*>("label_Title");
    const auto* text = tips.findChild<QLabel*>("label_Tips");
    const auto* ok = tips.findChild<QPushButton*>("pushButton_ok");
    ASSERT_TRUE(title && text && ok);
    if (language == "zh_CN") {
        EXPECT_EQ(title->text(), QString::fromUtf8("网络连接断开"));
        EXPECT_EQ(text->text(), QString::fromUtf8("网络连接断开，请检查网络状态后重试"));
    } else {
        EXPECT_EQ(title->text(), QString("Network error"));
        EXPECT_EQ(text->text(), QString("Network error. Check your network and try again."));
    }
    EXPECT_EQ(ok->text(), QString("Ok")) << "the form's own context has no translation";
    QCoreApplication::removeTranslator(translator.get());
}

INSTANTIATE_TEST_SUITE_P(BothLanguages, NetworkTipsTest, ::testing::Values("zh_CN", "en_US"));

TEST(NetworkTips, isAFramelessModalNoticeOnTop)
{
    // The mask is the sum of three Qt values: 0x40000 for on top, 0x800 for frameless and 0x12 for
    // a sub-window. Masking before comparing lets further bits pass, such as the one Qt adds
    // itself.
    UI_NetworkTips tips;
    // Sub-window, frameless, on top; Qt adds the window bit to a widget without parent.
    EXPECT_EQ(int(tips.windowFlags()) & 0x40812, 0x40812);
    EXPECT_TRUE(tips.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_TRUE(tips.windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(tips.windowModality(), Qt::ApplicationModal);
    EXPECT_EQ(tips.minimumSize(), QSize(480, 176));
    EXPECT_TRUE(tips.testAttribute(Qt::WA_StyledBackground));
    const auto* close = tips.findChild<QPushButton*>("pushButton_close");
    ASSERT_TRUE(close);
    EXPECT_FALSE(close->icon().isNull());
    EXPECT_EQ(close->iconSize(), QSize(20, 20));
}

// Both buttons have to hide the notice without destroying it: the same object is shown again after
// each click and must still hold its title.
TEST(NetworkTips, okAndCloseHideItAndItShowsAgainWithTheSameTexts)
{
    UI_NetworkTips tips;
    auto* title = tips.findChild<QLabel*>("label_Title");
    ASSERT_TRUE(title);
    const QString text = title->text();
    for (const char* name : {"pushButton_ok", "pushButton_close"}) {
        SCOPED_TRACE(name);
        tips.setHidden(false);
        // The click is sent to a child of the window, so the window has to be on screen first.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&tips));
        auto* button = tips.findChild<QPushButton*>(name);
        ASSERT_TRUE(button);
        QTest::mouseClick(button, Qt::LeftButton);
        EXPECT_TRUE(tips.isHidden());
        tips.setHidden(false);
        EXPECT_TRUE(tips.isVisible());
        EXPECT_EQ(title->text(), text);
        // Hidden again so that the next button also starts from a hidden notice.
        tips.setHidden(true);
    }
}
