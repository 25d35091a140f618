// The playback tool bar as the playback page drives it: buttons and the signals they send,
// speeds, the popups' places, positions, seeks and the end of the range, and the day's
// segments it builds from a seeded device model and recording model. Devices in three
// fixed zones; the program runs under three computer zones with the same results.

#include <memory>

#include <QLabel>
#include <QTimer>

#include <gtest/gtest.h>

#include "Common/IotModel.h"
#include "Common/Translate.h"
#include "Common/VodModel.h"
#include "LogCapture.h"
#include "TimeLineKit.h"
#include "UI/MainWindow/DisplayWidget/Playback/CalendarV2.h"
#include "UI/MainWindow/DisplayWidget/Playback/DaySegments.h"
#include "UI/MainWindow/DisplayWidget/Playback/UI_PlaybackBar.h"
#include "UI/MainWindow/DisplayWidget/Playback/UI_PlaybackSpeed.h"
#include "UI/MainWindow/UI_PushButton.h"

using namespace timelinekit;

namespace {

const QDate kMay1(2024, 5, 1);

// Every signal of the bar, in the order sent.
class SignalLog final : public QObject {
public:
    // Turns each signal into a line of text, so a test can compare which signals came, with what
    // values and in what order, in one step. Being the receiver object of the connections, the log
    // ends them when it is destroyed.
    explicit SignalLog(UI_PlaybackBar& bar)
    {
        const auto add = [this](const QString& entry) { entries << entry; };
        const auto flag = [](bool b) { return QString(b ? "true" : "false"); };
        connect(&bar, &UI_PlaybackBar::sig_SeekTo, this, [=](qlonglong t) { add(QString("SeekTo(%1)").arg(t)); });
        connect(&bar, &UI_PlaybackBar::sig_OverRange, this, [=](bool b) { add("OverRange(" + flag(b) + ")"); });
        connect(&bar, &UI_PlaybackBar::sig_StopVod, this, [=] { add("StopVod"); });
        connect(&bar, &UI_PlaybackBar::sig_VodSeekTo, this, [=](qlonglong t) { add(QString("VodSeekTo(%1)").arg(t)); });
        // QString::arg writes a double in its shortest form: 2 gives "VodSetSpeed(2)" and 0.125
        // gives "VodSetSpeed(0.125)". The expected texts are written the same way.
        connect(&bar, &UI_PlaybackBar::sig_VodSetSpeed, this,
                [=](double s) { add(QString("VodSetSpeed(%1)").arg(s)); });
        connect(&bar, &UI_PlaybackBar::sig_VodMute, this, [=](bool b) { add("VodMute(" + flag(b) + ")"); });
        connect(&bar, &UI_PlaybackBar::sig_VodPause, this, [=](bool b) { add("VodPause(" + flag(b) + ")"); });
        connect(&bar, &UI_PlaybackBar::sig_FullScreen, this, [=](bool b) { add("FullScreen(" + flag(b) + ")"); });
        connect(&bar, &UI_PlaybackBar::sig_Refresh, this, [=] { add("Refresh"); });
        connect(&bar, &UI_PlaybackBar::sig_TimeInterval, this, [=](bool b) { add("TimeInterval(" + flag(b) + ")"); });
        connect(&bar, &UI_PlaybackBar::sig_SwitchCloud, this, [=](bool b) { add("SwitchCloud(" + flag(b) + ")"); });
        connect(&bar, &UI_PlaybackBar::sig_VodSnapShot, this, [=] { add("VodSnapShot"); });
        connect(&bar, &UI_PlaybackBar::sig_VodRecorder, this, [=](bool b) { add("VodRecorder(" + flag(b) + ")"); });
        connect(&bar, &UI_PlaybackBar::sig_QueryMonthRecord, this, [=](const QString& id, const QString& m, bool b) {
            add(QString("QueryMonthRecord(%1,%2,%3)").arg(id, m, flag(b)));
        });
    }
    // Returns the signals since the last call and forgets them, so each check covers just the step
    // before it. Helpers call it to drop the signals of their own preparation.
    QStringList take()
    {
        const QStringList all = entries;
        entries.clear();
        return all;
    }
    QStringList entries;
};

// The SD list carries instants as seconds since the epoch, so the zone of the given times matters
// only for the conversion here.
SDRecordInfo_t sdRecord(const QDateTime& begin, const QDateTime& end, int nType = 0)
{
    return {begin.toSecsSinceEpoch(), end.toSecsSinceEpoch(), nType};
}

CloudRecordInfo_t cloudRecord(const QString& sBegin, const QString& sEnd, int nRecordType, int nStreamType = 0)
{
    // The record type comes before the stream type in the structure. The two differ in the segment
    // tests, which shows that the bar uses the first.
    return {nRecordType, nStreamType, sBegin, sEnd, QStringLiteral("file")};
}

class PlaybackBarTest : public ::testing::Test {
protected:
    // The model is given its product keys here. "duo" gets one of them in SetUp and is the tests'
    // dual-lens camera; devices with an empty key are plain ones.
    PlaybackBarTest() : devices({"duoA1", "duoA2"}, {"duoB1", "duoB2"}) {}

    void SetUp() override
    {
        // Three clocks, one camera without the speed flag, a dual-lens camera and a recorder with
        // one channel. The channel is known as such by its parent id, the last argument.
        addDevice("cam-cn", kChina);
        addDevice("cam-us", kNewYork);
        addDevice("cam-au", kSydney);
        addDevice("cam-fixed-speed", kChina, 0);
        addDevice("duo", kChina, 0, "duoA1");
        addDevice("nvr", kChina);
        addDevice("nvr-ch1", kChina, 1, QString(), "nvr");
        makeBar();
    }

