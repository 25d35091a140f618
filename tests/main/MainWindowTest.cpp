// The main window as a real widget: page switching, the drag band and the resize border,
// maximise and restore, keys, logout, the forced-logout notice and closing.

#include <QApplication>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTimer>

#include <gtest/gtest.h>

#include "Common/DeviceTree.h"
#include "Common/IotModel.h"
#include "Common/SharedConstants.h"
#include "LogCapture.h"
#include "MainTestSupport.h"
#include "TreeRig.h"
#include "UI/MainWindow/DeviceTree/UI_DeviceTreeLabel.h"
#include "UI/MainWindow/DeviceTree/UI_Equipment.h"
#include "UI/MainWindow/DisplayWidget/live/UI_LiveStackWidget.h"
#include "UI/MainWindow/UI_ForceLogout.h"
#include "UI/MainWindow/UI_MainDlg.h"
#include "UI/MainWindow/UI_MenuBar.h"
#include "UI/MainWindow/UI_PushButton.h"
#include "UiKit.h"

using uikit::child;

namespace {

// Drives a real main window through its slots and through synthetic mouse and key input, then
// compares widget state and the order of emitted signals with what is expected. Each test gets a
// fresh window, a recorder connected to its signals and a list that collects the exit codes the
// window reports. Most tests clear the recorded names after their setup steps, so that only the
// step under test counts. The tree tests further down add a small device list through the IotModel
// singleton, which outlives a test and therefore has to be emptied after each one.
class MainWindowTest : public ::testing::Test {
protected:
    MainWindowTest()
    {
        // The window reports its end through this callback; collecting the code lets a test check
        // a close and carry on afterwards.
        m_window.SetExitRoad([this](int code) { m_exits << code; });
        m_window.move(40, 30);
    }

    UI_MenuBar* bar() { return child<UI_MenuBar>(&m_window, "widget_MenuBar"); }
    QStackedWidget* stack() { return child<QStackedWidget>(&m_window, "stackedWidget"); }
    // The tests read style 2 as the look for a normal window and 3 as the look for a maximised
    // one.
    int maxButtonStyle() { return child<UI_PushButton>(bar(), "pushButton_max")->buttonStyle(); }
    // A point of the top bar where no button is: presses there reach the window.
    QPoint band(int y) { return QPoint(500, y); }

    // Must stay declared before m_signals, which is built from its address. Members are destroyed
    // in reverse order, so the recorder goes before the window it listens to.
    UI_MainDlg m_window;
    maintest::WindowSignals m_signals{&m_window};
    // Exit codes in the order they were reported; an empty list means the window never asked to
    // end.
    QList<int> m_exits;
};

// The rows run in order on one window, and each starts from the page the row before it left. That
// is why the value 7 still expects index 3, the device management page, and why the first row,
// live on a window that already shows live, expects no signal.
TEST_F(MainWindowTest, aPageChangeShowsItsPageMutesTheLiveFocusAndRefreshesTheTree)
{
    struct Row {
        const char* what;
        int page;
        int index;
        QStringList signalNames;
    };
    const Row rows[] = {
        {"the page shown again: nothing", DISPLAY_LIVE, 0, {}},
        {"playback", DISPLAY_PLAYBACK, 1, {"sig_LiveMutePure", "sig_Refresh"}},
        {"messages after playback", DISPLAY_MESSAGE, 2, {"sig_LiveMutePure", "sig_Refresh"}},
        {"device management", DISPLAY_DEVICE_MANAGE, 3, {"sig_LiveMutePure", "sig_Refresh"}},
        {"a value outside the pages: nothing", 7, 3, {}},
        {"back to live", DISPLAY_LIVE, 0, {"sig_Refresh"}},
    };
    // The recorder keeps only signal names, so a spy is needed to see the arguments.
    QSignalSpy mute(&m_window, &UI_MainDlg::sig_LiveMutePure);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        m_signals.names.clear();
        // The cast lets the table carry a number that is no page at all.
        m_window.slot_ChangeDisplay(static_cast<DisplayWidgetStyle>(row.page));
        EXPECT_EQ(stack()->currentIndex(), row.index);
        EXPECT_EQ(m_signals.names, row.signalNames);
    }
    // Three of the six rows leave for a page other than live, and only those mute; going back to
    // live just refreshes.
    ASSERT_EQ(mute.count(), 3);
    EXPECT_EQ(mute.at(0), (QVariantList{QString(), true}));
}

