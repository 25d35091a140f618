// The playback page end to end, as the client runs: the composition root signs in at the
// login window against the program's private test cloud with the playback scenario, the
// user opens the playback page and double-clicks devices in the tree, and the real
// players draw the cloud's solid-colour recordings into the page's views under a virtual
// X server. Recording by recording, seeks, pause, speeds with the sound button, snapshots
// and recordings, both lenses, the refusals, switches while a day loads and signing out.

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTest>

#include <gtest/gtest.h>

#include "BL/BL_VodPlayControl.h"
#include "Common/CRenderYuv420p.h"
#include "Common/MediaRecords.h"
#include "Common/RenderViewMgr.h"
#include "Common/SharedConstants.h"
#include "Common/Translate.h"
#include "UI/MainWindow/DisplayWidget/Playback/UI_PlaybackSpeed.h"
#include "MainTestSupport.h"
#include "MediaSetup.h"
#include "PlaybackSession.h"
#include "QtWait.h"
#include "TimeLineKit.h"
#include "TreeRig.h"
#include "UI/MainWindow/DeviceTree/UI_DeviceTreeLabel.h"
#include "UI/MainWindow/DeviceTree/UI_Equipment.h"
#include "UI/MainWindow/DisplayWidget/Playback/CalendarV2.h"
#include "UI/MainWindow/DisplayWidget/Playback/UI_FlowTips.h"
#include "UI/MainWindow/DisplayWidget/Playback/UI_Playback.h"
#include "UI/MainWindow/DisplayWidget/Playback/UI_PlaybackBar.h"
#include "UI/MainWindow/DisplayWidget/Playback/UI_PlaybackStackWidget.h"
#include "UI/MainWindow/DisplayWidget/Playback/UI_SplitPlayback.h"
#include "UI/MainWindow/DisplayWidget/Playback/UI_TimeLine.h"
#include "UI/MainWindow/DisplayWidget/Playback/UI_VodEmpty.h"
#include "UI/MainWindow/DisplayWidget/live/UI_LiveReminder.h"
#include "UI/MainWindow/UI_MainDlg.h"
#include "UI/MainWindow/UI_MenuBar.h"
#include "UI/MainWindow/UI_PushButton.h"
#include "UiKit.h"

using maintest::cloud;
using playbacktest::deliver;
using playbacktest::shown;
using testsupport::waitUntil;

namespace {

using playbacktest::kHarbour;
using playbacktest::kLens1;
// The sound button's styles: sound on (a click mutes), sound off.
constexpr int kSoundOnStyle = 11;
constexpr int kSoundOffStyle = 12;
const maintest::Account kPlaybackAccount = {"playback@example.com", "Play#back-2024", 49, "eu", "DE", "playback",
                                            "u-playback"};
const maintest::Account kOtherAccount = {"pbother@example.com", "Pb#other-2024", 49, "eu", "DE", "playback-b",
                                         "u-playback-b"};


// The media day: the recordings of the scenario are placed on it by the device's clock
// (+08:00), from 10:00 UTC (cloud) and 02:00 UTC (SD), so on the same date there.
QDate mediaDay()
{
    return QDateTime::currentDateTimeUtc().date();
}

QDateTime onDeviceClock(const QTime& time)
{
    return QDateTime(mediaDay(), time, QTimeZone(8 * 3600));
}

// The clips' colours (tests/cloud's solid clips) and the nearest of them to a pixel.
const struct {
    const char* name;
    QRgb rgb;
} kPalette[] = {{"red", 0xC02828},     {"green", 0x28A048}, {"blue", 0x2848C0},
                {"yellow", 0xC8C028},  {"magenta", 0xB028B0}, {"cyan", 0x28B0B0},
                {"orange", 0xE08020},  {"grey", 0x808080},  {"white", 0xE0E0E0},
                {"black", 0x000000}};

QString colourName(const QColor& c)
{
    QString best;
    int bestDistance = INT_MAX;
    for (const auto& entry : kPalette) {
        const QColor p(entry.rgb);
        const int d = (c.red() - p.red()) * (c.red() - p.red()) + (c.green() - p.green()) * (c.green() - p.green())
                      + (c.blue() - p.blue()) * (c.blue() - p.blue());
        if (d < bestDistance) {
            bestDistance = d;
            best = entry.name;
        }
    }
    return best;
}

// The colour a playback view shows now ("none" without a view).
QString colourOf(int nPlayId)
{
    CRenderYuv420p* view = RenderViewMgr::getInstance()->GetPlaybackView(nPlayId);
    if (!view || !view->isVisible() || !view->isValid())
        return "none";
    const QImage frame = view->grabFramebuffer();
    return colourName(frame.pixelColor(frame.rect().center()));
}

class PlaybackEndToEnd : public ::testing::Test {
public:
    static void SetUpTestSuite() { maintest::useScenario("playback.json"); }

