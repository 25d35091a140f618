/*
 * Plays the clip of one alarm message and keeps the buttons in step with the player. A press on
 * play runs the judges, which either rule a source out or send the request themselves; the answers
 * come back through the setMsgVod operations. Two fields steer this: m_nPlayStatus decides what
 * the next press does, and m_bRequested decides whether an answer is applied at all. ShowMsgDetail
 * must come first, since it supplies the device and event and makes both sources eligible again.
 */
#include "UI/MainWindow/DisplayWidget/Message/UI_MsgVideo.h"

#include <QDateTime>
#include <QPushButton>

#include <glog/logging.h>

#include "Common/IotModel.h"
#include "Common/SharedConstants.h"
#include "Common/Translate.h"
#include "UI/MainWindow/DisplayWidget/Message/MsgTitle.h"
#include "UI/MainWindow/DisplayWidget/Message/UI_MsgPlayback.h"
#include "UI/MainWindow/DisplayWidget/Playback/UI_VodEmpty.h"
#include "ui_UI_MsgVideo.h"

namespace {

// There is one player here, so the mute, pause and stop signals carry this same id and the result
// operations ignore the id they receive.
constexpr int kPlayId = 0;
// Style numbers of UI_PushButton. The two sound styles are also read back by onMute to tell which
// one is on show.
constexpr int kStyleSoundOff = 66;
constexpr int kStyleSoundOn = 67;
constexpr int kStylePlay = 68;
constexpr int kStylePause = 69;
// A 16:9 area (848 / 16 * 9 = 477) shared by the event picture and the player, so swapping one for
// the other keeps the size.
const QSize kPictureSize(848, 477);
const char kFrameStyle[] = "background-color:#1F1F1F;";
const char kButtonStyle[] =
    "QToolTip{background-color:#1A1A1A;color:#CCCCCC;border:1px solid #232323;border-radius:2px;font-size:14px;}";

}  // namespace

UI_MsgVideo::UI_MsgVideo(QWidget* parent)
    : UI_MoveWidget(parent, Qt::SubWindow | Qt::FramelessWindowHint), ui(new Ui::UI_MsgVideo),
      m_VodEmpty(new UI_VodEmpty(nullptr))
{
    ui->setupUi(this);
    setWindowModality(Qt::ApplicationModal);
    // A QWidget subclass does not paint a style sheet background by itself; without this attribute
    // the frame colour set below could be missing.
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QString::fromLatin1(kFrameStyle));
    ui->label_Title_2->setText(trKey("Msg Detail"));
    for (UI_PushButton* button : {ui->btn_mute, ui->btn_play})
        button->setStyleSheet(QString::fromLatin1(kButtonStyle));
    ui->btn_mute->setButtonStyle(kStyleSoundOff);
    ui->btn_mute->setToolTip(trKey("Tooltips Sound ON"));
    ui->btn_play->setButtonStyle(kStylePlay);
    ui->btn_play->setToolTip(trKey("Tooltips Continue"));
    ui->widget->hide();

    connect(ui->pushButton_close_2, &QPushButton::clicked, this, &UI_MsgVideo::CloseDetail);
    connect(ui->btn_play, &QPushButton::clicked, this, &UI_MsgVideo::onPlay);
    // The player's refresh takes the same path as the play button, so it asks for a clip only in
    // status 0 or 3.
    connect(ui->widget, &UI_MsgPlayback::sig_Refresh, this, &UI_MsgVideo::onPlay);
    connect(ui->btn_mute, &QPushButton::clicked, this, &UI_MsgVideo::onMute);
    connect(ui->widget, &UI_MsgPlayback::sig_VodEmptyTips, this, &UI_MsgVideo::showVodEmpty);
}

UI_MsgVideo::~UI_MsgVideo()
{
    // Created without a parent, so no parent deletes it and it has to go here.
    delete m_VodEmpty;
    delete ui;
}

