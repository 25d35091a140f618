// One live window as the grid drives it, offscreen with the real RenderViewMgr and
// IotModel: the state it shows after each call sequence (page and texts, loading strip,
// where the video view is, the retry device) with exactly the signals it sends; a window
// reused from every state; the viewing limit; mouse and keyboard; where its overlays sit;
// the state page's retry button and the recording-duration overlay.

#include <string>
#include <vector>

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include "Common/CRenderYuv420p.h"
#include "Common/IotModel.h"
#include "Common/RenderViewMgr.h"
#include "UI/MainWindow/DisplayWidget/live/UI_Live.h"
#include "UI/MainWindow/DisplayWidget/live/UI_LiveFlowBar.h"
#include "UI/MainWindow/DisplayWidget/live/UI_LiveLoading.h"
#include "UI/MainWindow/DisplayWidget/live/UI_LiveTips.h"
#include "UiKit.h"

namespace {

using Signals = std::vector<std::string>;

// Offscreen a video view gets no GL context, so every flush of a window holding one
// complains; the views' drawing is tested under a virtual X server.
const bool g_quietBackingStore = [] {
    // Set during static initialisation, so the rule is in force before the first window is built.
    // A later setFilterRules call would replace it.
    QLoggingCategory::setFilterRules(QStringLiteral("qt.qpa.backingstore.warning=false"));
    return true;
}();

// IotModel keeps what is stored for these ids from one test to the next; LiveWindow::SetUp writes
// their masking flags and time zones anew.
const QString kA = QStringLiteral("liveA");
const QString kB = QStringLiteral("liveB");
const QString kMasked = QStringLiteral("liveMasked");
const QString kWest = QStringLiteral("liveWest");  // a device in UTC-05:30

// An empty id becomes "-", so that "toolbar -" in an expected list clearly means the tool bar was
// given no device.
std::string text(const QString& s)
{
    return s.isEmpty() ? std::string("-") : s.toStdString();
}

// Every signal of a window (but the mouse relays) as a line, in the order sent.
class SignalLog {
public:
    // The lambdas capture `this`, so a log has to stay where it was built: a copy would have lines
    // of its own but no connections.
    explicit SignalLog(UI_Live& live)
    {
        QObject::connect(&live, &UI_Live::sig_SelIotSuccess, &live,
                         [this](int i, const QString& id) { add("remember " + std::to_string(i) + " " + text(id)); });
        // The bool of the focus signal is left out of the line, so no test here checks it.
        QObject::connect(&live, &UI_Live::sig_FocusChange, &live, [this](const QString& id, bool, int i) {
            add("focus " + text(id) + " " + std::to_string(i));
        });
        QObject::connect(&live, &UI_Live::sig_UpdateBtnState, &live,
                         [this](const QString& id) { add("toolbar " + text(id)); });
        QObject::connect(&live, &UI_Live::sig_UpdateResolution, &live, [this](const QString& id, int type) {
            add("resolution " + text(id) + " " + std::to_string(type));
        });
        QObject::connect(&live, &UI_Live::sig_DragLive, &live, [this](QPoint p, int i) {
            add("drag " + std::to_string(p.x()) + "," + std::to_string(p.y()) + " " + std::to_string(i));
        });
        QObject::connect(&live, &UI_Live::sig_LiveDoubleClicked, &live, [this](int i, bool bMax) {
            add("double " + std::to_string(i) + (bMax ? " maximised" : " restored"));
        });
        QObject::connect(&live, &UI_Live::sig_LiveStartPlay, &live, [this](int i, const QString& id, int type) {
            add("start " + std::to_string(i) + " " + text(id) + " " + std::to_string(type));
        });
        QObject::connect(&live, &UI_Live::sig_LiveStopPlay, &live,
                         [this](int i) { add("stop " + std::to_string(i)); });
    }

    // Hands out the lines since the last call and empties the log. A bare log.take() in a test
    // throws away what the preparation sent, so the next expectation covers the step under test
    // alone.
    Signals take()
    {
        Signals out;
        out.swap(m_lines);
        return out;
    }

private:
    void add(std::string line) { m_lines.push_back(std::move(line)); }
    Signals m_lines;
};

// What a user sees of a window, read from its children.
struct Look {
    bool bTips = false;  // state page shown
    int page = -1;       // 0 trouble pages, 1 idle, 2 shutter
    QString sTitle, sTips, sButton, sMask;
    bool bLoading = false;
    bool bFlowBar = false;
    bool bViewIn = false;  // the view of the window's index is in its layout
    // The two ids part when a play ends by an error, the viewer limit or the viewing limit:
    // sLastId is then empty, because the window is free, while sTipsId keeps the device for the
    // retry button.
    QString sTipsId;
    QString sLastId;
};

// Searches all levels below the root, so a window works as well as its state page. A label that
// does not exist reads as an empty text.
QString labelText(const QWidget* root, const char* name)
{
    const auto* label = root->findChild<QLabel*>(QLatin1String(name));
    return label ? label->text() : QString();
}

// The view the manager holds at this moment. A start replaces it, so a test that compares old and
// new has to keep the old pointer first.
CRenderYuv420p* viewOf(int index)
{
    return RenderViewMgr::getInstance()->GetLiveView(index);
}

// Both conditions count: a view can be a child of the window without being placed by its layout,
// and then it would not follow the window's size.
bool viewIn(const UI_Live& live)
{
    CRenderYuv420p* view = viewOf(live.getIndex());
    return view && view->parentWidget() == &live && live.layout()->indexOf(view) >= 0;
}

Look lookOf(const UI_Live& live)
{
    Look look;
    const auto* tips = live.findChild<UI_LiveTips*>();
    // isHidden() reads the widget's own flag, whereas isVisible() would also depend on whether the
    // windows above it are shown.
    look.bTips = tips && !tips->isHidden();
    look.page = tips->findChild<QStackedWidget*>(QStringLiteral("stackedWidget"))->currentIndex();
    look.sTitle = labelText(tips, "label_Title");
    look.sTips = labelText(tips, "label_Tips");
    look.sButton = tips->findChild<QPushButton*>(QStringLiteral("pushButton_Retry"))->text();
    look.sMask = labelText(tips, "label_MaskTips");
    const auto* loading = live.findChild<UI_LiveLoading*>();
    look.bLoading = loading && !loading->isHidden();
    const auto* flowBar = live.findChild<UI_LiveFlowBar*>();
    look.bFlowBar = flowBar && !flowBar->isHidden();
    look.bViewIn = viewIn(live);
    look.sTipsId = live.getTipsIotId();
    look.sLastId = live.getLastIotId();
    return look;
}

// A window just given the device: its new view in, loading, nothing else over it.
void expectStarting(const UI_Live& live, const QString& sIotId)
{
    const Look look = lookOf(live);
    EXPECT_TRUE(look.bViewIn);
    EXPECT_FALSE(look.bTips);
    EXPECT_TRUE(look.bLoading);
    EXPECT_FALSE(look.bFlowBar);
    EXPECT_EQ(look.sTipsId, sIotId);
    EXPECT_EQ(look.sLastId, sIotId);
}

// Looked up by name because the window has another QTimer, m_pRearmTimer. Tests fire its ticks by
// hand, so 1200 s of viewing take no real time.
QTimer* viewTimer(const UI_Live& live)
{
    return live.findChild<QTimer*>(QStringLiteral("m_pViewTimer"));
}

QPushButton* retryButton(const UI_Live& live)
{
    return live.findChild<QPushButton*>(QStringLiteral("pushButton_Retry"));
}

// Each test gets a new window and log, but IotModel and RenderViewMgr are singletons that live on
// between tests. SetUp therefore restores the device data the tests change.
class LiveWindow : public ::testing::Test {
protected:
    // Counted from 0 and used as such in the signals and for the manager's view; the idle page
    // shows it plus one, so 3 reads "4".
    static constexpr int kIndex = 3;

