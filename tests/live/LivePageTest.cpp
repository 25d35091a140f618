// The live page as a user and the main window drive it, offscreen, with the real grid of
// live windows, tool bar, PTZ panel and notices against the real device model: how the
// children's signals reach the page and each other, the PTZ panel's width, full screen,
// which buttons each device gets, the toggles, and the controller's results.

#include <functional>
#include <vector>

#include <QCursor>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTimer>

#include <gtest/gtest.h>

#include "Common/Translate.h"
#include "LivePageKit.h"
#include "LogCapture.h"
#include "UI/MainWindow/DisplayWidget/live/PageFullScreen.h"
#include "UI/MainWindow/DisplayWidget/live/UI_FullScreenTips.h"
#include "UI/MainWindow/DisplayWidget/live/UI_IntercomTips.h"
#include "UI/MainWindow/DisplayWidget/live/UI_Live.h"
#include "UI/MainWindow/DisplayWidget/live/UI_LiveBar.h"
#include "UI/MainWindow/DisplayWidget/live/UI_LiveFlowBar.h"
#include "UI/MainWindow/DisplayWidget/live/UI_LivePlayExistTips.h"
#include "UI/MainWindow/DisplayWidget/live/UI_LiveReminder.h"
#include "UI/MainWindow/DisplayWidget/live/UI_LiveResolution.h"
#include "UI/MainWindow/DisplayWidget/live/UI_LiveStackWidget.h"
#include "UI/MainWindow/DisplayWidget/live/UI_OneKeyAlarm.h"
#include "UI/MainWindow/DisplayWidget/live/UI_PTZ.h"
#include "UI/MainWindow/DisplayWidget/live/UI_PTZTips.h"
#include "UI/MainWindow/DisplayWidget/live/UI_SplitDisplay.h"
#include "UI/MainWindow/UI_PushButton.h"
#include "UiKit.h"

using namespace pagekit;

namespace {

// The tests compare bare style numbers, which run in pairs off/on: record 7/8, microphone 9/10,
// alarm 17/18, split six 25/26. Sound is 11 when on and 12 when muted, the eye 15 with the lens
// open and 16 with it shut, the stream button 19 for type 0 and 20 for type 1.
int styleOf(UI_PushButton* button)
{
    return button->buttonStyle();
}

// A parentless pop-up of the page, found among the top-level windows.
template <typename T>
T* popup()
{
    // Pop-ups are looked up by type and not by parent, so a test hides the one it caused before it
    // expects the next; otherwise a later isVisible() would pass on the earlier showing.
    return uikit::topLevelOfType<T>();
}

// Top-left corner, in screen coordinates, that a notice needs to sit in the middle of the page,
// lifted by the given number of pixels. For a 1028x673 page at (0, 0), a 200x100 notice and 50
// above, x is 514 - 100 = 414 and y is 336 - 50 - 50 = 236. The divisions drop halves, so code
// that places a notice must round the same way to match exactly.
QPoint centredOn(const QWidget& page, const QWidget& notice, int above)
{
    const QPoint g = page.mapToGlobal(QPoint(0, 0));
    return {g.x() + page.width() / 2 - notice.width() / 2, g.y() + page.height() / 2 - notice.height() / 2 - above};
}

// Each test gets its own page, stack and trail, since gtest makes a new fixture per test. The
// tests act through buttons, child signals or the page's setters, then compare the complete trail,
// so an extra or reordered request fails as surely as a missing one.
class LivePageTest : public ::testing::Test {
protected:
    // Drops whatever was emitted between the trail's construction and the start of the test, so
    // that the first take() holds only what the test itself caused.
    void SetUp() override { m_trail.take(); }

    UI_LiveStackWidget& page() { return m_rig.page(); }
    UI_LiveBar& bar() { return m_rig.bar(); }
    UI_SplitDisplay& grid() { return m_rig.grid(); }
    UI_PTZ& ptz() { return *page().ptzPanel(); }
    UI_PushButton* button(const char* name) { return m_rig.button(name); }
    // Looked up again on each call, because a click on a window or a change of split can alter
    // which window has the focus.
    UI_Live* focused() { return grid().liveAt(m_rig.focusedIndex()); }
    // Tells whether the window's recording overlay is up. It asks isHidden() and not isVisible(),
    // so the answer depends on the overlay's own state and not on whether its parents are on
    // screen. A window without a flow bar counts as not shown.
    bool overlayShown(UI_Live* live)
    {
        const auto* flowBar = live->findChild<UI_LiveFlowBar*>();
        return flowBar && !flowBar->isHidden();
    }
    // Starts a recording of the focused window's device with the record button.
    void startRecording()
    {
        // The button toggles, so this must be called with no recording running; a second call
        // would stop the first recording and fail the style check below.
        uikit::click(button("pushButton_Record"));
        // A failed ASSERT leaves only this helper, not the calling test, which runs on and may
        // report further failures that follow from this one.
        ASSERT_EQ(styleOf(button("pushButton_Record")), 8);
        // Removes the starting sig_Record. Any sig_Record a test sees afterwards is therefore the
        // one that ends the recording, as start and stop send the same signal.
        m_trail.take();
    }
    // Opens the panel by its button and drops the widening signal that this causes, so callers see
    // only what happens with the panel already open.
    void openPtz()
    {
        uikit::click(button("pushButton_PTZ"));
        ASSERT_FALSE(ptz().isHidden());
        m_trail.take();
    }
    // Hands over the signals gathered since the last call and empties the trail, so two calls in a
    // row give the second an empty list unless something was emitted between them.
    QStringList take() { return m_trail.take(); }
    // The device in the focused window with its first frame; the trail starts after it.
    int play(const QString& sIotId)
    {
        const int k = m_rig.playFocused(sIotId);
        take();
        return k;
    }

