/*
 * Keeps the state of each toggle in its button's style number: click handlers read buttonStyle()
 * to tell start from stop, and the result setters write it. Record, PTZ, split and full-screen
 * buttons change style together with the request they emit, while talk, sound, shutter and stream
 * wait for the page to report back. setIot fits the buttons to a device and stores its id, which
 * the device requests then carry. Starting a talk, switching the shutter, choosing a stream and
 * closing the window first end a running recording through InterruptRecord.
 */
#include "UI/MainWindow/DisplayWidget/live/UI_LiveBar.h"

#include <QPainter>
#include <QTimer>

#include <glog/logging.h>

#include "Common/IotModel.h"
#include "Common/SharedConstants.h"
#include "Common/Translate.h"
#include "UI/MainWindow/DisplayWidget/live/UI_LiveResolution.h"
#include "UI/MainWindow/DisplayWidget/live/UI_OneKeyAlarm.h"
#include "UI/MainWindow/UI_PushButton.h"
#include "ui_UI_LiveBar.h"

namespace {

// PushButtonStyle numbers of the bar's buttons.
enum Style {
    kClose = 1,
    // Off and on are 4 and 6 here with the photo style between them, so the on style cannot be had
    // by adding one, as it can for the split buttons.
    kFullScreen = 4,
    kPhoto = 5,
    kFullScreening = 6,
    kRecord = 7,
    kRecording = 8,
    kMicrophone = 9,
    kMicrophoneOn = 10,
    kSoundOn = 11,
    kSoundOff = 12,
    kPtz = 13,
    kPtzOpen = 14,
    kEye = 15,
    kEyeOff = 16,
    kAlarm = 17,
    kAlarming = 18,
    kSQ = 19,
    kHQ = 20,
};

// The tooltip that goes with a style; none for the split buttons.
const char* tipOf(int nStyle)
{
    switch (nStyle) {
    case kClose: return "Tooltips Stop";
    case kFullScreen: return "Tooltips FullScreen";
    case kPhoto: return "Tooltips Photo";
    case kFullScreening: return "Tooltips FullScreening";
    case kRecord: return "Tooltips Record";
    case kRecording: return "Tooltips Recording";
    case kMicrophone: return "Tooltips Intercom";
    case kMicrophoneOn: return "Tooltips Intercoming";
    // The sound tips name what a click will do, not the present state: a button that shows sound
    // on carries the OFF text.
    case kSoundOn: return "Tooltips Sound OFF";
    case kSoundOff: return "Tooltips Sound ON";
    case kPtz: return "Tooltips PTZ";
    case kPtzOpen: return "Tooltips Close PTZ";
    case kEye: return "Tooltips eye";
    case kEyeOff: return "Tooltips open eye";
    case kAlarm: return "Tooltips Alarm";
    case kAlarming: return "Tooltips Alarming";
    case kSQ: return "Tooltips SQ";
    case kHQ: return "Tooltips HQ";
    default: return nullptr;
    }
}

// The split counts and the not-chosen style of each; the chosen one is the next number.
constexpr std::pair<int, int> kSplitStyles[] = {
    {1, 21}, {4, 23}, {6, 25}, {8, 27}, {9, 29}, {13, 31}, {16, 33}, {25, 35},
};
// Must be one of the counts in kSplitStyles; with any other number SelectDisplayButton would show
// no button as chosen.
constexpr int kDefaultSplit = 6;

// The chooser opens this far above the stream button and this far right of its left edge.
constexpr int kChooserHeight = 64;
constexpr int kChooserRaise = 74;
constexpr int kChooserRightOfButton = 50;

IotModel* devices()
{
    return IotModel::getInstance();
}

// glog writes to standard streams, which take no QString, so ids and messages are converted to
// UTF-8 first.
std::string text(const QString& s)
{
    return s.toStdString();
}

}  // namespace