    // A new bar, as the page has it: 1,171 px wide and 110 high.
    void makeBar()
    {
        // Replaces the bar of before, with both models kept. The log is attached after the bar is
        // shown, so signals sent while it is being built are not in it.
        bar = std::make_unique<UI_PlaybackBar>(nullptr, &devices, &records);
        bar->resize(1171, 110);
        bar->move(100, 500);
        bar->show();
        // A failed ASSERT_ leaves only this helper; the calling test goes on.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(bar.get()));
        log = std::make_unique<SignalLog>(*bar);
    }

    void addDevice(const QString& id, const Clock& clock, int nSpeed = 1, const QString& productKey = QString(),
                   const QString& parent = QString())
    {
        Iot_DeviceInfo info;
        info.sIotId = id;
        info.sProductKey = productKey;
        info.sParentIotId = parent;
        devices.AddDevice(info);
        Iot_DeviceProperty prop;
        prop.sTimeZone = clock.sOffset;
        prop.sDSTBeginTime = clock.sDstBegin;
        prop.sDSTEndTime = clock.sDstEnd;
        prop.nSupportSpeedPlayBack = nSpeed;
        // The properties are set after the device is added. The bar reads its zone, daylight rules
        // and speed flag from them when it is given the id.
        devices.SetDeviceProperty(id, prop);
    }

    // Looked up by name on each call, so it still finds the right button after makeBar has
    // replaced the bar. Pointers kept from before that would dangle.
    UI_PushButton* button(const char* name) { return uikit::child<UI_PushButton>(bar.get(), name); }
    UI_TimeLine* line() { return uikit::child<UI_TimeLine>(bar.get(), "timeline"); }
    QString timeText() { return uikit::child<QLabel>(bar.get(), "label")->text(); }

    // The user picks a date in the calendar.
    void chooseDate(const QDate& date)
    {
        // The calendar reports a choice only when the selected date changes. It is therefore first
        // moved to the next day with choosing disabled, so that picking the date counts even if it
        // was selected already.
        CalendarV2* calendar = bar->calendar();
        calendar->SetChooseEnabled(false);
        calendar->setSelectedDate(date.addDays(1));
        calendar->SetChooseEnabled(true);
        calendar->setSelectedDate(date);
        ASSERT_EQ(bar->GetDate(), date);
        // The choice makes the bar send Refresh, which is not part of what the tests check
        // afterwards.
        log->take();
    }

    // A device's SD day as the page hands it over: buttons, then the list.
    void showSdDay(const QString& id, const QDate& day, const QVector<SDRecordInfo_t>& list)
    {
        // The order is that of the page: the date first, then the records in the model, then the
        // device id, which brings zone and daylight window, and last the refresh, which reads the
        // list by that id. Clearing first leaves exactly the given spans.
        chooseDate(day);
        records.ClearSDRecords(id);
        for (const SDRecordInfo_t& record : list)
            records.AddSDRecord(id, record);
        bar->UpdateBtnStates(id);
        bar->RefreshSDRecords(id);
    }

    // An SD day of the Chinese camera, 08:00 to 14:00, playing at 12:00.
    void playUntil14()
    {
        showSdDay("cam-cn", kMay1, {sdRecord(at(kChina, kMay1, 8), at(kChina, kMay1, 14))});
        // The cursor now stands at 12:00, so a drag by one unit means 13:00 and one by three units
        // 15:00, past the end of the range.
        position(at(kChina, kMay1, 12));
        log->take();
    }

    void position(const QDateTime& shown, qint64 nRealMs = -1)
    {
        // The displayed clock and the real instant are passed separately because they differ in
        // daylight time. When no real time is given, the instant of the shown one is used.
        bar->SetCurVodPosition(shown, nRealMs < 0 ? shown.toMSecsSinceEpoch() : nRealMs);
    }

    // Drags the time line's cursor by whole units.
    void dragCursorBy(double units) { dragCursor(*line(), 0, cursorGlobalX(*line()) + int(units * line()->unitWidth())); }

    bool controlsEnabled()
    {
        // False as soon as one of the five buttons is disabled; true needs all five enabled.
        for (const char* name : {"pushButton_Pause", "pushButton_Speed", "pushButton_Sound", "pushButton_Photo",
                                 "pushButton_Record"})
            if (!button(name)->isEnabled())
                return false;
        return true;
    }

    void chooseSpeed(const char* name)
    {
        // The speed button toggles its popup, so it is clicked only while the popup is hidden; a
        // click on an open one would close it.
        if (!bar->speedChooser()->isVisible())
            uikit::click(button("pushButton_Speed"));
        uikit::click(uikit::child<QPushButton>(bar->speedChooser(), name));
    }

    IotModel devices;
    VodModel records;
    // The bar holds pointers to both models, so it is declared after them and destroyed before
    // them. The log, declared last, goes first.
    std::unique_ptr<UI_PlaybackBar> bar;
    std::unique_ptr<SignalLog> log;
};

}  // namespace