    // The order of these two members matters: the trail is built from the rig's page, so the rig
    // must be constructed first, and it is destroyed last.
    PageRig m_rig;
    Trail m_trail{m_rig.page()};
};

// ---- wiring --------------------------------------------------------------------------------

TEST_F(LivePageTest, eachChildSignalBecomesItsPageSignalOrReachesItsChildInOrder)
{
    // The index is kept because the expected sig_LiveStartPlay lines name the window as well as
    // the device.
    const int k = play(kFull);
    take();
    struct Row {
        const char* what;
        std::function<void()> drive;
        QStringList trail;
        std::function<void()> check;
    };
    const QString full = kFull;
    // The rows run in order on one page and build on each other: the panel opened by one row is
    // closed by the next, and the device swapped by the first is put back in its check. When
    // inserting or moving a row, leave the page as the next one expects it.
    const std::vector<Row> rows = {
        {"the grid names the focused device: panel and bar take it",
         [&] { emit grid().sig_UpdateBtnState(kOther); }, {},
         [&] {
             // The grid's one signal must reach both children, so that panel and bar never act on
             // different devices. The check then names the first device again, because the later
             // rows expect their requests to carry it.
             EXPECT_EQ(ptz().iotId(), kOther);
             EXPECT_EQ(bar().iotId(), kOther);
             emit grid().sig_UpdateBtnState(kFull);
         }},
        {"the grid's stream type reaches the stream button", [&] { emit grid().sig_UpdateResolution(kFull, 1); }, {},
         [&] { EXPECT_EQ(styleOf(button("pushButton_Resolution")), 20); }},
        {"the bar opens the panel", [&] { emit bar().sig_ShowPTZ(true, kFull); }, {"sig_AdjustPTZWidth true"},
         [&] {
             EXPECT_FALSE(ptz().isHidden());
             EXPECT_EQ(ptz().iotId(), kFull);
         }},
        {"the panel's close button", [&] { emit ptz().sig_ClosePTZ(); }, {"sig_AdjustPTZWidth false"},
         [&] {
             EXPECT_TRUE(ptz().isHidden());
             EXPECT_EQ(styleOf(button("pushButton_PTZ")), 13);
         }},
        {"a window starts", [&] { emit grid().sig_LiveStartPlay(7, "cam07", 1); }, {"sig_LiveStartPlay 7,cam07,1"},
         nullptr},
        {"a window stops while recording: the recording ends first",
         [&] {
             // startRecording() has already taken the starting request, so the sig_Record in this
             // row is the stop, and it must come before the window's own stop signal.
             startRecording();
             emit grid().sig_LiveStopPlay(3);
         },
         {"sig_Record " + full, "sig_LiveStopPlay 3"}, nullptr},
        {"a device already shown", [&] { emit grid().sig_AlreadyExistLive(); }, {},
         [&] {
             // This row and the next use the same notice type and differ only in the text, so the
             // title is what tells the two causes apart. Hiding it here makes the next row prove a
             // showing of its own.
             auto* notice = popup<UI_LivePlayExistTips>();
             EXPECT_TRUE(notice->isVisible());
             EXPECT_TRUE(uikit::visibleTexts(notice).contains(trKey("Live Iot playing Title")));
             notice->hide();
         }},
        {"no free window", [&] { emit grid().sig_PlayOverSplit(); }, {},
         [&] {
             auto* notice = popup<UI_LivePlayExistTips>();
             EXPECT_TRUE(notice->isVisible());
             EXPECT_TRUE(uikit::visibleTexts(notice).contains(trKey("Live Iot play Wrong Title")));
             notice->hide();
         }},
        {"the grid interrupts a recording",
         [&] {
             startRecording();
             emit grid().sig_InterruptRecord();
         },
         {"sig_Record " + full}, [&] { EXPECT_EQ(styleOf(button("pushButton_Record")), 7); }},
        {"focus moves", [&] { emit grid().sig_SelLiveView(kOther); }, {"sig_SelLiveView " + kOther}, nullptr},
        {"device info asked again", [&] { emit grid().sig_GetSingleIotInfo(kOther); },
         {"sig_GetSingleIotInfo " + kOther}, nullptr},
        {"the focused device for the tree", [&] { emit grid().sig_SendLiveFocusIot(QString()); },
         {"sig_SendLiveFocusIot -"}, nullptr},
        {"a restored layout selects its split button", [&] { emit grid().sig_ContinuePlayBtn(9); }, {},
         [&] {
             // Selecting one split button must release the one chosen before, here six, whose
             // style falls back to 25. Nothing is emitted, as the grid already has that layout.
             EXPECT_EQ(styleOf(button("pushButton_DSP9")), 30);
             EXPECT_EQ(styleOf(button("pushButton_DSP6")), 25);
         }},
        {"snapshot", [&] { uikit::click(button("pushButton_Photo")); }, {"sig_Photo " + full}, nullptr},
        {"recording: the request goes out before the overlay shows",
         [&] {
             // The slot runs inside the emission, while the click is still being handled, which is
             // the only moment at which the order of request and overlay can be observed. After
             // the click both have happened.
             const auto seen = QObject::connect(&page(), &UI_LiveStackWidget::sig_Record, &page(),
                                                [&] { EXPECT_FALSE(overlayShown(focused())); });
             uikit::click(button("pushButton_Record"));
             // Disconnected at once, because the check below clicks again with the overlay up, and
             // the expectation made for the start must not run for that stop.
             QObject::disconnect(seen);
         },
         {"sig_Record " + full},
         [&] {
             // The second click ends the recording and take() swallows its request; otherwise the
             // next row would find a sig_Record it does not expect and the stream button would
             // stay disabled.
             EXPECT_TRUE(overlayShown(focused()));
             uikit::click(button("pushButton_Record"));
             EXPECT_FALSE(overlayShown(focused()));
             take();
         }},
        {"talk", [&] { emit bar().sig_InterCom(kFull); }, {"sig_InterCom " + full}, nullptr},
        {"sound", [&] { emit bar().sig_SoundOff(kFull); }, {"sig_SoundOff " + full}, nullptr},
        {"lens shutter", [&] { emit bar().sig_OneClickMasking(kFull); }, {"sig_OneClickMasking " + full}, nullptr},
        {"alarm", [&] { emit bar().sig_OneKeyAlarm(kFull, 0); }, {"sig_OneKeyAlarm " + full + ",0"}, nullptr},
        {"a split button goes to the grid: the big window becomes a small one and restarts smooth",
         [&] { uikit::click(button("pushButton_DSP9")); }, {"sig_LiveStartPlay " + QString::number(k) + "," + full + ",1"},
         [&] { EXPECT_EQ(grid().splitCount(), 9); }},
        {"the panel's reset", [&] { emit ptz().sig_PTZCalibrate(kFull); }, {"sig_PTZCalibrate " + full}, nullptr},
        {"the panel moves", [&] { emit ptz().sig_PTZControl(true, kFull, 2, 1); }, {"sig_PTZControl true," + full + ",2,1"},
         nullptr},
        {"the stream choice goes to the focused window, not out: it restarts there",
         [&] { emit bar().sig_ChangeResolution(kResolutionSQ); },
         {"sig_LiveStartPlay " + QString::number(k) + "," + full + ",0"},
         [&] { EXPECT_EQ(focused()->getResolutionType(), kResolutionSQ); }},
    };
    // The trail is compared before the check runs, so anything a check emits lands in the
    // following row unless the check takes it itself.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        row.drive();
        EXPECT_EQ(take(), row.trail);
        if (row.check)
            row.check();
    }
    // Going to nine windows and changing the stream have both restarted the device, yet the focus
    // must still be on the same window.
    EXPECT_EQ(focused()->getIndex(), k);
}