UI_LiveBar::UI_LiveBar(QWidget* parent)
    : QWidget(parent),
      ui(new Ui::UI_LiveBar),
      m_bgPixmap(QStringLiteral(":/img/icon/mainWindow/playback/vodBackground.png")),
      m_deviceTypes(LiveDeviceTypes::FromDeployment())
{
    // The order matters: setupUi creates the buttons that setLook and connectButtons use, and the
    // two popups and both timers must exist before connectButtons attaches to them.
    ui->setupUi(this);
    m_pLiveResolution = new UI_LiveResolution;
    m_pOneKeyAlarm = new UI_OneKeyAlarm;
    m_pAlarmTimer = new QTimer(this);
    m_pAlarmTimer->setObjectName(QStringLiteral("m_pAlarmTimer"));
    m_pAlarmTimer->setInterval(kAlarmTickMs);
    m_pEyeTimer = new QTimer(this);
    m_pEyeTimer->setObjectName(QStringLiteral("m_pEyeTimer"));
    m_pEyeTimer->setSingleShot(true);
    m_pEyeTimer->setInterval(kEyeBlockMs);
    setLook();
    connectButtons();
    ResetDisplayButtons();
}

UI_LiveBar::~UI_LiveBar()
{
    // The timers are children and go with the widget, but these two have no parent and would leak.
    // Deleting ui frees only the struct of pointers; the buttons are children too.
    delete m_pLiveResolution;
    delete m_pOneKeyAlarm;
    delete ui;
}

void UI_LiveBar::setLook()
{
    // These first styles are also the first states. The toggle handlers act only on styles they
    // know, so a toggle left without one would ignore its clicks.
    const std::pair<UI_PushButton*, int> styled[] = {
        {ui->pushButton_Photo, kPhoto},     {ui->pushButton_Record, kRecord},
        {ui->pushButton_Microphone, kMicrophone}, {ui->pushButton_SoundOff, kSoundOff},
        {ui->pushButton_PTZ, kPtz},         {ui->pushButton_eye, kEye},
        {ui->pushButton_Resolution, kSQ},   {ui->pushButton_alarm, kAlarm},
        {ui->pushButton_FullScreen, kFullScreen}, {ui->pushButton_CloseDisplay, kClose},
    };
    for (const auto& [button, nStyle] : styled) {
        setStyleAndTip(button, nStyle);
        button->setStyleSheet(STYLE_TOOLTIP);
    }
    for (UI_PushButton* split : {ui->pushButton_DSP1, ui->pushButton_DSP4, ui->pushButton_DSP6, ui->pushButton_DSP8,
                                 ui->pushButton_DSP9, ui->pushButton_DSP13, ui->pushButton_DSP16, ui->pushButton_DSP25})
        split->setStyleSheet(STYLE_LIVE_SPLIT_BUTTON);
    ui->label_line1->setStyleSheet(STYLE_SEPARATOR_LIGHT);
    ui->label_line2->setStyleSheet(STYLE_SEPARATOR_LIGHT);
    // No device is bound yet, so the device buttons start disabled and the four that depend on the
    // device's abilities start hidden.
    setBarEnabled(false);
}