    void SetUp() override
    {
        ASSERT_TRUE(maintest::mediaPrepared());
        ASSERT_TRUE(signIn(kPlaybackAccount));
    }

    void TearDown() override { composed.reset(); }

    bool signIn(const maintest::Account& account)
    {
        if (!composed)
            composed = std::make_unique<maintest::Composed>();
        const int lists = composed->arrivals("BL_IotManage::sig_UpdateDeviceList");
        if (!composed->signInAtLoginWindow(account))
            return false;
        if (!waitUntil([&] { return composed->arrivals("BL_IotManage::sig_UpdateDeviceList") > lists; }, 20000))
            return false;
        // The page change asks for the list again; its arrival restarts the page's day.
        const int before = composed->arrivals("BL_IotManage::sig_UpdateDeviceList");
        uikit::click(window()->findChild<QPushButton*>("pushButton_Playback"));
        return waitUntil([&] { return composed->arrivals("BL_IotManage::sig_UpdateDeviceList") > before; }, 20000)
               && stack()->currentWidget() == page();
    }

    UI_MainDlg* window() { return composed->window(); }
    BL_VodPlayControl* vod() { return composed->parts().vodPlay; }
    QStackedWidget* stack() { return window()->findChild<QStackedWidget*>("stackedWidget"); }
    UI_Equipment* tree() { return window()->findChild<UI_Equipment*>("widget_Equipment"); }
    UI_PlaybackStackWidget* page() { return window()->findChild<UI_PlaybackStackWidget*>("swidget_Playback"); }
    UI_PlaybackBar* bar() { return page()->playbackBar(); }
    UI_Playback* w(int n) { return page()->splitView()->window(n); }
    QLabel* timeLabel() { return bar()->findChild<QLabel*>("label"); }
    QPushButton* barButton(const char* name) { return bar()->findChild<QPushButton*>(name); }

    // The source first (the hidden cloud button is clicked as its code does), the media day,
    // then the device double-clicked in the tree.
    void choose(const QString& id, bool bCloud)
    {
        if (bar()->isCloud() != bCloud)
            barButton(bCloud ? "pushButton_Cloud" : "pushButton_Local")->click();
        emit bar()->calendar()->sig_ChooseDate(mediaDay());
        deliver();
        uikit::doubleClickInWindow(treetest::revealRow(*tree(), id));
    }

    bool showsColour(int nPlayId, const QString& colour, int timeoutMs = 8000)
    {
        return waitUntil([&] { return colourOf(nPlayId) == colour; }, timeoutMs);
    }

    // The cursor's time of day as the bar shows it.
    QTime cursor() { return QTime::fromString(timeLabel()->text(), "hh:mm:ss"); }

    // Recorded streams the test cloud's media server holds open for the device now.
    int openRecordedStreams(const char* sIotId)
    {
        return cloud().control("/control/media/stats")[sIotId]["record_open"].asInt();
    }