    void SetUp() override
    {
        for (const QString& id : {kA, kB, kWest})
            devices()->SetOneClickMasking(id, 0);
        devices()->SetOneClickMasking(kMasked, 1);
        // The offline page gives its time in the device's own zone, so two zones on either side of
        // UTC show that the sign and the half hour are respected.
        Iot_DeviceProperty east;
        east.sTimeZone = QStringLiteral("+08:00");
        devices()->SetDeviceProperty(kA, east);
        Iot_DeviceProperty west;
        west.sTimeZone = QStringLiteral("-05:30");
        devices()->SetDeviceProperty(kWest, west);

        live.resize(640, 360);
        // The index comes before any start because it selects the manager's view and goes out with
        // the start and stop signals.
        live.setIndex(kIndex);
        live.show();
    }

    static IotModel* devices() { return IotModel::getInstance(); }

    // A window playing A with its first picture shown.
    void playA()
    {
        // There is no controller and no stream in this program: the first frame is simply reported
        // by the test, which ends the loading state.
        live.SelIot(kA, true);
        live.setLiveFirstFrameArrived();
    }

    // Members are built in this order and destroyed in reverse: the language is set before the
    // window creates its texts, and the log can only connect to a window that exists.
    uikit::LanguageScope english{QStringLiteral("en-US")};
    UI_Live live;
    SignalLog log{live};
};

// ---- the state table ------------------------------------------------------------------

TEST_F(LiveWindow, startsIdleWithTheSmoothStreamAndItsNumber)
{
    const Look look = lookOf(live);
    EXPECT_TRUE(look.bTips);
    EXPECT_EQ(look.page, 1);
    EXPECT_EQ(labelText(&live, "label_Quarn"), "Navlo");
    EXPECT_EQ(labelText(&live, "label_index"), "4");
    EXPECT_FALSE(look.bLoading);
    EXPECT_FALSE(look.bViewIn);
    EXPECT_EQ(live.getResolutionType(), 1) << "smooth until the grid says otherwise";

    // The second argument decides whether sig_SelIotSuccess follows the start; with true the log
    // would also hold "remember 3 liveA".
    live.SelIot(kA, false);
    EXPECT_EQ(log.take(), (Signals{"start 3 liveA 1"})) << "bNotify false: nothing to remember";
}

TEST_F(LiveWindow, aStartBindsTheNewViewBeforeTheRequestAndShowsLoading)
{
    bool bViewInAtRequest = false;
    // The connection is direct, so the lambda runs inside the emit and sees the layout exactly as
    // a controller would when it takes the view from the manager.
    QObject::connect(&live, &UI_Live::sig_LiveStartPlay, &live, [&] { bViewInAtRequest = viewIn(live); });
    live.setLiveFocus(true);
    log.take();

    live.SelIot(kA, true);
    EXPECT_TRUE(bViewInAtRequest) << "the controller binds the view the manager holds at the request";
    // The start goes out before the device is remembered. No tool bar line appears although the
    // window is focused, since the tool bar gets the device only with the first frame.
    EXPECT_EQ(log.take(), (Signals{"start 3 liveA 1", "remember 3 liveA"}));
    expectStarting(live, kA);

    live.setLiveFirstFrameArrived();
    EXPECT_EQ(log.take(), (Signals{"toolbar liveA", "resolution liveA 1"}));
    EXPECT_FALSE(lookOf(live).bLoading);
}

TEST_F(LiveWindow, focusWhileLoadingTellsNothingUntilTheFirstFrame)
{
    live.SelIot(kA, true);
    log.take();
    // The window already holds A here, yet the tool bar is given an empty id; the real one follows
    // with the first frame.
    live.setLiveFocus(true);
    EXPECT_EQ(log.take(), (Signals{"toolbar -"})) << "the tool bar stays inactive while loading";
    live.setLiveFirstFrameArrived();
    EXPECT_EQ(log.take(), (Signals{"toolbar liveA", "resolution liveA 1"}));
    // Both calls are covered by the one expectation below: losing the focus sends nothing, and
    // neither does a first frame that arrives afterwards.
    live.setLiveFocus(false);
    live.setLiveFirstFrameArrived();
    EXPECT_EQ(log.take(), Signals{}) << "a window not focused tells the tool bar nothing";
}

TEST_F(LiveWindow, aMaskedDeviceShowsTheShutterPageWithoutAStart)
{
    // resetLive at the top of each round clears the shutter page of the round before, so both
    // rounds begin with an idle window.
    for (bool bFocused : {true, false}) {
        SCOPED_TRACE(bFocused ? "focused" : "not focused");
        live.resetLive();
        live.setLiveFocus(bFocused);
        log.take();

        live.SelIot(kMasked, true);
        // Neither "start" nor "remember" is expected, although SelIot was asked to notify: a
        // masked device is shown but not played.
        EXPECT_EQ(log.take(), bFocused ? Signals{"toolbar liveMasked"} : Signals{})
            << "only the focused window hands the device to the tool bar";
        const Look look = lookOf(live);
        EXPECT_TRUE(look.bTips);
        EXPECT_EQ(look.page, 2);
        EXPECT_EQ(look.sMask, "The lens is shuttered");
        EXPECT_FALSE(look.bLoading);
        EXPECT_FALSE(look.bViewIn);
        EXPECT_EQ(look.sLastId, kMasked) << "the window stays occupied by the device";
        EXPECT_EQ(look.sTipsId, kMasked);
        EXPECT_FALSE(viewTimer(live)->isActive());
    }
}

TEST_F(LiveWindow, anErrorWhileIdleIsIgnoredAndOneWhilePlayingFreesTheWindow)
{
    live.setLiveFocus(true);
    log.take();
    // With no device in the window an error has nothing to end, so a late one from an earlier play
    // cannot replace the idle page.
    live.setLivePlayError(6, 1005, QStringLiteral("lost"));
    EXPECT_EQ(log.take(), Signals{});
    EXPECT_EQ(lookOf(live).page, 1);

    playA();
    log.take();
    live.setLivePlayError(6, 1005, QStringLiteral("lost"));
    // No "stop 3" here: after an error the window cleans up locally and sends no stop request,
    // unlike the viewer limit, where the stream is still running. The tool bar hears twice that no
    // device is left.
    EXPECT_EQ(log.take(), (Signals{"toolbar -", "toolbar -"}));
    const Look look = lookOf(live);
    EXPECT_TRUE(look.bTips);
    EXPECT_EQ(look.page, 0);
    EXPECT_EQ(look.sTitle, "Failed to play");
    EXPECT_EQ(look.sButton, "Retry");
    EXPECT_FALSE(look.bViewIn);
    EXPECT_EQ(look.sLastId, QString()) << "free again";
    EXPECT_EQ(look.sTipsId, kA) << "the retry plays the device again";
}

TEST_F(LiveWindow, offlineCoversAPlayWithTheDeviceTimeAndOnlineRestartsIt)
{
    struct Row {
        QString sDevice;
        QString sText;
    };
    // 1700000000000 ms is 2023-11-14 22:13:20 UTC. Eight hours more give 06:13 on the 15th, five
    // and a half hours less give 16:43 on the 14th, so the two rows also differ in the date.
    const Row rows[] = {{kA, "Offline: 2023-11-15 06:13"}, {kWest, "Offline: 2023-11-14 16:43"}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.sDevice.toStdString());
        live.SelIot(row.sDevice, true);
        live.setLiveFirstFrameArrived();
        // A QPointer turns null when its object is deleted, so the comparison below fails both for
        // a replaced view and for a destroyed one.
        QPointer<CRenderYuv420p> playing = viewOf(kIndex);
        log.take();

        live.setUpdateIotStatus(3, 1700000000000LL);
        EXPECT_EQ(log.take(), Signals{}) << "the play is not stopped";
        Look look = lookOf(live);
        EXPECT_TRUE(look.bTips);
        EXPECT_EQ(look.page, 0);
        EXPECT_EQ(look.sTitle, "Device is offline");
        EXPECT_EQ(look.sTips, row.sText);
        EXPECT_EQ(look.sButton, "Refresh");
        EXPECT_TRUE(look.bViewIn) << "the view stays under the page";
        EXPECT_EQ(viewOf(kIndex), playing.data());
        EXPECT_EQ(look.sLastId, row.sDevice);

        // Coming online plays the device again because the offline page is up. That start takes
        // the page away, so the same report a second time finds nothing to do.
        live.setUpdateIotStatus(1, 0);
        EXPECT_EQ(log.take(), (Signals{"start 3 " + row.sDevice.toStdString() + " 1",
                                       "remember 3 " + row.sDevice.toStdString()}));
        look = lookOf(live);
        EXPECT_FALSE(look.bTips);
        EXPECT_TRUE(look.bLoading);
        live.setUpdateIotStatus(1, 0);
        EXPECT_EQ(log.take(), Signals{}) << "a window that plays is left alone";
    }
}