TEST_F(LivePageTest, theCloseButtonStopsTheFocusedWindowByTheIndexTakenBeforeItStops)
{
    // A window other than the first is focused on purpose: with index 0, a stop signal carrying a
    // reset or default index could pass unnoticed.
    uikit::clickInWindow(grid().liveAt(2));
    const int k = play(kFull);
    ASSERT_EQ(k, 2);
    take();
    uikit::click(button("pushButton_CloseDisplay"));
    // The tree is told first that no device has the focus, then the stop goes out with the index
    // 2. The order is part of the contract, since the window has already lost its device when the
    // stop is sent.
    EXPECT_EQ(take(), QStringList({"sig_SendLiveFocusIot -", "sig_LiveStopPlay 2"}));
    EXPECT_EQ(grid().liveAt(k)->getLastIotId(), QString());
    EXPECT_FALSE(button("pushButton_CloseDisplay")->isEnabled());
    // Closing disabled the button, so a further click must not send a second stop for an empty
    // window.
    uikit::click(button("pushButton_CloseDisplay"));
    EXPECT_EQ(take(), QStringList());
}

TEST_F(LivePageTest, theStreamChooserOpensAboveItsButtonAndItsChoiceRestartsOnlyTheFocusedWindow)
{
    const int k = play(kFull);
    take();
    UI_PushButton* stream = button("pushButton_Resolution");
    uikit::click(stream);
    auto* chooser = popup<UI_LiveResolution>();
    ASSERT_TRUE(chooser->isVisible());
    const QPoint p = stream->mapToGlobal(QPoint(0, 0));
    const int w = chooser->buttonWidth();
    EXPECT_EQ(chooser->size(), QSize(w, 64));
    // The chooser's right edge lies 50 pixels right of the button's left edge, and its bottom 10
    // pixels above the button's top. With the button at (600, 700) and a width of 120 it sits at
    // (530, 626), so it ends at x 650 and y 690.
    EXPECT_EQ(chooser->pos(), QPoint(p.x() - w + 50, p.y() - 74));

    uikit::click(uikit::child<QPushButton>(chooser, "pushButton_HQ"));
    EXPECT_FALSE(chooser->isVisible());
    EXPECT_EQ(take(), QStringList({"sig_LiveStartPlay " + QString::number(k) + "," + kFull + ",1"}));
    // The choice alone only restarts the window; the button takes the new type when that window
    // reports its first frame, so this call stands in for the frame.
    page().setLiveFirstFrameArrived(k);
    EXPECT_EQ(styleOf(stream), 20) << "the window's new type reaches the button with its first frame";

    // A choice that arrives while recording ends the recording first.
    startRecording();
    // Emitted directly because a user cannot get here by the button, which is disabled while
    // recording. The restart would cut the running file, so the stop request has to be first in
    // the trail.
    emit chooser->sig_ChangeResolution(kResolutionSQ);
    EXPECT_EQ(take(), QStringList({"sig_Record " + kFull, "sig_LiveStartPlay " + QString::number(k) + "," + kFull + ",0"}));
}

// ---- PTZ width ---------------------------------------------------------------------------