void UI_LiveBar::connectButtons()
{
    connect(ui->pushButton_Photo, &QPushButton::clicked, this, [this] {
        LOG(INFO) << "sig_Photo :" << text(m_sIotId);
        emit sig_Photo(m_sIotId);
    });
    connect(ui->pushButton_Record, &QPushButton::clicked, this, &UI_LiveBar::onRecord);
    connect(ui->pushButton_Microphone, &QPushButton::clicked, this, &UI_LiveBar::onMicrophone);
    connect(ui->pushButton_SoundOff, &QPushButton::clicked, this, [this] {
        const int nStyle = ui->pushButton_SoundOff->buttonStyle();
        if (nStyle == kSoundOn || nStyle == kSoundOff)
            emit sig_SoundOff(m_sIotId);
    });
    connect(ui->pushButton_PTZ, &QPushButton::clicked, this, &UI_LiveBar::onPTZ);
    connect(ui->pushButton_eye, &QPushButton::clicked, this, &UI_LiveBar::SwitchOneClickMasking);
    connect(ui->pushButton_alarm, &QPushButton::clicked, this, &UI_LiveBar::onAlarm);
    connect(ui->pushButton_Resolution, &QPushButton::clicked, this, &UI_LiveBar::onResolution);
    connect(ui->pushButton_CloseDisplay, &QPushButton::clicked, this, &UI_LiveBar::CloseDisplay);
    connect(ui->pushButton_FullScreen, &QPushButton::clicked, this, &UI_LiveBar::onFullScreen);
    const std::pair<UI_PushButton*, int> splits[] = {
        {ui->pushButton_DSP1, 1}, {ui->pushButton_DSP4, 4},   {ui->pushButton_DSP6, 6},   {ui->pushButton_DSP8, 8},
        {ui->pushButton_DSP9, 9}, {ui->pushButton_DSP13, 13}, {ui->pushButton_DSP16, 16}, {ui->pushButton_DSP25, 25},
    };
    // The init capture copies the count, because C++17 does not let a lambda capture a structured
    // binding by name.
    for (const auto& [button, count] : splits)
        connect(button, &QPushButton::clicked, this, [this, count = count] { onSplit(count); });

    // The alarm button only opens the confirmation; the start request leaves from
    // onAlarmConfirmed.
    connect(m_pOneKeyAlarm, &UI_OneKeyAlarm::sig_OneKeyAlarm, this, &UI_LiveBar::onAlarmConfirmed);
    connect(m_pAlarmTimer, &QTimer::timeout, this, &UI_LiveBar::onAlarmTick);
    connect(m_pEyeTimer, &QTimer::timeout, this, [this] { ui->pushButton_eye->blockSignals(false); });
    connect(m_pLiveResolution, &UI_LiveResolution::sig_ChangeResolution, this, &UI_LiveBar::onResolutionChosen);
}

// Changes style and tip together so that the tip fits the state. A style without a tip leaves the
// previous tip in place.
void UI_LiveBar::setStyleAndTip(UI_PushButton* button, int nStyle)
{
    button->setButtonStyle(nStyle);
    if (const char* tip = tipOf(nStyle))
        button->setToolTip(trKey(tip));
}