TEST_F(LiveWindow, theShutterClosingTakesThePictureAndOpeningPlaysAgain)
{
    live.setLiveFocus(true);
    playA();
    log.take();

    // The model and the window are told separately: setOneClickMaskingStatus informs the window,
    // while a start looks in IotModel.
    devices()->SetOneClickMasking(kA, 1);
    live.setOneClickMaskingStatus(kA, 1, 0);
    // No "stop 3" and no empty id: the window keeps A while shuttered, and the tool bar keeps the
    // device, which it needs for opening the shutter again.
    EXPECT_EQ(log.take(), (Signals{"toolbar liveA"}));
    Look look = lookOf(live);
    EXPECT_EQ(look.page, 2);
    EXPECT_TRUE(look.bTips);
    EXPECT_FALSE(look.bViewIn);
    // Out of the window but still held by the manager under this index, so it is parentless and
    // not gone.
    EXPECT_EQ(viewOf(kIndex)->parent(), nullptr);
    EXPECT_EQ(look.sLastId, kA);
    EXPECT_FALSE(viewTimer(live)->isActive());

    // The flag is cleared before the window is told, since opening starts the device again and a
    // start with the flag still at 1 would end on the shutter page.
    devices()->SetOneClickMasking(kA, 0);
    live.setOneClickMaskingStatus(kA, 0, 0);
    EXPECT_EQ(log.take(), (Signals{"start 3 liveA 1", "remember 3 liveA"}));
    look = lookOf(live);
    EXPECT_FALSE(look.bTips);
    EXPECT_TRUE(look.bViewIn);
    EXPECT_TRUE(look.bLoading);

    live.setOneClickMaskingStatus(kA, 2, 0);
    EXPECT_EQ(log.take(), Signals{}) << "other values change nothing";
}