TEST_F(LivePageTest, thePanelWidensTheWindowOnlyWhenItsStateChangesAndTheWindowIsNotMaximised)
{
    play(kFull);
    struct Row {
        bool bShownBefore;
        bool bShow;
        bool bMaximized;
        QStringList trail;
    };
    // All four changes of state are tried in a normal window, but only the two real changes in a
    // maximised one, where even those must leave the width alone.
    const Row rows[] = {
        {false, true, false, {"sig_AdjustPTZWidth true"}},
        {false, false, false, {}},
        {true, true, false, {}},
        {true, false, false, {"sig_AdjustPTZWidth false"}},
        {false, true, true, {}},
        {true, false, true, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(::testing::Message() << "shown " << row.bShownBefore << ", show " << row.bShow << ", maximised "
                                          << row.bMaximized);
        page().setMaximized(false);
        // The starting state is set on the panel itself, past the page's own show and hide path,
        // so the row measures just the one signal emitted below.
        ptz().setVisible(row.bShownBefore);
        page().setMaximized(row.bMaximized);
        // Throws away what the setup may have caused, as the order of maximising and showing
        // differs from row to row.
        take();
        emit bar().sig_ShowPTZ(row.bShow, kFull);
        EXPECT_EQ(take(), row.trail);
        // Panel and device follow the request in every row, including those that emit nothing:
        // maximised suppresses the width signal only, not the showing.
        EXPECT_EQ(ptz().isHidden(), !row.bShow);
        EXPECT_EQ(ptz().iotId(), kFull);
    }
    page().setMaximized(false);
    EXPECT_EQ(take(), QStringList()) << "restoring the window emits nothing";
}

TEST_F(LivePageTest, thePanelsCloseButtonHidesItAndNarrowsTheWindowOnlyWhenNotMaximised)
{
    play(kFull);
    for (bool bMaximized : {false, true}) {
        SCOPED_TRACE(bMaximized);
        // The second round must begin from a normal window again, and the panel is opened before
        // maximising so that only the closing is under test.
        page().setMaximized(false);
        openPtz();
        page().setMaximized(bMaximized);
        uikit::click(uikit::child<QPushButton>(&ptz(), "pushButton_close"));
        QStringList trail = take();
        // Closing the panel may also send the camera its stop. That is a separate matter from the
        // width, so the exact line is taken out before the comparison.
        trail.removeAll("sig_PTZControl false," + kFull + ",-1,0");
        EXPECT_EQ(trail, bMaximized ? QStringList() : QStringList({"sig_AdjustPTZWidth false"}));
        EXPECT_TRUE(ptz().isHidden());
        EXPECT_EQ(styleOf(button("pushButton_PTZ")), 13);
    }
}

// ---- full screen ---------------------------------------------------------------------------

TEST_F(LivePageTest, fullScreenTakesTheScreenUnderTheCursorAndEscapeReturnsThePageToItsSlotEveryTime)
{
    QScreen* screen = QGuiApplication::primaryScreen();
    // The page picks the screen under the cursor, so the cursor is put on a known screen to make
    // the expected geometry certain.
    QCursor::setPos(screen->geometry().center());
    auto* hint = popup<UI_FullScreenTips>();
    // The second round shows that returning restored enough, such as the slot, the current page
    // and the visibility, for full screen to be entered again.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        uikit::click(button("pushButton_FullScreen"));
        EXPECT_EQ(take(), QStringList({"sig_FullScreen true"}));
        // In full screen the page is a top-level window of its own, taken out of the stack, which
        // is why the slot has to be checked on the way back.
        EXPECT_TRUE(page().isWindow());
        EXPECT_TRUE(page().isVisible());
        EXPECT_EQ(page().geometry(), screen->geometry());
        EXPECT_TRUE(hint->isVisible());
        EXPECT_EQ(hint->pos(), centredOn(page(), *hint, 0));
        EXPECT_EQ(styleOf(button("pushButton_FullScreen")), 6);

        uikit::pressKey(&page(), Qt::Key_Escape);
        EXPECT_EQ(take(), QStringList({"sig_FullScreen false"}));
        EXPECT_FALSE(page().isWindow());
        EXPECT_EQ(page().parentWidget(), &m_rig.stack());
        // Slot 0 belongs to another page, so being back in the stack is not enough: the page must
        // have its old index and be the current one, or the window would show its neighbour.
        EXPECT_EQ(m_rig.stack().indexOf(&page()), 1);
        EXPECT_EQ(m_rig.stack().currentWidget(), &page());
        EXPECT_TRUE(page().isVisible());
        EXPECT_EQ(page().size(), m_rig.stack().size());
        EXPECT_EQ(styleOf(button("pushButton_FullScreen")), 4);
        // Takes the hint down by hand so that the next round's visibility check proves a new
        // showing.
        hint->hideTips();
    }
    // The bar's own button leaves full screen as well.
    uikit::click(button("pushButton_FullScreen"));
    uikit::click(button("pushButton_FullScreen"));
    EXPECT_EQ(take(), QStringList({"sig_FullScreen true", "sig_FullScreen false"}));
    EXPECT_FALSE(page().isWindow());
    // No hideTips() is called by the test here, so leaving full screen before the hint has run out
    // must itself take it away.
    EXPECT_FALSE(hint->isVisible());
}

TEST_F(LivePageTest, escapeWhenNotFullScreenLeavesThePageInPlaceAndStillReportsTheEnd)
{
    uikit::pressKey(&page(), Qt::Key_Escape);
    // The end is reported even though no start came before, so whoever handles sig_FullScreen must
    // accept a false without a preceding true.
    EXPECT_EQ(take(), QStringList({"sig_FullScreen false"}));
    EXPECT_FALSE(page().isWindow());
    EXPECT_EQ(page().parentWidget(), &m_rig.stack());
    EXPECT_EQ(m_rig.stack().currentWidget(), &page());
    EXPECT_TRUE(page().isVisible());
    EXPECT_EQ(styleOf(button("pushButton_FullScreen")), 4);
}

TEST_F(LivePageTest, withTheCursorOffEveryScreenFullScreenTakesThePagesScreen)
{
    const QPoint nowhere(-30000, -30000);
    // Guards the test's premise: if a screen did cover this point, the fallback below would never
    // be reached.
    ASSERT_EQ(QGuiApplication::screenAt(nowhere), nullptr);
    EXPECT_EQ(PageFullScreen::ScreenFor(nowhere, &page()), page().screen());
    // With neither a screen under the point nor a page to ask, the primary screen is the last
    // resort, so full screen still has somewhere to go.
    EXPECT_EQ(PageFullScreen::ScreenFor(nowhere, nullptr), QGuiApplication::primaryScreen());

    QCursor::setPos(nowhere);
    page().setFullScreen(true);
    EXPECT_TRUE(page().isVisible());
    EXPECT_EQ(page().geometry(), page().screen()->geometry());
    page().setFullScreen(false);
    EXPECT_EQ(m_rig.stack().currentWidget(), &page());
}

// ---- capabilities --------------------------------------------------------------------------