// A row's position in the table is the page's index in the stack, so moving a page within the
// stack fails here. A button has to be enabled exactly when its row names a page.
TEST_F(MainWindowTest, eachPageKeepsItsIndexAndOnlyBuiltPagesEnableTheirButtons)
{
    struct Row {
        const char* button;
        const char* page;  // the stack's page of the button, or nullptr for an empty widget
    };
    const Row rows[] = {
        {"pushButton_Live", "swidget_Live"},
        {"pushButton_Playback", "swidget_Playback"},
        {"pushButton_Message", "swidget_Message"},
        {"pushButton_DeviceSetting", "swidget_DeviceManage"},
    };
    // Fatal on purpose: the loop dereferences widget(0) to widget(3), and QStackedWidget returns
    // null for an index it does not have.
    ASSERT_EQ(stack()->count(), 4);
    for (int page = 0; page < 4; ++page) {
        const Row& row = rows[page];
        SCOPED_TRACE(row.button);
        if (row.page)
            EXPECT_EQ(stack()->widget(page)->objectName(), row.page);
        else
            EXPECT_EQ(stack()->widget(page)->children().size(), 0);
        EXPECT_EQ(child<QPushButton>(bar(), row.button)->isEnabled(), row.page != nullptr);
    }
    EXPECT_TRUE(child<QPushButton>(bar(), "pushButton_close")->isEnabled());
    EXPECT_TRUE(child<QPushButton>(bar(), "pushButton_menu")->isEnabled()) << "the personal centre is built";
}

// The limit itself is outside the drag band. A press at y 39 dragged by (50, 21) takes the window
// from (40, 30) to (90, 51); the same drag from y 40 leaves it at (40, 30).
TEST_F(MainWindowTest, onlyAPressAboveFortyPixelsDragsTheWindow)
{
    m_window.show();
    struct Row {
        int y;
        QPoint moved;
    };
    for (const Row& row : {Row{39, QPoint(50, 21)}, Row{40, QPoint(0, 0)}}) {
        SCOPED_TRACE(row.y);
        // The first row has moved the window, so each row puts it back before pressing.
        m_window.move(40, 30);
        uikit::press(bar(), band(row.y));
        uikit::drag(bar(), band(row.y) + QPoint(50, 21));
        uikit::release(bar(), band(row.y) + QPoint(50, 21));
        EXPECT_EQ(m_window.pos(), QPoint(40, 30) + row.moved);
    }
}

// The window has to remember the first press in global coordinates: the restore changes its
// geometry in the middle of the drag, and later moves are still measured from that press.
TEST_F(MainWindowTest, draggingAMaximisedWindowRestoresItOnTheFirstMoveAndThenFollowsTheFirstPress)
{
    m_window.showMaximized();
    // The window was maximised directly and not through the bar, so the button's look is brought
    // in line by hand; otherwise the check for style 2 below would show no change.
    bar()->SetMaxButtonState(true);
    // Both points are taken before the press, while the window is still maximised, because the
    // restore may move the bar under the cursor.
    const QPoint pressed = m_window.mapToGlobal(band(20));
    const QPoint start = m_window.pos();
    uikit::press(bar(), band(20));
    uikit::drag(bar(), band(20));  // the cursor has not moved: nothing
    EXPECT_TRUE(m_window.isMaximized());
    uikit::drag(bar(), band(20) + QPoint(5, 0));
    EXPECT_FALSE(m_window.isMaximized());
    EXPECT_EQ(maxButtonStyle(), 2);
    EXPECT_EQ(m_signals.names, QStringList()) << "a drag-restore refreshes nothing";

    const QPoint later = pressed + QPoint(30, 12);
    // The target is a global point, but the event takes a position within the bar. Subtracting the
    // bar's present origin gives the right one wherever the restore has put the window.
    uikit::drag(bar(), later - bar()->mapToGlobal(QPoint(0, 0)));
    // The offset is the full (30, 12) from the first press. Measuring from the move that restored
    // the window would give (25, 12).
    EXPECT_EQ(m_window.pos(), start + QPoint(30, 12));
    uikit::release(bar(), band(20));
}

