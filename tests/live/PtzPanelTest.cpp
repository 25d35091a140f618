// The PTZ panel and the limit notice as a user drives them: direction buttons held with
// the mouse, arrow keys (with the auto-repeat of a held key), speeds, cameras of every
// ability from the real device model, and the stop that ends every move.

#include <ostream>
#include <vector>

#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include "Common/IotModel.h"
#include "Common/SharedConstants.h"
#include "LogCapture.h"
#include "UI/MainWindow/DisplayWidget/live/UI_PTZ.h"
#include "UI/MainWindow/DisplayWidget/live/UI_PTZTips.h"
#include "UiKit.h"

namespace {

// One sig_PTZControl.
struct Command {
    bool bStart;
    QString sIotId;
    // Left is 0, right 1, up 2 and down 3 in the starts expected below; a stop carries -1 whatever
    // direction it ends.
    int nAction;
    // 0 is High, 1 Mid and 2 Low, but the field is not limited to these: the camera with a stored
    // 7 is expected to send 7.
    int nSpeed;
    // Lets EXPECT_EQ compare whole command vectors. All four fields count, so a stop with the
    // right camera but a stale speed still fails a test.
    bool operator==(const Command& o) const
    {
        return bStart == o.bStart && sIotId == o.sIotId && nAction == o.nAction && nSpeed == o.nSpeed;
    }
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the same namespace as
// Command. A failed comparison then reads like start(cam-dual-a, 0, 1) instead of raw bytes.
void PrintTo(const Command& c, std::ostream* os)
{
    *os << (c.bStart ? "start(" : "stop(") << c.sIotId.toStdString() << ", " << c.nAction << ", " << c.nSpeed << ")";
}

Command start(const QString& id, int action, int speed = 0)
{
    return {true, id, action, speed};
}

// The action is fixed at -1, so an expectation gives just the camera and the speed. The default
// speed 0 fits kPtzOnly, whose stored speed is 0.
Command stop(const QString& id, int speed = 0)
{
    return {false, id, -1, speed};
}

// Every command the panel sends, with the time it left.
class CommandLog {
public:
    explicit CommandLog(UI_PTZ& panel)
    {
        m_clock.start();
        // The panel is the context object, so with everything in one thread the lambda runs inside
        // the emit: a command is in the log before the call that caused it returns. The handle is
        // kept because a lambda has no slot by which the destructor could disconnect it.
        m_connection = QObject::connect(&panel, &UI_PTZ::sig_PTZControl, &panel,
                         [this](bool bStart, const QString& sIotId, int nAction, int nSpeed) {
                             commands.push_back({bStart, sIotId, nAction, nSpeed});
                             // Pushed together with the command, so times[i] belongs to
                             // commands[i]; clear() empties both for the same reason.
                             times.push_back(m_clock.elapsed());
                         });
    }
    // A panel that outlives the log (a held arrow stops when its window goes) no longer
    // reports to it.
    ~CommandLog() { QObject::disconnect(m_connection); }
    // The connected lambda holds this object's address, so a copy would not be the one receiving
    // commands. Declaring the copy operations deleted also keeps the compiler from adding moves.
    CommandLog(const CommandLog&) = delete;
    CommandLog& operator=(const CommandLog&) = delete;

