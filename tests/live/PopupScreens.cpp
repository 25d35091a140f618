// The live page's PTZ panel and pop-ups in the gallery (live/): the panel for three kinds of
// camera, the limit notice, the result dialog of every result with a sample picture, the
// full-screen hint, the intercom banner, the already-playing / no-free-window box and the
// one-key alarm dialog. The translucent banners are drawn over a picture like the video
// they float on.

#include <QDir>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QVBoxLayout>
#include <QWidget>

#include "Common/ConfigMgr.h"
#include "Common/IotModel.h"
#include "Gallery.h"
#include "UI/MainWindow/DisplayWidget/live/UI_FullScreenTips.h"
#include "UI/MainWindow/DisplayWidget/live/UI_IntercomTips.h"
#include "UI/MainWindow/DisplayWidget/live/UI_LivePlayExistTips.h"
#include "UI/MainWindow/DisplayWidget/live/UI_LiveReminder.h"
#include "UI/MainWindow/DisplayWidget/live/UI_OneKeyAlarm.h"
#include "UI/MainWindow/DisplayWidget/live/UI_PTZ.h"
#include "UI/MainWindow/DisplayWidget/live/UI_PTZTips.h"
#include "UiKit.h"

namespace {

// A street at dusk, standing in for a camera's picture.
QImage scene(const QSize& size)
{
    QImage image(size, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient sky(0, 0, 0, size.height());
    sky.setColorAt(0, QColor("#2B4C7E"));
    sky.setColorAt(0.6, QColor("#C9895B"));
    sky.setColorAt(1, QColor("#3A3A3A"));
    painter.fillRect(image.rect(), sky);
    const int w = size.width(), h = size.height();
    painter.fillRect(QRect(0, h * 7 / 10, w, h * 3 / 10), QColor("#4A4A4A"));
    const QColor houses[] = {QColor("#5B3A29"), QColor("#6E6E6E"), QColor("#3F5E5A"), QColor("#7A5C3E")};
    for (int i = 0; i < 4; ++i)
        painter.fillRect(QRect(w * (2 + i * 5) / 22, h * (3 + i % 2) / 10, w * 4 / 22, h * (4 - i % 2) / 10), houses[i]);
    painter.fillRect(QRect(w * 9 / 20, h * 8 / 10, w / 7, h / 12), QColor("#B03030"));
    return image;
}

// The banner drawn over the picture at its centre, as it floats over a live window.
QImage onPicture(QWidget& banner)
{
    const QImage over = gallery::shot(banner);
    QImage picture = scene(over.size() + QSize(240, 160));
    QPainter painter(&picture);
    painter.drawImage((picture.width() - over.width()) / 2, (picture.height() - over.height()) / 2, over);
    return picture;
}

// A device model of the gallery's own, so its dual-lens keys are known whatever the
// process-wide model was given.
IotModel& cameras()
{
    static IotModel model({"galleryDuoA"}, {"galleryDuoB"});
    static const bool filled = [] {
        const auto add = [](const QString& id, const QString& productKey, int nSpeed, int nStoredSpeed) {
            Iot_DeviceInfo info;
            info.sIotId = id;
            info.sProductKey = productKey;
            model.AddDevice(info);
            Iot_DeviceProperty prop;
            prop.nHasPtzStatus = 1;
            prop.nPtzSpeedEnable = nSpeed;
            model.SetDeviceProperty(id, prop);
            model.SetPtzSpeed(id, nStoredSpeed);
        };
        add("dual-lens", "galleryDuoA", 1, 1);
        add("no-speed", "gallerySingle", 0, 0);
        return true;
    }();
    Q_UNUSED(filled)
    return model;
}

// The panel in its place on the live page: 174 px wide on the page's background.
QImage ptzPanel(const QString& sIotId)
{
    QWidget page;
    page.setAttribute(Qt::WA_StyledBackground);
    page.setStyleSheet("background-color:#242427;border:0px;");
    auto* layout = new QVBoxLayout(&page);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* panel = new UI_PTZ(&page, &cameras());
    layout->addWidget(panel);
    page.resize(174, 440);
    panel->setIot(sIotId);
    return gallery::shot(page);
}

QImage limitNotice()
{
    UI_PTZTips tips;
    return onPicture(tips);
}

QImage fullScreenHint()
{
    UI_FullScreenTips hint;
    return onPicture(hint);
}

QImage intercomNotice(int nCode)
{
    UI_IntercomTips tips;
    tips.showTips(nCode, QString());
    return onPicture(tips);
}

QImage playExistBox(int nMode)
{
    UI_LivePlayExistTips box;
    box.setTipsMode(nMode);
    return gallery::shot(box);
}

QImage oneKeyAlarm()
{
    UI_OneKeyAlarm dialog;
    return gallery::shot(dialog);
}

// The result dialog of one result, with a sample snapshot or recording saved where the
// client saves them.
QImage resultDialog(int nType)
{
    ConfigMgr* config = ConfigMgr::getInstance();
    QDir().mkpath(config->GetPhotoPath());
    QDir().mkpath(config->GetVideoPath());
    const QString photo = config->GetPhotoPath() + "/sample-20240501-101500.jpg";
    const QString video = config->GetVideoPath() + "/sample-20240501-101500.mp4";
    scene(QSize(1280, 720)).save(photo, "JPG");
    scene(QSize(1280, 720)).mirrored(true, false).save(config->GetVideoPath() + "/sample-20240501-101500.jpg", "JPG");
    UI_LiveReminder dialog;
    switch (nType) {
    case UI_LiveReminder::kPhotoSaved: dialog.setFile(photo, 0); break;
    case UI_LiveReminder::kVideoSaved:
    case UI_LiveReminder::kRecordInterrupted: dialog.setFile(video, 65000); break;
    default: break;
    }
    dialog.showReminder(nType);
    return gallery::shot(dialog);
}

const int registered = gallery::add({
    {"live", "ptz_dual_lens_with_speed", [] { return ptzPanel("dual-lens"); }},
    {"live", "ptz_without_speed", [] { return ptzPanel("no-speed"); }},
    {"live", "ptz_no_device", [] { return ptzPanel(QString()); }},
    {"live", "ptz_limit_notice", limitNotice},
    {"live", "result_photo_saved", [] { return resultDialog(UI_LiveReminder::kPhotoSaved); }},
    {"live", "result_photo_failed", [] { return resultDialog(UI_LiveReminder::kPhotoFailed); }},
    {"live", "result_video_saved", [] { return resultDialog(UI_LiveReminder::kVideoSaved); }},
    {"live", "result_record_too_short", [] { return resultDialog(UI_LiveReminder::kRecordTooShort); }},
    {"live", "result_record_interrupted", [] { return resultDialog(UI_LiveReminder::kRecordInterrupted); }},
    {"live", "fullscreen_hint", fullScreenHint},
    {"live", "intercom_code_2", [] { return intercomNotice(2); }},
    {"live", "intercom_code_8", [] { return intercomNotice(8); }},
    {"live", "play_exist_already_playing", [] { return playExistBox(UI_LivePlayExistTips::kAlreadyPlaying); }},
    {"live", "play_exist_no_free_window", [] { return playExistBox(UI_LivePlayExistTips::kNoFreeWindow); }},
    {"live", "one_key_alarm", oneKeyAlarm},
});

}  // namespace