TEST_F(LivePageTest, eachDeviceGetsTheButtonsItsPropertiesRightsKindAndTypeAllow)
{
    const QString parent = QStringLiteral("pageDuo");
    const QString recorder = QStringLiteral("pageNvr");
    struct Row {
        const char* what;
        Device device;
        QStringList shown;  // of microphone, PTZ, eye, alarm
    };
    const QStringList all{"mic", "ptz", "eye", "alarm"};
    // Starts from the defaults, which are owned with every capability and right on, so each row
    // spells out only what makes its device differ.
    auto dev = [](const char* id, std::function<void(Device&)> set) {
        Device d{QString::fromLatin1(id)};
        set(d);
        return d;
    };
    // A button shows when every test that concerns it passes: property, right when shared, kind of
    // device, and type. In the second row all properties are 0 and the microphone still shows, so
    // talkback counts for recorder channels but not for a plain camera.
    const std::vector<Row> rows = {
        {"owned with every property", dev("c1", [](Device&) {}), all},
        {"owned without properties",
         dev("c2", [](Device& d) { d.nPtz = d.nMasking = d.nAlarm = d.nTalkBack = 0; }), {"mic"}},
        {"no property record: only the type test, which takes the empty type", dev("c3", [](Device& d) {
             d.bProperty = false;
         }), {"mic"}},
        {"shared with every right: no alarm", dev("s1", [](Device& d) { d.nOwned = 0; }), {"mic", "ptz", "eye"}},
        {"shared without voice", dev("s2", [](Device& d) { d.nOwned = 0, d.nVoice = 0; }), {"ptz", "eye"}},
        {"shared without video control", dev("s3", [](Device& d) { d.nOwned = 0, d.nVideoControl = 0; }),
         {"mic", "eye"}},
        {"shared without shelter", dev("s4", [](Device& d) { d.nOwned = 0, d.nShelter = 0; }), {"mic", "ptz"}},
        {"shared without any right", dev("s5", [](Device& d) { d.nOwned = 0, d.nVoice = d.nVideoControl = d.nShelter = 0; }),
         {}},
        {"recorder channel with talkback, whatever its type", dev("ch1", [&](Device& d) {
             // The excluded type removes PTZ and eye here just as it does for a plain camera, but
             // a channel's microphone follows its talkback property alone.
             d.sParent = recorder, d.nChannel = 1, d.sDeviceType = kExcludedType;
         }), {"mic", "alarm"}},
        {"recorder channel without talkback", dev("ch2", [&](Device& d) { d.sParent = recorder, d.nChannel = 2, d.nTalkBack = 0; }),
         {"ptz", "eye", "alarm"}},
        {"lens: the alarm is its camera's", dev("lens1", [&](Device& d) {
             // The lens has its own alarm set to 0 and still shows the button, because the value
             // is read from the parent, whose default is 1.
             d.sParent = parent, d.sProductKey = kLensModel, d.nChannel = 1, d.nAlarm = 0;
         }), all},
        {"lens of a camera without alarm", dev("lens2", [&](Device& d) {
             // The reverse case: the lens keeps its own alarm at 1, but the parent's 0 decides.
             d.sParent = QStringLiteral("pageDuoMute"), d.sProductKey = kLensModel, d.nChannel = 2;
         }), {"mic", "ptz", "eye"}},
        {"lens without parent: no alarm", dev("lens3", [&](Device& d) { d.sProductKey = kLensModel; }),
         {"mic", "ptz", "eye"}},
        {"excluded type", dev("t1", [](Device& d) { d.sDeviceType = kExcludedType; }), {"alarm"}},
        {"the shutter's extra type", dev("t2", [](Device& d) { d.sDeviceType = kMaskingOnlyType; }),
         {"mic", "ptz", "alarm"}},
        {"a talk fragment inside the type", dev("t3", [](Device& d) {
             d.sDeviceType = QStringLiteral("C%1V").arg(kIntercomFragment);
         }), {"ptz", "eye", "alarm"}},
        {"a shutter fragment", dev("t4", [](Device& d) { d.sDeviceType = QStringLiteral("X%1").arg(kMaskingFragment); }),
         {"mic", "ptz", "alarm"}},
        {"a PTZ fragment", dev("t5", [](Device& d) { d.sDeviceType = QStringLiteral("%1-2").arg(kPtzFragment); }),
         {"mic", "eye", "alarm"}},
        {"codes compare with their case", dev("t6", [](Device& d) {
             d.sDeviceType = QString::fromLatin1(kExcludedType).toLower() + QString::fromLatin1(kPtzFragment).toLower();
         }), all},
    };
    // The parents must be in the model before any lens or channel is looked at, since their
    // records decide part of the child's buttons.
    addDevice({parent});
    Device muteParent{QStringLiteral("pageDuoMute")};
    muteParent.nAlarm = 0;
    addDevice(muteParent);
    Device nvr{recorder};
    addDevice(nvr);
    for (const Row& row : rows)
        addDevice(row.device);

    // The order here must match the order used in the rows, as the lists are compared element by
    // element.
    const std::pair<const char*, const char*> capability[] = {
        {"mic", "pushButton_Microphone"}, {"ptz", "pushButton_PTZ"}, {"eye", "pushButton_eye"}, {"alarm", "pushButton_alarm"}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // Nothing is played: the grid's signal alone makes the bar look the device up in the
        // model, so many devices can be tried on one page.
        emit grid().sig_UpdateBtnState(row.device.sIotId);
        QStringList shown;
        for (const auto& [name, object] : capability) {
            UI_PushButton* b = button(object);
            // For these devices a capability button is hidden exactly when it is disabled. A
            // running talk breaks that pairing for the alarm, as the next test shows.
            EXPECT_EQ(b->isHidden(), !b->isEnabled()) << object;
            if (!b->isHidden())
                shown << name;
        }
        EXPECT_EQ(shown, row.shown);
        for (const char* always : {"pushButton_Photo", "pushButton_Record", "pushButton_SoundOff",
                                   "pushButton_Resolution", "pushButton_CloseDisplay"})
            EXPECT_TRUE(button(always)->isEnabled()) << always;
    }
}

