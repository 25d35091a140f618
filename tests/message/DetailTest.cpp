// The message detail: which clip it asks for, or which reason it shows, for each kind of
// device as the device model holds it; the clip's day on the device's clock; sound, pause
// and close; which clip results it takes; the no-recording explanation; and, opened from
// the page, its picture and the page's sign-out.

#include <functional>

#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

#include "Common/IotModel.h"
#include "Common/NetworkImageCache.h"
#include "EventMsgModel.h"
#include "LogCapture.h"
#include "PageFixture.h"
#include "UI/MainWindow/DisplayWidget/Message/UI_MsgPlayback.h"
#include "UI/MainWindow/DisplayWidget/Message/UI_MsgVideo.h"
#include "UI/MainWindow/DisplayWidget/Playback/UI_PlaybackTips.h"
#include "UI/MainWindow/DisplayWidget/Playback/UI_VodEmpty.h"

using namespace messagetest;

namespace {

// A device as the model holds it after a refresh: its record, its own property record and
// share rights; channels and lenses name a parent with its own property record.
struct Device {
    // 1 is the user's own device, 0 one shared with them. The defaults describe an own, online
    // camera with cloud service and a usable card; a table row changes just the fields it is
    // about.
    int owned = 1;
    // The rows use 1 for online and 3 for offline.
    int status = 1;
    // Milliseconds since the epoch in UTC; the offline page shows it on the device's clock.
    qint64 statusTime = 0;
    bool sdVod = true;
    int cloud = 1;     // nCloudServiceStatus of its own record
    // 1 is a usable card. The other values used below each lead to their own tip page: 2 to 11, 3
    // to 12, 5 to 14 and 7, an unknown state, to 10.
    int storage = 1;   // nStorageStatus of its own record
    // The two share rights are set to 0 below just in rows with owned = 0; an own device keeps
    // both.
    int cloudRight = 1;
    int playbackRight = 1;
    QString zone = "+08:00";
    // A recorder channel or a lens: the parent's disk, cloud and storage state.
    enum Kind { Camera, Channel, Lens } kind = Camera;
    // 0 is a usable disk, 2 stands for none. A recorder channel is judged by this value, not by
    // its own storage field.
    int parentDisk = 0;
    int parentCloud = 1;
    int parentStorage = 1;
};

// Writes the device into the process-wide IotModel and returns its id. Nothing is removed
// afterwards; the running number in the id keeps devices of different rows and tests apart.
QString put(const Device& d)
{
    static int next = 0;
    const QString id = QStringLiteral("judge-%1").arg(next++);
    IotModel* model = IotModel::getInstance();
    Iot_DeviceInfo info;
    info.sIotId = id;
    info.sNickName = "Judge " + id;
    info.nOwned = d.owned;
    info.nStatus = d.status;
    info.nStatusTime = d.statusTime;
    info.bSDVod = d.sdVod;
    // Parent, category and channel number are made alike for channels and lenses, so the product
    // key is what marks a lens as one.
    info.sProductKey = d.kind == Device::Lens ? "a1DuoPanTiltA" : "pkCam";
    if (d.kind != Device::Camera) {
        const QString parent = id + "-parent";
        Iot_DeviceInfo p;
        p.sIotId = parent;
        p.sCategoryKey = "NVR";
        model->AddDevice(p);
        Iot_DeviceProperty pp;
        pp.nDiskState = d.parentDisk;
        pp.nCloudServiceStatus = d.parentCloud;
        pp.nStorageStatus = d.parentStorage;
        // The parent gets the same zone as the device, so the clip's day comes out the same
        // whichever of the two records is read.
        pp.sTimeZone = d.zone;
        model->SetDeviceProperty(parent, pp);
        info.sParentIotId = parent;
        info.nChannelNum = 1;
    }
    model->AddDevice(info);
    Iot_DeviceProperty prop;
    prop.nCloudServiceStatus = d.cloud;
    prop.nStorageStatus = d.storage;
    prop.sTimeZone = d.zone;
    model->SetDeviceProperty(id, prop);
    SharePermission_t perm;
    perm.nCloudStorage = d.cloudRight;
    perm.nPlayback = d.playbackRight;
    model->SetSharePermission(id, perm);
    // A lens is judged by its parent's cloud service and card, so the parent carries the share
    // rights as well; a channel has them on its own id alone.
    if (d.kind == Device::Lens)
        model->SetSharePermission(id + "-parent", perm);
    return id;
}

// The default 01:30 UTC is 09:30 at +08:00, which agrees with sShowTime. With another utc the
// shown text stays as it is, so tests that vary the time must look at the UTC field's effects.
EventMsgInfo_t message(const QString& utc = "2024-03-05T01:30:00Z")
{
    EventMsgInfo_t msg;
    msg.sEventId = "e1";
    msg.nEventType = 3;
    msg.sEventTimeUTC = utc;
    msg.sShowTime = "2024-03-05 09:30:00";
    return msg;
}

// A detail with no page and no player behind it: the spies catch the requests it sends, and the
// test plays the other side by calling the setMsgVod... methods. The spies follow the view in
// declaration order, so they are made after it and destroyed before it.
struct Detail {
    UI_MsgVideo view;
    QSignalSpy play{&view, &UI_MsgVideo::sig_MsgPlayVod};
    QSignalSpy mute{&view, &UI_MsgVideo::sig_MsgVodMute};
    QSignalSpy pause{&view, &UI_MsgVideo::sig_MsgVodPause};
    QSignalSpy stop{&view, &UI_MsgVideo::sig_MsgVodStop};