TEST_F(LiveWindow, theViewerLimitFreesTheWindowAndStopsTheStream)
{
    live.setLiveFocus(true);
    playA();
    log.take();
    // Two viewers may still join, so the play goes on; only a remaining count of 0 triggers the
    // limit.
    live.setRemainConnNumStatus(kA, 2, 0);
    EXPECT_EQ(log.take(), Signals{});

    live.setRemainConnNumStatus(kA, 0, 0);
    // The stop request goes out before the tool bar is told, and it names the window, not the
    // device: by the end the window has forgotten A except for the retry.
    EXPECT_EQ(log.take(), (Signals{"stop 3", "toolbar -", "toolbar -"}));
    const Look look = lookOf(live);
    EXPECT_EQ(look.page, 0);
    EXPECT_EQ(look.sTitle, "Viewer Limit Reached");
    EXPECT_EQ(look.sTips, "Close other clients or devices and try again.");
    EXPECT_FALSE(look.bViewIn);
    EXPECT_EQ(look.sLastId, QString());
    EXPECT_EQ(look.sTipsId, kA);
}

TEST_F(LiveWindow, stopFocusPlayTellsTheToolBarWhereResetLiveIsSilent)
{
    live.setLiveFocus(true);
    // playA at the top of each round gives both ways of stopping the same starting point, a
    // focused window with its picture shown.
    for (bool bTell : {true, false}) {
        SCOPED_TRACE(bTell ? "stopFocusPlay" : "resetLive");
        playA();
        QPointer<CRenderYuv420p> view = viewOf(kIndex);
        log.take();
        if (bTell)
            live.stopFocusPlay();
        else
            live.resetLive();
        EXPECT_EQ(log.take(), bTell ? (Signals{"toolbar -", "toolbar -"}) : (Signals{"toolbar -"}))
            << "the local stop tells the focused tool bar in both; only stopFocusPlay says so again";
        const Look look = lookOf(live);
        EXPECT_EQ(look.page, 1);
        EXPECT_TRUE(look.bTips);
        EXPECT_FALSE(look.bLoading);
        EXPECT_TRUE(view && view->parent() == nullptr) << "handed back, not deleted";
        EXPECT_EQ(look.sLastId, QString());
        EXPECT_EQ(look.sTipsId, QString());
    }
}

TEST_F(LiveWindow, aStreamTypeIsStoredWhileIdleAndRestartsABoundWindow)
{
    live.setResolutionType(0);
    EXPECT_EQ(log.take(), Signals{});
    EXPECT_EQ(live.getResolutionType(), 0);
    // The type stored while the window was idle shows up here as the last number of the start
    // line, 0 instead of the initial 1.
    live.SelIot(kA, true);
    EXPECT_EQ(log.take(), (Signals{"start 3 liveA 0", "remember 3 liveA"}));

    live.setResolutionType(0);
    EXPECT_EQ(log.take(), Signals{}) << "the same type changes nothing";
    // A running stream cannot simply change its type, so the window starts the same device again
    // and remembers it again.
    live.setResolutionType(1);
    EXPECT_EQ(log.take(), (Signals{"start 3 liveA 1", "remember 3 liveA"}));
}

// ---- a window reused from every state -----------------------------------------------

struct PriorState {
    const char* sName;
    // Decides in aMaskedNewDeviceLetsTheOldOneGoFirst whether a stop request is expected. It is
    // false for the states that have already freed the window.
    bool bHeldA;  // the window still holds A
    // A plain function pointer, which lambdas without captures convert to. The entries therefore
    // use the global ids and IotModel directly and not the fixture's members.
    void (*enter)(UI_Live& live);
};

const PriorState kPriorStates[] = {
    {"loading", true, [](UI_Live& live) { live.SelIot(kA, true); }},
    {"playing", true,
     [](UI_Live& live) {
         live.SelIot(kA, true);
         live.setLiveFirstFrameArrived();
     }},
    {"offline", true,
     [](UI_Live& live) {
         live.SelIot(kA, true);
         live.setLiveFirstFrameArrived();
         // Still counts as holding A, because the offline page only covers the play and does not
         // end it.
         live.setUpdateIotStatus(3, 1700000000000LL);
     }},
    {"failed", false,
     [](UI_Live& live) {
         live.SelIot(kA, true);
         live.setLivePlayError(8, 1100, QStringLiteral("gone"));
     }},
    {"viewer limit", false,
     [](UI_Live& live) {
         live.SelIot(kA, true);
         live.setRemainConnNumStatus(kA, 0, 0);
     }},
    {"paused", false,
     [](UI_Live& live) {
         live.SelIot(kA, true);
         // Reaches the paused page only with the limit switched on, so both loops call
         // setVideoAutoPause(true) before enter; otherwise the ticks pass without effect and the
         // state would just be "loading".
         uikit::fire(viewTimer(live), UI_Live::kViewLimitTicks + 1);
     }},
    {"shuttered", true,
     [](UI_Live& live) {
         live.SelIot(kA, true);
         live.setLiveFirstFrameArrived();
         // Leaves A masked after the round, which is why the loops reset the flag before they
         // enter the next state.
         IotModel::getInstance()->SetOneClickMasking(kA, 1);
         live.setOneClickMaskingStatus(kA, 1, 0);
     }},
    {"recording", true,
     [](UI_Live& live) {
         live.SelIot(kA, true);
         live.setLiveFirstFrameArrived();
         // Comes after SelIot because the recording overlay does not exist before a window's first
         // start.
         live.showRecordTime(true);
     }},
};