    std::unique_ptr<maintest::Composed> composed;
};

// ---- a day from its first recording -----------------------------------------------------------

TEST_F(PlaybackEndToEnd, aDayPlaysFromItsFirstRecordingIntoEachNextWithTheCursorOnlyAdvancing)
{
    const struct {
        const char* name;
        bool bCloud;
        QStringList colours;  // the first recordings in turn
        QTime first;          // the first recording's start on the device's clock
    } rows[] = {
        // The card streams its recordings one after the next.
        {"SD", false, {"cyan", "magenta", "cyan"}, QTime(10, 0)},
        {"cloud", true, {"red", "green"}, QTime(18, 0)},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        choose(kHarbour, row.bCloud);
        ASSERT_TRUE(showsColour(0, row.colours.first()));
        QTime last;
        for (const QString& colour : row.colours) {
            EXPECT_TRUE(waitUntil(
                [&] {
                    const QTime now = cursor();
                    if (now.isValid()) {
                        EXPECT_FALSE(last.isValid() && now < last) << "the cursor went back to " << now.toString().toStdString();
                        last = now;
                    }
                    return colourOf(0) == colour && last.isValid();
                },
                9000))
                << colour.toStdString();
        }
        EXPECT_GE(last, row.first);
        EXPECT_LT(last, row.first.addSecs(20));
    }
}

TEST_F(PlaybackEndToEnd, aSeekShowsTheLaterRecordingWithinTwoSecondsAndOnePastTheEndPausesWithNoVideoThere)
{
    choose(kHarbour, true);
    ASSERT_TRUE(showsColour(0, "red"));
    // The sixth recording (18:00:30) is green.
    emit bar()->sig_SeekTo(onDeviceClock(QTime(18, 0, 33)).toSecsSinceEpoch());
    EXPECT_TRUE(showsColour(0, "green", 2000)) << colourOf(0).toStdString() << " at " << cursor().toString().toStdString();

    // The cursor dragged to the day's end, past the last recording (18:08).
    auto* line = bar()->findChild<UI_TimeLine*>("timeline");
    ASSERT_TRUE(waitUntil([&] { return timelinekit::cursorOf(*line)->isVisible(); }, 3000));
    timelinekit::dragCursor(*line, 0, line->mapToGlobal(QPoint(line->width() - 1, 0)).x());
    EXPECT_TRUE(waitUntil([&] { return shown(w(0)) == "overlay 3"; }, 2000)) << shown(w(0)).toStdString();
    for (UI_FlowTips* overlay : w(0)->findChildren<UI_FlowTips*>("m_FlowTips")) {
        if (overlay->isHidden())
            continue;
        const QString title = overlay->findChild<QLabel*>("label_Title")->text();
        EXPECT_EQ(title, trKey("Seek Over Range"));
        EXPECT_FALSE(title.isEmpty());
    }
    EXPECT_FALSE(barButton("pushButton_Pause")->isEnabled());
    uikit::settle(300);
    QSignalSpy positions(vod(), &BL_VodPlayControl::sig_CurVodPosition);
    uikit::settle(1500);
    EXPECT_EQ(positions.count(), 0) << "paused";
    EXPECT_EQ(shown(w(0)), "overlay 3");
}

TEST_F(PlaybackEndToEnd, pauseHoldsTheCursorForTwoSecondsAndTheSecondClickGoesOn)
{
    choose(kHarbour, true);
    ASSERT_TRUE(showsColour(0, "red"));
    uikit::click(barButton("pushButton_Pause"));
    const QTime paused = (uikit::settle(300), cursor());
    uikit::settle(2000);
    EXPECT_EQ(cursor(), paused) << "nothing moves while paused";
    uikit::click(barButton("pushButton_Pause"));
    EXPECT_TRUE(waitUntil([&] { return cursor() > paused; }, 3000));
}

TEST_F(PlaybackEndToEnd, theCursorKeepsThePaceOfTheChosenSpeedIntoTheNextRecordingsAndTheSoundButtonIsOffAtAnyOther)
{
    // Advance of the cursor in three seconds after the choice; the sound button right after
    // it, the sound having been turned on before.
    const struct {
        const char* button;
        int nMinSecs;
        int nMaxSecs;
        bool bSoundButtonOff;  // disabled and showing the sound off
    } rows[] = {
        {"btn1", 0, 1, true},  // 1/8 x
        {"btn4", 2, 4, false},  // 1 x
        // 4 x: three seconds span two recordings' hand-overs.
        {"btn6", 9, 13, true},
    };
    auto chooseSpeed = [&](const char* button) {
        uikit::click(barButton("pushButton_Speed"));
        uikit::click(uikit::child<QPushButton>(bar()->speedChooser(), button));
        uikit::settle(300);
    };
    auto advanceInThreeSeconds = [&] {
        const QTime from = cursor();
        uikit::settle(3000);
        return from.secsTo(cursor());
    };
    auto* sound = bar()->findChild<UI_PushButton*>("pushButton_Sound");
    for (const auto& row : rows) {
        SCOPED_TRACE(row.button);
        choose(kHarbour, true);
        ASSERT_TRUE(showsColour(0, "red"));
        ASSERT_TRUE(waitUntil([&] { return cursor().isValid(); }, 3000));
        uikit::click(sound);
        ASSERT_TRUE(waitUntil([&] { return sound->buttonStyle() == kSoundOnStyle; }, 1000));
        chooseSpeed(row.button);
        EXPECT_EQ(sound->isEnabled(), !row.bSoundButtonOff);
        EXPECT_EQ(sound->buttonStyle(), row.bSoundButtonOff ? kSoundOffStyle : kSoundOnStyle);
        const int nAdvance = advanceInThreeSeconds();
        EXPECT_GE(nAdvance, row.nMinSecs);
        EXPECT_LE(nAdvance, row.nMaxSecs);
    }
    // From 4 x back to 1 x: the pace and the button come back, the sound stays off.
    chooseSpeed("btn4");
    EXPECT_TRUE(sound->isEnabled());
    EXPECT_EQ(sound->buttonStyle(), kSoundOffStyle);
    const int nAdvance = advanceInThreeSeconds();
    EXPECT_GE(nAdvance, 2);
    EXPECT_LE(nAdvance, 4);
}

// ---- snapshots and recordings -----------------------------------------------------------------

TEST_F(PlaybackEndToEnd, aSnapshotIsAPictureOfTheShownColourAndARecordingIsKeptOnlyWhenLongEnough)
{
    choose(kHarbour, true);
    ASSERT_TRUE(showsColour(0, "red"));
    QSignalSpy snapshots(vod(), &BL_VodPlayControl::sig_VodSnapShotStatus);
    QSignalSpy records(vod(), &BL_VodPlayControl::sig_VodRecordStatus);
    const QString shownNow = colourOf(0);
    uikit::click(barButton("pushButton_Photo"));
    ASSERT_TRUE(waitUntil([&] { return snapshots.count() == 1; }, 5000));
    EXPECT_EQ(snapshots.at(0).at(1).toInt(), 0);
    const QImage picture(snapshots.at(0).at(2).toString());
    ASSERT_FALSE(picture.isNull());
    EXPECT_EQ(colourName(picture.pixelColor(picture.rect().center())), shownNow);
    deliver();
    EXPECT_TRUE(uikit::topLevelOfType<UI_LiveReminder>()->isVisible());

    const struct {
        int seconds;
        int status;
    } rows[] = {{6, kRecordSaved}, {3, kRecordTooShort}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.seconds);
        records.clear();
        uikit::click(barButton("pushButton_Record"));
        uikit::settle(row.seconds * 1000);
        uikit::click(barButton("pushButton_Record"));
        ASSERT_TRUE(waitUntil([&] { return records.count() == 1; }, 5000));
        EXPECT_EQ(records.at(0).at(1).toInt(), row.status);
        const QString file = records.at(0).at(2).toString();
        if (row.status == kRecordSaved) {
            const testsupport::Probe probe = testsupport::probe(file.toStdString());
            EXPECT_FALSE(probe.codecs.empty());
            EXPECT_GT(probe.duration, 4.0);
        } else {
            EXPECT_FALSE(!file.isEmpty() && QFileInfo::exists(file));
        }
    }
}