void UI_MsgVideo::ShowMsgDetail(QString sIotId, EventMsgInfo_t stMsgInfo)
{
    m_sIotId = sIotId;
    m_stMsgInfo = stMsgInfo;
    // From here on, late answers for the message shown before are refused until this one makes its
    // own request.
    m_bRequested = false;
    ui->label_Title_2->setText(trKey("Msg Detail"));
    ui->label_4->setText(m_stMsgInfo.sShowTime);
    // The size first: a picture the cache holds already (the thumbnail's address may be the
    // picture's) is scaled inside setUrl to the label as it is.
    ui->event_img->setFixedSize(kPictureSize);
    ui->event_img->setAlignment(Qt::AlignCenter);
    ui->event_img->setUrl(m_stMsgInfo.sEventPicUrl);
    ui->label_2->setText(MsgTitle(IotModel::getInstance()->GetDeviceShowName(sIotId), m_stMsgInfo.nEventType));

    ui->event_img->show();
    ui->widget->hide();
    m_bMute = true;
    ui->btn_mute->setButtonStyle(kStyleSoundOff);
    ui->btn_mute->setToolTip(trKey("Tooltips Sound ON"));
    ui->btn_play->setButtonStyle(kStylePlay);
    ui->btn_play->setToolTip(trKey("Tooltips Continue"));
    // The message opens stopped: the first press meets status 0 and goes to StartEventPlay.
    m_nPlayStatus = 0;
    m_bPause = true;
    // Both sources count as possible again, because what was ruled out for the previous message
    // may belong to another device.
    m_bCanSD = true;
    m_bCanCloud = true;
    show();
}

void UI_MsgVideo::CloseDetail()
{
    ui->event_img->clearPicture();
    m_bMute = true;
    emit sig_MsgVodMute(kPlayId, true);
    ui->btn_mute->setButtonStyle(kStyleSoundOff);
    ui->btn_play->setButtonStyle(kStylePlay);
    ui->btn_mute->setToolTip(trKey("Tooltips Sound ON"));
    ui->btn_play->setToolTip(trKey("Tooltips Continue"));
    m_nPlayStatus = 0;
    m_bPause = true;
    // Cleared before the stop is emitted below, so a status caused by that stop is refused and
    // cannot alter the buttons just reset.
    m_bRequested = false;
    hide();
    // requestClip and status 1 disable the button and ShowMsgDetail does not enable it, so without
    // this the next message could open with a dead play button.
    ui->btn_play->setEnabled(true);
    emit sig_MsgVodStop(kPlayId);
    ui->widget->StopPlay();
}

void UI_MsgVideo::Reset()
{
    // CloseDetail emits mute and stop signals, which are left out when no detail is open.
    if (isVisible())
        CloseDetail();
    m_bRequested = false;
    // The explanation has no parent, so hiding the detail does not hide it.
    m_VodEmpty->hide();
}

// Status 0 or 3 starts a new request and status 2 toggles pause; any other status, such as 1 while
// the clip is being prepared, ignores the press.
void UI_MsgVideo::onPlay()
{
    switch (m_nPlayStatus) {
    case 0:
    case 3:
        StartEventPlay();
        break;
    case 2:
        // During playback m_bPause is false: the first press makes it true, emits a pause and
        // shows the play style; the second reverses all three.
        m_bPause = !m_bPause;
        emit sig_MsgVodPause(kPlayId, m_bPause);
        ui->btn_play->setButtonStyle(m_bPause ? kStylePlay : kStylePause);
        ui->btn_play->setToolTip(trKey(m_bPause ? "Tooltips Continue" : "Tooltips Pause"));
        break;
    default:
        break;
    }
}