TEST_F(LiveWindow, aNewDeviceReplacesEveryStateWithNothingOfTheOldOne)
{
    for (const PriorState& state : kPriorStates) {
        SCOPED_TRACE(state.sName);
        // These three lines undo what the round before may have left: its device and page, the
        // shutter flag of A, and a viewing limit that was switched off.
        live.resetLive();
        devices()->SetOneClickMasking(kA, 0);
        live.setVideoAutoPause(true);
        state.enter(live);
        // Both pointers are taken before B starts and become null if their object is deleted, so
        // they tell a reused object from a new one.
        QPointer<CRenderYuv420p> oldView = viewOf(kIndex);
        QPointer<UI_LiveLoading> oldLoading = live.findChild<UI_LiveLoading*>();
        log.take();

        live.SelIot(kB, true);
        // No "stop 3", even in the states that still hold A: a new start on the same window index
        // takes the place of the old play.
        EXPECT_EQ(log.take(), (Signals{"start 3 liveB 1", "remember 3 liveB"}));
        CRenderYuv420p* view = viewOf(kIndex);
        ASSERT_TRUE(view);
        EXPECT_NE(view, oldView.data()) << "a fresh view";
        // Either outcome is fine: the old view was deleted, or it is still alive but outside the
        // window.
        EXPECT_TRUE(!oldView || oldView->parent() == nullptr) << "the old view is out and parentless";
        EXPECT_EQ(live.findChildren<CRenderYuv420p*>().size(), 1) << "nothing of A left in the window";
        EXPECT_EQ(live.layout()->count(), 1);
        EXPECT_TRUE(oldLoading.isNull()) << "a new loading strip";
        expectStarting(live, kB);

        // The full limit without one tick more. If a single tick of A's were carried over, the
        // count would pass the limit here and log "stop 3"; in the paused state A has already used
        // kViewLimitTicks + 1.
        uikit::fire(viewTimer(live), UI_Live::kViewLimitTicks);
        EXPECT_EQ(log.take(), Signals{}) << "B's 1200 s count from its own start";
        EXPECT_EQ(live.getLastIotId(), kB);
        live.setVideoAutoPause(false);
    }
}

TEST_F(LiveWindow, aMaskedNewDeviceLetsTheOldOneGoFirst)
{
    for (const PriorState& state : kPriorStates) {
        SCOPED_TRACE(state.sName);
        live.resetLive();
        devices()->SetOneClickMasking(kA, 0);
        live.setVideoAutoPause(true);
        state.enter(live);
        log.take();

        live.SelIot(kMasked, true);
        // A masked device sends no start that could replace A's stream, so a window still holding
        // A has to stop it explicitly. Where A was already let go, a stop would be one too many.
        EXPECT_EQ(log.take(), state.bHeldA ? Signals{"stop 3"} : Signals{})
            << "a stop request exactly when the window held A";
        const Look look = lookOf(live);
        EXPECT_TRUE(look.bTips);
        EXPECT_EQ(look.page, 2);
        EXPECT_FALSE(look.bViewIn);
        EXPECT_FALSE(look.bLoading);
        EXPECT_FALSE(look.bFlowBar);
        EXPECT_EQ(look.sLastId, kMasked);
        EXPECT_FALSE(viewTimer(live)->isActive());
        live.setVideoAutoPause(false);
    }
}

// ---- texts ----------------------------------------------------------------------------

struct PageTexts {
    // The number given to setTipsType. It is not the page index: types 1 to 4 share page 0 and
    // differ only in their texts, 5 is the shutter on page 2 and 0 the idle page 1.
    int type;
    int page;
    const char* sTitle;
    const char* sTips;  // nullptr: not set by the type
    const char* sButton;
};