    // The clock runs on from construction, so after a clear the times do not restart at zero and
    // just the differences between them are meaningful.
    void clear()
    {
        commands.clear();
        times.clear();
    }
    std::vector<Command> commands;
    std::vector<qint64> times;

private:
    QElapsedTimer m_clock;
    QMetaObject::Connection m_connection;
};

// Cameras in the process-wide device model, one per kind of PTZ ability.
const QString kDualA = "cam-dual-a";        // PTZ with speeds, dual-lens model A, stored speed 1
const QString kDualB = "cam-dual-b";        // PTZ with speeds, dual-lens model B, stored speed 2
const QString kOddSpeed = "cam-odd-speed";  // PTZ with speeds, one lens, stored speed 7
const QString kPtzOnly = "cam-ptz-only";    // PTZ without speeds
const QString kSpeedNoPtz = "cam-speed-no-ptz";  // a speed flag but no PTZ
const QString kFixed = "cam-fixed";         // no PTZ at all
// Not added in cameras() below, so it stands for an id that the model has no entry for.
const QString kUnknown = "cam-not-in-model";

// A device model of the test's own, with its dual-lens product keys and one camera of
// each kind above.
IotModel& cameras()
{
    // Built on the first call and then shared by every panel in these tests. The dual-lens cameras
    // take the first key of the first list and the second key of the second list, so matching
    // nothing but the first entry of a list would not be enough.
    static IotModel model({"pkDuoA1", "pkDuoA2"}, {"pkDuoB1", "pkDuoB2"});
    // The initialiser of a static runs once, so the cameras are added on the first call and later
    // calls return the filled model. The lambda needs no capture because model is static too.
    static const bool filled = [] {
        const auto add = [](const QString& id, const QString& productKey, int nPtz, int nSpeed, int nStoredSpeed) {
            Iot_DeviceInfo info;
            info.sIotId = id;
            info.sProductKey = productKey;
            model.AddDevice(info);
            Iot_DeviceProperty prop;
            prop.nHasPtzStatus = nPtz;
            prop.nPtzSpeedEnable = nSpeed;
            model.SetDeviceProperty(id, prop);
            model.SetPtzSpeed(id, nStoredSpeed);
        };
        add(kDualA, "pkDuoA1", 1, 1, 1);
        add(kDualB, "pkDuoB2", 1, 1, 2);
        add(kOddSpeed, "pkSingle", 1, 1, 7);
        add(kPtzOnly, "pkSingle", 1, 0, 0);
        add(kSpeedNoPtz, "pkSingle", 0, 1, 0);
        add(kFixed, "pkSingle", 0, 0, 0);
        return true;
    }();
    Q_UNUSED(filled)
    return model;
}

QPushButton* button(const UI_PTZ& panel, const char* name)
{
    return uikit::child<QPushButton>(&panel, name);
}

// A pad that is not found gives a null string, so the comparison in the test decides the outcome
// instead of a null pointer being dereferenced.
QString padStyle(const UI_PTZ& panel)
{
    QWidget* pad = uikit::child<QWidget>(&panel, "widget_PTZ");
    return pad ? pad->styleSheet() : QString();
}

QTimer* moveTimer(const UI_PTZ& panel)
{
    return uikit::child<QTimer>(&panel, "m_pMoveTimer");
}

// Starts each test with a visible panel that has adopted kDualA (speed 1, Mid) and an empty log.
// GoogleTest builds a new fixture per test, so no held key or chosen speed in the panel carries
// over.
class PtzPanelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        panel.show();
        panel.setIot(kDualA);
        // Drops whatever showing the panel and adopting the camera may have sent, so a test can
        // compare the log from its first command.
        log.clear();
    }

    // Must stay declared before log: the log connects to the panel in its constructor, and members
    // are destroyed in reverse order, so the log disconnects while the panel still exists.
    UI_PTZ panel{nullptr, &cameras()};
    CommandLog log{panel};
};