void UI_MsgVideo::onMute()
{
    m_bMute = !m_bMute;
    emit sig_MsgVodMute(kPlayId, m_bMute);
    // The style shows the present state while the tooltip names what a click will do. Style and
    // m_bMute are reset together everywhere, so sound off on the button goes with m_bMute true.
    if (ui->btn_mute->buttonStyle() == kStyleSoundOff) {
        ui->btn_mute->setButtonStyle(kStyleSoundOn);
        ui->btn_mute->setToolTip(trKey("Tooltips Sound OFF"));
    } else if (ui->btn_mute->buttonStyle() == kStyleSoundOn) {
        ui->btn_mute->setButtonStyle(kStyleSoundOff);
        ui->btn_mute->setToolTip(trKey("Tooltips Sound ON"));
    }
}

// Tries the sources in order of preference: disk then cloud for a recorder channel, cloud then own
// storage for other devices. For example, a camera without cloud service but with working storage
// has m_bCanCloud cleared by judgeCloud, and judgeSD then sends the request with bCloud false.
void UI_MsgVideo::StartEventPlay()
{
    if (m_sIotId.isEmpty()) {
        LOG(ERROR) << "invalid m_sIotId";
        return;
    }
    // A ruled-out mode stays ruled out for this message, even when its judge now asks for
    // the clip: the flags only go from true to false.
    if (IotModel::getInstance()->IsNvrSubDevice(m_sIotId)) {
        judgeSD();
        if (!m_bCanSD)
            judgeCloud();
        // On this path the second source is judged only after the first is ruled out, so its flag
        // alone tells that both are. The same holds for m_bCanSD in the other branch.
        if (!m_bCanCloud) {
            ShowCloudFailure();
            return;
        }
    } else {
        judgeCloud();
        if (!m_bCanCloud)
            judgeSD();
        if (!m_bCanSD) {
            ShowSDFailure();
            return;
        }
    }
    ui->label_4->setText(m_stMsgInfo.sShowTime);
}

bool UI_MsgVideo::isShared() const
{
    return IotModel::getInstance()->GetDeviceInfo(m_sIotId).nOwned == 0;
}

// Despite returning nothing, this has two outcomes: it clears m_bCanCloud, or it sends the request
// at once. The caller reads the flag to learn whether to try the other source.
void UI_MsgVideo::judgeCloud()
{
    IotModel* model = IotModel::getInstance();
    const bool bDualLens = model->IsDualLensModelA(m_sIotId) || model->IsDualLensModelB(m_sIotId);
    if (model->GetDeviceProperty(m_sIotId, bDualLens).nCloudServiceStatus == 0) {
        m_bCanCloud = false;
        return;
    }
    const bool bOwnRights = model->IsNvrSubDevice(m_sIotId);
    // Sharing permissions matter only for a device that is not owned; for an owner the service
    // status alone decides.
    if (isShared() && model->GetSharePermission(m_sIotId, !bOwnRights).nCloudStorage == 0) {
        m_bCanCloud = false;
        return;
    }
    LOG(INFO) << "UI_MsgVideo::judgeCloud";
    requestClip(true);
}

// The counterpart of judgeCloud with the same two outcomes, for recordings held by the device or
// its recorder.
void UI_MsgVideo::judgeSD()
{
    IotModel* model = IotModel::getInstance();
    if (!model->GetDeviceInfo(m_sIotId).bSDVod) {
        m_bCanSD = false;
        return;
    }
    const bool bRecorderChannel = model->IsNvrSubDevice(m_sIotId);
    const bool bDualLens = model->IsDualLensModelA(m_sIotId) || model->IsDualLensModelB(m_sIotId);
    // The passing values differ: a recorder's nDiskState must be 0, a device's nStorageStatus must
    // be 1. Treating them alike would turn one of the tests round.
    const bool bStorage = bRecorderChannel ? model->GetDeviceProperty(m_sIotId, true).nDiskState == 0
                                           : model->GetDeviceProperty(m_sIotId, bDualLens).nStorageStatus == 1;
    if (!bStorage) {
        m_bCanSD = false;
        return;
    }
    if (isShared() && model->GetSharePermission(m_sIotId, !bRecorderChannel).nPlayback == 0) {
        m_bCanSD = false;
        return;
    }
    LOG(INFO) << "UI_MsgVideo::judgeSD";
    requestClip(false);
}

