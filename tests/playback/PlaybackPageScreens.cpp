// The playback windows' tips and the playback page in the gallery (playback/): the tip page
// of every type and the offline page in a window of the page's size, the overlay of every
// style over a picture like the video it floats on, the no-recording explanation of each
// storage; and the page, over the device model of a real refresh of the playback account,
// idle, loading a dual-lens pair, refusing, with an empty day and its explanation, with a
// result dialog, and in full screen with its hint.

#include <algorithm>
#include <cstdio>

#include <QDir>
#include <QGuiApplication>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QWidget>

#include <glog/logging.h>

#include "Gallery.h"
#include "PlaybackSession.h"
#include "UI/MainWindow/DisplayWidget/Playback/UI_FlowTips.h"
#include "UI/MainWindow/DisplayWidget/Playback/UI_Playback.h"
#include "UI/MainWindow/DisplayWidget/Playback/UI_PlaybackStackWidget.h"
#include "UI/MainWindow/DisplayWidget/Playback/UI_PlaybackTips.h"
#include "UI/MainWindow/DisplayWidget/Playback/UI_SplitPlayback.h"
#include "UI/MainWindow/DisplayWidget/Playback/UI_VodEmpty.h"
#include "UI/MainWindow/UI_MainDlg.h"
#include "UiKit.h"