    UI_PushButton* playButton() const { return uikit::child<UI_PushButton>(&view, "btn_play"); }
    UI_PushButton* muteButton() const { return uikit::child<UI_PushButton>(&view, "btn_mute"); }
    UI_MsgPlayback* player() const { return uikit::child<UI_MsgPlayback>(&view, "widget"); }
    QLabel* picture() const { return uikit::child<QLabel>(&view, "event_img"); }
    void pressPlay() const { uikit::click(playButton()); }
    int tips() const { return player()->TipsType(); }
    // Asks whether the panel itself was hidden; isVisible would also be false whenever the window
    // around it is not shown.
    bool playerShown() const { return !player()->isHidden(); }
};

// The order of choice differs by kind. A camera tries the cloud, then its card; a recorder channel
// tries the parent's disk, then the cloud; a lens tries its parent's cloud, then its parent's
// card. For a shared device a missing right rules a storage out. When nothing is left, the tip
// gives the reason of the storage tried last.
TEST(DetailJudge, eachKindOfDeviceAsksForItsClipOrShowsWhyNot)
{
    // kCloud and kSD mirror the signal's flag, where true means cloud; kNone expects no request.
    constexpr int kCloud = 1, kSD = 0, kNone = -1;
    constexpr int kOffline = -1;
    struct Row {
        const char* what;
        Device device;
        int request;
        int tips;  // shown when nothing is asked for; 0 while the picture stays
        const char* log;
    } rows[] = {
        {"own camera with cloud service and a card: the cloud", {}, kCloud, 0, nullptr},
        {"own camera without cloud service: the card", [] { Device d; d.cloud = 0; return d; }(), kSD, 0, nullptr},
        {"own camera with neither: the card's reason",
         [] { Device d; d.cloud = 0; d.storage = 2; return d; }(), kNone, 11, nullptr},
        {"shared camera with only the playback right: the card",
         [] { Device d; d.owned = 0; d.cloudRight = 0; return d; }(), kSD, 0, nullptr},
        {"shared camera with the cloud right: the cloud", [] { Device d; d.owned = 0; d.playbackRight = 0; return d; }(),
         kCloud, 0, nullptr},
        {"shared camera with neither right: no local playback right",
         [] { Device d; d.owned = 0; d.cloudRight = 0; d.playbackRight = 0; return d; }(), kNone, 9,
         "The shared device dost not support SD playback. sIotId:"},
        {"recorder channel with a usable disk: the disk", [] { Device d; d.kind = Device::Channel; return d; }(), kSD, 0,
         nullptr},
        {"recorder channel without a disk: the cloud",
         [] { Device d; d.kind = Device::Channel; d.parentDisk = 2; return d; }(), kCloud, 0, nullptr},
        {"recorder channel with neither: the cloud's reason",
         [] { Device d; d.kind = Device::Channel; d.parentDisk = 2; d.cloud = 0; return d; }(), kNone, 2, nullptr},
        {"shared recorder channel without the cloud right: no playback right",
         [] { Device d; d.kind = Device::Channel; d.parentDisk = 2; d.owned = 0; d.cloudRight = 0; d.playbackRight = 0; return d; }(),
         kNone, 1, "The shared device dost not support Cloud playback. sIotId:"},
        {"offline camera whose card is not usable: offline",
         [] { Device d; d.status = 3; d.statusTime = 1709598600000; d.cloud = 0; d.storage = 3; return d; }(), kNone,
         kOffline, nullptr},
        {"offline camera with a usable card: the card all the same",
         [] { Device d; d.status = 3; d.statusTime = 1709598600000; d.cloud = 0; return d; }(), kSD, 0, nullptr},
        {"card formatting", [] { Device d; d.cloud = 0; d.storage = 3; return d; }(), kNone, 12, nullptr},
        {"card format failed", [] { Device d; d.cloud = 0; d.storage = 5; return d; }(), kNone, 14, nullptr},
        {"card in an unknown state", [] { Device d; d.cloud = 0; d.storage = 7; return d; }(), kNone, 10, nullptr},
        {"no card playback at all", [] { Device d; d.cloud = 0; d.sdVod = false; return d; }(), kNone, 3, nullptr},
        {"dual-lens lens: the camera's cloud service",
         [] { Device d; d.kind = Device::Lens; d.cloud = 0; d.storage = 0; return d; }(), kCloud, 0, nullptr},
        {"dual-lens lens without the camera's cloud service: the camera's card",
         [] { Device d; d.kind = Device::Lens; d.parentCloud = 0; d.storage = 0; return d; }(), kSD, 0, nullptr},
    };
    // Two rows set cloud = 0 and leave parentCloud at 1, with opposite results. The recorder
    // channel without a disk reads its own cloud status and ends at tip 2; the lens reads its
    // parent's and asks for the cloud.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const QString id = put(row.device);
        // Set before the detail opens, so that the log check below looks at what this row wrote.
        testsupport::LogMark mark;
        Detail d;
        d.view.ShowMsgDetail(id, message());
        d.pressPlay();
        if (row.request != kNone) {
            ASSERT_EQ(d.play.size(), 1);
            // The request's arguments are the device id, the clip's day, the cloud flag and the
            // event's UTC text, in that order.
            EXPECT_EQ(d.play.at(0).at(0).toString(), id);
            EXPECT_EQ(d.play.at(0).at(2).toBool(), row.request == kCloud);
            EXPECT_TRUE(d.playerShown());
            EXPECT_FALSE(d.playButton()->isEnabled()) << "until a status enables it";
            continue;
        }
        EXPECT_EQ(d.play.size(), 0);
        // The player panel opens in this case too, since it is what carries the tip.
        EXPECT_TRUE(d.playerShown());
        EXPECT_EQ(d.tips(), row.tips);
        if (row.log) {
            EXPECT_TRUE(mark.contains(row.log));
        }
        if (row.tips == kOffline) {
            auto* offtime = uikit::child<QLabel>(d.player(), "label_offtime");
            // 1709598600000 ms is 2024-03-05 00:30 UTC, 08:30 on the device's clock.
            EXPECT_TRUE(offtime->text().contains("2024-03-05 08:30")) << offtime->text().toStdString();
        }
    }
}