void UI_MsgVideo::requestClip(bool bCloud)
{
    ui->widget->StartPlay(m_sIotId);
    showPlayer();
    // The event's second as the store and the clip controller read it, on the device's
    // clock: never the computer's zone.
    const QDate date = QDateTime::fromSecsSinceEpoch(EventMsgRules::UtcSeconds(m_stMsgInfo.sEventTimeUTC),
                                                     IotModel::getInstance()->GetDeviceTimeZone(m_sIotId))
                           .date();
    // Set before the signal goes out, because an answer delivered during the emit would otherwise
    // be refused.
    m_bRequested = true;
    // The day and the event time can differ in date: an event at 20:00 UTC is at 04:00 the next
    // day for a device at UTC+8, and that next day is the one sent.
    emit sig_MsgPlayVod(m_sIotId, date, bCloud, m_stMsgInfo.sEventTimeUTC);
    // Keeps a second press from repeating the request. Status 0, 2 or 3, an empty answer, an error
    // or closing the detail enables the button again.
    ui->btn_play->setEnabled(false);
}

void UI_MsgVideo::showPlayer()
{
    ui->event_img->hide();
    ui->widget->setFixedSize(kPictureSize);
    ui->widget->show();
}

// The judges leave only a flag, not a reason, so the conditions are read again here to choose the
// text: tip 0 for no cloud service, -1 for a share without cloud permission. If neither holds now,
// the screen stays as it is.
void UI_MsgVideo::ShowCloudFailure()
{
    IotModel* model = IotModel::getInstance();
    if (model->GetDeviceProperty(m_sIotId, false).nCloudServiceStatus == 0) {
        showPlayer();
        ui->widget->ShowCloudTips(0);
        return;
    }
    if (isShared() && model->GetSharePermission(m_sIotId, false).nCloudStorage == 0) {
        showPlayer();
        m_bCanCloud = false;
        ui->widget->ShowCloudTips(-1);
        LOG(INFO) << "The shared device dost not support Cloud playback. sIotId:" << m_sIotId.toStdString();
    }
}

// Looks for the reason from the most basic to the most specific: no support, offline, storage
// state, sharing. The first match wins, so an offline device is reported as offline even if its
// storage state is also bad.
void UI_MsgVideo::ShowSDFailure()
{
    IotModel* model = IotModel::getInstance();
    const Iot_DeviceInfo info = model->GetDeviceInfo(m_sIotId);
    if (!info.bSDVod) {
        showPlayer();
        m_bCanSD = false;
        ui->widget->ShowNotSupportTips();
        return;
    }
    if (info.nStatus != 1) {
        showPlayer();
        // nStatusTime counts milliseconds, unlike the event time, which requestClip handles in
        // seconds.
        const QString sTime = QDateTime::fromMSecsSinceEpoch(info.nStatusTime, model->GetDeviceTimeZone(m_sIotId))
                                  .toString("yyyy-MM-dd hh:mm");
        ui->widget->ShowOfflineTips(sTime);
        return;
    }
    const bool bDualLens = model->IsDualLensModelA(m_sIotId) || model->IsDualLensModelB(m_sIotId);
    const int nStorage = model->GetDeviceProperty(m_sIotId, bDualLens).nStorageStatus;
    if (nStorage != 1) {
        showPlayer();
        // The storage state itself selects the tip; the sharing refusal below uses -1 instead.
        ui->widget->ShowSDTips(nStorage);
        return;
    }
    if (isShared() && model->GetSharePermission(m_sIotId, true).nPlayback == 0) {
        showPlayer();
        m_bCanSD = false;
        ui->widget->ShowSDTips(-1);
        LOG(INFO) << "The shared device dost not support SD playback. sIotId:" << m_sIotId.toStdString();
    }
}