void UI_LiveBar::paintEvent(QPaintEvent*)
{
    if (m_bgPixmap.isNull())
        return;
    // Smooth scaling is costly, so the result is kept until the size changes. m_scaledFor starts
    // as an invalid size, which makes the first paint scale.
    if (m_scaledFor != size()) {
        m_scaledBg = m_bgPixmap.scaled(size(), Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
        m_scaledFor = size();
    }
    QPainter painter(this);
    // The scaled picture covers the whole bar and may exceed it in one direction, where the offset
    // turns negative and both sides are cut evenly. A 500x50 picture on a 1000x50 bar becomes
    // 1000x100 and is drawn at y = -25.
    painter.drawPixmap((width() - m_scaledBg.width()) / 2, (height() - m_scaledBg.height()) / 2, m_scaledBg);
}

// ---- the device ------------------------------------------------------------------------

void UI_LiveBar::setBarEnabled(bool bOn)
{
    // The split and full-screen buttons are left out because they work without a device.
    for (UI_PushButton* button : {ui->pushButton_CloseDisplay, ui->pushButton_Photo, ui->pushButton_Record,
                                  ui->pushButton_Microphone, ui->pushButton_SoundOff, ui->pushButton_PTZ,
                                  ui->pushButton_eye, ui->pushButton_alarm, ui->pushButton_Resolution})
        button->setEnabled(bOn);
    for (UI_PushButton* button :
         {ui->pushButton_PTZ, ui->pushButton_eye, ui->pushButton_alarm, ui->pushButton_Microphone})
        button->setHidden(!bOn);
}

void UI_LiveBar::setIot(const QString& sIotId)
{
    LOG(INFO) << "UI_LiveBar::setIot:" << text(sIotId);
    // The PTZ panel is closed along with the buttons. m_sIotId stays as it was; only CloseDisplay
    // clears it.
    if (sIotId.isEmpty()) {
        setBarEnabled(false);
        setStyleAndTip(ui->pushButton_PTZ, kPtz);
        emit sig_ShowPTZ(false, QString());
        return;
    }
    // Undoes what the previous device had switched off, a shuttered lens for example; the steps
    // below then only take buttons away.
    setBarEnabled(true);
    m_sIotId = sIotId;

    IotModel* model = devices();
    const Iot_DeviceInfo info = model->GetDeviceInfo(sIotId);
    const Iot_DeviceProperty prop = model->GetPropertyById(sIotId);
    const SharePermission_t perm = model->GetPermissionById(sIotId);
    // A lens sounds the alarm of its camera.
    const bool bLens = model->IsDualLensModelA(sIotId) || model->IsDualLensModelB(sIotId);
    const Iot_DeviceProperty alarmProp = bLens ? model->GetPropertyById(info.sParentIotId) : prop;

    // PTZ and masking need both the device's own property and a product type that allows it;
    // either one missing removes the button.
    bool bPTZ = prop.nHasPtzStatus == 1 && m_deviceTypes.IsPTZDeviceType(prop.sDeviceType);
    bool bMasking = prop.nHasOneClickMasking == 1 && m_deviceTypes.IsMaskingDeviceType(prop.sDeviceType);
    bool bAlarm = alarmProp.nOneKeyAlarm == 1;
    // A sub-device of an NVR is judged by its talk-back property, other devices by their product
    // type.
    bool bMicrophone = model->IsNvrSubDevice(sIotId) ? prop.nSupportTalkBack == 1
                                                     : m_deviceTypes.IsIntercomDeviceType(prop.sDeviceType);
    // A device shared with the user can only lose abilities here: each right must be granted on
    // top of the device's support, and the alarm is dropped whatever the rights say.
    if (info.nOwned == 0) {
        LOG(INFO) << "UI_LiveBar jPermission[voice]:" << perm.nVoice;
        bMicrophone = bMicrophone && perm.nVoice == 1;
        bPTZ = bPTZ && perm.nVideoControl == 1;
        bMasking = bMasking && perm.nShelter == 1;
        bAlarm = false;
    }
    // A panel left open for the previous device would have nothing to steer, so it is closed. If
    // the new device has PTZ, the button and panel stay as they are.
    if (!bPTZ) {
        setStyleAndTip(ui->pushButton_PTZ, kPtz);
        emit sig_ShowPTZ(false, sIotId);
    }
    const std::pair<UI_PushButton*, bool> capabilities[] = {
        {ui->pushButton_Microphone, bMicrophone},
        {ui->pushButton_eye, bMasking},
        {ui->pushButton_PTZ, bPTZ},
        {ui->pushButton_alarm, bAlarm},
    };
    for (const auto& [button, bOn] : capabilities) {
        button->setEnabled(bOn);
        button->setHidden(!bOn);
    }

    const int nMasking = model->GetOneClickMasking(sIotId);
    // With the lens shuttered, only the eye button is left out of this list, as it is the way to
    // open the lens again. Buttons are disabled, not hidden, so those the device supports stay
    // visible.
    if (nMasking == 1) {
        for (UI_PushButton* button : {ui->pushButton_Photo, ui->pushButton_Record, ui->pushButton_Microphone,
                                      ui->pushButton_SoundOff, ui->pushButton_PTZ, ui->pushButton_alarm,
                                      ui->pushButton_Resolution})
            button->setEnabled(false);
        setStyleAndTip(ui->pushButton_eye, kEyeOff);
    } else {
        setStyleAndTip(ui->pushButton_eye, kEye);
        // The alarm cannot be started while the device's properties report an intercom.
        ui->pushButton_alarm->setEnabled(bAlarm && !prop.bInterCom);
    }
    LOG(INFO) << "Update sIotId" << text(sIotId) << ", bMicrophone:" << bMicrophone << ", bPTZEnable: " << bPTZ
              << ", bOneClickMask:" << bMasking << ", bOneKeyAlarm: " << bAlarm << ", [bMasking]:" << nMasking;
}

void UI_LiveBar::setLiveStreamTypeStatus(const QString& sIotId, int nStreamType)
{
    // A result can arrive after the focus has moved to another device; it must not change the
    // button of the current one.
    if (sIotId != m_sIotId)
        return;
    if (nStreamType == kResolutionSQ)
        setStyleAndTip(ui->pushButton_Resolution, kSQ);
    else if (nStreamType == kResolutionHQ)
        setStyleAndTip(ui->pushButton_Resolution, kHQ);
    else
        LOG(ERROR) << "Unknown nStreamType:" << nStreamType << " sIotId:" << text(sIotId);
    LOG(INFO) << "setLiveStreamTypeStatus nStreamType:" << nStreamType << " sIotId:" << text(sIotId);
}

// ---- results and interruptions ---------------------------------------------------------

void UI_LiveBar::InterruptIntercom()
{
    // sig_InterCom both starts and ends a talk, so without this check an interruption would start
    // one. The style stays on until setInterComStatus or setInterComError changes it.
    if (ui->pushButton_Microphone->buttonStyle() != kMicrophoneOn) {
        LOG(INFO) << "Not in InterCom!";
        return;
    }
    emit sig_InterCom(m_sIotId);
    LOG(INFO) << "Interrupt Intercom sIotID:" << text(m_sIotId);
}

void UI_LiveBar::InterruptRecord()
{
    if (ui->pushButton_Record->buttonStyle() != kRecording) {
        LOG(INFO) << "Not in Record!";
        return;
    }
    emit sig_Record(m_sIotId, false);
    setStyleAndTip(ui->pushButton_Record, kRecord);
    // onRecord locks the stream button while a recording runs, so each way of ending one has to
    // unlock it.
    ui->pushButton_Resolution->setEnabled(true);
    LOG(INFO) << "InterruptRecord success!";
}

void UI_LiveBar::setRecordIdle()
{
    // Returning early also keeps the stream button disabled when something other than a recording
    // disabled it, such as a shuttered lens.
    if (ui->pushButton_Record->buttonStyle() != kRecording)
        return;
    setStyleAndTip(ui->pushButton_Record, kRecord);
    ui->pushButton_Resolution->setEnabled(true);
    LOG(INFO) << "Record ended by the player: " << text(m_sIotId);
}

void UI_LiveBar::setInterComError(const QString& sIotId, int errorCode, const QString& sErrorMsg)
{
    Q_UNUSED(errorCode)
    LOG(WARNING) << "InterCom:" << text(sIotId) << " Error:" << text(sErrorMsg);
    // A failed talk puts the button back to idle, so the next click asks for a new one.
    setStyleAndTip(ui->pushButton_Microphone, kMicrophone);
}

void UI_LiveBar::setInterComStatus(const QString& sIotId, int nStatus)
{
    // Only 1 and 0 change the button; any other status leaves it as it is.
    Q_UNUSED(sIotId)
    if (nStatus == 1)
        setStyleAndTip(ui->pushButton_Microphone, kMicrophoneOn);
    else if (nStatus == 0)
        setStyleAndTip(ui->pushButton_Microphone, kMicrophone);
}

void UI_LiveBar::setMuteStatus(const QString& sIotId, bool bMute)
{
    Q_UNUSED(sIotId)
    setStyleAndTip(ui->pushButton_SoundOff, bMute ? kSoundOff : kSoundOn);
}

void UI_LiveBar::setPTZClosed(bool bClosed)
{
    setStyleAndTip(ui->pushButton_PTZ, bClosed ? kPtz : kPtzOpen);
}

void UI_LiveBar::setFullScreenState(bool bFull)
{
    // Sets the look without emitting sig_FullScreen, so the page can report a change without
    // causing another request.
    setStyleAndTip(ui->pushButton_FullScreen, bFull ? kFullScreening : kFullScreen);
}

// ---- split buttons ---------------------------------------------------------------------

void UI_LiveBar::SelectDisplayButton(int count)
{
    const std::pair<int, UI_PushButton*> buttons[] = {
        {1, ui->pushButton_DSP1}, {4, ui->pushButton_DSP4},   {6, ui->pushButton_DSP6},   {8, ui->pushButton_DSP8},
        {9, ui->pushButton_DSP9}, {13, ui->pushButton_DSP13}, {16, ui->pushButton_DSP16}, {25, ui->pushButton_DSP25},
    };
    // Sets all eight buttons, so the earlier choice is cleared in the same pass. For count 6 that
    // button gets 25 + 1 = 26 while the others get their plain numbers, such as 21 for count 1.
    for (const auto& [n, button] : buttons)
        for (const auto& [splitCount, nStyle] : kSplitStyles)
            if (splitCount == n)
                button->setButtonStyle(n == count ? nStyle + 1 : nStyle);
}

void UI_LiveBar::ResetDisplayButtons()
{
    SelectDisplayButton(kDefaultSplit);
}

void UI_LiveBar::onSplit(int count)
{
    // The request goes out even if this split is already chosen; SelectDisplayButton itself emits
    // nothing.
    SelectDisplayButton(count);
    emit sig_ChangeDisplay(count);
}

// ---- device buttons --------------------------------------------------------------------

void UI_LiveBar::onRecord()
{
    const int nStyle = ui->pushButton_Record->buttonStyle();
    if (nStyle == kRecord) {
        // The button shows recording at once, without waiting for a result; setRecordIdle puts it
        // back if the player ends the recording.
        emit sig_Record(m_sIotId, true);
        ui->pushButton_Resolution->setEnabled(false);
        setStyleAndTip(ui->pushButton_Record, kRecording);
    } else if (nStyle == kRecording) {
        emit sig_Record(m_sIotId, false);
        ui->pushButton_Resolution->setEnabled(true);
        setStyleAndTip(ui->pushButton_Record, kRecord);
    }
}

void UI_LiveBar::onMicrophone()
{
    const int nStyle = ui->pushButton_Microphone->buttonStyle();
    if (nStyle == kMicrophone) {
        // A recording is ended before the talk is requested; if none runs, this only logs.
        InterruptRecord();
        emit sig_InterCom(m_sIotId);
        LOG(INFO) << "start Intercom sIotID:" << text(m_sIotId);
    } else if (nStyle == kMicrophoneOn) {
        emit sig_InterCom(m_sIotId);
    }
}

void UI_LiveBar::onPTZ()
{
    const int nStyle = ui->pushButton_PTZ->buttonStyle();
    if (nStyle == kPtz) {
        emit sig_ShowPTZ(true, m_sIotId);
        setStyleAndTip(ui->pushButton_PTZ, kPtzOpen);
    } else if (nStyle == kPtzOpen) {
        emit sig_ShowPTZ(false, m_sIotId);
        setStyleAndTip(ui->pushButton_PTZ, kPtz);
    }
}

void UI_LiveBar::SwitchOneClickMasking()
{
    // Blocking the button's signals drops further clicks without greying it; m_pEyeTimer lifts the
    // block after kEyeBlockMs.
    ui->pushButton_eye->blockSignals(true);
    InterruptRecord();
    // The eye style means the lens is open and this click will shutter it, so an open PTZ panel is
    // closed first.
    if (ui->pushButton_eye->buttonStyle() == kEye && ui->pushButton_PTZ->buttonStyle() == kPtzOpen) {
        emit sig_ShowPTZ(false, m_sIotId);
        setStyleAndTip(ui->pushButton_PTZ, kPtz);
    }
    // Talk and sound requests are toggles, so they are sent only when the feature is on; otherwise
    // they would switch it on.
    if (ui->pushButton_Microphone->buttonStyle() == kMicrophoneOn)
        emit sig_InterCom(m_sIotId);
    if (ui->pushButton_SoundOff->buttonStyle() == kSoundOn)
        emit sig_SoundOff(m_sIotId);
    // The eye style is not changed here; it follows the masking state that setIot reads from the
    // model.
    emit sig_OneClickMasking(m_sIotId);
    m_pEyeTimer->start();
}

// ---- one-key alarm ---------------------------------------------------------------------

void UI_LiveBar::onAlarm()
{
    const int nStyle = ui->pushButton_alarm->buttonStyle();
    // Stopping needs no confirmation. The timer is stopped as well, so a leftover tick cannot
    // touch the button later.
    if (nStyle == kAlarming) {
        emit sig_OneKeyAlarm(m_sIotId, 0);
        m_nAlarmCount = 0;
        m_pAlarmTimer->stop();
        setStyleAndTip(ui->pushButton_alarm, kAlarm);
    } else if (nStyle == kAlarm) {
        m_pOneKeyAlarm->show();
    }
}

void UI_LiveBar::onAlarmConfirmed()
{
    emit sig_OneKeyAlarm(m_sIotId, 1);
    // Counting starts from zero for each confirmed alarm, so every alarm shows as running for the
    // full time.
    m_nAlarmCount = 0;
    m_pAlarmTimer->start(kAlarmTickMs);
    setStyleAndTip(ui->pushButton_alarm, kAlarming);
}

void UI_LiveBar::onAlarmTick()
{
    // Ticks 1 to 16 return here and the 17th resets the button, about 17 seconds after the
    // confirmation. No stop request is sent; only the display goes back to idle.
    if (++m_nAlarmCount <= kAlarmLastTick)
        return;
    m_nAlarmCount = 0;
    m_pAlarmTimer->stop();
    setStyleAndTip(ui->pushButton_alarm, kAlarm);
}

// ---- stream, close, full screen --------------------------------------------------------

void UI_LiveBar::onResolution()
{
    // The chooser has no parent, so it is placed in screen coordinates.
    const QPoint p = ui->pushButton_Resolution->mapToGlobal(QPoint(0, 0));
    const int w = m_pLiveResolution->buttonWidth();
    m_pLiveResolution->setFixedSize(w, kChooserHeight);
    // The right edge lands 50 pixels right of the button's left edge, and the bottom 10 above its
    // top. With the button at (800, 900) and a width of 120, the chooser opens at (730, 826) and
    // ends at 850 across and 890 down.
    m_pLiveResolution->move(p.x() - w + kChooserRightOfButton, p.y() - kChooserRaise);
    m_pLiveResolution->show();
}

void UI_LiveBar::onResolutionChosen(ResolutionType type)
{
    // The recording is ended before the stream changes. The button keeps its old style until
    // setLiveStreamTypeStatus reports the new type.
    InterruptRecord();
    emit sig_ChangeResolution(type);
}

void UI_LiveBar::CloseDisplay()
{
    if (m_sIotId.isEmpty()) {
        LOG(INFO) << "m_sIotId is empty";
        return;
    }
    LOG(INFO) << "CloseDisplay m_sIotId:" << text(m_sIotId);
    // The stop request for the recording carries m_sIotId, so the id is cleared last. Once it is
    // empty, a second close does nothing.
    InterruptRecord();
    emit sig_LiveStopPlay();
    m_sIotId.clear();
}

void UI_LiveBar::onFullScreen()
{
    // The style decides the direction, so setFullScreenState must be called when full screen ends
    // by another way, or the next click would ask for the wrong one.
    const int nStyle = ui->pushButton_FullScreen->buttonStyle();
    if (nStyle == kFullScreen) {
        emit sig_FullScreen(true);
        setStyleAndTip(ui->pushButton_FullScreen, kFullScreening);
    } else if (nStyle == kFullScreening) {
        emit sig_FullScreen(false);
        setStyleAndTip(ui->pushButton_FullScreen, kFullScreen);
    }
}