TEST_F(PlaybackBarTest, withoutADeviceOnlyDateSourceRefreshAndFullScreenTakeClicks)
{
    for (const char* name : {"pushButton_Pause", "pushButton_Speed", "pushButton_Sound", "pushButton_Photo",
                             "pushButton_Record", "pushButton_Decrease", "pushButton_Increase"})
        EXPECT_FALSE(button(name)->isEnabled()) << name;
    for (const char* name : {"pushButton_Local", "pushButton_Refresh", "pushButton_FullScreen"})
        EXPECT_TRUE(button(name)->isEnabled()) << name;
    EXPECT_TRUE(uikit::child<QPushButton>(bar.get(), "pushButton_DateEdit")->isEnabled());
    // The button styles double as states: 46 is the paused look, 12 the muted one and 7 that of no
    // recording.
    EXPECT_EQ(button("pushButton_Pause")->buttonStyle(), 46);
    EXPECT_EQ(button("pushButton_Sound")->buttonStyle(), 12);
    EXPECT_EQ(button("pushButton_Record")->buttonStyle(), 7);
    EXPECT_FALSE(button("pushButton_Cloud")->isVisible());
    EXPECT_FALSE(bar->isCloud());
    EXPECT_EQ(bar->GetDate(), QDate::currentDate());
    for (const QString& language : uikit::languages()) {
        uikit::LanguageScope scope(language);
        // The bar is rebuilt within the language scope, so its texts are made in that language. A
        // text without a translation would show its raw key.
        makeBar();
        EXPECT_TRUE(uikit::rawKeysShown(bar.get()).isEmpty()) << uikit::rawKeysShown(bar.get()).join(", ").toStdString();
    }
}

TEST_F(PlaybackBarTest, eachButtonSendsItsSignalAndTakesItsNextStyle)
{
    // A row clicks one button from a given style and names the signals, the style it takes next
    // and what becomes of the record button. Clicking the source already in use sends nothing, as
    // the rows "SD card again" and "cloud again" show.
    struct Row {
        const char* what;
        const char* button;
        int nStartStyle;  // 0: as the bar has it
        bool bCloud;      // the bar is in cloud mode first
        QStringList sent;
        int nEndStyle;
        const char* tip;  // the button's tool tip key afterwards, or none
        int nRecord;      // the record button afterwards: -1 unchecked, 0 disabled, 1 enabled, 2 hidden
        int nOtherSource = 0;  // the other source button's style afterwards, 0 unchecked
    };
    const Row rows[] = {
        {"pause while playing", "pushButton_Pause", 45, false, {"VodPause(true)"}, 46, "Tooltips Continue", 0},
        {"continue while paused", "pushButton_Pause", 46, false, {"VodPause(false)"}, 45, "Tooltips Pause", 1},
        {"mute", "pushButton_Sound", 11, false, {"VodMute(true)"}, 12, "Tooltips Sound ON", -1},
        {"unmute", "pushButton_Sound", 12, false, {"VodMute(false)"}, 11, "Tooltips Sound OFF", -1},
        {"snapshot", "pushButton_Photo", 0, false, {"VodSnapShot"}, 5, nullptr, -1},
        {"start recording", "pushButton_Record", 7, false, {"VodRecorder(true)"}, 8, "Tooltips Recording", -1},
        {"stop recording", "pushButton_Record", 8, false, {"VodRecorder(false)"}, 7, "Tooltips Record", -1},
        {"full screen", "pushButton_FullScreen", 4, false, {"FullScreen(true)"}, 6, "Tooltips FullScreening", -1},
        {"leave full screen", "pushButton_FullScreen", 6, false, {"FullScreen(false)"}, 4, "Tooltips FullScreen", -1},
        {"SD card again", "pushButton_Local", 0, false, {}, 47, nullptr, 1},
        {"to the cloud", "pushButton_Cloud", 0, false, {"SwitchCloud(true)"}, 49, nullptr, 2, 48},
        {"back to the SD card", "pushButton_Local", 0, true, {"SwitchCloud(false)"}, 47, nullptr, 1, 50},
        {"cloud again", "pushButton_Cloud", 0, true, {}, 49, nullptr, 2},
        {"refresh", "pushButton_Refresh", 0, false, {"Refresh"}, 61, nullptr, -1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        makeBar();
        button("pushButton_Cloud")->show();  // as an owner that offers the cloud would
        // The source is chosen before the device is set, because UpdateBtnStates decides by the
        // mode which buttons are shown and enabled.
        if (row.bCloud)
            uikit::click(button("pushButton_Cloud"));
        bar->UpdateBtnStates("cam-cn");
        // The bar reads its state from the button's style, so setting the style is enough to start
        // a row as paused, muted or recording.
        if (row.nStartStyle)
            button(row.button)->setButtonStyle(row.nStartStyle);
        log->take();

        uikit::click(button(row.button));
        EXPECT_EQ(log->take(), row.sent);
        EXPECT_EQ(button(row.button)->buttonStyle(), row.nEndStyle);
        if (row.tip) {
            EXPECT_EQ(button(row.button)->toolTip(), trKey(row.tip));
        }
        UI_PushButton* record = button("pushButton_Record");
        if (row.nRecord == 2) {
            EXPECT_FALSE(record->isVisible());
        } else if (row.nRecord >= 0) {
            // Disabled and hidden both count as not usable here; the check for hidden alone is the
            // branch above.
            EXPECT_EQ(record->isEnabled() && record->isVisible(), row.nRecord == 1);
        }
        if (row.nOtherSource) {
            // Style 49 is the cloud button in use, so the other one is then the SD card button,
            // expected at 48. When the SD card is chosen, it is at 47 and the cloud button at 50.
            const char* other = row.nEndStyle == 49 ? "pushButton_Local" : "pushButton_Cloud";
            EXPECT_EQ(button(other)->buttonStyle(), row.nOtherSource);
        }
    }
}

TEST_F(PlaybackBarTest, refreshClickedTwiceWithin300msRefreshesOnce)
{
    uikit::click(button("pushButton_Refresh"));
    uikit::click(button("pushButton_Refresh"));
    EXPECT_EQ(log->take(), QStringList{"Refresh"});
    // Fires the hold-off timer by hand instead of waiting 300 ms; after it, a click counts again.
    uikit::fire(uikit::child<QTimer>(bar.get(), "m_pRefreshTimer"));
    uikit::click(button("pushButton_Refresh"));
    EXPECT_EQ(log->take(), QStringList{"Refresh"});
}

TEST_F(PlaybackBarTest, chosenSpeedsGoOutAsTheModePlaysThem)
{
    struct Row {
        bool bCloud;
        const char* button;
        double speed;
        int nStyle;
    };
    // The cloud offers eight speeds, the SD card only the four from 1 to 8.
    const Row rows[] = {
        {true, "btn1", 0.125, 58}, {true, "btn2", 0.25, 57}, {true, "btn3", 0.5, 56}, {true, "btn4", 1, 51},
        {true, "btn5", 2, 52},     {true, "btn6", 4, 53},    {true, "btn7", 8, 54},   {true, "btn8", 16, 55},
        {false, "btn4", 1, 51},    {false, "btn5", 2, 52},   {false, "btn6", 4, 53},  {false, "btn7", 8, 54},
    };
    button("pushButton_Cloud")->show();
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.bCloud ? "cloud " : "SD ") + row.button);
        uikit::click(button(row.bCloud ? "pushButton_Cloud" : "pushButton_Local"));
        bar->UpdateBtnStates("cam-cn");
        log->take();
        chooseSpeed(row.button);
        EXPECT_FALSE(bar->speedChooser()->isVisible());
        ASSERT_FALSE(log->entries.isEmpty());
        // Only the first signal is compared, because speed 1 is followed by the mute state.
        EXPECT_EQ(log->entries.first(), QString("VodSetSpeed(%1)").arg(row.speed));
        EXPECT_EQ(button("pushButton_Speed")->buttonStyle(), row.nStyle);
    }
    // The last row left the bar in SD mode, so the popup opens with that mode's buttons.
    uikit::click(button("pushButton_Speed"));
    for (const char* name : {"btn1", "btn2", "btn3", "btn8"})
        EXPECT_FALSE(uikit::child<QPushButton>(bar->speedChooser(), name)->isVisible()) << "SD card: " << name;
}