TEST(LiveTipsTexts, everyStateReadsInEnglishAndChinese)
{
    const PageTexts english[] = {
        {1, 0, "Device is offline", nullptr, "Refresh"},
        {2, 0, "Failed to play", "Check the network connection or refresh the device list and try again.", "Retry"},
        {3, 0, "Viewer Limit Reached", "Close other clients or devices and try again.", "Retry"},
        {4, 0, "Video Paused", "You have been watching for a long time", "Play"},
    };
    const PageTexts chinese[] = {
        {1, 0, "设备已离线", nullptr, "刷新"},
        {2, 0, "播放失败", "请检查网络连接或刷新设备列表后重试。", "重试"},
        {3, 0, "观看人数已达上限", "请关闭其他客户端或设备后重试。", "重试"},
        {4, 0, "视频已暂停", "您已观看较长时间", "继续播放"},
    };
    struct Language {
        const char* sCode;
        // A reference to an array keeps its length, which the range-for below needs. A table with
        // more or fewer than four rows does not compile here.
        const PageTexts (&rows)[4];
        const char* sMask;
        const char* sLoading;
        const char* sOffline;
    };
    const Language languages[] = {
        {"en-US", english, "The lens is shuttered", "Loading...", "Offline: 2023-11-15 06:13"},
        {"zh-CN", chinese, "镜头已遮蔽", "加载中...", "离线时间：2023-11-15 06:13"},
    };
    for (const Language& language : languages) {
        SCOPED_TRACE(language.sCode);
        // Declared before the widgets, so the language is in place when they are built and the
        // scope ends only after they are destroyed.
        uikit::LanguageScope scope(QString::fromLatin1(language.sCode));
        UI_LiveTips tips;
        auto* stack = tips.findChild<QStackedWidget*>(QStringLiteral("stackedWidget"));
        EXPECT_EQ(stack->currentIndex(), 1) << "a fresh page is the idle page";
        tips.setIndex(0);
        EXPECT_EQ(labelText(&tips, "label_Quarn"), "Navlo");
        EXPECT_EQ(labelText(&tips, "label_index"), "1");

        // The time is stored first and appears when type 1 is chosen, so the loop can begin with
        // the offline row.
        tips.setOfflineTime(QStringLiteral("2023-11-15 06:13"));
        for (const PageTexts& row : language.rows) {
            SCOPED_TRACE(row.type);
            tips.setTipsType(row.type);
            EXPECT_EQ(stack->currentIndex(), row.page);
            EXPECT_EQ(labelText(&tips, "label_Title"), QString::fromUtf8(row.sTitle));
            // The offline row has no fixed text of its own; what is expected there is the
            // language's line with the time filled in.
            EXPECT_EQ(labelText(&tips, "label_Tips"), QString::fromUtf8(row.sTips ? row.sTips : language.sOffline));
            EXPECT_EQ(tips.findChild<QPushButton*>(QStringLiteral("pushButton_Retry"))->text(),
                      QString::fromUtf8(row.sButton));
        }
        tips.setTipsType(5);
        EXPECT_EQ(stack->currentIndex(), 2);
        EXPECT_EQ(labelText(&tips, "label_MaskTips"), QString::fromUtf8(language.sMask));
        // Type 5 was set just before, so an ignored type is recognised by page 2 and its text
        // staying as they are.
        tips.setTipsType(7);
        EXPECT_EQ(stack->currentIndex(), 2) << "a type outside the table changes nothing";
        EXPECT_EQ(labelText(&tips, "label_MaskTips"), QString::fromUtf8(language.sMask));
        tips.setTipsType(0);
        EXPECT_EQ(stack->currentIndex(), 1);
        EXPECT_TRUE(uikit::rawKeysShown(&tips).isEmpty()) << uikit::rawKeysShown(&tips).join(", ").toStdString();

        // The play-error page, then the offline page: the time set just before, not the
        // play-error explanation.
        tips.setTipsType(2);
        tips.setOfflineTime(QStringLiteral("2023-11-15 06:13"));
        tips.setTipsType(1);
        EXPECT_EQ(labelText(&tips, "label_Tips"), QString::fromUtf8(language.sOffline));

        UI_LiveLoading loading;
        EXPECT_EQ(labelText(&loading, "label"), QString::fromUtf8(language.sLoading));
    }
}

// ---- the viewing limit ----------------------------------------------------------------

TEST_F(LiveWindow, theViewingLimitStopsAtThe1201stSecondAndPlayStartsAFresh1200)
{
    live.setVideoAutoPause(true);
    playA();
    log.take();
    // Exactly the limit: the 1200th tick still belongs to the allowed time, and the window pauses
    // on the 1201st.
    uikit::fire(viewTimer(live), 1200);
    EXPECT_EQ(log.take(), Signals{});
    EXPECT_EQ(live.getLastIotId(), kA) << "still bound after 1200 s";

    uikit::fire(viewTimer(live));
    // The tool bar line is missing only because this window is not focused; the stop request
    // itself does not depend on the focus.
    EXPECT_EQ(log.take(), (Signals{"stop 3"}));
    Look look = lookOf(live);
    EXPECT_EQ(look.page, 0);
    EXPECT_EQ(look.sTitle, "Video Paused");
    EXPECT_EQ(look.sButton, "Play");
    EXPECT_EQ(look.sLastId, QString()) << "free";
    EXPECT_FALSE(look.bViewIn);
    EXPECT_FALSE(viewTimer(live)->isActive());

    // The window has let A go, so the button takes the device from the id kept by the state page.
    uikit::click(retryButton(live));
    EXPECT_EQ(log.take(), (Signals{"start 3 liveA 1", "remember 3 liveA"}));
    uikit::fire(viewTimer(live), 1200);
    EXPECT_EQ(log.take(), Signals{}) << "the count starts from 0 again";
    uikit::fire(viewTimer(live));
    EXPECT_EQ(log.take(), (Signals{"stop 3"}));
}

TEST_F(LiveWindow, withTheLimitOffNothingStopsAndSwitchingItOnAgainRestartsTheCount)
{
    playA();
    log.take();
    // A new window has the limit off, so even 300 ticks beyond it stop nothing.
    uikit::fire(viewTimer(live), 1500);
    EXPECT_EQ(log.take(), Signals{});

    live.setVideoAutoPause(true);
    uikit::fire(viewTimer(live), 1000);
    // Without a reset the count would stand at 1000 here and the next 1200 ticks would take it to
    // 2200, far past the limit. Silence after them and a stop at one more prove that it began at
    // 0.
    live.setVideoAutoPause(false);
    live.setVideoAutoPause(true);
    uikit::fire(viewTimer(live), 1200);
    EXPECT_EQ(log.take(), Signals{}) << "off and on again starts the count anew";
    uikit::fire(viewTimer(live));
    EXPECT_EQ(log.take(), (Signals{"stop 3"}));
}

// ---- mouse and keys -------------------------------------------------------------------

TEST_F(LiveWindow, onlyTheLeftButtonCountsAndAReleaseBeyondTheEdgeIsADrag)
{
    uikit::click(&live, Qt::RightButton);
    uikit::doubleClick(&live, QPoint(20, 20), Qt::RightButton);
    EXPECT_EQ(log.take(), Signals{});

    struct Row {
        QPoint release;
        const char* sDrag;  // nullptr: inside
    };
    // The window is 640 x 360, and its edges count as inside: x = 640 or y = 360 is no drag
    // although the last pixels are 639 and 359. One step further, or -1 on the left, is one.
    const Row rows[] = {
        {{640, 100}, nullptr}, {{100, 360}, nullptr}, {{0, 5}, nullptr},
        {{641, 100}, "drag 641,100 3"}, {{100, 361}, "drag 100,361 3"}, {{-1, 5}, "drag -1,5 3"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.sDrag ? row.sDrag : "inside");
        uikit::press(&live, QPoint(50, 50));
        uikit::release(&live, row.release);
        // The focus line comes from the press, before the release is judged, and has "-" because
        // the window holds no device.
        Signals expected{"focus - 3"};
        if (row.sDrag)
            expected.push_back(row.sDrag);
        EXPECT_EQ(log.take(), expected);
    }
}