TEST_F(PtzPanelTest, holdingADirectionButtonRepeatsTheStartEverySecondThenStopsOnce)
{
    QPushButton* left = button(panel, "pushBtn_Left");
    ASSERT_TRUE(left);
    QElapsedTimer held;
    uikit::press(left);
    held.start();
    EXPECT_EQ(padStyle(panel), STYLE_PTZ_PAD_LEFT);
    // 3.5 seconds lies midway between two repeats: the starts fall at about 0, 1, 2 and 3 seconds,
    // and the next would come at 4. That leaves half a second of slack either way for the expected
    // count of four.
    ASSERT_TRUE(uikit::waitFor([&] { return held.elapsed() >= 3500; }, 5000));
    uikit::release(left);

    const std::vector<Command> expected = {start(kDualA, 0, 1), start(kDualA, 0, 1), start(kDualA, 0, 1),
                                           start(kDualA, 0, 1), stop(kDualA, 1)};
    EXPECT_EQ(log.commands, expected);
    ASSERT_EQ(log.times.size(), expected.size());
    // Covers the three gaps between the four starts. The stop at index 4 is left out because it
    // follows the last start by about half a second and would fail the lower bound of 900 ms.
    for (size_t i = 1; i < 4; ++i) {
        const qint64 gap = log.times[i] - log.times[i - 1];
        EXPECT_GE(gap, 900) << "start " << i;
        EXPECT_LE(gap, 1400) << "start " << i;
    }
    EXPECT_EQ(padStyle(panel), STYLE_PTZ_PAD_DEFAULT);
    EXPECT_FALSE(moveTimer(panel)->isActive());
}

struct KeyStep {
    bool bDown;
    Qt::Key key;
    // Marks the events that keyboard repeat produces while the key stays down, as opposed to a
    // real press or release.
    bool bAutoRepeat;
};

struct KeyCase {
    const char* name;
    std::vector<KeyStep> steps;
    // Filled with the panel's camera and speed.
    std::vector<std::pair<bool, int>> expected;  // (start?, action)
};

// In the first row Left sends start 0, Up adds nothing while Left is held, the release of Up sends
// a stop, and the release of Left sends another: three commands from four steps. The last row
// leaves Space pressed, which matters to no later case because Space is not an arrow.
const KeyCase kKeyCases[] = {
    {"second arrow while one is held sends nothing, each release stops",
     {{true, Qt::Key_Left, false}, {true, Qt::Key_Up, false}, {false, Qt::Key_Up, false}, {false, Qt::Key_Left, false}},
     {{true, 0}, {false, -1}, {false, -1}}},
    {"auto-repeated release-and-press pairs of a held key send nothing",
     {{true, Qt::Key_Right, false},
      {false, Qt::Key_Right, true},
      {true, Qt::Key_Right, true},
      {false, Qt::Key_Right, true},
      {true, Qt::Key_Right, true},
      {false, Qt::Key_Right, false}},
     {{true, 1}, {false, -1}}},
    {"each arrow has its action",
     {{true, Qt::Key_Up, false}, {false, Qt::Key_Up, false}, {true, Qt::Key_Down, false}, {false, Qt::Key_Down, false}},
     {{true, 2}, {false, -1}, {true, 3}, {false, -1}}},
    {"other keys send nothing", {{true, Qt::Key_A, false}, {false, Qt::Key_A, false}, {true, Qt::Key_Space, false}}, {}},
};

TEST_F(PtzPanelTest, arrowKeySequencesSendOneStartPerHoldAndOneStopPerRelease)
{
    // The keys act whatever the buttons say: the empty camera disables them all.
    for (const QString& id : {kDualA, QString()}) {
        for (const KeyCase& c : kKeyCases) {
            SCOPED_TRACE(std::string(c.name) + " / camera \"" + id.toStdString() + "\"");
            panel.setIot(id);
            // Comes after setIot so that anything sent on changing the camera stays out of the
            // comparison.
            log.clear();
            for (const KeyStep& step : c.steps) {
                if (step.bDown)
                    uikit::keyDown(&panel, step.key, step.bAutoRepeat);
                else
                    uikit::keyUp(&panel, step.key, step.bAutoRepeat);
            }
            // The empty camera keeps the speed of the one before (mid).
            std::vector<Command> expected;
            // The table holds just the start flag and the action; the camera of this pass and
            // speed 1 are filled in here. For example {true, 0} becomes start(cam-dual-a, 0, 1) in
            // the first pass and the same with an empty id in the second.
            for (const auto& [bStart, action] : c.expected)
                expected.push_back({bStart, id, action, 1});
            EXPECT_EQ(log.commands, expected);
        }
    }
    // The loop ends on the empty camera, so this confirms that the second pass really ran with the
    // direction button disabled.
    EXPECT_FALSE(button(panel, "pushBtn_Left")->isEnabled());
}