TEST_F(PlaybackBarTest, restoredSpeedIsTheOneShownAsTheModePlaysIt)
{
    struct Row {
        int nStyle;
        double cloud;
        double sd;
        int nSdStyle;
    };
    // The cloud takes each speed as it is. For the SD card, 16 falls to 8 and a speed below 1
    // rises to 1, and the button follows: style 55 is sent as 16 in the cloud, but as 8 on the
    // card, where it becomes 54.
    const Row rows[] = {
        {51, 1, 1, 51},  {52, 2, 2, 52},  {53, 4, 4, 53},     {54, 8, 8, 54},
        {55, 16, 8, 54}, {56, 0.5, 1, 51}, {57, 0.25, 1, 51}, {58, 0.125, 1, 51},
    };
    bar->UpdateBtnStates("cam-cn");
    for (const Row& row : rows) {
        SCOPED_TRACE(row.nStyle);
        for (const bool bCloud : {true, false}) {
            // RestoreSpeed reads the speed from the button's style and may change it, so the style
            // is set again before each mode.
            button("pushButton_Speed")->setButtonStyle(row.nStyle);
            log->take();
            bar->RestoreSpeed(bCloud);
            ASSERT_FALSE(log->entries.isEmpty());
            EXPECT_EQ(log->entries.first(), QString("VodSetSpeed(%1)").arg(bCloud ? row.cloud : row.sd));
            EXPECT_EQ(button("pushButton_Speed")->buttonStyle(), bCloud ? row.nStyle : row.nSdStyle);
        }
    }
}

TEST_F(PlaybackBarTest, aSpeedOtherThanOneSilencesTheSoundButtonAndOneSendsItsStateAgain)
{
    bar->UpdateBtnStates("cam-cn");
    // Style 11 is sound on and 12 muted. The button's style outlives the time at another speed,
    // and on the return to 1 it is sent again: 11 as VodMute(false), 12 as VodMute(true).
    for (const int nSound : {11, 12}) {
        SCOPED_TRACE(nSound);
        button("pushButton_Sound")->setButtonStyle(nSound);
        chooseSpeed("btn5");
        EXPECT_EQ(log->take(), QStringList{"VodSetSpeed(2)"});
        EXPECT_FALSE(button("pushButton_Sound")->isEnabled());
        chooseSpeed("btn4");
        EXPECT_EQ(log->take(), (QStringList{"VodSetSpeed(1)", nSound == 11 ? "VodMute(false)" : "VodMute(true)"}));
        EXPECT_TRUE(button("pushButton_Sound")->isEnabled());
        EXPECT_EQ(button("pushButton_Sound")->buttonStyle(), nSound);
    }
}