TEST_F(LivePageTest, aShutLensLeavesOnlyTheEyeAndCloseAndATalkKeepsTheAlarmShownButOff)
{
    emit grid().sig_UpdateBtnState(kMasked);
    QStringList enabled;
    for (const char* name : {"pushButton_Photo", "pushButton_Record", "pushButton_Microphone", "pushButton_SoundOff",
                             "pushButton_PTZ", "pushButton_eye", "pushButton_alarm", "pushButton_Resolution",
                             "pushButton_CloseDisplay"})
        if (button(name)->isEnabled())
            enabled << name;
    // The eye must stay usable, being the way to open the lens again, and close must too;
    // everything that needs a picture or the camera itself is off.
    EXPECT_EQ(enabled, QStringList({"pushButton_eye", "pushButton_CloseDisplay"}));
    EXPECT_EQ(styleOf(button("pushButton_eye")), 16);
    EXPECT_EQ(button("pushButton_eye")->toolTip(), trKey("Tooltips open eye"));

    emit grid().sig_UpdateBtnState(kTalking);
    EXPECT_FALSE(button("pushButton_alarm")->isHidden());
    EXPECT_FALSE(button("pushButton_alarm")->isEnabled());
    EXPECT_EQ(styleOf(button("pushButton_eye")), 15);

    // No device: everything off and hidden, the device kept; the split buttons stay.
    emit grid().sig_UpdateBtnState(QString());
    for (const char* name : {"pushButton_Photo", "pushButton_CloseDisplay", "pushButton_Resolution"})
        EXPECT_FALSE(button(name)->isEnabled()) << name;
    for (const char* name : {"pushButton_Microphone", "pushButton_PTZ", "pushButton_eye", "pushButton_alarm"})
        EXPECT_TRUE(button(name)->isHidden()) << name;
    // A filled iotId() therefore does not mean that a window is showing that device; the buttons'
    // state tells that.
    EXPECT_EQ(bar().iotId(), kTalking);
    EXPECT_TRUE(button("pushButton_DSP4")->isEnabled());
    EXPECT_TRUE(button("pushButton_FullScreen")->isEnabled());
}

// ---- toggles -------------------------------------------------------------------------------

TEST_F(LivePageTest, recordAndStreamButtonsToggleTogetherAndAnInterruptStopsOnlyARunningRecording)
{
    play(kFull);
    UI_PushButton* record = button("pushButton_Record");
    UI_PushButton* stream = button("pushButton_Resolution");
    uikit::click(record);
    EXPECT_EQ(take(), QStringList({"sig_Record " + kFull}));
    EXPECT_EQ(styleOf(record), 8);
    EXPECT_EQ(record->toolTip(), trKey("Tooltips Recording"));
    // The stream cannot be changed by its button during a recording, because a change restarts the
    // window. Each way of ending a recording must enable the button again.
    EXPECT_FALSE(stream->isEnabled());
    uikit::click(record);
    EXPECT_EQ(take(), QStringList({"sig_Record " + kFull}));
    EXPECT_EQ(styleOf(record), 7);
    EXPECT_TRUE(stream->isEnabled());

    const testsupport::LogMark mark;
    // An interrupt with nothing running must send nothing: sig_Record is a toggle, so a stray one
    // would start a recording.
    page().InterruptRecord();
    EXPECT_EQ(take(), QStringList());
    EXPECT_TRUE(mark.contains("Not in Record!"));
    startRecording();
    page().InterruptRecord();
    EXPECT_EQ(take(), QStringList({"sig_Record " + kFull}));
    EXPECT_EQ(styleOf(record), 7);
    EXPECT_TRUE(stream->isEnabled());
    EXPECT_FALSE(overlayShown(focused()));
}

TEST_F(LivePageTest, startingATalkStopsTheRecordingFirstAndTheButtonWaitsForTheResult)
{
    play(kFull);
    startRecording();
    uikit::click(button("pushButton_Microphone"));
    EXPECT_EQ(take(), QStringList({"sig_Record " + kFull, "sig_InterCom " + kFull}));
    // The click only asks. The button keeps style 9 until the controller reports status 1, so a
    // refused talk never looks like a running one.
    EXPECT_EQ(styleOf(button("pushButton_Microphone")), 9);
    page().setLiveInterComStatus(kFull, 1);
    EXPECT_EQ(styleOf(button("pushButton_Microphone")), 10);
    uikit::click(button("pushButton_Microphone"));
    EXPECT_EQ(take(), QStringList({"sig_InterCom " + kFull}));
    page().InterruptIntercom();
    // No result has come since the last click, so the page has not been told that the talk ended,
    // and the interrupt asks again.
    EXPECT_EQ(take(), QStringList({"sig_InterCom " + kFull}));
}

TEST_F(LivePageTest, theEyeEndsRecordingPanelTalkAndSoundInOrderAndTakesOneClickInTwoSeconds)
{
    play(kFull);
    openPtz();
    page().setLiveInterComStatus(kFull, 1);
    page().setLiveMuteStatus(kFull, false);
    startRecording();
    UI_PushButton* eye = button("pushButton_eye");
    uikit::click(eye);
    // The second click falls within the two-second guard and must add nothing; the trail below
    // holds one lens request, not two.
    uikit::click(eye);
    QStringList trail = take();
    trail.removeAll("sig_PTZControl false," + kFull + ",-1,0");
    // Everything that uses the camera is ended before the lens request goes last. Talk and sound
    // appear here because they were set on above; with both off, the click further down sends the
    // lens request alone.
    EXPECT_EQ(trail, QStringList({"sig_Record " + kFull, "sig_AdjustPTZWidth false", "sig_InterCom " + kFull,
                                  "sig_SoundOff " + kFull, "sig_OneClickMasking " + kFull}));
    EXPECT_TRUE(ptz().isHidden());
    EXPECT_EQ(styleOf(button("pushButton_PTZ")), 13);

    // Ends the guard by firing its timer, so the test need not wait two seconds before the eye
    // takes another click.
    uikit::fire(bar().findChild<QTimer*>("m_pEyeTimer"));
    // Opening the lens again does not reopen the panel; talk and sound are off by now.
    page().setLiveInterComStatus(kFull, 0);
    page().setLiveMuteStatus(kFull, true);
    uikit::click(eye);
    EXPECT_EQ(take(), QStringList({"sig_OneClickMasking " + kFull}));
}