TEST_F(PtzPanelTest, heldArrowShowsItsDirectionOnThePad)
{
    uikit::keyDown(&panel, Qt::Key_Down);
    EXPECT_EQ(padStyle(panel), STYLE_PTZ_PAD_DOWN);
    uikit::keyUp(&panel, Qt::Key_Down);
    EXPECT_EQ(padStyle(panel), STYLE_PTZ_PAD_DEFAULT);
    EXPECT_TRUE(testsupport::logContains("keyPressEvent Key_Down:"));
}

// What a fresh panel should show and send after adopting one camera. The look and the sent speed
// are separate fields because they can differ: kOddSpeed sends 7 while High keeps the selected
// look.
struct DeviceCase {
    const char* name;
    QString sIotId;
    bool bPad;          // direction and reset buttons enabled
    bool bSpeedRow;     // speed caption, frame and High/Mid shown and enabled
    bool bLow;          // Low shown
    int nSelected;      // speed button with the selected look: 0 High, 1 Mid, 2 Low
    int nSpeedSent;
};

const DeviceCase kDevices[] = {
    {"dual-lens model A with stored mid speed", kDualA, true, true, true, 1, 1},
    {"dual-lens model B with stored low speed", kDualB, true, true, true, 2, 2},
    {"one lens: no low speed; a stored 7 is sent, the look stays", kOddSpeed, true, true, false, 0, 7},
    {"PTZ without speeds", kPtzOnly, true, false, false, 0, 0},
    {"a speed flag without PTZ counts for nothing", kSpeedNoPtz, false, false, false, 0, 0},
    {"no PTZ", kFixed, false, false, false, 0, 0},
    {"a camera the model does not know", kUnknown, false, false, false, 0, 0},
};

TEST(PtzPanelDevices, adoptingACameraSetsTheControlsFromItsAbilities)
{
    const QStringList pad = {"pushBtn_Left", "pushBtn_Right", "pushBtn_Up", "pushBtn_Down", "pushButton_Reset"};
    const char* const speeds[] = {"pushButton_High", "pushButton_Mid", "pushButton_Low"};
    const QString selected[] = {STYLE_PTZ_SPEED_HIGH_SELECTED, STYLE_PTZ_SPEED_MID_SELECTED,
                                STYLE_PTZ_SPEED_LOW_SELECTED};
    for (const DeviceCase& c : kDevices) {
        SCOPED_TRACE(c.name);
        // A new panel for each camera, since a speed or selected look can outlast a change of
        // camera. The rows that expect High selected without a stored High rely on this starting
        // state.
        UI_PTZ panel(nullptr, &cameras());
        CommandLog log(panel);
        panel.setIot(c.sIotId);
        for (const QString& name : pad)
            EXPECT_EQ(button(panel, name.toLatin1().constData())->isEnabled(), c.bPad) << name.toStdString();
        // The panel is not shown in this test, so isVisible() would be false for all of its
        // children. isVisibleTo() asks whether the child would appear if the panel did.
        for (const char* name : {"label_Speed", "widget_Speed", "pushButton_High", "pushButton_Mid"})
            EXPECT_EQ(uikit::child<QWidget>(&panel, name)->isVisibleTo(&panel), c.bSpeedRow) << name;
        EXPECT_EQ(button(panel, "pushButton_Low")->isVisibleTo(&panel), c.bLow);
        for (int speed = 0; speed < 3; ++speed) {
            EXPECT_EQ(button(panel, speeds[speed])->isEnabled(), c.bSpeedRow) << speeds[speed];
            // Compares two truths, so it checks both sides: the chosen button must have its
            // selected look and the other two must not have theirs.
            EXPECT_EQ(button(panel, speeds[speed])->styleSheet() == selected[speed], speed == c.nSelected)
                << speeds[speed];
        }
        // Sent even for cameras without PTZ, because the arrow keys do not depend on the buttons.
        // It brings out the speed the panel holds, which the button looks cannot show for a stored
        // 7.
        uikit::keyDown(&panel, Qt::Key_Left);
        // An assertion rather than an expectation, because the next line reads commands[0].
        ASSERT_EQ(log.commands.size(), 1u);
        EXPECT_EQ(log.commands[0], start(c.sIotId, 0, c.nSpeedSent));
    }
}