TEST_F(PlaybackBarTest, speedButtonShowsForDevicesThatPlayTheirCardAtOtherSpeeds)
{
    struct Row {
        const char* what;
        const char* id;
        bool bCloud;
        bool bShown;
    };
    // In the cloud the button shows whatever the device. On the SD card it needs the speed flag or
    // a dual-lens camera, and a recorder's channel goes without it even when it has the flag.
    const Row rows[] = {
        {"camera with the speed flag", "cam-cn", false, true},
        {"camera without it", "cam-fixed-speed", false, false},
        {"dual-lens camera without it", "duo", false, true},
        {"recorder channel with it", "nvr-ch1", false, false},
        {"cloud, recorder channel", "nvr-ch1", true, true},
        {"cloud, camera without the flag", "cam-fixed-speed", true, true},
    };
    button("pushButton_Cloud")->show();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        uikit::click(button(row.bCloud ? "pushButton_Cloud" : "pushButton_Local"));
        // Starting from speed 8 shows both results: a button that stays visible keeps its 54, a
        // hidden one falls back to 51, speed 1, since the user could no longer change it.
        button("pushButton_Speed")->setButtonStyle(54);
        bar->UpdateBtnStates(row.id);
        EXPECT_EQ(button("pushButton_Speed")->isVisible(), row.bShown);
        EXPECT_EQ(button("pushButton_Speed")->buttonStyle(), row.bShown ? 54 : 51);
    }
}

TEST_F(PlaybackBarTest, eachPopupsButtonTogglesIt)
{
    bar->UpdateBtnStates("cam-cn");
    uikit::click(button("pushButton_Speed"));
    EXPECT_TRUE(bar->speedChooser()->isVisible());
    uikit::click(button("pushButton_Speed"));
    EXPECT_FALSE(bar->speedChooser()->isVisible());

    auto* dateButton = uikit::child<QPushButton>(bar.get(), "pushButton_DateEdit");
    chooseDate(kMay1);
    uikit::click(dateButton);
    CalendarV2* calendar = bar->calendar();
    ASSERT_TRUE(calendar->isVisible());
    // Opening the popup selects the bar's date in the calendar. Were that taken as a choice, the
    // bar would refresh and the popup would close at once.
    EXPECT_EQ(calendar->selectedDate(), kMay1);
    EXPECT_TRUE(log->take().isEmpty()) << "selecting the shown date is not a choice";
    uikit::click(dateButton);
    EXPECT_FALSE(calendar->isVisible());
}

TEST_F(PlaybackBarTest, aDateChosenInTheCalendarIsShownAndRefreshes)
{
    uikit::click(uikit::child<QPushButton>(bar.get(), "pushButton_DateEdit"));
    // The popup was opened by the button, so choosing is enabled again and this selection counts
    // as the user's.
    bar->calendar()->setSelectedDate(QDate(2024, 2, 29));
    EXPECT_EQ(uikit::child<QPushButton>(bar.get(), "pushButton_DateEdit")->text(), "2024.02.29");
    EXPECT_EQ(bar->GetDate(), QDate(2024, 2, 29));
    EXPECT_EQ(log->take(), QStringList{"Refresh"});
    EXPECT_FALSE(bar->calendar()->isVisible());
}

TEST_F(PlaybackBarTest, positionsOfTheDateShownMoveTheTimeAndTheCursorOthersDoNot)
{
    playUntil14();
    EXPECT_EQ(timeText(), "12:00:00");
    const int x = cursorOf(*line())->x();
    // The position is of the following day, five seconds off the shown time, so the text and the
    // cursor would both show it if it were taken.
    position(at(kChina, kMay1.addDays(1), 12, 0, 5));
    EXPECT_EQ(timeText(), "12:00:00");
    EXPECT_EQ(cursorOf(*line())->x(), x);
    EXPECT_TRUE(testsupport::logContains("Not same date, dt:"));
    position(at(kChina, kMay1, 13, 30, 5));
    EXPECT_EQ(timeText(), "13:30:05");
    // The line starts at x = 15 and an hour is one unit wide. 13:30:05 is 48,605 seconds, or about
    // 13.5 units, and the cursor's left edge lies 5 pixels before that point.
    EXPECT_EQ(cursorOf(*line())->x(), 15 + int((13 * 3600 + 30 * 60 + 5) / 3600.0 * line()->unitWidth()) - 5);
}

TEST_F(PlaybackBarTest, anEmptyIdKeepsTheDeviceAndOnlyResetForgetsIt)
{
    playUntil14();
    // An empty id clears the display and disables the controls, but the bar goes on accepting
    // positions for the device it had. ResetBar is the call that ends this.
    bar->UpdateBtnStates(QString());
    EXPECT_FALSE(controlsEnabled());
    EXPECT_TRUE(timeText().isEmpty());
    EXPECT_FALSE(cursorOf(*line())->isVisible());
    position(at(kChina, kMay1, 12, 0, 30));
    EXPECT_EQ(timeText(), "12:00:30") << "positions of the kept device still show";
    bar->ResetBar();
    position(at(kChina, kMay1, 12, 0, 40));
    EXPECT_TRUE(timeText().isEmpty());
}