TEST_F(LivePageTest, theAlarmRunsUntilTheSeventeenthTickOrAClickAndTheSplitButtonsAlwaysEmit)
{
    play(kFull);
    UI_PushButton* alarm = button("pushButton_alarm");
    uikit::click(alarm);
    auto* confirm = popup<UI_OneKeyAlarm>();
    ASSERT_TRUE(confirm->isVisible());
    // Stands for the user's confirmation. The click on the button opened only the question; the
    // request with 1 follows the answer.
    emit confirm->sig_OneKeyAlarm();
    confirm->hide();
    EXPECT_EQ(take(), QStringList({"sig_OneKeyAlarm " + kFull + ",1"}));
    EXPECT_EQ(styleOf(alarm), 18);
    QTimer* ticks = bar().findChild<QTimer*>("m_pAlarmTimer");
    // Checks both sides of the limit: after 16 ticks the alarm is still on, and one more turns it
    // off and stops the timer.
    uikit::fire(ticks, 16);
    EXPECT_EQ(styleOf(alarm), 18) << "still on at the 16th tick";
    uikit::fire(ticks);
    EXPECT_EQ(styleOf(alarm), 17);
    EXPECT_FALSE(ticks->isActive());
    EXPECT_EQ(take(), QStringList()) << "the end by the timer sends nothing";

    emit confirm->sig_OneKeyAlarm();
    take();
    // With the alarm on, a click ends it at once without asking, and sends 0; contrast the end by
    // the timer above, which sends nothing.
    uikit::click(alarm);
    EXPECT_EQ(take(), QStringList({"sig_OneKeyAlarm " + kFull + ",0"}));
    EXPECT_EQ(styleOf(alarm), 17);

    QSignalSpy splits(&bar(), &UI_LiveBar::sig_ChangeDisplay);
    uikit::click(button("pushButton_DSP6"));
    uikit::click(button("pushButton_DSP6"));
    // The button does not filter a repeated choice, so the receiver has to cope with being told
    // the split it already has.
    EXPECT_EQ(splits.count(), 2) << "a chosen split chosen again";
    EXPECT_EQ(styleOf(button("pushButton_DSP6")), 26);
}

TEST_F(LivePageTest, stopAllPlayLeavesSplitSixAndEveryDeviceButtonOff)
{
    play(kFull);
    // Starts from sixteen windows so that ending on split six is a real change and not the state
    // left from the beginning.
    uikit::click(button("pushButton_DSP16"));
    page().setLiveInterComStatus(kFull, 1);
    take();
    page().StopAllPlay();
    const QStringList trail = take();
    ASSERT_FALSE(trail.isEmpty());
    EXPECT_EQ(trail.first(), "sig_InterCom " + kFull) << "the talk ends before the windows stop";
    // Only one window was playing, yet every window reports a stop, so receivers must accept stops
    // for windows that showed nothing.
    EXPECT_EQ(trail.filter("sig_LiveStopPlay").size(), UI_SplitDisplay::kLiveCount);
    EXPECT_EQ(styleOf(button("pushButton_DSP6")), 26);
    EXPECT_EQ(styleOf(button("pushButton_DSP16")), 33);
    for (const char* name : {"pushButton_Photo", "pushButton_Record", "pushButton_CloseDisplay"})
        EXPECT_FALSE(button(name)->isEnabled()) << name;
}

// ---- results -------------------------------------------------------------------------------

TEST_F(LivePageTest, snapshotAndRecordingResultsShowTheirDialogAboveThePagesCentre)
{
    play(kFull);
    auto* reminder = popup<UI_LiveReminder>();
    QLabel* title = uikit::child<QLabel>(reminder, "label_Title");
    QLabel* text = uikit::child<QLabel>(reminder, "label_Text");
    struct Row {
        const char* what;
        std::function<void()> result;
        const char* title;
        const char* text;  // nullptr: none
    };
    const QString file = QStringLiteral("/nowhere/clip.mp4");
    // The outcome depends on the code and on whether a path came with it. Code 0 is saved; -1 or
    // -3 with a path is an error that kept its file; kRecordTooShort fails even with a path, and
    // so does -1 without one, under the same too-short text.
    const std::vector<Row> rows = {
        {"photo saved", [&] { page().setLivePhotoStatus(kFull, 0, "/nowhere/shot.jpg"); }, "Live Save Success",
         "Live Photo Saved"},
        {"photo failed, even with a path", [&] { page().setLivePhotoStatus(kFull, -1, "/nowhere/shot.jpg"); },
         "Live Save Fail", nullptr},
        {"video saved", [&] { page().setLiveRecordStatus(kFull, 0, file, 6000); }, "Live Save Success",
         "Live Video Saved"},
        {"interrupted, file kept", [&] { page().setLiveRecordStatus(kFull, -1, file, 4000); }, "Live Save error",
         "Live Record error"},
        {"another failure that kept its file is no short recording",
         [&] { page().setLiveRecordStatus(kFull, -3, file, 4000); }, "Live Save error", "Live Record error"},
        {"too short, its file gone", [&] { page().setLiveRecordStatus(kFull, kRecordTooShort, file, 900); },
         "Live Save Fail", "Live Record too short"},
        {"a failure without a file", [&] { page().setLiveRecordStatus(kFull, -1, QString(), 0); }, "Live Save Fail",
         "Live Record too short"},
    };
    // The whole table runs again in full screen, where the page is a window of its own and the
    // dialog must be placed from its new position and size.
    for (bool bFull : {false, true}) {
        if (bFull)
            page().setFullScreen(true);
        for (const Row& row : rows) {
            SCOPED_TRACE(::testing::Message() << row.what << (bFull ? " (full screen)" : ""));
            row.result();
            EXPECT_TRUE(reminder->isVisible());
            EXPECT_EQ(title->text(), trKey(row.title));
            EXPECT_EQ(text->text(), row.text ? trKey(row.text) : QString());
            // The dialog sits 50 pixels above the centre, unlike the talk and PTZ notices, which
            // are centred exactly.
            EXPECT_EQ(reminder->pos(), centredOn(page(), *reminder, 50));
            reminder->hide();
        }
    }
    page().setFullScreen(false);
}