// The event's UTC time is moved by the device's offset before the date is taken, so neither the
// UTC date nor the zone of the computer running the test may decide.
TEST(DetailJudge, theClipsDayIsTheEventsDayOnTheDevicesClock)
{
    struct Row {
        const char* zone;
        const char* utc;
        QDate day;
    } rows[] = {
        {"+08:00", "2024-03-05T23:30:00Z", QDate(2024, 3, 6)},
        {"+08:00", "2024-03-05T15:59:59Z", QDate(2024, 3, 5)},
        {"-05:00", "2024-03-06T04:30:00Z", QDate(2024, 3, 5)},
        {"-05:00", "2024-03-06T05:00:00Z", QDate(2024, 3, 6)},
        {"+05:30", "2024-03-05T18:29:59Z", QDate(2024, 3, 5)},
        {"+05:30", "2024-03-05T18:30:00Z", QDate(2024, 3, 6)},
        {"+05:30", "2024-03-05T18:30:00", QDate(2024, 3, 6)},
    };
    // The rows sit on both sides of midnight. At +05:30, 18:29:59 becomes 23:59:59 on the 5th and
    // 18:30:00 becomes 00:00 on the 6th; at -05:00, 04:30 on the 6th is still 23:30 on the 5th.
    // The last row has no Z and must still be read as UTC, although Qt takes such a text as local
    // time by default.
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.zone) + " " + row.utc);
        Device device;
        device.zone = row.zone;
        const QString id = put(device);
        Detail d;
        d.view.ShowMsgDetail(id, message(row.utc));
        d.pressPlay();
        ASSERT_EQ(d.play.size(), 1);
        EXPECT_EQ(d.play.at(0).at(1).toDate(), row.day);
        EXPECT_EQ(d.play.at(0).at(3).toString(), QString(row.utc)) << "the event's text as received";
    }
}