// Unlike the drag, the double click includes y 40 and stops at 41. Each of the two state changes
// refreshes once, and the click below the band adds nothing, which makes two refreshes in all.
TEST_F(MainWindowTest, aDoubleClickAtFortyPixelsMaximisesAndAnotherRestores)
{
    m_window.show();
    uikit::doubleClick(bar(), band(41));
    EXPECT_FALSE(m_window.isMaximized()) << "below the band";
    uikit::doubleClick(bar(), band(40));
    EXPECT_TRUE(m_window.isMaximized());
    EXPECT_EQ(maxButtonStyle(), 3);
    uikit::doubleClick(bar(), band(40));
    EXPECT_FALSE(m_window.isMaximized());
    EXPECT_EQ(maxButtonStyle(), 2);
    EXPECT_EQ(m_signals.names, QStringList({"sig_Refresh", "sig_Refresh"}));
}

// Maximising and restoring by the button refresh once each. Minimising refreshes nothing by
// itself; the refresh comes when the window returns to its normal state, even though no slot of
// the window was called for that.
TEST_F(MainWindowTest, theMaximiseButtonTogglesTheWindowAndARestoreFromOutsideRefreshes)
{
    m_window.show();
    uikit::click(child<QPushButton>(bar(), "pushButton_max"));
    EXPECT_TRUE(m_window.isMaximized());
    uikit::click(child<QPushButton>(bar(), "pushButton_max"));
    EXPECT_FALSE(m_window.isMaximized());
    EXPECT_EQ(m_signals.names, QStringList({"sig_Refresh", "sig_Refresh"}));

    m_signals.names.clear();
    m_window.slot_Minimized();
    EXPECT_EQ(m_signals.names, QStringList());
    m_window.setWindowState(Qt::WindowNoState);  // the task bar brings it back
    EXPECT_EQ(m_signals.names, QStringList({"sig_Refresh"}));
}

// HitTest is static and works on plain coordinates, so no window is built. A point counts as
// border when it is less than 8 px from an edge, and where two borders overlap both edges are
// returned together.
TEST(MainWindowHitTest, theEightPixelBorderGivesEdgesAndCornersTheirResizeDirections)
{
    // QRect::right() would answer 1699 and bottom() 1099, one less than the edges meant here. The
    // row at x 1692 depends on this: it is 8 px from 1700 and so no border, but only 7 px from
    // 1699.
    const QRect frame(100, 200, 1600, 900);  // right edge at 1700, bottom at 1100 (one past)
    struct Row {
        const char* what;
        QPoint cursor;
        Qt::Edges edges;
    };
    const Row rows[] = {
        {"5 px inside the top-left corner", {105, 205}, Qt::TopEdge | Qt::LeftEdge},
        {"5 px inside the top edge", {900, 205}, Qt::TopEdge},
        {"8 px inside the top edge", {900, 208}, {}},
        {"7 px inside the left edge", {107, 600}, Qt::LeftEdge},
        {"5 px inside the right edge", {1695, 600}, Qt::RightEdge},
        {"8 px inside the right edge", {1692, 600}, {}},
        {"3 px inside the bottom-right corner", {1697, 1097}, Qt::BottomEdge | Qt::RightEdge},
        {"5 px inside the bottom-left corner", {105, 1095}, Qt::BottomEdge | Qt::LeftEdge},
        {"the middle", {900, 650}, {}},
    };
    for (const Row& row : rows)
        EXPECT_EQ(UI_MainDlg::HitTest(frame, row.cursor), row.edges) << row.what;
}