// ---- both lenses -----------------------------------------------------------------------------------

TEST_F(PlaybackEndToEnd, bothLensesPlayTheirOwnColourWithTheCursorOnTheFirstAndASnapshotEach)
{
    choose(kLens1, true);
    EXPECT_TRUE(showsColour(0, "orange"));
    EXPECT_TRUE(showsColour(1, "grey"));
    EXPECT_TRUE(waitUntil([&] { return cursor().isValid() && cursor() >= QTime(18, 0); }, 5000));
    QSignalSpy snapshots(vod(), &BL_VodPlayControl::sig_VodSnapShotStatus);
    uikit::click(barButton("pushButton_Photo"));
    ASSERT_TRUE(waitUntil([&] { return snapshots.count() == 2; }, 5000));
    QStringList colours;
    for (const QList<QVariant>& call : snapshots) {
        const QImage picture(call.at(2).toString());
        colours << colourName(picture.pixelColor(picture.rect().center()));
    }
    colours.sort();
    EXPECT_EQ(colours, QStringList({"grey", "orange"}));
}

// ---- refusals ----------------------------------------------------------------------------------------

TEST_F(PlaybackEndToEnd, aDayThatCannotPlaySaysWhyInEitherLanguage)
{
    for (const QString& language : uikit::languages()) {
        uikit::LanguageScope scope(language);
        const struct {
            const char* id;
            bool bCloud;
            QString expected;
        } rows[] = {
            {"pb-nocloud", true, "tips " + trKey("Vod Cloud ERROR1")},
            {"pb-sd0", false, "tips " + trKey("Vod SD ERROR1")},
            {"pb-empty", false, "tips empty"},
            {"pb-refused", true, "tips " + trKey("Vod Error")},
        };
        for (const auto& row : rows) {
            SCOPED_TRACE(language.toStdString() + " " + row.id);
            choose(row.id, row.bCloud);
            EXPECT_TRUE(waitUntil([&] { return shown(w(0)) == row.expected; }, 8000)) << shown(w(0)).toStdString();
        }
        // The empty SD day explains itself.
        choose("pb-empty", false);
        ASSERT_TRUE(waitUntil([&] { return shown(w(0)) == "tips empty"; }, 8000));
        w(0)->findChild<QPushButton*>("pushButton_Why")->click();
        auto* why = uikit::topLevelOfType<UI_VodEmpty>();
        ASSERT_TRUE(why);
        EXPECT_TRUE(why->isVisible());
        EXPECT_EQ(why->findChild<QLabel*>("label_Text")->text(), trKey("Vod Empty 1")) << "the SD card's reason";
        why->hide();
    }
}