// Works out from the flags which source was asked, following the order in StartEventPlay: the
// preferred source if it is still possible, otherwise the other one.
void UI_MsgVideo::showVodEmpty()
{
    if (IotModel::getInstance()->IsNvrSubDevice(m_sIotId)) {
        if (m_bCanSD)
            m_VodEmpty->SetEmptyStyle(UI_VodEmpty::_NvrEmpty);
        else if (m_bCanCloud)
            m_VodEmpty->SetEmptyStyle(UI_VodEmpty::_CloudEmpty);
    } else if (m_bCanCloud) {
        LOG(INFO) << "m_VodEmpty->SetEmptyStyle(_CloudEmpty)";
        m_VodEmpty->SetEmptyStyle(UI_VodEmpty::_CloudEmpty);
    } else {
        LOG(INFO) << "m_VodEmpty->SetEmptyStyle(_SDEmpty)";
        m_VodEmpty->SetEmptyStyle(UI_VodEmpty::_SDEmpty);
    }
    // Like every explanation: its centre 50 px above the centre of what it explains.
    m_VodEmpty->move(frameGeometry().center() - QPoint(0, 50) - m_VodEmpty->rect().center());
    m_VodEmpty->show();
}

bool UI_MsgVideo::takesResult(const QString& sIotId) const
{
    return m_bRequested && sIotId == m_sIotId;
}

void UI_MsgVideo::setPlayState()
{
    m_nPlayStatus = 0;
    m_bPause = true;
    ui->btn_play->setEnabled(true);
    ui->btn_play->setButtonStyle(kStylePlay);
    ui->btn_play->setToolTip(trKey("Tooltips Continue"));
}

void UI_MsgVideo::setMsgVodCompletion(int nPlayId, QString sIotId)
{
    Q_UNUSED(nPlayId);
    if (!takesResult(sIotId))
        return;
    // Only the player is told of the end; the button comes back with status 0 or 3.
    ui->widget->setVodCompletion();
}

void UI_MsgVideo::setMsgVodEmpty(int nPlayId, QString sIotId)
{
    Q_UNUSED(nPlayId);
    if (!takesResult(sIotId))
        return;
    ui->widget->setVodEmpty();
    // No player started, so no status comes to give the button back.
    setPlayState();
}

void UI_MsgVideo::setMsgVodFirstFrameArrived(int nPlayId)
{
    Q_UNUSED(nPlayId);
    // This result carries no device id, so an open request is all that can be checked; the same
    // goes for a play error.
    if (m_bRequested)
        ui->widget->setVodFirstFrameArrived();
}

void UI_MsgVideo::setMsgVodPlayError(int nPlayId, int code, int subCode, QString message)
{
    Q_UNUSED(nPlayId);
    Q_UNUSED(code);
    Q_UNUSED(subCode);
    Q_UNUSED(message);
    if (!m_bRequested)
        return;
    ui->widget->setVodPlayError();
    // "Vod Error" offers no retry of its own: the play button plays again.
    setPlayState();
}

void UI_MsgVideo::setMsgVodPlayStatus(QString sIotId, int nPlayStatus)
{
    if (!takesResult(sIotId))
        return;
    // Stored before the switch so that an unlisted status is kept too; the buttons then stay as
    // they are and onPlay ignores presses.
    m_nPlayStatus = nPlayStatus;
    switch (nPlayStatus) {
    case 0:
    case 3:
        setPlayState();
        // setPlayState has just written 0; the received value is put back so that 3 is not lost.
        m_nPlayStatus = nPlayStatus;
        break;
    case 1:
        ui->btn_play->setEnabled(false);
        break;
    case 2:
        ui->btn_play->setEnabled(true);
        ui->btn_play->setButtonStyle(kStylePause);
        ui->btn_play->setToolTip(trKey("Tooltips Pause"));
        // Playback is running, so the next press must flip this to true and emit a pause.
        m_bPause = false;
        break;
    default:
        break;
    }
}