TEST_F(LivePageTest, aRecordResultForTheFocusedDevicePutsTheButtonBackWithoutARequest)
{
    play(kFull);
    UI_PushButton* record = button("pushButton_Record");
    startRecording();
    ASSERT_TRUE(overlayShown(focused()));
    // Recordings end per device, so a result for another one must not reset the button while the
    // focused device is still being recorded.
    page().setLiveRecordStatus(kOther, 0, QString(), 0);
    EXPECT_EQ(styleOf(record), 8) << "another device's recording ended";

    page().setLiveRecordStatus(kFull, -1, QStringLiteral("/nowhere/clip.mp4"), 3600000);
    // The recording is already over when its result arrives. Sending the toggle now would start a
    // new one, so the button, the stream button and the overlay are reset without a request.
    EXPECT_EQ(take(), QStringList());
    EXPECT_EQ(styleOf(record), 7);
    EXPECT_TRUE(button("pushButton_Resolution")->isEnabled());
    EXPECT_FALSE(overlayShown(focused()));
    page().InterruptRecord();
    EXPECT_EQ(take(), QStringList()) << "nothing left to stop";
    // Proves that the recording state was cleared along with the button's look: one click sends
    // one request and shows recording again.
    uikit::click(record);
    EXPECT_EQ(take(), QStringList({"sig_Record " + kFull})) << "the next click starts one recording";
    EXPECT_EQ(styleOf(record), 8);
}

TEST_F(LivePageTest, talkAndSoundResultsChangeTheBarOnlyForTheFocusedDeviceOrAnEmptyWindow)
{
    play(kFull);
    UI_PushButton* mic = button("pushButton_Microphone");
    UI_PushButton* sound = button("pushButton_SoundOff");
    page().setLiveInterComStatus(kFull, 1);
    page().setLiveMuteStatus(kFull, false);
    ASSERT_EQ(styleOf(mic), 10);
    ASSERT_EQ(styleOf(sound), 11);

    // A window elsewhere stops and reports "muted, talk idle".
    page().setLiveInterComStatus(kOther, 0);
    page().setLiveMuteStatus(kOther, true);
    EXPECT_EQ(styleOf(mic), 10);
    EXPECT_EQ(styleOf(sound), 11);
    auto* notice = popup<UI_IntercomTips>();
    page().setLiveInterComError(kOther, 3, "busy");
    EXPECT_EQ(styleOf(mic), 10);
    EXPECT_TRUE(notice->isVisible()) << "the notice shows all the same";
    EXPECT_EQ(notice->pos(), centredOn(page(), *notice, 0));
    notice->hide();

    page().setLiveInterComStatus(kFull, 7);
    EXPECT_EQ(styleOf(mic), 10) << "an unknown status changes nothing";
    // For the focused device an error puts the microphone back to idle; for another device, as
    // above, only the notice appears.
    page().setLiveInterComError(kFull, 3, "busy");
    EXPECT_EQ(styleOf(mic), 9);
    page().setLiveMuteStatus(kFull, true);
    EXPECT_EQ(styleOf(sound), 12);

    // The focused window shows none: the bar takes any device's result.
    uikit::click(button("pushButton_CloseDisplay"));
    // With no device in the focused window there is nothing to compare with, so even a result for
    // a device never played here changes the button.
    page().setLiveMuteStatus(kOther, false);
    EXPECT_EQ(styleOf(sound), 11);
}

TEST_F(LivePageTest, streamResultsTakeOnlyTheBarsDeviceAndKnownTypes)
{
    play(kFull);
    UI_PushButton* stream = button("pushButton_Resolution");
    page().setLiveStreamTypeStatus(kFull, 1);
    EXPECT_EQ(styleOf(stream), 20);
    EXPECT_EQ(stream->toolTip(), trKey("Tooltips HQ"));
    page().setLiveStreamTypeStatus(kOther, 0);
    EXPECT_EQ(styleOf(stream), 20);
    const testsupport::LogMark mark;
    // A type other than 0 or 1 is logged and leaves the button alone; the valid 0 that follows
    // shows that the button still reacts.
    page().setLiveStreamTypeStatus(kFull, 2);
    EXPECT_EQ(styleOf(stream), 20);
    EXPECT_TRUE(mark.contains("Unknown nStreamType:2"));
    page().setLiveStreamTypeStatus(kFull, 0);
    EXPECT_EQ(styleOf(stream), 19);
}

TEST_F(LivePageTest, aPtzLimitStopsOnlyThePanelsCameraAndShowsItsNoticeOnce)
{
    play(kFull);
    auto* notice = popup<UI_PTZTips>();
    page().setPTZStatus(kFull, 1, 0);
    EXPECT_EQ(take(), QStringList()) << "the panel is closed";
    EXPECT_FALSE(notice->isVisible());

    openPtz();
    page().setPTZStatus(kOther, 1, 0);
    EXPECT_EQ(take(), QStringList()) << "another camera's report";
    EXPECT_FALSE(notice->isVisible());

    // The request that halts the camera: false, the panel's device, direction -1 and speed field
    // 0.
    const QString stop = "sig_PTZControl false," + kFull + ",-1,0";
    page().setPTZStatus(kFull, 1, 0);
    EXPECT_EQ(take(), QStringList({stop}));
    EXPECT_TRUE(notice->isVisible());
    EXPECT_EQ(notice->pos(), centredOn(page(), *notice, 0));
    // Moved away as a marker: had the next report shown the notice afresh, it would be back at the
    // page's centre.
    notice->move(0, 0);
    // The second report still halts the camera, so the stop must not depend on whether the notice
    // is already up.
    page().setPTZStatus(kFull, 2, 0);
    EXPECT_EQ(take(), QStringList({stop}));
    EXPECT_EQ(notice->pos(), QPoint(0, 0)) << "shown already: neither moved nor restarted";
    notice->hide();
}

TEST_F(LivePageTest, aPlayErrorAnywhereStopsTheRecordingAndADoubleClickedDeviceToo)
{
    play(kFull);
    startRecording();
    // The call passes no device id, and the focused device's recording is ended all the same.
    page().setLivePlayError(5, -2, 0, "gone");
    EXPECT_EQ(take(), QStringList({"sig_Record " + kFull}));

    startRecording();
    page().PlayIot(kFull);
    QStringList trail = take();
    // Only the first entry is pinned, since what matters is that the recording ends before the
    // page deals with the repeated device. value(0) gives an empty text for an empty list, so a
    // missing signal fails the comparison and does not crash.
    EXPECT_EQ(trail.value(0), "sig_Record " + kFull);
    EXPECT_TRUE(popup<UI_LivePlayExistTips>()->isVisible()) << "the device already plays";
    popup<UI_LivePlayExistTips>()->hide();
}

}  // namespace