// Begins from kDualA, whose direction, reset and speed buttons are all enabled, so the disabled
// state must come from adopting the empty id.
TEST_F(PtzPanelTest, theEmptyCameraDisablesAllEightButtons)
{
    panel.setIot(QString());
    for (const char* name : {"pushBtn_Left", "pushBtn_Right", "pushBtn_Up", "pushBtn_Down", "pushButton_Reset",
                             "pushButton_High", "pushButton_Mid", "pushButton_Low"})
        EXPECT_FALSE(button(panel, name)->isEnabled()) << name;
    EXPECT_EQ(padStyle(panel), STYLE_PTZ_PAD_DEFAULT);
}

TEST_F(PtzPanelTest, aChosenSpeedTravelsWithTheNextCommand)
{
    uikit::click(button(panel, "pushButton_High"));
    EXPECT_EQ(button(panel, "pushButton_High")->styleSheet(), STYLE_PTZ_SPEED_HIGH_SELECTED);
    EXPECT_EQ(button(panel, "pushButton_Mid")->styleSheet(), STYLE_PTZ_SPEED_MID);
    EXPECT_TRUE(log.commands.empty()) << "a speed is not sent by itself";
    uikit::keyDown(&panel, Qt::Key_Up);
    uikit::keyUp(&panel, Qt::Key_Up);
    // Both commands carry 0 for High in place of the stored 1: the stop takes the chosen speed as
    // well as the start.
    const std::vector<Command> expected = {start(kDualA, 2, 0), stop(kDualA, 0)};
    EXPECT_EQ(log.commands, expected);
}

// The first two pushes must change nothing, so the start still carries Mid, 1. The third arrives
// while Left is held and applies at once: the stop goes out with 2 although its start went out
// with 1.
TEST_F(PtzPanelTest, aPushedSpeedCountsOnlyWhileOpenAndForItsCamera)
{
    panel.setPtzSpeedStatus(kDualB, 2, 0);  // another camera
    panel.hide();
    panel.setPtzSpeedStatus(kDualA, 2, 0);  // hidden
    panel.show();
    uikit::keyDown(&panel, Qt::Key_Left);
    ASSERT_EQ(log.commands.size(), 1u);
    EXPECT_EQ(log.commands.back().nSpeed, 1);
    EXPECT_EQ(button(panel, "pushButton_Mid")->styleSheet(), STYLE_PTZ_SPEED_MID_SELECTED);

    panel.setPtzSpeedStatus(kDualA, 2, 0);
    EXPECT_EQ(button(panel, "pushButton_Low")->styleSheet(), STYLE_PTZ_SPEED_LOW_SELECTED);
    uikit::keyUp(&panel, Qt::Key_Left);
    EXPECT_EQ(log.commands.back(), stop(kDualA, 2));
}