TEST(DetailControls, soundPauseAndCloseSendTheirRequestsInOrder)
{
    const QString id = put(Device());
    Detail d;
    d.view.ShowMsgDetail(id, message());
    // The detail opens with the sound off: style 66 belongs to that state, and the first click
    // therefore sends false, which turns the sound on.
    EXPECT_EQ(d.muteButton()->buttonStyle(), 66);
    uikit::click(d.muteButton());
    ASSERT_EQ(d.mute.size(), 1);
    EXPECT_EQ(d.mute.at(0), (QList<QVariant>{0, false}));
    EXPECT_EQ(d.muteButton()->buttonStyle(), 67);
    // The tooltip names what the next click does, not the present state.
    EXPECT_EQ(d.muteButton()->toolTip(), trKey("Tooltips Sound OFF"));

    d.pressPlay();
    // Status 1 leaves the button disabled, and status 2 enables it with style 69, the one for
    // pausing. Until then a second press cannot send another request.
    d.view.setMsgVodPlayStatus(id, 1);
    EXPECT_FALSE(d.playButton()->isEnabled());
    d.view.setMsgVodPlayStatus(id, 2);
    EXPECT_TRUE(d.playButton()->isEnabled());
    EXPECT_EQ(d.playButton()->buttonStyle(), 69);
    d.pressPlay();
    ASSERT_EQ(d.pause.size(), 1);
    // Pausing and continuing share one signal: true pauses and, at the next press, false goes on.
    // The button's style tells which of the two a press will send.
    EXPECT_EQ(d.pause.at(0), (QList<QVariant>{0, true}));
    EXPECT_EQ(d.playButton()->buttonStyle(), 68);
    EXPECT_EQ(d.playButton()->toolTip(), trKey("Tooltips Continue"));
    d.pressPlay();
    EXPECT_EQ(d.pause.at(1), (QList<QVariant>{0, false}));
    EXPECT_EQ(d.playButton()->buttonStyle(), 69);

    // Closing while it plays: sound off first, then the stop, both buttons back.
    QList<QString> order;
    // Both signals write into one list, because separate spies could not show which of them came
    // first.
    QObject::connect(&d.view, &UI_MsgVideo::sig_MsgVodMute, [&](int, bool bMute) { order << QString("mute %1").arg(bMute); });
    QObject::connect(&d.view, &UI_MsgVideo::sig_MsgVodStop, [&](int nPlayId) { order << QString("stop %1").arg(nPlayId); });
    uikit::click(uikit::child<QPushButton>(&d.view, "pushButton_close_2"));
    EXPECT_EQ(order, (QList<QString>{"mute 1", "stop 0"}));
    EXPECT_FALSE(d.view.isVisible());
    // The window is hidden and used again, so closing must bring both buttons back to the look
    // they had when the detail opened.
    EXPECT_EQ(d.muteButton()->buttonStyle(), 66);
    EXPECT_EQ(d.playButton()->buttonStyle(), 68);
    EXPECT_TRUE(d.playButton()->isEnabled());
}