TEST_F(LiveWindow, aPressOnThePictureMovesTheFocus)
{
    playA();
    log.take();
    CRenderYuv420p* view = viewOf(kIndex);
    // The view was only just put into the layout; the press waits until it is really on show.
    ASSERT_TRUE(uikit::waitFor([&] { return view->isVisible(); }));
    // The view covers the window and gets the mouse event itself, so this checks that the press
    // still reaches the window and is reported with its device and index.
    uikit::press(view);
    uikit::release(view);
    EXPECT_EQ(log.take(), (Signals{"focus liveA 3"}));
}

TEST_F(LiveWindow, whileMaximisedAndJustAfterRestoringPressesCountForNothing)
{
    // This timer runs after a restore and holds presses back for 300 ms, so that the rest of the
    // double-click is not taken for a focus change or a drag.
    QTimer* rearm = live.findChild<QTimer*>(QStringLiteral("m_pRearmTimer"));
    ASSERT_TRUE(rearm);
    uikit::doubleClick(&live);
    EXPECT_EQ(log.take(), (Signals{"focus - 3", "double 3 maximised"}))
        << "the double-click's own press counts; its second release no longer does";
    EXPECT_TRUE(live.isMaximized());
    uikit::click(&live);
    // x = 700 lies beyond the 640 wide window. The same release gives "drag 700,10 3" at the end
    // of the test, so it is the maximised state that silences it here.
    uikit::release(&live, QPoint(700, 10));
    EXPECT_EQ(log.take(), Signals{}) << "no focus change or drag while maximised";

    uikit::doubleClick(&live);
    EXPECT_EQ(log.take(), (Signals{"double 3 restored"}));
    uikit::click(&live);
    EXPECT_EQ(log.take(), Signals{}) << "within 300 ms of restoring";
    // Waits for the real timer instead of firing it, so the 300 ms pass as they do for a user;
    // 2000 ms is only the upper bound.
    ASSERT_TRUE(uikit::waitFor([&] { return !rearm->isActive(); }, 2000));
    uikit::click(&live);
    uikit::release(&live, QPoint(700, 10));
    EXPECT_EQ(log.take(), (Signals{"focus - 3", "drag 700,10 3"})) << "after 300 ms presses work again";
}

TEST_F(LiveWindow, quickDoubleClicksAndAReLayoutLeaveOneConnection)
{
    QTimer* rearm = live.findChild<QTimer*>(QStringLiteral("m_pRearmTimer"));
    // Each double-click toggles: maximised, restored, maximised again. The fourth one below
    // restores and leaves the re-arm timer waiting.
    for (int i = 0; i < 3; ++i)
        uikit::doubleClick(&live);
    EXPECT_TRUE(live.isMaximized());
    uikit::doubleClick(&live);
    // The window is already restored, so two paths now want to switch the presses on again: this
    // call and the timer fired below. If both connected them, a single click would log "focus - 3"
    // twice.
    live.endMaximize();  // a re-layout while the re-arm waits
    EXPECT_FALSE(live.isMaximized());
    uikit::fire(rearm);
    log.take();
    uikit::click(&live);
    EXPECT_EQ(log.take(), (Signals{"focus - 3"})) << "one press, one focus change";

    uikit::doubleClick(&live);
    log.take();
    // Here the window really is maximised. Unlike a restoring double-click, this way out has no
    // waiting time, so the click right after it counts.
    live.endMaximize();
    EXPECT_EQ(log.take(), Signals{}) << "ending the maximised state says nothing";
    uikit::click(&live);
    EXPECT_EQ(log.take(), (Signals{"focus - 3"})) << "answers presses at once";
}

TEST_F(LiveWindow, aHostKeepsTheKeyboardFocusWhenTheWindowOrRetryIsClicked)
{
    QWidget host;
    auto* layout = new QVBoxLayout(&host);
    auto* edit = new QLineEdit(&host);
    layout->addWidget(edit);
    auto* inHost = new UI_Live(&host);
    layout->addWidget(inHost);
    host.resize(640, 420);
    host.show();
    // A widget reports hasFocus() only in the active window, so the host is activated before the
    // line edit asks for the focus.
    QApplication::setActiveWindow(&host);
    edit->setFocus();
    ASSERT_TRUE(uikit::waitFor([&] { return edit->hasFocus(); }));

    uikit::click(inHost);
    EXPECT_TRUE(edit->hasFocus());
    inHost->SelIot(kA, true);
    // The error brings up the page with the retry button, which gives the test a second place to
    // click.
    inHost->setLivePlayError(2, 0, QStringLiteral("refused"));
    uikit::click(retryButton(*inHost));
    EXPECT_EQ(inHost->getLastIotId(), kA) << "the retry started again";
    EXPECT_TRUE(edit->hasFocus()) << "neither the window nor Retry takes the keyboard focus";
}

// ---- overlays -------------------------------------------------------------------------

TEST_F(LiveWindow, overlaysSitWhereTheyBelongAlsoAfterAResize)
{
    // Asking for the recording time in a window that never played creates nothing; the overlays
    // come with the first start.
    live.showRecordTime(true);
    EXPECT_EQ(live.findChild<UI_LiveFlowBar*>(), nullptr) << "no overlay before the first start";

    live.SelIot(kA, true);
    live.showRecordTime(true);
    // The odd second size shows the rounding: with integer division 451 / 2 - 20 puts the loading
    // strip at y = 205, where 360 gives 160.
    for (QSize size : {QSize(640, 360), QSize(801, 451)}) {
        SCOPED_TRACE(size.width());
        live.resize(size);
        QCoreApplication::processEvents();
        const int w = size.width(), h = size.height();
        const auto* tips = live.findChild<UI_LiveTips*>();
        // Two pixels are left free on each side so the state page does not cover the window's
        // frame, which is where the focus colour is drawn.
        EXPECT_EQ(tips->geometry(), QRect(2, 2, w - 4, h - 4));
        const auto* loading = live.findChild<UI_LiveLoading*>();
        EXPECT_EQ(loading->geometry(), QRect(0, h / 2 - 20, w, 45));
        const auto* bar = live.findChild<UI_LiveFlowBar*>();
        EXPECT_FALSE(bar->isHidden());
        // Centred across the width and 10 pixels above the bottom edge, worked out from the bar's
        // own size and not a fixed one.
        EXPECT_EQ(bar->geometry(), QRect(w / 2 - bar->width() / 2, h - bar->height() - 10, bar->width(), bar->height()));
    }
    live.showRecordTime(false);
    EXPECT_TRUE(live.findChild<UI_LiveFlowBar*>()->isHidden());
}