TEST_F(PtzPanelTest, adoptingAnotherCameraMidHoldStopsTheOldCameraOnce)
{
    for (const QString& next : {kDualB, QString()}) {
        SCOPED_TRACE("next camera \"" + next.toStdString() + "\"");
        // Brings the panel back to the old camera, since the first pass leaves it on kDualB. The
        // log is cleared afterwards so the change back is not counted.
        panel.setIot(kDualA);
        log.clear();
        QPushButton* up = button(panel, "pushBtn_Up");
        uikit::press(up);
        // Triggers one repeat directly instead of waiting a second, which gives the second start
        // in the expected list.
        uikit::fire(moveTimer(panel));
        panel.setIot(next);
        EXPECT_FALSE(moveTimer(panel)->isActive()) << "no further start may follow";
        EXPECT_EQ(padStyle(panel), STYLE_PTZ_PAD_DEFAULT);
        const std::vector<Command> expected = {start(kDualA, 2, 1), start(kDualA, 2, 1), stop(kDualA, 1)};
        // Guards the begin() + 3 below, which would run past the end of a shorter log.
        ASSERT_GE(log.commands.size(), expected.size());
        EXPECT_EQ(std::vector<Command>(log.commands.begin(), log.commands.begin() + 3), expected);
        // Commands after the first three are allowed if they are stops for some other camera. A
        // further start, or anything more for kDualA, fails, which is what makes the old camera's
        // stop a single one.
        for (size_t i = 3; i < log.commands.size(); ++i)
            EXPECT_FALSE(log.commands[i].bStart || log.commands[i].sIotId == kDualA) << i;
        // Ends the simulated mouse press before the next pass. It comes after the checks, so
        // anything it sends is not judged.
        uikit::release(up);
    }
}

TEST_F(PtzPanelTest, adoptingAnotherCameraWithAnArrowHeldStopsTheOldCamera)
{
    uikit::keyDown(&panel, Qt::Key_Right);
    panel.setIot(kPtzOnly);
    // The key is still down, so its auto-repeat reaches the panel after the change. It must not
    // start a move on kPtzOnly; the stop before it carries the old camera's speed 1, not the new
    // one's 0.
    uikit::keyDown(&panel, Qt::Key_Right, true);
    const std::vector<Command> expected = {start(kDualA, 1, 1), stop(kDualA, 1)};
    EXPECT_EQ(log.commands, expected);
}

// Adopting the camera already shown must not be treated as a change: a stop in between would add a
// third command, and the timer would no longer be active.
TEST_F(PtzPanelTest, theSameCameraAgainLeavesItsMoveRunning)
{
    uikit::press(button(panel, "pushBtn_Down"));
    panel.setIot(kDualA);
    EXPECT_TRUE(moveTimer(panel)->isActive());
    EXPECT_EQ(padStyle(panel), STYLE_PTZ_PAD_DOWN);
    uikit::release(button(panel, "pushBtn_Down"));
    const std::vector<Command> expected = {start(kDualA, 3, 1), stop(kDualA, 1)};
    EXPECT_EQ(log.commands, expected);
}

TEST_F(PtzPanelTest, hidingThePanelMidHoldStopsTheRepeatOnce)
{
    // A hidden button never sees its release: the stop comes from hiding.
    uikit::press(button(panel, "pushBtn_Left"));
    panel.hide();
    EXPECT_FALSE(moveTimer(panel)->isActive());
    const std::vector<Command> expected = {start(kDualA, 0, 1), stop(kDualA, 1)};
    EXPECT_EQ(log.commands, expected);
}

TEST_F(PtzPanelTest, hidingThePanelWithAnArrowHeldStopsItAndTheArrowsStayAlive)
{
    uikit::keyDown(&panel, Qt::Key_Left);
    panel.hide();
    panel.show();
    // If the panel still took Left as held, this press would be ignored like the second arrow in
    // kKeyCases. The start for Up shows that hiding cleared the held key as well as sending the
    // stop.
    uikit::keyDown(&panel, Qt::Key_Up);  // the release of Left went elsewhere
    const std::vector<Command> expected = {start(kDualA, 0, 1), stop(kDualA, 1), start(kDualA, 2, 1)};
    EXPECT_EQ(log.commands, expected);
}