TEST_F(MainWindowTest, withoutAPageThatTakesTheScreenF11KeepsTheWindowAndArrowsAreNotTaken)
{
    m_window.show();
    // Only the live and playback pages take the screen.
    for (int page : {DISPLAY_MESSAGE, DISPLAY_DEVICE_MANAGE}) {
        m_window.slot_ChangeDisplay(static_cast<DisplayWidgetStyle>(page));
        uikit::pressKey(&m_window, Qt::Key_F11);
        EXPECT_TRUE(m_window.isVisible()) << page;
    }
    // Built by hand because the test needs the event afterwards: sendEvent delivers it at once,
    // and its accepted flag then tells whether the window took the key. The page shown is device
    // management, where the loop ended.
    QKeyEvent left(QEvent::KeyPress, Qt::Key_Left, Qt::NoModifier);
    QApplication::sendEvent(&m_window, &left);
    EXPECT_FALSE(left.isAccepted());
}

// Taking the screen turns the live page into a window of its own and hides the main window. Escape
// has to put the same widget back into the stack as the current page, not merely show the main
// window again.
TEST_F(MainWindowTest, f11OnTheLivePageHandsTheScreenToThePageOnceAndEscapeGivesItBack)
{
    m_window.show();
    auto* page = qobject_cast<UI_LiveStackWidget*>(stack()->widget(DISPLAY_LIVE));
    QSignalSpy fullScreen(page, &UI_LiveStackWidget::sig_FullScreen);
    uikit::pressKey(&m_window, Qt::Key_F11);
    // This press comes when the page already has the screen, so it must not signal a second time.
    uikit::pressKey(&m_window, Qt::Key_F11);
    EXPECT_EQ(fullScreen.count(), 1);
    EXPECT_FALSE(m_window.isVisible());
    EXPECT_TRUE(page->isWindow());
    EXPECT_TRUE(page->isVisible());

    // Sent to the page, which is the window on the screen at this point.
    uikit::pressKey(page, Qt::Key_Escape);
    EXPECT_TRUE(m_window.isVisible());
    EXPECT_FALSE(page->isWindow());
    EXPECT_EQ(stack()->currentWidget(), page);
    EXPECT_TRUE(page->isVisible());
}

// Starts from playback with a device and a user name set, so that each thing the logout resets
// differs from its default beforehand.
TEST_F(MainWindowTest, logoutFromPlaybackReturnsToLiveEmptiesTheModelResetsTheBarAndSignalsLast)
{
    m_window.show();
    Iot_DeviceInfo device;
    device.sIotId = "cam01";
    IotModel::getInstance()->AddDevice(device);
    bar()->SetUserInfo([] {
        AccountInfo_t info;
        info.nick_name = "Ann";
        return info;
    }());
    m_window.slot_ChangeDisplay(DISPLAY_PLAYBACK);
    // Drops the signals of the change to playback; the list below then holds the logout's own
    // signals only.
    m_signals.names.clear();

    m_window.slot_Logout();
    EXPECT_FALSE(m_window.isVisible());
    EXPECT_EQ(stack()->currentIndex(), 0);
    EXPECT_TRUE(IotModel::getInstance()->GetDeviceList().isEmpty());
    EXPECT_EQ(child<QPushButton>(bar(), "pushButton_UserInfo")->text(), "user");
    EXPECT_EQ(child<QPushButton>(bar(), "pushButton_Live")->styleSheet(), STYLE_MENUBAR_LIVE_SELECTED);
    // The order is part of the check: the refresh from going back to live, then the stopping of
    // the live windows, and sig_Logout last, so that its receivers find the reset already done.
    EXPECT_EQ(m_signals.names, QStringList({"sig_Refresh"}) + maintest::everyLiveWindowStopped() << "sig_Logout");
    // A logout hides the window but does not end the program.
    EXPECT_EQ(m_exits, QList<int>());
}