// ---- switches while a day loads ----------------------------------------------------------------------

TEST_F(PlaybackEndToEnd, aSwitchWhileTheOldDayLoadsShowsNothingOfIt)
{
    const struct {
        const char* name;
        std::function<void(PlaybackEndToEnd&)> before;
        std::function<void(PlaybackEndToEnd&)> switchTo;
        const char* oldColour;
    } rows[] = {
        // The slow camera's green answers after 2 s; the harbour is chosen meanwhile.
        {"A to B", [](PlaybackEndToEnd& t) { t.choose("pb-slow", true); },
         [](PlaybackEndToEnd& t) { t.choose(kHarbour, false); }, "green"},
        {"day 1 to 2", [](PlaybackEndToEnd& t) { t.choose(kHarbour, true); },
         [](PlaybackEndToEnd& t) { emit t.bar()->calendar()->sig_ChooseDate(mediaDay().addDays(-1)); }, "red"},
        {"SD to cloud", [](PlaybackEndToEnd& t) { t.choose(kHarbour, false); },
         [](PlaybackEndToEnd& t) { t.barButton("pushButton_Cloud")->click(); }, "cyan"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        row.before(*this);
        row.switchTo(*this);
        // For 3 s no grab shows the old selection's colour.
        QStringList seen;
        waitUntil(
            [&] {
                seen << colourOf(0);
                return false;
            },
            3000);
        EXPECT_FALSE(seen.contains(row.oldColour)) << seen.join(",").toStdString();
    }
}

// ---- signing out -------------------------------------------------------------------------------------

TEST_F(PlaybackEndToEnd, signingOutKeepsTheRecordingClosesEveryStreamAndTheNextAccountSeesNothingOfIt)
{
    choose(kHarbour, true);
    ASSERT_TRUE(showsColour(0, "red"));
    QSignalSpy records(vod(), &BL_VodPlayControl::sig_VodRecordStatus);
    uikit::click(barButton("pushButton_Record"));
    uikit::settle(6000);
    window()->slot_Logout();
    ASSERT_TRUE(waitUntil([&] { return records.count() == 1; }, 5000));
    const QString file = records.at(0).at(2).toString();
    EXPECT_TRUE(QFileInfo::exists(file)) << file.toStdString();
    EXPECT_TRUE(waitUntil([&] { return openRecordedStreams(kHarbour) == 0; }, 5000));
    EXPECT_EQ(page()->iotId(), QString());
    EXPECT_EQ(shown(w(0)), "tips " + trKey("Vod ChooseDevice"));

    ASSERT_TRUE(signIn(kOtherAccount));
    EXPECT_EQ(page()->iotId(), QString());
    EXPECT_EQ(shown(w(0)), "tips " + trKey("Vod ChooseDevice"));
    EXPECT_EQ(colourOf(0), "none");
    EXPECT_EQ(treetest::rowIdsOf(*tree()), QStringList{"pb-b-cam"});
}

}  // namespace