namespace {

// A playback window of one window in the page: the grey frame, the tip page inset by 2.
const QSize kWindowSize(640, 400);

QImage inWindow(const std::function<void(UI_PlaybackTips&)>& setUp)
{
    QWidget window;
    window.setAttribute(Qt::WA_StyledBackground);
    window.setStyleSheet(QStringLiteral("background-color:rgb(55,55,55);border:1px;"));
    window.resize(kWindowSize);
    auto* tips = new UI_PlaybackTips(&window);
    tips->move(2, 2);
    tips->setFixedSize(kWindowSize - QSize(4, 4));
    setUp(*tips);
    return gallery::shot(window);
}

// A recorded day at a harbour, standing in for the video.
QPixmap harbour(const QSize& size)
{
    QPixmap picture(size);
    QPainter painter(&picture);
    QLinearGradient sky(0, 0, 0, size.height());
    sky.setColorAt(0, QColor("#5D7FA3"));
    sky.setColorAt(0.55, QColor("#B8C9D6"));
    sky.setColorAt(0.56, QColor("#2F5573"));
    sky.setColorAt(1, QColor("#1C3346"));
    painter.fillRect(picture.rect(), sky);
    const int w = size.width(), h = size.height();
    painter.fillRect(QRect(w / 10, h * 4 / 10, w / 4, h * 16 / 100), QColor("#8C6E54"));
    painter.fillRect(QRect(w * 6 / 10, h * 35 / 100, w / 5, h * 21 / 100), QColor("#C7C2B8"));
    painter.fillRect(QRect(w * 3 / 10, h * 62 / 100, w / 6, h / 20), QColor("#E0E0E0"));
    painter.fillRect(QRect(w * 32 / 100, h * 57 / 100, w / 40, h / 20), QColor("#B03030"));
    return picture;
}

QImage overVideo(int style)
{
    QLabel video;
    video.resize(kWindowSize);
    video.setPixmap(harbour(kWindowSize));
    auto* flow = new UI_FlowTips(&video);
    flow->resize(360, 140);
    flow->move(kWindowSize.width() / 2 - 180, kWindowSize.height() / 2 - 70);
    flow->SetUserStyle(style);
    return gallery::shot(video);
}

QImage explanation(int style)
{
    UI_VodEmpty popup;
    popup.SetEmptyStyle(style);
    return gallery::shot(popup);
}

// ---- the page ---------------------------------------------------------------------------------

// The page at the size it has in a 1300 x 760 main window.
const QSize kPageSize(1092, 700);

bool refreshed()
{
    // The refreshes log every answer; the gallery prints only warnings and worse.
    FLAGS_minloglevel = std::max(FLAGS_minloglevel, int(google::GLOG_WARNING));
    std::string error;
    if (!playbacktest::startWithPlaybackAccount(&error)) {
        std::printf("playback gallery: %s\n", error.c_str());
        return false;
    }
    return true;
}

void settleResults()
{
    uikit::settle(50);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The page with a device picked (none for an empty id) and whatever `arrange` adds, grabbed
// from the screen so its pop-ups are in the picture.
QImage pageShot(const QString& sIotId, const std::function<void(UI_PlaybackStackWidget&)>& arrange = {})
{
    if (!refreshed())
        return QImage();
    UI_PlaybackStackWidget page;
    page.resize(kPageSize);
    page.move(100, 60);
    page.show();
    if (!sIotId.isEmpty())
        page.PlayIot(sIotId);
    settleResults();
    if (arrange)
        arrange(page);
    settleResults();
    const QImage image = gallery::shotOfScreen(page, QRect(page.mapToGlobal(QPoint(0, 0)), page.size()), 250);
    page.ResetPage();
    return image;
}

QImage fullScreen()
{
    if (!refreshed())
        return QImage();
    UI_PlaybackStackWidget page;
    page.resize(kPageSize);
    page.show();
    page.PlayIot("pb-duo-l1");
    settleResults();
    page.setFullScreen(true);
    settleResults();
    // Grabbed as it stands: raising the page again would put it over its hint.
    uikit::settle(250);
    const QImage image = uikit::grabScreen(QGuiApplication::primaryScreen()->geometry());
    page.ResetPage();
    return image;
}

// The main window on the playback page with the account's tree, the device chosen there.
QImage inMainWindow(const QString& sIotId)
{
    if (!refreshed())
        return QImage();
    UI_MainDlg window;
    window.SetExitRoad([](int) {});
    window.move(0, 0);
    window.show();
    window.UpdateDeviceList(playbacktest::deviceList());
    // As the top bar's button does: styled, then the page changes.
    window.findChild<QPushButton*>("pushButton_Playback")->click();
    window.OnTreeDoubleClick(sIotId);
    settleResults();
    const QImage image = gallery::shotOfScreen(window, window.frameGeometry(), 250);
    window.slot_Logout();
    return image;
}

// A snapshot the result dialog shows: the harbour picture as a saved file.
QString snapshotFile()
{
    const QString file = QDir::temp().filePath("playback-gallery-snapshot.jpg");
    harbour(QSize(640, 360)).save(file, "JPG");
    return file;
}

std::vector<gallery::Screen> screens()
{
    std::vector<gallery::Screen> list;
    for (int type = 0; type <= 17; ++type)
        list.push_back({"playback", QStringLiteral("tips_%1").arg(type, 2, 10, QLatin1Char('0')),
                        [type] { return inWindow([type](UI_PlaybackTips& tips) { tips.SetTipsType(type); }); }});
    list.push_back({"playback", "tips_offline",
                    [] { return inWindow([](UI_PlaybackTips& tips) { tips.SetOffline("2024-03-05 07:08"); }); }});
    const char* flowNames[] = {"overlay_0_loading", "overlay_1_pause", "overlay_2_end", "overlay_3_seek_over_range"};
    for (int style = 0; style <= 3; ++style)
        list.push_back({"playback", flowNames[style], [style] { return overVideo(style); }});
    const char* emptyNames[] = {"explanation_0_sd", "explanation_1_cloud", "explanation_2_recorder"};
    for (int style = 0; style <= 2; ++style)
        list.push_back({"playback", emptyNames[style], [style] { return explanation(style); }});

    list.push_back({"playback", "page_idle", [] { return pageShot(QString()); }});
    list.push_back({"playback", "page_dual_lens_loading", [] { return pageShot("pb-duo-l1"); }});
    list.push_back({"playback", "page_refused_sd_error", [] { return pageShot("pb-sd4"); }});
    list.push_back({"playback", "page_refused_offline", [] { return pageShot("pb-offline"); }});
    list.push_back({"playback", "page_empty_day", [] {
                        return pageShot("pb-empty", [](UI_PlaybackStackWidget& page) { page.setVodEmpty(0, "pb-empty"); });
                    }});
    list.push_back({"playback", "page_empty_day_explained", [] {
                        return pageShot("pb-empty", [](UI_PlaybackStackWidget& page) {
                            page.setVodEmpty(0, "pb-empty");
                            page.splitView()->window(0)->findChild<QPushButton*>("pushButton_Why")->click();
                        });
                    }});
    list.push_back({"playback", "page_snapshot_saved", [] {
                        return pageShot("pb-harbour", [](UI_PlaybackStackWidget& page) {
                            page.setVodSnapShotStatus("pb-harbour", 0, snapshotFile());
                        });
                    }});
    list.push_back({"playback", "page_recording_too_short", [] {
                        return pageShot("pb-harbour", [](UI_PlaybackStackWidget& page) {
                            page.setVodRecordStatus("pb-harbour", -4, QString(), 800);
                        });
                    }});
    list.push_back({"playback", "page_full_screen_with_hint", [] { return fullScreen(); }});
    list.push_back({"playback", "main_window_dual_lens_loading", [] { return inMainWindow("pb-duo-l1"); }});
    return list;
}

const int registered = gallery::add(screens());

}  // namespace