TEST_F(MainWindowTest, afterLogoutAResultStillOnItsWayChangesNothing)
{
    m_window.show();
    m_window.slot_Logout();
    // Taken after the logout, so it is the icon of the reset bar that has to stay.
    const QImage before = child<QLabel>(bar(), "IconLabel")->pixmap(Qt::ReturnByValue).toImage();
    QImage red(40, 40, QImage::Format_RGB32);
    red.fill(Qt::red);
    const QString path = QDir::temp().filePath("ombrel-main-red.png");
    // Without a readable picture on disk, an unchanged icon would prove nothing.
    ASSERT_TRUE(red.save(path));
    m_window.slot_ShowHeadPortrait(path);
    EXPECT_EQ(child<QLabel>(bar(), "IconLabel")->pixmap(Qt::ReturnByValue).toImage(), before);
}

TEST_F(MainWindowTest, aForcedLogoutShowsOneNoticeThatOnlyItsButtonRemoves)
{
    // The cloud is shared by the whole test program; requests left by earlier tests would spoil
    // the count of one logout below.
    maintest::cloud().clearRequests();
    m_window.show();
    m_window.slot_ForceLogout();
    m_window.slot_ForceLogout();
    UI_ForceLogout* notice = nullptr;
    int shown = 0;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->objectName() == "UI_ForceLogout" && w->isVisible()) {
            notice = qobject_cast<UI_ForceLogout*>(w);
            ++shown;
        }
    }
    // Ends the test unless exactly one notice was found, since the pointer is used from here on.
    ASSERT_EQ(shown, 1);
    EXPECT_TRUE(notice->isModal());
    // QWidget::close() answers false when the widget refuses the close event.
    EXPECT_FALSE(notice->close()) << "a close request leaves the notice";
    EXPECT_TRUE(notice->isVisible());

    uikit::click(child<QPushButton>(notice, "ConfirmButton"));
    EXPECT_FALSE(notice->isVisible());
    EXPECT_EQ(maintest::cloud().requests("account", "/app/Logout").size(), 1u);
    // No refresh comes first here, unlike the logout from playback: the window has been on the
    // live page all along.
    EXPECT_EQ(m_signals.names, maintest::everyLiveWindowStopped() << "sig_Logout");
    EXPECT_FALSE(m_window.isVisible());
}

// Closing by the button runs the whole reset before the exit code is reported: timers stopped,
// window hidden, stack back from index 2 to 0. Whatever arrives afterwards must neither report a
// second code nor open a notice.
TEST_F(MainWindowTest, closingStopsTheTimersResetsAndEndsOnceWithZero)
{
    m_window.show();
    m_window.slot_ChangeDisplay(DISPLAY_MESSAGE);
    // A repeating timer stays active until something stops it, so finding it inactive later shows
    // that the close reached the window's child timers.
    auto* timer = new QTimer(&m_window);
    timer->start(60000);
    m_signals.names.clear();

    uikit::click(child<QPushButton>(bar(), "pushButton_close"));
    EXPECT_EQ(m_exits, QList<int>{0});
    EXPECT_FALSE(timer->isActive());
    EXPECT_FALSE(m_window.isVisible());
    EXPECT_EQ(stack()->currentIndex(), 0);
    // Closing is not a logout, so receivers of sig_Logout must not hear of it.
    EXPECT_FALSE(m_signals.names.contains("sig_Logout"));

    m_window.slot_CloseWindow();  // a second click delivered by the first one's event processing
    m_window.slot_ForceLogout();
    EXPECT_EQ(m_exits, QList<int>{0});
    for (QWidget* w : QApplication::topLevelWidgets())
        EXPECT_FALSE(w->objectName() == "UI_ForceLogout" && w->isVisible());
}