TEST_F(PlaybackBarTest, aSeekStopsARecordingAndAlwaysLeavesThePlayerPlaying)
{
    struct Row {
        const char* what;
        const char* click;  // clicked before the seek
        QStringList sent;   // {} stands for the seek itself
    };
    // One unit after the 12:00 at which playUntil14 leaves the cursor.
    const qint64 t13 = at(kChina, kMay1, 13).toSecsSinceEpoch();
    const QString seek = QString("SeekTo(%1)").arg(t13);
    // The order matters to the receivers: a recording is stopped before the seek, a pause is
    // lifted after it, and the range state comes last.
    const Row rows[] = {
        {"playing", nullptr, {seek, "OverRange(false)"}},
        {"paused by the user", "pushButton_Pause", {seek, "VodPause(false)", "OverRange(false)"}},
        {"recording", "pushButton_Record", {"VodRecorder(false)", seek, "OverRange(false)"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        makeBar();
        playUntil14();
        if (row.click)
            uikit::click(button(row.click));
        log->take();
        dragCursorBy(1);
        EXPECT_EQ(log->take(), row.sent);
        // Whatever was clicked before, the bar ends up playing and not recording.
        EXPECT_EQ(button("pushButton_Pause")->buttonStyle(), 45);
        EXPECT_EQ(button("pushButton_Pause")->toolTip(), trKey("Tooltips Pause"));
        EXPECT_EQ(button("pushButton_Record")->buttonStyle(), 7);
        EXPECT_TRUE(button("pushButton_Record")->isEnabled());
    }
}

TEST_F(PlaybackBarTest, aSeekPastTheRangePausesAndTheNextAcceptedSeekPlaysAgain)
{
    playUntil14();
    uikit::click(button("pushButton_Record"));
    log->take();
    dragCursorBy(3);  // 15:00, after the 14:00 end
    // No SeekTo is sent for a place beyond the range. The recording is closed and the player
    // paused instead, and the controls stay off.
    EXPECT_EQ(log->take(), (QStringList{"VodRecorder(false)", "VodPause(true)", "OverRange(true)"}));
    EXPECT_FALSE(controlsEnabled());
    // The time line can still be zoomed and dragged, which is how the user gets back into the
    // range.
    EXPECT_TRUE(button("pushButton_Decrease")->isEnabled());

    // The cursor stayed at 15:00, so two units back is 13:00. The accepted seek lifts the pause
    // that the bar itself had set.
    dragCursorBy(-2);  // 13:00
    const qint64 t13 = at(kChina, kMay1, 13).toSecsSinceEpoch();
    EXPECT_EQ(log->take(), (QStringList{QString("SeekTo(%1)").arg(t13), "VodPause(false)", "OverRange(false)"}));
    // The controls are checked after a position has arrived, the sign that the player has picked
    // up the new place.
    position(at(kChina, kMay1, 13, 0, 1));
    EXPECT_TRUE(controlsEnabled());
}

TEST_F(PlaybackBarTest, theEndOfPlayDisablesTheControlsUntilTheNextPosition)
{
    playUntil14();
    // A completion for another device than the bar's own changes nothing.
    bar->setPlayCompletion("another");
    EXPECT_TRUE(controlsEnabled());
    bar->setPlayCompletion("cam-cn");
    EXPECT_FALSE(controlsEnabled());
    EXPECT_TRUE(log->take().isEmpty());
    position(at(kChina, kMay1, 13));
    EXPECT_TRUE(controlsEnabled());
}

TEST_F(PlaybackBarTest, pageCallsSetStatesWithoutSignals)
{
    bar->UpdateBtnStates("cam-cn");
    log->take();
    // These setters bring the bar in line with what the player already does. A signal from them
    // would send the same order back to the player. Pausing also blocks the record button, as a
    // click would.
    bar->setPauseState(true);
    EXPECT_EQ(button("pushButton_Pause")->buttonStyle(), 46);
    EXPECT_FALSE(button("pushButton_Record")->isEnabled());
    bar->setPauseState(false);
    EXPECT_EQ(button("pushButton_Pause")->buttonStyle(), 45);
    EXPECT_TRUE(button("pushButton_Record")->isEnabled());
    bar->setMuteStatus("any", false);
    EXPECT_EQ(button("pushButton_Sound")->buttonStyle(), 11);
    bar->setMuteStatus("any", true);
    EXPECT_EQ(button("pushButton_Sound")->buttonStyle(), 12);
    bar->setFullScreenState(true);
    EXPECT_EQ(button("pushButton_FullScreen")->buttonStyle(), 6);
    EXPECT_EQ(button("pushButton_FullScreen")->toolTip(), trKey("Tooltips FullScreening"));
    button("pushButton_Speed")->setButtonStyle(55);
    bar->ResetSpeed();
    EXPECT_EQ(button("pushButton_Speed")->buttonStyle(), 51);
    // Nothing is being recorded, so the call logs and returns without sending a stop.
    bar->InterruptRecord();
    EXPECT_TRUE(testsupport::logContains("Not in Record!"));
    EXPECT_TRUE(log->take().isEmpty());
}

// ---- the day's segments -------------------------------------------------------------------

TEST(DaySegments, cloudRecordsArePlacedInTheDeviceZoneAndTheLastIsCutAtMidnight)
{
    const QTimeZone zone = kChina.zone();
    struct Row {
        const char* what;
        CloudRecordInfo_t record;
        QDateTime begin, end;
    };
    // The device is eight hours ahead of UTC: 15:30Z is 23:30 and 16:00Z is midnight, which counts
    // as the end of the same day and is left alone. 16:30Z would be 00:30 of the next day and is
    // cut back to midnight.
    const Row rows[] = {
        {"ending at midnight stays", cloudRecord("2024-05-01T15:30:00Z", "2024-05-01T16:00:00Z", 1),
         at(kChina, kMay1, 23, 30), at(kChina, kMay1.addDays(1), 0)},
        {"ending after midnight is cut", cloudRecord("2024-05-01T15:30:00Z", "2024-05-01T16:30:00Z", 1),
         at(kChina, kMay1, 23, 30), at(kChina, kMay1.addDays(1), 0)},
        {"a time with its own offset", cloudRecord("2024-05-01T10:00:00+08:00", "2024-05-01T02:30:00Z", 1),
         at(kChina, kMay1, 10), at(kChina, kMay1, 10, 30)},
        {"a time without a zone is UTC", cloudRecord("2024-05-01T02:00:00", "2024-05-01T02:30:00", 1),
         at(kChina, kMay1, 10), at(kChina, kMay1, 10, 30)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        QVector<TimeInfo> segments = DaySegments::FromCloud({row.record}, zone);
        DaySegments::SortAndCutLast(segments);
        ASSERT_EQ(segments.size(), 1);
        EXPECT_EQ(segments[0].beginTime, row.begin);
        EXPECT_EQ(segments[0].endTime, row.end);
        // QDateTime compares instants, not zones, so the comparisons above would hold for a UTC
        // time too. The offset is checked by itself because the line draws the local clock.
        EXPECT_EQ(segments[0].endTime.offsetFromUtc(), 8 * 3600);
        EXPECT_EQ(segments[0].recordType, 1) << "the record type, not the stream type";
        // The cloud list comes without daylight rules; its segments keep empty rules and an offset
        // of 60.
        EXPECT_TRUE(segments[0].dayLightBegin.isEmpty());
        EXPECT_EQ(segments[0].dayLightOffset, 60);
    }
}

TEST(DaySegments, sdSpansAreSortedCarryTheRulesAndOnlyTheLastIsCut)
{
    Iot_DeviceProperty prop;
    prop.sDSTBeginTime = kNewYork.sDstBegin;
    prop.sDSTEndTime = kNewYork.sDstEnd;
    // An offset other than 60, so that a default could not pass for the device's own value.
    prop.nDSTOffset = 30;
    const QDate day(2024, 7, 1);
    QVector<TimeInfo> segments = DaySegments::FromSD(
        {sdRecord(at(kNewYork, day, 14), at(kNewYork, day, 15), 2),
         sdRecord(at(kNewYork, day, 9), at(kNewYork, day.addDays(1), 1), 1),  // over midnight, not last
         sdRecord(at(kNewYork, day, 23), at(kNewYork, day, 23, 30))},
        prop, kNewYork.zone());
    QDateTime cutEnd;
    // After sorting, the last segment is 23:00 to 23:30, which ends within its day. Nothing is
    // cut, although the 09:00 segment runs over midnight.
    EXPECT_FALSE(DaySegments::SortAndCutLast(segments, &cutEnd));
    ASSERT_EQ(segments.size(), 3);
    EXPECT_EQ(segments[0].beginTime, at(kNewYork, day, 9));
    EXPECT_EQ(segments[0].endTime, at(kNewYork, day.addDays(1), 1)) << "only the last segment is cut";
    EXPECT_EQ(segments[1].recordType, 2);
    EXPECT_EQ(segments[2].dayLightBegin, "M3.2.0/2");
    EXPECT_EQ(segments[2].dayLightEnd, "M11.1.0/2");
    EXPECT_EQ(segments[2].dayLightOffset, 30);

    // This segment begins later than the others and becomes the last. It is cut to 00:00, and
    // cutEnd receives the end it had before, 00:10.
    segments.push_back(segment(at(kNewYork, day, 23, 50), at(kNewYork, day.addDays(1), 0, 10)));
    EXPECT_TRUE(DaySegments::SortAndCutLast(segments, &cutEnd));
    EXPECT_EQ(segments.last().endTime, at(kNewYork, day.addDays(1), 0));
    EXPECT_EQ(cutEnd, at(kNewYork, day.addDays(1), 0, 10));

    QVector<TimeInfo> none;
    // An empty list is left as it is, and the pointer for the old end may be omitted.
    EXPECT_FALSE(DaySegments::SortAndCutLast(none));
}

TEST_F(PlaybackBarTest, aRefreshInTheOtherModeOnlyLogs)
{
    records.AddCloudRecord("cam-cn", cloudRecord("2024-05-01T01:00:00Z", "2024-05-01T02:00:00Z", 0));
    showSdDay("cam-cn", kMay1, {sdRecord(at(kChina, kMay1, 8), at(kChina, kMay1, 9))});
    // The drawn line is kept as an image; a refresh in the wrong mode must leave it the same to
    // the pixel.
    const QImage before = render(*line());
    bar->RefreshCloudRecords("cam-cn");
    EXPECT_TRUE(testsupport::logContains("CurBar is SD, can't refresh."));
    EXPECT_EQ(render(*line()), before);

    button("pushButton_Cloud")->show();
    uikit::click(button("pushButton_Cloud"));
    bar->RefreshSDRecords("cam-cn");
    EXPECT_TRUE(testsupport::logContains("CurBar is Cloud, can't refresh."));
    // Changing the source does not touch the bars by itself either; they stay until a list of the
    // new source is shown.
    EXPECT_EQ(render(*line()), before);
}

TEST_F(PlaybackBarTest, theDaysBarsShowAtOnceAndTheLastEndsAtMidnight)
{
    // No position has arrived: the bars lie on the chosen day of the device all the same.
    showSdDay("cam-cn", kMay1,
              {sdRecord(at(kChina, kMay1, 23, 50), at(kChina, kMay1.addDays(1), 0, 10), 1),
               sdRecord(at(kChina, kMay1, 9), at(kChina, kMay1, 10))});
    const int u = line()->unitWidth();
    const QImage strip = barStrip(render(*line()));
    // Blue is the colour of record type 0, orange that of type 1. The spans are given late first,
    // so the bar has to sort them before it can cut the right one.
    const QColor blue("#295EE5"), orange("#FF801F");
    EXPECT_EQ(strip.pixelColor(15 + 9 * u + 1, 2), blue) << "09:00";
    EXPECT_EQ(strip.pixelColor(15 + 24 * u - 1, 2), orange) << "23:59";
    // The pixel at 24 units still belongs to the bar, the one after it does not; without the cut
    // it would run on to 00:10.
    EXPECT_EQ(strip.pixelColor(15 + 24 * u, 2), orange) << "midnight";
    EXPECT_NE(strip.pixelColor(15 + 24 * u + 1, 2), orange) << "cut at midnight";
    EXPECT_TRUE(testsupport::logContains("Last TimeInfo is not same day."));
}

TEST_F(PlaybackBarTest, sdSpansGivenLateFirstAreRangedFromTheEarliestToTheLatest)
{
    showSdDay("cam-cn", kMay1,
              {sdRecord(at(kChina, kMay1, 14), at(kChina, kMay1, 15)),
               sdRecord(at(kChina, kMay1, 9), at(kChina, kMay1, 10))});
    position(at(kChina, kMay1, 9, 30));
    log->take();
    // If the range ended with the last span of the list as given, it would stop at 10:00 and this
    // seek would be refused.
    dragCursorBy(5);  // 14:30: inside the range that ends with the 14:00 span
    EXPECT_EQ(log->take().value(0), QString("SeekTo(%1)").arg(at(kChina, kMay1, 14, 30).toSecsSinceEpoch()));
    dragCursorBy(1);  // 15:30
    EXPECT_EQ(log->take(), (QStringList{"VodPause(true)", "OverRange(true)"}));
}

TEST_F(PlaybackBarTest, anEmptyListEmptiesTheLine)
{
    playUntil14();
    records.ClearSDRecords("cam-cn");
    bar->RefreshSDRecords("cam-cn");
    // Without spans there is no range to play in, so the cursor goes too. 10:00 lay inside the
    // removed bar from 08:00 to 14:00.
    EXPECT_FALSE(cursorOf(*line())->isVisible());
    const QImage strip = barStrip(render(*line()));
    EXPECT_NE(strip.pixelColor(15 + 10 * line()->unitWidth(), 2), QColor("#295EE5"));
}

TEST_F(PlaybackBarTest, theDaylightWindowIsThatOfTheShownYearAndTheSdListRenewsIt)
{
    button("pushButton_Cloud")->show();
    struct Row {
        const char* what;
        const char* id;
        const Clock& clock;
        QDate day;
        int nUnits;
    };
    // A day on which daylight time starts has 23 units, one on which it ends 25. The same US rule
    // falls on 10 March in 2024 and on 12 March in 2023, so the third row would give 23 if the
    // window were worked out for the wrong year.
    const Row rows[] = {
        {"US end day 2024", "cam-us", kNewYork, QDate(2024, 11, 3), 25},
        {"US start day 2023", "cam-us", kNewYork, QDate(2023, 3, 12), 23},
        {"the date of 2024's US start day in 2023", "cam-us", kNewYork, QDate(2023, 3, 10), 24},
        {"Sydney start day", "cam-au", kSydney, QDate(2024, 10, 6), 23},
        {"Sydney end day", "cam-au", kSydney, QDate(2024, 4, 7), 25},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        uikit::click(button("pushButton_Local"));
        showSdDay(row.id, row.day, {sdRecord(at(row.clock, row.day, 8), at(row.clock, row.day, 9))});
        EXPECT_EQ(line()->dayUnits(), row.nUnits);
    }

    // The cloud list keeps the window the buttons set; the SD list reads the rules again.
    uikit::click(button("pushButton_Cloud"));
    chooseDate(QDate(2024, 11, 3));
    bar->UpdateBtnStates("cam-us");
    // The rules are removed from the model after the bar has read them. 25 units after the cloud
    // refresh show that the old window is still in use, 24 after the SD refresh that the rules
    // were read again.
    Iot_DeviceProperty plain = devices.GetPropertyById("cam-us");
    plain.sDSTBeginTime.clear();
    plain.sDSTEndTime = "0";
    devices.SetDeviceProperty("cam-us", plain);
    records.AddCloudRecord("cam-us", cloudRecord("2024-11-03T13:00:00Z", "2024-11-03T14:00:00Z", 0));
    bar->RefreshCloudRecords("cam-us");
    EXPECT_EQ(line()->dayUnits(), 25);
    uikit::click(button("pushButton_Local"));
    bar->RefreshSDRecords("cam-us");
    EXPECT_EQ(line()->dayUnits(), 24);
}

TEST_F(PlaybackBarTest, aSouthernSummerDayStartsAtItsDaylightMidnight)
{
    const QDate day(2024, 1, 15);
    // 00:30 of the displayed clock is 23:30 of the standard one, the day before.
    const QDateTime real = at(kSydney, day.addDays(-1), 23, 30);
    showSdDay("cam-au", day, {sdRecord(real, real.addSecs(3600))});
    // The shown time is an hour ahead of the real instant, as summer time is. The span therefore
    // runs from 00:30 to 01:30 on the displayed clock.
    position(real.addSecs(3600), real.toMSecsSinceEpoch());
    // Half a unit from the start: the line begins at midnight of the displayed clock. Counted from
    // the standard midnight, 23:30 of the day before would lie left of the line's start.
    EXPECT_EQ(cursorOf(*line())->x(), 15 + line()->unitWidth() / 2 - 5);
}