TEST_F(LiveWindow, theFrameIsRedWhenFocusedAndGreyWhenNot)
{
    // The outermost pixel in the middle of each side of the 640 x 360 window: left, right, top and
    // bottom.
    const QPoint edges[] = {{0, 180}, {639, 180}, {320, 0}, {320, 359}};
    for (bool bFocused : {true, false}) {
        live.setLiveFocus(bFocused);
        const QImage image = uikit::grab(&live);
        for (QPoint edge : edges)
            EXPECT_EQ(uikit::pixel(image, edge), QColor(bFocused ? "#D70010" : "#2D2D2E"))
                << (bFocused ? "focused" : "not focused") << " at " << edge.x() << "," << edge.y();
        // A point well inside keeps the background colour in both rounds, so the frame colour does
        // not spill into the page.
        EXPECT_EQ(uikit::pixel(image, QPoint(320, 60)), QColor("#1C1C1E"));
    }
}

TEST(LiveWindowFrame, aWindowFocusedBeforeItIsShownShowsTheRedFrame)
{
    // Uses its own window because the fixture shows its window in SetUp, and the point here is a
    // focus set before the first show.
    UI_Live live;
    live.resize(320, 180);
    live.setLiveFocus(true);
    live.show();
    EXPECT_EQ(uikit::pixel(uikit::grab(&live), QPoint(0, 90)), QColor("#D70010"));
}

// ---- the retry button and the recording overlay ---------------------------------------

TEST(LiveTipsRetry, aSecondQuickClickIsLostAndOneTwoSecondsLaterCounts)
{
    UI_LiveTips tips;
    tips.setTipsType(UI_LiveTips::kPlayError);
    tips.show();
    QSignalSpy retries(&tips, &UI_LiveTips::sig_Retry);
    auto* button = tips.findChild<QPushButton*>(QStringLiteral("pushButton_Retry"));
    QTimer* block = tips.findChild<QTimer*>(QStringLiteral("m_pRetryTimer"));
    ASSERT_TRUE(button && block);
    // The first click sends the signal and starts the block; the second falls into it and is
    // dropped, not kept for later.
    uikit::click(button);
    uikit::click(button);
    EXPECT_EQ(retries.count(), 1);
    EXPECT_EQ(block->interval(), 2000);
    // Ends the block at once instead of after the two seconds checked above.
    uikit::fire(block);
    uikit::click(button);
    EXPECT_EQ(retries.count(), 2);
    // Without this policy a click on the button would take the keyboard focus from a host's input
    // field.
    EXPECT_EQ(button->focusPolicy(), Qt::NoFocus);
}

TEST(LiveFlowBar, countsSecondsIntoMinutesAndHours)
{
    UI_LiveFlowBar bar;
    QTimer* timer = bar.findChild<QTimer*>(QStringLiteral("m_pTimer"));
    ASSERT_TRUE(timer);
    const auto shown = [&] { return labelText(&bar, "label_Time"); };
    bar.startTiming();
    EXPECT_EQ(shown(), "00:00");
    EXPECT_TRUE(timer->isActive());
    EXPECT_EQ(timer->interval(), 1000);
    struct Row {
        int ticks;
        const char* sText;
    };
    // The ticks are totals since the start. 90061 is 25 x 3600 + 60 + 1, hence "25:01:01": the
    // hour field appears at 3600 and does not wrap after a day.
    const Row rows[] = {{59, "00:59"}, {60, "01:00"}, {3599, "59:59"}, {3600, "01:00:00"}, {90061, "25:01:01"}};
    int done = 0;
    for (const Row& row : rows) {
        // Fires only what is missing to the row's total, for example 60 - 59 = 1 tick for the
        // second row.
        uikit::fire(timer, row.ticks - done);
        done = row.ticks;
        EXPECT_EQ(shown(), row.sText) << row.ticks;
    }

    bar.stopTiming();
    EXPECT_FALSE(timer->isActive());
    EXPECT_EQ(shown(), "25:01:01") << "text and count stay";
    // It is the start, not the stop, that sets the count back, so the old time stays readable
    // until the next recording.
    bar.startTiming();
    EXPECT_EQ(shown(), "00:00");
    uikit::fire(timer, 5);
    bar.pauseTiming(true);
    EXPECT_FALSE(timer->isActive());
    bar.pauseTiming(false);
    EXPECT_TRUE(timer->isActive());
    // Five ticks before the pause and one after it make 6; a resume that behaved like a start
    // would show "00:01".
    uikit::fire(timer);
    EXPECT_EQ(shown(), "00:06") << "a resume counts on";
}

TEST(LiveFlowBar, resumingWithoutAStartCountsOnFromZero)
{
    UI_LiveFlowBar bar;
    // The bar was never started, so resuming has to set the timer going by itself; 61 ticks then
    // read as one minute and one second.
    bar.pauseTiming(false);
    QTimer* timer = bar.findChild<QTimer*>(QStringLiteral("m_pTimer"));
    EXPECT_TRUE(timer->isActive());
    uikit::fire(timer, 61);
    EXPECT_EQ(labelText(&bar, "label_Time"), "01:01");
}

}  // namespace