// The opposite of the close button: code 0 is reported at once, no signal goes out and the stack
// stays at index 2. The key and a plain close() have to end the same way.
TEST_F(MainWindowTest, altF4EndsAtOnceWithZeroWithoutTheStepsOfClosing)
{
    struct Row {
        const char* what;
        std::function<void(UI_MainDlg&)> press;
    };
    const Row rows[] = {
        {"the key", [](UI_MainDlg& w) { uikit::pressKey(&w, Qt::Key_F4, Qt::AltModifier); }},
        {"the window manager's close", [](UI_MainDlg& w) { w.close(); }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // Each row ends its window, so each needs a new one with its own exit list and recorder.
        UI_MainDlg window;
        QList<int> exits;
        window.SetExitRoad([&](int code) { exits << code; });
        maintest::WindowSignals emitted(&window);
        window.show();
        window.slot_ChangeDisplay(DISPLAY_MESSAGE);
        emitted.names.clear();
        row.press(window);
        EXPECT_EQ(exits, QList<int>{0});
        EXPECT_EQ(emitted.names, QStringList());
        EXPECT_EQ(child<QStackedWidget>(&window, "stackedWidget")->currentIndex(), 2) << "no reset of the pages";
    }
}

// ---- the device tree in the window -----------------------------------------------------

// A small account in the device model and the window's tree: an online camera, an offline
// one and a recorder with two channels.
class MainWindowTreeTest : public MainWindowTest {
protected:
    // Status 1 is used for online and 3 for offline. The window does not fetch the devices here:
    // the tree list is made from the model and handed over, so the model has to be filled first.
    void SetUp() override
    {
        IotModel::getInstance()->AddDevice(device("cam01", 1));
        IotModel::getInstance()->AddDevice(device("cam02", 3));
        // Starts as a camera from the helper and is then turned into a recorder. Its channels
        // nvr01-c1 and nvr01-c2 name it as their parent and travel inside vecSubDev, not as
        // devices of their own.
        Iot_DeviceInfo recorder = device("nvr01", 1);
        recorder.sCategoryKey = "NVR";
        for (int channel : {1, 2}) {
            Iot_DeviceInfo sub = device(QString("nvr01-c%1").arg(channel), 1);
            sub.sParentIotId = "nvr01";
            sub.nChannelNum = channel;
            recorder.vecSubDev << sub;
        }
        IotModel::getInstance()->AddDevice(recorder);
        m_window.show();
        m_window.UpdateDeviceList(MakeDeviceTreeList(IotModel::getInstance()->GetDeviceList()));
    }

    // The model is one for the process; devices left in it would turn up in the next test.
    void TearDown() override { IotModel::getInstance()->ClearDeviceList(); }

    static Iot_DeviceInfo device(const QString& sIotId, int nStatus)
    {
        Iot_DeviceInfo info;
        info.sIotId = sIotId;
        info.sCategoryKey = "Camera";
        info.sNickName = sIotId;
        info.nStatus = nStatus;
        return info;
    }

    UI_Equipment& tree() { return *child<UI_Equipment>(&m_window, "widget_Equipment"); }
    UI_DeviceTreeLabel* row(const char* sIotId) { return treetest::revealRow(tree(), sIotId); }
    QStringList lit() { return maintest::highlightedRows(tree()); }
};

// Channels are listed under their recorder with two leading spaces, which is how the expected list
// tells them from top-level devices.
TEST_F(MainWindowTreeTest, theTreeShowsTheListTheWindowIsGiven)
{
    EXPECT_EQ(treetest::rowIdsOf(tree()), QStringList({"cam01", "cam02", "nvr01", "  nvr01-c1", "  nvr01-c2"}));
    m_window.ClearDeviceTree();
    EXPECT_EQ(treetest::rowIdsOf(tree()), QStringList());
}

// The rows share one window and leave different choices behind: cam01 on playback, cam02 on
// messages, cam01 on live. The steps after the loop go back to two of the pages and expect the
// choice made there.
TEST_F(MainWindowTreeTest, aDoubleClickOpensTheDeviceOnThePageShownAndEachPageKeepsItsChoice)
{
    struct Row {
        const char* what;
        DisplayWidgetStyle page;
        const char* device;
        QStringList lit;
        const char* logged;  // or nullptr
    };
    // Both releases of a double click also drop the row on the page, as a click does.
    const Row rows[] = {
        {"an offline camera does not play live", DISPLAY_LIVE, "cam02", {}, "no offline device in live"},
        {"playback", DISPLAY_PLAYBACK, "cam01", {"cam01"}, nullptr},
        {"messages", DISPLAY_MESSAGE, "cam02", {"cam02"}, nullptr},
        {"device management: the drops light it", DISPLAY_DEVICE_MANAGE, "cam01", {"cam01"}, nullptr},
        {"live: the focused window's device", DISPLAY_LIVE, "cam01", {"cam01"}, nullptr},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        m_window.slot_ChangeDisplay(r.page);
        // Made after the page change, right before the double click, so that the expected text is
        // tied to the click.
        const testsupport::LogMark mark;
        uikit::doubleClickInWindow(row(r.device));
        EXPECT_EQ(lit(), r.lit);
        if (r.logged) {
            EXPECT_TRUE(mark.contains(r.logged));
        }
    }
    m_window.slot_ChangeDisplay(DISPLAY_PLAYBACK);
    EXPECT_EQ(lit(), QStringList{"cam01"}) << "the playback page's choice comes back with its page";
    // The most telling step: cam01 was lit on three other pages, so cam02 can only come from the
    // message page's own choice.
    m_window.slot_ChangeDisplay(DISPLAY_MESSAGE);
    EXPECT_EQ(lit(), QStringList{"cam02"});
}

// The drop always lands on the stack, and the page shown there decides what becomes of it: device
// management takes a channel as its recorder, playback and live refuse an offline camera with a
// log line, and messages ignore the drop silently.
TEST_F(MainWindowTreeTest, aDropGoesToThePageShownAndAChannelOnDeviceManagementLightsItsRecorder)
{
    struct Row {
        const char* what;
        DisplayWidgetStyle page;
        const char* device;
        QStringList lit;
        bool bInvalid;  // "invalid list size" logged
    };
    // Order matters, as pages keep their choice. The offline drop on playback comes before the
    // online one, so its empty highlight cannot be hidden by a cam01 chosen earlier.
    const Row rows[] = {
        {"device management: a channel stands for its recorder", DISPLAY_DEVICE_MANAGE, "nvr01-c2", {"nvr01"}, false},
        {"device management: a camera", DISPLAY_DEVICE_MANAGE, "cam01", {"cam01"}, false},
        {"playback: an offline camera chooses nothing", DISPLAY_PLAYBACK, "cam02", {}, true},
        {"playback: an online camera", DISPLAY_PLAYBACK, "cam01", {"cam01"}, false},
        {"live: an offline camera starts nothing", DISPLAY_LIVE, "cam02", {}, true},
        {"messages take no drop", DISPLAY_MESSAGE, "cam01", {}, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        m_window.slot_ChangeDisplay(r.page);
        const testsupport::LogMark mark;
        uikit::dragInWindow(row(r.device), stack());
        EXPECT_EQ(lit(), r.lit);
        EXPECT_EQ(mark.contains("invalid list size"), r.bInvalid);
    }
}

// Chooses cam01 on two pages first, so that there is something to forget both on the page shown
// and on one in the background.
TEST_F(MainWindowTreeTest, anotherAccountForgetsEveryPagesChoiceAndTheTreesHighlights)
{
    for (DisplayWidgetStyle page : {DISPLAY_PLAYBACK, DISPLAY_MESSAGE}) {
        m_window.slot_ChangeDisplay(page);
        uikit::doubleClickInWindow(row("cam01"));
    }
    m_window.ForgetRememberedDevices();
    EXPECT_EQ(lit(), QStringList());
    for (DisplayWidgetStyle page : {DISPLAY_PLAYBACK, DISPLAY_MESSAGE, DISPLAY_LIVE}) {
        m_window.slot_ChangeDisplay(page);
        // A highlight could come back with the page change or with a newly filled tree, so both
        // happen before the check.
        m_window.UpdateDeviceList(MakeDeviceTreeList(IotModel::getInstance()->GetDeviceList()));
        EXPECT_EQ(lit(), QStringList()) << page;
    }
}

}  // namespace