// Uses a real window with a second focusable widget, because the case depends on focus events. The
// window owns the panel and the line edit, and the log is declared after it, so the log goes
// first.
TEST(PtzPanelFocus, losingTheFocusWithAnArrowHeldStopsAndFreesTheArrows)
{
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* panel = new UI_PTZ(&window, &cameras());
    auto* other = new QLineEdit(&window);
    layout->addWidget(panel);
    layout->addWidget(other);
    window.show();
    window.activateWindow();
    // Qt gives keyboard focus to widgets of the active window, so the hasFocus() waits below
    // cannot succeed until this holds.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    panel->setIot(kPtzOnly);
    // Nothing here calls setFocus on the panel yet: it is expected to have the focus once a camera
    // is adopted. The log is created after this, so it starts empty.
    ASSERT_TRUE(uikit::waitFor([&] { return panel->hasFocus(); }));
    CommandLog log(*panel);

    other->setFocus();  // focus moves on without an arrow held: nothing to stop
    ASSERT_TRUE(uikit::waitFor([&] { return other->hasFocus(); }));
    EXPECT_TRUE(log.commands.empty());

    panel->setFocus();
    ASSERT_TRUE(uikit::waitFor([&] { return panel->hasFocus(); }));
    QTest::keyPress(panel, Qt::Key_Left);
    other->setFocus();
    ASSERT_TRUE(uikit::waitFor([&] { return other->hasFocus(); }));
    panel->setFocus();
    ASSERT_TRUE(uikit::waitFor([&] { return panel->hasFocus(); }));
    QTest::keyPress(panel, Qt::Key_Down);
    // Left is not released in this test, so the stop can come just from losing the focus. The
    // start for Down then shows that the arrows are free again.
    const std::vector<Command> expected = {start(kPtzOnly, 0), stop(kPtzOnly), start(kPtzOnly, 3)};
    EXPECT_EQ(log.commands, expected);
}

// Both buttons only emit a signal for the page to act on; the calibrate signal names the camera,
// and no PTZ command may go out with either.
TEST_F(PtzPanelTest, resetAndCloseAskThePage)
{
    QSignalSpy calibrate(&panel, &UI_PTZ::sig_PTZCalibrate);
    QSignalSpy close(&panel, &UI_PTZ::sig_ClosePTZ);
    uikit::click(button(panel, "pushButton_Reset"));
    uikit::click(button(panel, "pushButton_close"));
    ASSERT_EQ(calibrate.count(), 1);
    EXPECT_EQ(calibrate.at(0).at(0).toString(), kDualA);
    EXPECT_EQ(close.count(), 1);
    EXPECT_TRUE(log.commands.empty());
}

TEST(PtzLimitNotice, showsForThreeSecondsRestartsOnShowAndEscapeHidesIt)
{
    UI_PTZTips tips;
    QTimer* timer = uikit::child<QTimer>(&tips, "m_pHideTimer");
    ASSERT_TRUE(timer);
    tips.showTips();
    EXPECT_TRUE(tips.isVisible());
    EXPECT_TRUE(timer->isActive());
    EXPECT_EQ(timer->interval(), 3000);
    // Ends the three seconds at once, so the hiding is tested without the wait.
    uikit::fire(timer);
    EXPECT_FALSE(tips.isVisible());

    tips.showTips();
    // Lets more than half a second pass first. With under 2500 ms left, the reading above 2700
    // after the second call can only come from a restart, and 300 ms remain as slack for a slow
    // machine.
    ASSERT_TRUE(uikit::waitFor([&] { return timer->remainingTime() < 2500; }));
    tips.showTips();
    EXPECT_GT(timer->remainingTime(), 2700) << "a second showTips restarts the three seconds";
    uikit::pressKey(&tips, Qt::Key_Escape);
    EXPECT_FALSE(tips.isVisible());
}

}  // namespace