// Results come queued and late: only those of the detail's own request are applied, from
// the request to the close or the next message.
TEST(DetailResults, onlyTheDetailsOwnRequestsResultsAreApplied)
{
    const QString id = put(Device());
    const QString other = put(Device());
    Detail d;
    d.view.ShowMsgDetail(id, message());

    // Before the request: nothing applies.
    d.view.setMsgVodPlayStatus(id, 2);
    d.view.setMsgVodCompletion(0, id);
    // An error carries no device id, unlike the other results, so a pending request is the one
    // thing that can decide whether it applies.
    d.view.setMsgVodPlayError(0, 500, 500, "500");
    d.view.setMsgVodEmpty(0, id);
    EXPECT_EQ(d.playButton()->buttonStyle(), 68);
    EXPECT_FALSE(d.playerShown());
    EXPECT_EQ(d.tips(), 0);

    // The rows are steps on one detail, not separate cases: each starts from what the one before
    // it left, so their order matters. Completion, for example, keeps style 69 because status 2
    // had set it, and status 0 then turns it to 68.
    struct Row {
        const char* what;
        std::function<void()> result;
        int tips;          // the tip page after it; 0 when unchanged
        bool playEnabled;  // the play button after it
        int playStyle;
    } rows[] = {
        {"another device's status", [&] { d.view.setMsgVodPlayStatus(other, 2); }, 0, false, 68},
        {"another device's completion", [&] { d.view.setMsgVodCompletion(0, other); }, 0, false, 68},
        {"another device's empty answer", [&] { d.view.setMsgVodEmpty(0, other); }, 0, false, 68},
        {"its status 2", [&] { d.view.setMsgVodPlayStatus(id, 2); }, 0, true, 69},
        {"its completion", [&] { d.view.setMsgVodCompletion(0, id); }, 7, true, 69},
        {"its status 0", [&] { d.view.setMsgVodPlayStatus(id, 0); }, 7, true, 68},
    };
    // The single request of the whole table. It disables the button, so the first three rows show
    // that results for another device do not enable it.
    d.pressPlay();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        row.result();
        // A 0 skips the check instead of expecting no tip. The status 0 row expects 7 again: the
        // completion page must outlast the stop that follows it.
        if (row.tips) {
            EXPECT_EQ(d.tips(), row.tips);
        }
        EXPECT_EQ(d.playButton()->isEnabled(), row.playEnabled);
        EXPECT_EQ(d.playButton()->buttonStyle(), row.playStyle);
    }

    // An empty answer and an error start no player: the play button plays again.
    for (const auto& [what, result, tips] :
         {std::tuple<const char*, std::function<void()>, int>{"empty", [&] { d.view.setMsgVodEmpty(0, id); }, 8},
          {"error", [&] { d.view.setMsgVodPlayError(0, 403, 403, "403"); }, 4}}) {
        SCOPED_TRACE(what);
        d.pressPlay();
        // Makes sure the press has disabled the button, so that the enabled state checked below
        // can come from the result alone.
        ASSERT_FALSE(d.playButton()->isEnabled());
        result();
        EXPECT_EQ(d.tips(), tips);
        EXPECT_TRUE(d.playButton()->isEnabled());
        EXPECT_EQ(d.playButton()->buttonStyle(), 68);
    }
    const int requests = d.play.size();
    d.pressPlay();
    // A press can also go out as a pause request; counting the play signal shows that after an
    // error the button has left that role.
    EXPECT_EQ(d.play.size(), requests + 1) << "the play button asks again after an error";

    // After the close, and for the next message, the old request's results are dropped.
    uikit::click(uikit::child<QPushButton>(&d.view, "pushButton_close_2"));
    d.view.setMsgVodPlayStatus(id, 2);
    EXPECT_EQ(d.playButton()->buttonStyle(), 68);
    d.view.ShowMsgDetail(id, message());
    // Same device and same message as before, so the id matches. The status must still be dropped,
    // because this opening has not asked for a clip yet: comparing ids is not enough.
    d.view.setMsgVodPlayStatus(id, 2);
    d.view.setMsgVodCompletion(0, id);
    EXPECT_EQ(d.playButton()->buttonStyle(), 68);
    EXPECT_TRUE(d.playButton()->isEnabled());
    EXPECT_FALSE(d.playerShown());
}

