// The alarm-message page in the gallery (message/), filled from real answers of this
// folder's scenario against a private test cloud: no device, an empty day, a full page of
// served pictures with read and unread messages, a placeholder, a markup name and long
// alarm names, a short last page, everything selected, the delete confirmation and the
// calendar; the message detail with its picture, loading, playing its clip (the real
// message-clip controller and zymedia against the cloud's red recording around the event),
// the end of the clip, no recording with its explanation, a play error, an offline camera
// and a card being formatted (clip results handed over as the main window hands them
// over); the main window on this page.

#include <algorithm>
#include <cstdio>
#include <functional>

#include <QPushButton>
#include <QSignalSpy>

#include <glog/logging.h>

#include "BL_MsgPlayControl.h"
#include "Common/CRenderYuv420p.h"
#include "Common/RenderViewMgr.h"
#include "Common/SharedConstants.h"
#include "Gallery.h"
#include "MediaSetup.h"
#include "PageFixture.h"
#include "Common/DeviceTree.h"
#include "Common/IotModel.h"
#include "UI/MainWindow/DisplayWidget/Message/UI_MsgVideo.h"
#include "UI/MainWindow/UI_MainDlg.h"

using namespace messagetest;

namespace {

// The page at the size it has in a 1600 x 900 main window.
constexpr int kPageWidth = 1338;
constexpr int kPageHeight = 813;

bool started()
{
    // The session logs every answer; the gallery prints only warnings and worse.
    FLAGS_minloglevel = std::max(FLAGS_minloglevel, int(google::GLOG_WARNING));
    std::string error;
    if (!startSession(&error)) {
        std::printf("message gallery: %s\n", error.c_str());
        return false;
    }
    return true;
}

// Twenty messages of every listed alarm type, newest first: pattern pictures, one without a
// picture and one whose picture is missing.
Json::Value fullDay(const QDate& day)
{
    Json::Value events = minuteEvents(noonOf(day), "g", 20, Json::Value("pattern0"));
    const int types[] = {1, 6, 7, 4, 5, 3, 2, 11, 10003, 11018};
    for (Json::ArrayIndex i = 0; i < events.size(); ++i) {
        events[i]["eventType"] = types[i % 10];
        events[i]["picture"] = "pattern" + std::to_string(i % 8);
    }
    for (const auto& [index, how] : {std::pair<int, const char*>{3, "empty"}, {8, "missing"}}) {
        Json::Value picture;
        picture["look"] = "pattern1";
        picture["thumb"] = how;
        events[index]["picture"] = picture;
    }
    return events;
}

// Every tile shown has its picture, but for the two messages that have none to show.
void awaitPictures(const UI_MsgStackWidget& page)
{
    uikit::waitFor(
        [&] {
            for (const UI_MsgView* tile : tilesShown(&page)) {
                if (tile->GetEventId() == "g3" || tile->GetEventId() == "g8")
                    continue;
                if (showsPlaceholder(pictureOf(tile)))
                    return false;
            }
            return true;
        },
        15000);
}

QImage pageWith(const QString& iotId, const std::function<Json::Value(const QDate&)>& events,
                const std::function<void(MessagePage&)>& act)
{
    if (!started())
        return QImage();
    MessagePage m;
    m.page.resize(kPageWidth, kPageHeight);
    if (!iotId.isEmpty()) {
        setEvents(iotId, events ? events(m.day()) : Json::Value(Json::arrayValue));
        if (!m.choose(iotId))
            return QImage();
        if (act)
            act(m);
        awaitPictures(m.page);
    }
    return gallery::shot(m.page, 150);
}

// A pop-up of the page over the page, where `open` leaves it.
QImage popupOver(const std::function<void(MessagePage&)>& open)
{
    if (!started())
        return QImage();
    MessagePage m;
    m.page.setGeometry(200, 100, kPageWidth, kPageHeight);
    setEvents("may-yard", fullDay(m.day()));
    if (!m.choose("may-yard"))
        return QImage();
    awaitPictures(m.page);
    open(m);
    uikit::settle(150);
    return uikit::grabScreen(m.page.frameGeometry());
}

void openConfirmation(MessagePage& m)
{
    m.check(0);
    m.check(2);
    uikit::click(m.button("pushButton_Delete"));
    // Over the middle of the page, where a window system would put it.
    if (QWidget* popup = uikit::shownWindow("UI_DeleteMsgWidget"))
        popup->move(m.page.frameGeometry().center() - popup->rect().center());
}

void openCalendar(MessagePage& m)
{
    uikit::click(m.button("pushButton_DateEdit"));
}

// The detail of the newest message of the device, after `act` on the page and the detail.
QImage detailOf(const QString& iotId, const std::function<void(MessagePage&, UI_MsgVideo&)>& act,
                bool withPopups = false)
{
    if (!started())
        return QImage();
    MessagePage m;
    m.page.setGeometry(100, 50, kPageWidth, kPageHeight);
    Json::Value events = fullDay(m.day());
    events[0]["eventType"] = 6;
    setEvents(iotId, events);
    if (!m.choose(iotId))
        return QImage();
    uikit::click(m.tile(0));
    auto* detail = uikit::topLevelOfType<UI_MsgVideo>();
    if (!detail)
        return QImage();
    detail->move(300, 150);
    auto* picture = uikit::child<QLabel>(detail, "event_img");
    uikit::waitFor([&] { return !picture->pixmap(Qt::ReturnByValue).isNull(); }, 15000);
    if (act)
        act(m, *detail);
    uikit::settle(200);
    if (withPopups)
        return uikit::grabScreen(detail->frameGeometry().adjusted(-40, -40, 40, 40));
    return gallery::shot(*detail, 150);
}

void play(MessagePage&, UI_MsgVideo& detail)
{
    uikit::click(uikit::child<QPushButton>(&detail, "btn_play"));
}

// The message-clip controller of the playing screen, its player made once; null without
// the cloud's media. zymedia gets the addresses of this program's cloud each time: screens
// of other areas may have pointed it at a cloud of their own.
BL_MsgPlayControl* clipController()
{
    if (!testsupport::prepareMedia(cloud()))
        return nullptr;
    testsupport::configureMedia(cloud());
    static BL_MsgPlayControl* const controller = [] {
        auto* made = new BL_MsgPlayControl;  // never freed, like the other controllers
        made->InitMsgVodPlayer();
        return made;
    }();
    return controller;
}

// The page's clip requests reach the controller and its results the page as the main
// window relays them: requests direct, results queued.
void relayClips(UI_MsgStackWidget& page, BL_MsgPlayControl& clip)
{
    QObject::connect(&page, &UI_MsgStackWidget::sig_MsgPlayVod, &clip,
                     [&clip](QString sIotId, QDate date, bool bCloud, QString sDevTime) {
                         if (bCloud)
                             clip.slot_PlayCloudVod(sIotId, date, sDevTime);
                         else
                             clip.slot_PlaySDVod(sIotId, date, sDevTime);
                     });
    QObject::connect(&page, &UI_MsgStackWidget::sig_MsgVodPause, &clip, &BL_MsgPlayControl::slot_MsgVodPause);
    QObject::connect(&page, &UI_MsgStackWidget::sig_MsgVodMute, &clip, &BL_MsgPlayControl::slot_MsgVodMute);
    QObject::connect(&page, &UI_MsgStackWidget::sig_MsgVodStop, &clip, &BL_MsgPlayControl::slot_MsgVodStop);
    QObject::connect(&clip, &BL_MsgPlayControl::sig_MsgVodPlayStatus, &page, &UI_MsgStackWidget::setMsgVodPlayStatus,
                     Qt::QueuedConnection);
    QObject::connect(&clip, &BL_MsgPlayControl::sig_MsgVodEmpty, &page, &UI_MsgStackWidget::setMsgVodEmpty,
                     Qt::QueuedConnection);
    QObject::connect(&clip, &BL_MsgPlayControl::sig_MsgVodPlayError, &page, &UI_MsgStackWidget::setMsgVodPlayError,
                     Qt::QueuedConnection);
    QObject::connect(&clip, &BL_MsgPlayControl::sig_MsgVodFirstFrameArrived, &page,
                     &UI_MsgStackWidget::setMsgVodFirstFrameArrived, Qt::QueuedConnection);
    QObject::connect(&clip, &BL_MsgPlayControl::sig_MsgVodCompletion, &page, &UI_MsgStackWidget::setMsgVodCompletion,
                     Qt::QueuedConnection);
}

// Whether the message view draws the red clip (0xC02828, whatever the colour conversion
// on its way to the screen moves).
bool drawsRed()
{
    CRenderYuv420p* view = RenderViewMgr::getInstance()->GetMsgView(0);
    if (view == nullptr || !view->isVisible() || !view->isValid())
        return false;
    const QImage frame = view->grabFramebuffer();
    if (frame.isNull())
        return false;
    const QColor c = frame.pixelColor(frame.width() / 2, frame.height() / 2);
    return c.red() > c.green() + 60 && c.red() > c.blue() + 60;
}

// The detail of may-yard's newest message playing its clip: a red cloud recording around
// the event, its first frame drawn and the controls playing; null when no frame came.
QImage detailPlaying()
{
    bool bPlaying = false;
    BL_MsgPlayControl* clip = nullptr;
    const QImage shot = detailOf("may-yard", [&](MessagePage& m, UI_MsgVideo& d) {
        clip = clipController();
        if (clip == nullptr)
            return;
        const QDateTime event = noonOf(m.day());
        Json::Value recording;
        recording["fileName"] = "yard-red.mp4";
        recording["beginTimeUTC"] = isoUtc(event.addSecs(-5));
        recording["endTimeUTC"] = isoUtc(event.addSecs(25));
        recording["clip"] = "solid-red.mp4";
        Json::Value scenario;
        scenario["media"]["recordings"]["may-yard"].append(recording);
        cloud().loadScenario(scenario);
        relayClips(m.page, *clip);
        QSignalSpy firstFrame(clip, &BL_MsgPlayControl::sig_MsgVodFirstFrameArrived);
        play(m, d);
        bPlaying = uikit::waitForSignal(firstFrame, 1, 15000) && uikit::waitFor(drawsRed, 5000);
        // A moment of the clip, so the controls have taken the playing state.
        uikit::settle(300);
    });
    if (clip)
        clip->slot_MsgVodStop(0);
    if (!bPlaying) {
        std::printf("message gallery: the clip of the detail never drew\n");
        return QImage();
    }
    return shot;
}

// The main window on this page with the scenario's account in its tree, a camera chosen
// there; the window relays the page's query and the controller's answer.
QImage mainWindowOnThisPage()
{
    if (!started())
        return QImage();
    UI_MainDlg window;
    QObject::connect(&window, &UI_MainDlg::sig_QueryEventMsg, &eventController(), &BL_EventMsg::slot_QueryEventMsg);
    QObject::connect(&eventController(), &BL_EventMsg::sig_RefreshEventMsgPage, &window,
                     &UI_MainDlg::slot_RefreshEventMsgPage, Qt::QueuedConnection);
    AccountInfo_t account;
    account.nick_name = "May";
    account.account = "may@example.com";
    window.SetUserInfo(account);
    window.UpdateDeviceList(MakeDeviceTreeList(IotModel::getInstance()->GetDeviceList()));
    window.show();
    uikit::click(uikit::child<QPushButton>(&window, "pushButton_Message"));
    const auto* page = uikit::child<UI_MsgStackWidget>(&window, "swidget_Message");
    setEvents("may-lab", fullDay(QDate::fromString(uikit::child<QPushButton>(page, "pushButton_DateEdit")->text(),
                                                   "yyyy.MM.dd")));
    QSignalSpy refreshed(&eventController(), &BL_EventMsg::sig_RefreshEventMsgPage);
    window.OnTreeDoubleClick("may-lab");
    if (!uikit::waitForSignal(refreshed, 1, 15000))
        return QImage();
    uikit::waitFor([&] { return !tilesShown(page).isEmpty(); }, 5000);
    awaitPictures(*page);
    return gallery::shot(window, 150);
}

void readTwo(MessagePage& m)
{
    m.check(1);
    m.check(4);
    uikit::click(m.button("pushButton_Read"));
}

const int registered = gallery::add({
    {"message", "no_device", [] { return pageWith(QString(), nullptr, nullptr); }},
    {"message", "empty_day", [] { return pageWith("may-000", nullptr, nullptr); }},
    {"message", "page_full", [] { return pageWith("may-lab", fullDay, readTwo); }},
    {"message", "page_long_name", [] { return pageWith("may-dock", fullDay, nullptr); }},
    {"message", "page_short_last",
     [] { return pageWith("may-yard", fullDay, [](MessagePage& m) { m.right(); }); }},
    {"message", "all_selected",
     [] { return pageWith("may-yard", fullDay, [](MessagePage& m) { uikit::click(m.chooseAll()); }); }},
    {"message", "delete_confirmation", [] { return popupOver(openConfirmation); }},
    {"message", "calendar", [] { return popupOver(openCalendar); }},
    {"message", "detail_picture", [] { return detailOf("may-yard", nullptr); }},
    {"message", "detail_loading", [] { return detailOf("may-yard", play); }},
    {"message", "detail_playing", detailPlaying},
    {"message", "detail_vod_end",
     [] {
         return detailOf("may-yard", [](MessagePage& m, UI_MsgVideo& d) {
             play(m, d);
             m.page.setMsgVodPlayStatus("may-yard", 2);
             m.page.setMsgVodCompletion(0, "may-yard");
             m.page.setMsgVodPlayStatus("may-yard", 0);
         });
     }},
    {"message", "detail_no_recording",
     [] {
         return detailOf(
             "may-yard",
             [](MessagePage& m, UI_MsgVideo& d) {
                 play(m, d);
                 m.page.setMsgVodEmpty(0, "may-yard");
                 uikit::click(uikit::child<QPushButton>(&d, "pushButton_Why"));
             },
             true);
     }},
    {"message", "detail_vod_error",
     [] {
         return detailOf("may-yard", [](MessagePage& m, UI_MsgVideo& d) {
             play(m, d);
             m.page.setMsgVodPlayError(0, 500, 500, "500");
         });
     }},
    {"message", "detail_offline", [] { return detailOf("may-shed", play); }},
    {"message", "detail_sd_formatting", [] { return detailOf("may-attic", play); }},
    {"message", "main_window_messages", mainWindowOnThisPage},
});

}  // namespace