// Which storage was asked decides the text, not the kind of device alone: a recorder channel
// without a disk falls back to the cloud and gets the same text as a camera played from the cloud.
TEST(DetailExplanation, theWhyButtonExplainsTheStorageTheClipWasLookedFor)
{
    struct Row {
        const char* what;
        Device device;
        const char* text;
    } rows[] = {
        {"camera from the cloud", Device(), "Vod Empty 3"},
        {"camera from its card", [] { Device d; d.cloud = 0; return d; }(), "Vod Empty 1"},
        {"recorder channel from the disk", [] { Device d; d.kind = Device::Channel; return d; }(), "Vod Empty 2"},
        {"recorder channel from the cloud", [] { Device d; d.kind = Device::Channel; d.parentDisk = 2; return d; }(),
         "Vod Empty 3"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const QString id = put(row.device);
        Detail d;
        d.view.ShowMsgDetail(id, message());
        d.pressPlay();
        // Takes effect only after the press above, since an empty answer without a pending request
        // is dropped.
        d.view.setMsgVodEmpty(0, id);
        ASSERT_EQ(d.tips(), UI_PlaybackTips::kEmpty);
        uikit::click(uikit::child<QPushButton>(d.player(), "pushButton_Why"));
        // The explanation is a window of its own, so it is looked up among the top-level windows
        // and not among the detail's children.
        auto* explanation = uikit::topLevelOfType<UI_VodEmpty>();
        ASSERT_TRUE(explanation && explanation->isVisible());
        EXPECT_EQ(uikit::child<QLabel>(explanation, "label_Text")->text(), trKey(row.text));
        // Its centre 50 px above the detail's.
        EXPECT_EQ(explanation->frameGeometry().center(), d.view.frameGeometry().center() - QPoint(0, 50));
        uikit::hideModalWindows();
    }
}

// ---- opened from the page ----------------------------------------------------------------

class DetailFromPage : public ::testing::Test {
protected:
    // The page opens the detail as a separate top-level window, hence the lookup by type; a test
    // must have clicked a tile before it relies on the result.
    UI_MsgVideo* detail() const { return uikit::topLevelOfType<UI_MsgVideo>(); }
    QLabel* picture() const { return uikit::child<QLabel>(detail(), "event_img"); }
    QColor centre() const
    {
        const QImage image = picture()->pixmap(Qt::ReturnByValue).toImage();
        // Without a picture there is no centre pixel to read, so an invalid QColor is returned
        // instead.
        return image.isNull() ? QColor() : image.pixelColor(image.width() / 2, image.height() / 2);
    }

    MessagePage m;
};

TEST_F(DetailFromPage, aTileOpensItsMessageAndTheDetailsRequestsLeaveThroughThePage)
{
    // A camera with cloud service and a card, as its refresh left it.
    const QString id = "may-yard";
    // The test relies on this device's stored state. If it had no cloud service, the clip would be
    // asked for elsewhere and the check on the cloud flag would fail for a misleading reason.
    ASSERT_EQ(IotModel::getInstance()->GetDeviceProperty(id, false).nCloudServiceStatus, 1);
    Json::Value events = minuteEvents(noonOf(m.day()), "d", 2);
    // The second event gets another type, and its tile is the one clicked, so the title shows that
    // the detail took the message of that tile and not the first one.
    events[1]["eventType"] = 6;
    setEvents(id, events);
    CHOOSE(m, id);
    QSignalSpy played(&m.page, &UI_MsgStackWidget::sig_MsgPlayVod);
    QSignalSpy stopped(&m.page, &UI_MsgStackWidget::sig_MsgVodStop);
    uikit::click(m.tile(1));
    ASSERT_TRUE(detail()->isVisible());
    EXPECT_EQ(detail()->windowModality(), Qt::ApplicationModal);
    EXPECT_EQ(uikit::child<QLabel>(detail(), "label_2")->text(),
              IotModel::getInstance()->GetDeviceShowName(id) + "-" + trKey("alarm_detect_type_person_region"));
    EXPECT_EQ(uikit::child<QLabel>(detail(), "label_4")->text(), m.tile(1)->findChild<QLabel*>("label_Time")->text());

    uikit::click(uikit::child<QPushButton>(detail(), "btn_play"));
    ASSERT_EQ(played.size(), 1);
    EXPECT_EQ(played.at(0).at(0).toString(), id);
    EXPECT_TRUE(played.at(0).at(2).toBool()) << "from the cloud";
    uikit::click(uikit::child<QPushButton>(detail(), "pushButton_close_2"));
    EXPECT_EQ(stopped.size(), 1);
}

TEST_F(DetailFromPage, aPictureTheTileHasLoadedAlreadyFillsTheDetail)
{
    const QString id = freshDevice();
    Json::Value shared;
    shared["look"] = "solid-0000FF";
    shared["shared"] = true;
    setEvents(id, minuteEvents(noonOf(m.day()), "s", 1, shared));
    CHOOSE(m, id);
    // The tile must have swapped its placeholder for the real picture first; the size is checked
    // right after the click, with no time for a download.
    ASSERT_TRUE(uikit::waitFor([&] { return !showsPlaceholder(pictureOf(m.tile(0))); }, 15000));
    uikit::click(m.tile(0));
    // The cached picture came inside setUrl, scaled to the detail's 848 x 477.
    EXPECT_EQ(picture()->pixmap(Qt::ReturnByValue).size(), QSize(848, 477));
}

TEST_F(DetailFromPage, theClosedMessagesLatePictureNeverShowsOnTheNextOne)
{
    const QString id = freshDevice();
    Json::Value events = minuteEvents(noonOf(m.day()), "p", 2);
    Json::Value slow;
    slow["look"] = "solid-FF0000";
    // The delay keeps the first picture under way while its detail is closed and the second
    // message is opened.
    slow["full"]["delay_ms"] = 700;
    events[0]["picture"] = slow;
    events[1]["picture"] = "solid-00FF00";
    setEvents(id, events);
    CHOOSE(m, id);
    // Taken from the model for its picture address, which the wait below needs to recognise the
    // late arrival.
    const EventMsgInfo_t first = EventMsgModel::getInstance()->GetEventMsgs(m.keyOf(id)).at(0);
    uikit::click(m.tile(0));
    uikit::click(uikit::child<QPushButton>(detail(), "pushButton_close_2"));
    uikit::click(m.tile(1));
    // Waits until the red picture has really come in. A colour check made earlier would pass
    // simply because nothing had arrived yet.
    ASSERT_TRUE(uikit::waitFor([&] { return NetworkImageCache::instance()->contains(first.sEventPicUrl); }, 15000));
    // Leaves time for a queued delivery to reach the detail, which is where a wrong picture would
    // show.
    uikit::settle(50);
    EXPECT_TRUE(uikit::sameColor(centre(), QColor(0, 0xFF, 0), 6)) << centre().name().toStdString();
}

// A forced sign-out under the detail: the application-modal detail must not stay over the
// login window.
TEST_F(DetailFromPage, resetPageClosesTheDetailTheExplanationTheConfirmationAndTheCalendar)
{
    const QString id = freshDevice();
    setEvents(id, minuteEvents(noonOf(m.day()), "r", 3));
    CHOOSE(m, id);
    QSignalSpy muted(&m.page, &UI_MsgStackWidget::sig_MsgVodMute);
    QSignalSpy stopped(&m.page, &UI_MsgStackWidget::sig_MsgVodStop);
    QSignalSpy deleted(&m.page, &UI_MsgStackWidget::sig_DeleteMsg);
    // Opens the windows one over the other before the reset: confirmation, calendar, detail and
    // explanation. The ticked tile also leaves a collected deletion behind, which the end of the
    // test relies on.
    m.check(0);
    uikit::click(m.button("pushButton_Delete"));
    ASSERT_TRUE(uikit::shownWindow("UI_DeleteMsgWidget"));
    uikit::click(m.button("pushButton_DateEdit"));
    ASSERT_TRUE(m.calendar()->isVisible());
    uikit::click(m.tile(1));
    uikit::click(uikit::child<QPushButton>(detail(), "btn_play"));
    // Sent to the page, which has to pass it on to its detail; without the empty answer there is
    // no button that opens the explanation.
    m.page.setMsgVodEmpty(0, id);
    uikit::click(uikit::child<QPushButton>(detail(), "pushButton_Why"));
    ASSERT_TRUE(uikit::topLevelOfType<UI_VodEmpty>()->isVisible());

    m.page.ResetPage();
    // The reset hides the detail and keeps the object, so it can still be found and asked here.
    EXPECT_FALSE(detail()->isVisible());
    EXPECT_FALSE(uikit::topLevelOfType<UI_VodEmpty>()->isVisible());
    EXPECT_FALSE(uikit::shownWindow("UI_DeleteMsgWidget"));
    EXPECT_FALSE(m.calendar()->isVisible());
    // The reset closes the detail the way its close button does, with one mute and one stop, so
    // the player behind it does not go on.
    EXPECT_EQ(muted.size(), 1);
    EXPECT_EQ(stopped.size(), 1);
    // A modal window left active would block input to whatever window comes next.
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    // The collected deletion is forgotten: a confirmation now would delete nothing.
    m.page.slot_ConfirmDeleteMsg();
    EXPECT_EQ(deleted.size(), 0);
}

}  // namespace
