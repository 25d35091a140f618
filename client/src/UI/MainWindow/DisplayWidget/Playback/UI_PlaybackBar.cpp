/*
 * Turns clicks on the playback tool bar and seeks on its time line into signals, and shows the
 * state that comes back. Much of that state is held by the widgets themselves: button style
 * numbers tell paused, muted, recording and speed, and the date button's text is the chosen day.
 * UpdateBtnStates binds a device and prepares the time line, the two record refreshes fill it, and
 * SetCurVodPosition then moves it. Positions are dropped while no device is bound. After the end
 * of the recordings or a seek past them the controls are locked until the next position arrives.
 */
#include "UI/MainWindow/DisplayWidget/Playback/UI_PlaybackBar.h"

#include <optional>

#include <QPainter>
#include <QTimer>

#include <glog/logging.h>

#include "Common/IotModel.h"
#include "Common/SharedConstants.h"
#include "Common/Translate.h"
#include "Common/VodModel.h"
#include "UI/MainWindow/DisplayWidget/Playback/CalendarV2.h"
#include "UI/MainWindow/DisplayWidget/Playback/DaySegments.h"
#include "UI/MainWindow/DisplayWidget/Playback/UI_PlaybackSpeed.h"
#include "UI/MainWindow/DisplayWidget/Playback/UI_TimeLine.h"
#include "UI/MainWindow/UI_PushButton.h"
#include "ui_UI_PlaybackBar.h"

namespace {

// The date button's text is written in this form and parsed back by GetDate, so both directions
// have to share it.
const char* const kDateFormat = "yyyy.MM.dd";

// PushButtonStyle numbers of the bar's buttons.
enum Style {
    kFullScreen = 4,
    kPhoto = 5,
    kFullScreening = 6,
    kRecord = 7,
    kRecording = 8,
    kSoundOn = 11,
    kSoundOff = 12,
    kPause = 45,     // playing: a click pauses
    kContinue = 46,  // paused: a click continues
    kSd = 47,
    kSdUnselected = 48,
    kCloud = 49,
    kCloudUnselected = 50,
    kSpeed1 = 51,
    kIncrease = 59,
    kDecrease = 60,
    kRefresh = 61,
};

// Speed button styles and the speeds they show.
constexpr std::pair<int, double> kSpeedStyles[] = {
    {51, 1}, {52, 2}, {53, 4}, {54, 8}, {55, 16}, {56, 0.5}, {57, 0.25}, {58, 0.125},
};

std::string text(const QDateTime& t)
{
    return t.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")).toStdString();
}

// Which of its two states a button shows: true for `first`, false for `second`, nothing
// for any other style, where a click does nothing.
std::optional<bool> shows(const UI_PushButton* button, int first, int second)
{
    const int style = button->buttonStyle();
    if (style == first)
        return true;
    if (style == second)
        return false;
    return std::nullopt;
}

}  // namespace

// A null model falls back to the shared instance. The speed list and the calendar are made without
// parent, as separate popups, so the destructor has to delete them.
UI_PlaybackBar::UI_PlaybackBar(QWidget* parent, IotModel* pIotModel, VodModel* pVodModel)
    : QWidget(parent),
      ui(new Ui::UI_PlaybackBar),
      m_pIotModel(pIotModel ? pIotModel : IotModel::getInstance()),
      m_pVodModel(pVodModel ? pVodModel : VodModel::getInstance()),
      m_BackPixmap(QStringLiteral(":/img/icon/mainWindow/playback/vodBackground.png")),
      m_PlaybackSpeed(new UI_PlaybackSpeed),
      m_CalendarV2(new CalendarV2)
{
    ui->setupUi(this);
    m_pRefreshTimer = new QTimer(this);
    m_pRefreshTimer->setObjectName(QStringLiteral("m_pRefreshTimer"));
    m_pRefreshTimer->setSingleShot(true);
    // Lifts the block that onRefresh puts on the button.
    connect(m_pRefreshTimer, &QTimer::timeout, this, [this] { ui->pushButton_Refresh->blockSignals(false); });

    // GetDate reads this text, so it has to hold a valid date before a device is bound.
    ui->pushButton_DateEdit->setText(QDate::currentDate().toString(kDateFormat));
    setLook();
    connectButtons();
    // With an empty id this puts the bar into its state without a device: paused, muted, not
    // recording and the playback controls disabled.
    SetDeviceButtons(QString());
    ui->pushButton_Cloud->hide();
}

UI_PlaybackBar::~UI_PlaybackBar()
{
    delete m_PlaybackSpeed;
    delete m_CalendarV2;
    delete ui;
}

void UI_PlaybackBar::setLook()
{
    // These styles are also the starting state that the click handlers read back, so a button left
    // without one would ignore its clicks.
    ui->pushButton_Speed->setButtonStyle(kSpeed1);
    ui->pushButton_Pause->setButtonStyle(kContinue);
    ui->pushButton_Sound->setButtonStyle(kSoundOff);
    ui->pushButton_Photo->setButtonStyle(kPhoto);
    ui->pushButton_Record->setButtonStyle(kRecord);
    ui->pushButton_FullScreen->setButtonStyle(kFullScreen);
    ui->pushButton_Refresh->setButtonStyle(kRefresh);
    ui->pushButton_Increase->setButtonStyle(kIncrease);
    ui->pushButton_Decrease->setButtonStyle(kDecrease);
    ui->pushButton_Local->setButtonStyle(kSd);
    ui->pushButton_Cloud->setButtonStyle(kCloudUnselected);

    // For pause and sound the tooltip names what the next click does, not the present state: the
    // muted button offers sound on.
    const std::pair<UI_PushButton*, const char*> buttons[] = {
        {ui->pushButton_Pause, "Tooltips Continue"},   {ui->pushButton_Speed, "Tooltips 1x"},
        {ui->pushButton_Sound, "Tooltips Sound ON"},   {ui->pushButton_Photo, "Tooltips Photo"},
        {ui->pushButton_Record, "Tooltips Record"},    {ui->pushButton_Local, "Tooltips SD"},
        {ui->pushButton_Cloud, "Tooltips Cloud"},      {ui->pushButton_Refresh, "Tooltips Refresh"},
        {ui->pushButton_FullScreen, "Tooltips FullScreen"}, {ui->pushButton_Decrease, "Tooltips Decrease"},
        {ui->pushButton_Increase, "Tooltips Increase"},
    };
    for (const auto& [button, tip] : buttons) {
        button->setAttribute(Qt::WA_TranslucentBackground);
        button->setStyleSheet(STYLE_PLAYBACK_TOOL_BUTTON);
        button->setToolTip(trKey(tip));
    }
    ui->label->setAttribute(Qt::WA_TranslucentBackground);
    ui->label->setStyleSheet(STYLE_PLAYBACK_TIME_LABEL);
    ui->widget->setAttribute(Qt::WA_StyledBackground);
    ui->widget->setStyleSheet(STYLE_PLAYBACK_SOURCE_FRAME);
    ui->pushButton_DateEdit->setStyleSheet(STYLE_PLAYBACK_DATE_BUTTON);
    ui->pushButton_DateEdit->setToolTip(trKey("Tooltips Choose Date"));
}

void UI_PlaybackBar::connectButtons()
{
    connect(ui->pushButton_Pause, &QPushButton::clicked, this, &UI_PlaybackBar::onPause);
    connect(ui->pushButton_Speed, &QPushButton::clicked, this, &UI_PlaybackBar::slot_ChooseSpeed);
    connect(ui->pushButton_Sound, &QPushButton::clicked, this, &UI_PlaybackBar::onSound);
    // A snapshot has no state to show, so the click is passed straight on as the signal.
    connect(ui->pushButton_Photo, &QPushButton::clicked, this, &UI_PlaybackBar::sig_VodSnapShot);
    connect(ui->pushButton_Record, &QPushButton::clicked, this, &UI_PlaybackBar::onRecord);
    connect(ui->pushButton_DateEdit, &QPushButton::clicked, this, &UI_PlaybackBar::onToggleCalendar);
    connect(ui->pushButton_Local, &QPushButton::clicked, this, &UI_PlaybackBar::onLocal);
    connect(ui->pushButton_Cloud, &QPushButton::clicked, this, &UI_PlaybackBar::onCloud);
    connect(ui->pushButton_Refresh, &QPushButton::clicked, this, &UI_PlaybackBar::onRefresh);
    connect(ui->pushButton_FullScreen, &QPushButton::clicked, this, &UI_PlaybackBar::onFullScreen);
    connect(ui->pushButton_Decrease, &QPushButton::clicked, this, [this] { ui->timeline->setTimeInterval(true); });
    connect(ui->pushButton_Increase, &QPushButton::clicked, this, [this] { ui->timeline->setTimeInterval(false); });
    connect(ui->timeline, &UI_TimeLine::sig_SeekTo, this, &UI_PlaybackBar::onSeekTo);
    connect(ui->timeline, &UI_TimeLine::sig_OverRange, this, &UI_PlaybackBar::onOverRange);
    connect(m_CalendarV2, &CalendarV2::sig_ChooseDate, this, &UI_PlaybackBar::onChooseDate);
    connect(m_CalendarV2, &CalendarV2::sig_QueryMonthRecord, this, &UI_PlaybackBar::sig_QueryMonthRecord);
    connect(m_PlaybackSpeed, &UI_PlaybackSpeed::sig_ChangeSpeed, this, &UI_PlaybackBar::OnSpeedChanged);
}

// ---- states -----------------------------------------------------------------------------

void UI_PlaybackBar::SetDeviceButtons(const QString& sIotId)
{
    // A bound device shows as playing at once, before any position has come. Its sound and record
    // styles are kept; they fall back just when there is no device.
    const bool bDevice = !sIotId.isEmpty();
    if (bDevice) {
        setPauseButton(false);
    } else {
        ui->label->clear();
        setPauseButton(true);
        ui->pushButton_Sound->setButtonStyle(kSoundOff);
        ui->pushButton_Record->setButtonStyle(kRecord);
    }
    // The refresh, date, source and full-screen buttons are left out, so they stay usable without
    // a device.
    for (QWidget* button : {ui->pushButton_Pause, ui->pushButton_Speed, ui->pushButton_Sound, ui->pushButton_Photo,
                            ui->pushButton_Record, ui->pushButton_Decrease, ui->pushButton_Increase})
        button->setEnabled(bDevice);
}

void UI_PlaybackBar::SetControlsEnabled(bool bEnabled)
{
    // Unlike SetDeviceButtons this leaves the two zoom buttons alone, so the time line can still
    // be zoomed while playback is locked.
    for (QWidget* button : {ui->pushButton_Pause, ui->pushButton_Speed, ui->pushButton_Sound, ui->pushButton_Photo,
                            ui->pushButton_Record})
        button->setEnabled(bEnabled);
}

void UI_PlaybackBar::setPauseButton(bool bPaused)
{
    ui->pushButton_Pause->setButtonStyle(bPaused ? kContinue : kPause);
    ui->pushButton_Pause->setToolTip(trKey(bPaused ? "Tooltips Continue" : "Tooltips Pause"));
}

void UI_PlaybackBar::UpdateBtnStates(const QString& sIotId)
{
    LOG(INFO) << "UpdateBtnStates sIotId:" << sIotId.toStdString();
    SetDeviceButtons(sIotId);
    // A pause caused by a seek past the range belongs to the previous state and must not make the
    // next seek resume.
    m_bOverRangePaused = false;
    if (sIotId.isEmpty()) {
        LOG(INFO) << "sIotId is empty.";
        ui->label->clear();
        ui->timeline->SetDataTimeInfoVec({});
        return;
    }
    m_sIotId = sIotId;
    const Iot_DeviceProperty prop = m_pIotModel->GetDeviceProperty(sIotId, true);
    const QTimeZone zone = m_pIotModel->GetDeviceTimeZone(sIotId);
    setDayLightWindow(prop, zone);
    // The day comes from the date button and the zone from the device, so the time line has both
    // before its recordings arrive.
    ui->timeline->SetShownDay(GetDate(), zone);

    // Cloud recordings offer the speed button without asking for a device ability; the checks
    // below concern the SD source.
    if (m_bCloud) {
        ui->pushButton_Speed->show();
        return;
    }
    const bool bDualLens = m_pIotModel->IsDualLensModelA(sIotId) || m_pIotModel->IsDualLensModelB(sIotId);
    const bool bNvr = m_pIotModel->IsNvrSubDevice(sIotId);
    const bool bSpeed = prop.nSupportSpeedPlayBack == 1;
    LOG(INFO) << "bVelta:" << bDualLens << " bNVR:" << bNvr << " bSpeed" << bSpeed;
    // A recorder's sub-device gets no speed button even when its property reports support. Any
    // other device needs either one of the two dual-lens models or that property at 1.
    if (!bNvr && (bDualLens || bSpeed)) {
        ui->pushButton_Speed->show();
    } else {
        ui->pushButton_Speed->hide();
        // Put back to 1x along with hiding, because RestoreSpeed reads the speed from this style
        // even when the button is out of sight.
        ui->pushButton_Speed->setButtonStyle(kSpeed1);
    }
}

// The window of the device's rules in the year of the date shown, built in the device's
// zone; a device without rules gets none.
void UI_PlaybackBar::setDayLightWindow(const Iot_DeviceProperty& prop, const QTimeZone& zone)
{
    const auto window = DaySegments::DayLightWindow(prop, GetDate().year(), zone);
    // The pair is either valid in both times or in neither, so testing the first is enough. An
    // invalid pair is handed on as well, so the window of the device before does not stay.
    if (window.first.isValid())
        LOG(INFO) << "DayLight param beginDay:" << text(window.first) << " endDay" << text(window.second);
    ui->timeline->SetDayLightTime(window.first, window.second);
}

// The day's segments, its range when it has any, the day and its zone to the time line.
void UI_PlaybackBar::showSegments(const QVector<TimeInfo>& segments, const QTimeZone& zone)
{
    ui->timeline->SetShownDay(GetDate(), zone);
    // The range runs from the first begin to the last end, so the segments must be sorted and cut
    // beforehand. An empty day has no such elements and sets no new range.
    if (!segments.isEmpty())
        ui->timeline->setTimeRange(segments.first().beginTime, segments.last().endTime);
    ui->timeline->SetDataTimeInfoVec(segments);
}

void UI_PlaybackBar::ResetBar()
{
    // Cleared here because UpdateBtnStates returns on an empty id before it assigns m_sIotId.
    // Otherwise late positions would still be drawn for the old device.
    m_sIotId.clear();
    UpdateBtnStates(QString());
}

void UI_PlaybackBar::SetCurVodPosition(const QDateTime& time, qint64 positionMs)
{
    LOG(INFO) << "VOD CurVodPosition:" << text(time);
    if (!m_sIotId.isEmpty()) {
        // A late position from the day shown before must not move this day's time line: 23:59:59
        // of the previous date is logged and not drawn.
        if (GetDate() == time.date()) {
            ui->label->setText(time.toString(QStringLiteral("hh:mm:ss")));
            ui->timeline->SetCurTime(time, positionMs);
        } else {
            LOG(ERROR) << "Not same date, dt:" << text(time);
        }
    }
    // Stands outside the tests above, so a position that was not drawn also ends the lock set by
    // setPlayCompletion or onOverRange.
    if (m_bNeedEnable) {
        SetControlsEnabled(true);
        m_bNeedEnable = false;
    }
}

void UI_PlaybackBar::setPlayCompletion(const QString& sIotId)
{
    if (sIotId != m_sIotId)
        return;
    // Remembers that the next position has to give the controls back, for instance after the
    // recording is played again.
    m_bNeedEnable = true;
    SetControlsEnabled(false);
}

void UI_PlaybackBar::InterruptRecord()
{
    // The button's style is the record of whether a recording runs. Callers may therefore call
    // this at any time; the stop signal goes out just for a running one.
    if (ui->pushButton_Record->buttonStyle() != kRecording) {
        LOG(INFO) << "Not in Record!";
        return;
    }
    emit sig_VodRecorder(false);
    ui->pushButton_Record->setButtonStyle(kRecord);
    ui->pushButton_Record->setToolTip(trKey("Tooltips Record"));
    LOG(INFO) << "InterruptRecord success!";
}

void UI_PlaybackBar::setPauseState(bool bPause)
{
    // The pause state now comes from outside, so the range mark no longer holds. No signal is
    // emitted, which keeps a reported pause from being sent back as a new request.
    m_bOverRangePaused = false;
    setPauseButton(bPause);
    ui->pushButton_Record->setEnabled(!bPause);
}

void UI_PlaybackBar::setMuteStatus(const QString&, bool bMute)
{
    // Shows a reported state without emitting sig_VodMute, so the report does not return as a
    // command.
    ui->pushButton_Sound->setButtonStyle(bMute ? kSoundOff : kSoundOn);
}

void UI_PlaybackBar::setFullScreenState(bool bFull)
{
    ui->pushButton_FullScreen->setButtonStyle(bFull ? kFullScreening : kFullScreen);
    ui->pushButton_FullScreen->setToolTip(trKey(bFull ? "Tooltips FullScreening" : "Tooltips FullScreen"));
}

void UI_PlaybackBar::RestoreSpeed(bool bCloud)
{
    // The speed is read back from the button's style: 54 gives 8. A style outside the table leaves
    // 1.
    double speed = 1;
    for (const auto& [style, value] : kSpeedStyles)
        if (style == ui->pushButton_Speed->buttonStyle())
            speed = value;
    m_PlaybackSpeed->MapSpeedForMode(bCloud, speed);
}

void UI_PlaybackBar::ResetSpeed()
{
    // Changes the button alone; no speed is sent to the player.
    ui->pushButton_Speed->setButtonStyle(kSpeed1);
}

void UI_PlaybackBar::ResetCalendar(bool bCloud)
{
    m_CalendarV2->ResetMonthRecord(bCloud);
}

void UI_PlaybackBar::ClearTimeLine()
{
    ui->timeline->SetDataTimeInfoVec({});
}

QDate UI_PlaybackBar::GetDate() const
{
    // A text that does not fit the format gives an invalid date.
    return QDate::fromString(ui->pushButton_DateEdit->text(), kDateFormat);
}

// ---- the day's segments -----------------------------------------------------------------

void UI_PlaybackBar::RefreshCloudRecords(const QString& sIotId)
{
    // An answer for the source just left may still arrive; it must not replace the segments of the
    // one now shown.
    if (!m_bCloud) {
        LOG(INFO) << "CurBar is SD, can't refresh.";
        return;
    }
    LOG(INFO) << "UI_PlaybackBar::RefreshCloudRecords sIotId:" << sIotId.toStdString();
    const QTimeZone zone = m_pIotModel->GetDeviceTimeZone(sIotId);
    QVector<TimeInfo> segments = DaySegments::FromCloud(m_pVodModel->GetCloudRecords(sIotId), zone);
    // Has to come before showSegments, which takes the day's range from the first and last
    // elements.
    DaySegments::SortAndCutLast(segments);
    // The daylight window stays the one UpdateBtnStates set.
    showSegments(segments, zone);
}

void UI_PlaybackBar::RefreshSDRecords(const QString& sIotId)
{
    if (m_bCloud) {
        LOG(INFO) << "CurBar is Cloud, can't refresh.";
        return;
    }
    LOG(INFO) << "UI_PlaybackBar::RefreshSDRecords sIotId:" << sIotId.toStdString();
    const Iot_DeviceProperty prop = m_pIotModel->GetDeviceProperty(sIotId, true);
    const QTimeZone zone = m_pIotModel->GetDeviceTimeZone(sIotId);
    LOG(INFO) << "UI_PlaybackBar::RefreshSDRecords devTimeZone" << prop.sTimeZone.toStdString();
    QVector<TimeInfo> segments = DaySegments::FromSD(m_pVodModel->GetSDRecords(sIotId), prop, zone);
    QDateTime lastEnd;
    // The last segment has lost its original end by the time it is logged, so the end is fetched
    // through lastEnd.
    if (DaySegments::SortAndCutLast(segments, &lastEnd)) {
        LOG(INFO) << "Last TimeInfo is not same day." << " last.begin:" << text(segments.last().beginTime)
                  << " last.end:" << text(lastEnd);
    }
    // Set anew from the properties just read, so the window and the rule texts carried by the
    // segments agree.
    setDayLightWindow(prop, zone);
    showSegments(segments, zone);
}

// ---- buttons ----------------------------------------------------------------------------

void UI_PlaybackBar::onPause()
{
    const std::optional<bool> playing = shows(ui->pushButton_Pause, kPause, kContinue);
    if (!playing)
        return;
    // The style shows the next action, so the pause style is up while playing, and a click then
    // asks for a pause.
    const bool bPause = *playing;
    m_bOverRangePaused = false;
    emit sig_VodPause(bPause);
    // Set after the signal, so the button ends in the clicked state even if a slot changed it
    // meanwhile.
    setPauseButton(bPause);
    // A recording can be started or stopped by click just while the picture runs.
    ui->pushButton_Record->setEnabled(!bPause);
}

void UI_PlaybackBar::onSound()
{
    const std::optional<bool> soundOn = shows(ui->pushButton_Sound, kSoundOn, kSoundOff);
    if (!soundOn)
        return;
    // Sound that is on gets muted by the click, and the other way round.
    const bool bMute = *soundOn;
    emit sig_VodMute(bMute);
    ui->pushButton_Sound->setButtonStyle(bMute ? kSoundOff : kSoundOn);
    ui->pushButton_Sound->setToolTip(trKey(bMute ? "Tooltips Sound ON" : "Tooltips Sound OFF"));
}

void UI_PlaybackBar::onRecord()
{
    const std::optional<bool> idle = shows(ui->pushButton_Record, kRecord, kRecording);
    if (!idle)
        return;
    const bool bRecord = *idle;
    emit sig_VodRecorder(bRecord);
    ui->pushButton_Record->setButtonStyle(bRecord ? kRecording : kRecord);
    ui->pushButton_Record->setToolTip(trKey(bRecord ? "Tooltips Recording" : "Tooltips Record"));
}

void UI_PlaybackBar::onLocal()
{
    // A click on the source already in use does nothing, so it causes no reload.
    if (!m_bCloud)
        return;
    // Changed before the signal goes out: slots that call UpdateBtnStates or RefreshSDRecords in
    // answer depend on the new source.
    m_bCloud = false;
    ui->pushButton_Local->setButtonStyle(kSd);
    ui->pushButton_Cloud->setButtonStyle(kCloudUnselected);
    ui->pushButton_Record->show();
    emit sig_SwitchCloud(false);
}

void UI_PlaybackBar::onCloud()
{
    if (m_bCloud)
        return;
    m_bCloud = true;
    ui->pushButton_Local->setButtonStyle(kSdUnselected);
    ui->pushButton_Cloud->setButtonStyle(kCloud);
    // Recording is offered for the SD source; onLocal brings the button back.
    ui->pushButton_Record->hide();
    emit sig_SwitchCloud(true);
}

void UI_PlaybackBar::onRefresh()
{
    // Blocking the signals swallows further clicks while the button keeps its enabled look. The
    // bar's own sig_Refresh is not affected, since the block covers the button alone.
    ui->pushButton_Refresh->blockSignals(true);
    LOG(INFO) << "Refresh Playback.";
    emit sig_Refresh();
    m_pRefreshTimer->start(kRefreshBlockMs);
}

void UI_PlaybackBar::onFullScreen()
{
    const std::optional<bool> normal = shows(ui->pushButton_FullScreen, kFullScreen, kFullScreening);
    if (!normal)
        return;
    const bool bFull = *normal;
    emit sig_FullScreen(bFull);
    setFullScreenState(bFull);
}

void UI_PlaybackBar::onToggleCalendar()
{
    if (m_CalendarV2->isVisible()) {
        m_CalendarV2->hide();
        return;
    }
    LOG(INFO) << "m_CalendarV2->selectedDate():" << m_CalendarV2->selectedDate().toString(kDateFormat).toStdString();
    // Selecting a date in code also counts as a changed selection. Left enabled, it would be
    // reported as the user's choice and start a refresh just by opening the calendar.
    m_CalendarV2->SetChooseEnabled(false);
    m_CalendarV2->setSelectedDate(GetDate());
    // Its style sheet sizes it only once polished.
    m_CalendarV2->ensurePolished();
    const QPoint at = ui->pushButton_DateEdit->mapToGlobal(QPoint(0, 0));
    // Without parent the popup is placed in screen coordinates, its lower edge on the button's
    // top: a button at y 900 and a height of 300 give 600.
    m_CalendarV2->move(at.x(), at.y() - m_CalendarV2->sizeHint().height());
    m_CalendarV2->SetChooseEnabled(true);
    m_CalendarV2->show();
}

void UI_PlaybackBar::onChooseDate(const QDate& date)
{
    // Written before the signal, because whoever refreshes in answer gets the new day through
    // GetDate.
    ui->pushButton_DateEdit->setText(date.toString(kDateFormat));
    emit sig_Refresh();
}

// An accepted seek plays: a player paused by the user or by a seek past the range is
// resumed, so the button's "playing" is true and the end-of-range pause does not stick.
void UI_PlaybackBar::onSeekTo(qlonglong qtime)
{
    // Read before the signals below, whose slots may change both values. The mark is needed
    // besides the style because onOverRange pauses without changing the pause button.
    const bool bResume = ui->pushButton_Pause->buttonStyle() == kContinue || m_bOverRangePaused;
    // A running recording is closed before the position jumps, so it does not run on across the
    // gap.
    InterruptRecord();
    emit sig_SeekTo(qtime);
    if (bResume) {
        emit sig_VodPause(false);
        m_bOverRangePaused = false;
        // Controls disabled by the end of the range come back with the next position.
        if (!m_bNeedEnable)
            ui->pushButton_Record->setEnabled(true);
    }
    setPauseButton(false);
    // Sent for each accepted seek, so a notice left by an earlier seek past the range goes away.
    emit sig_OverRange(false);
}

void UI_PlaybackBar::onOverRange()
{
    InterruptRecord();
    emit sig_VodPause(true);
    emit sig_OverRange(true);
    // Set after the pause signal: a slot that answers with setPauseState clears this mark, and the
    // next seek would then not know of the pause.
    m_bOverRangePaused = true;
    // The lock ends with the next position, as after a completed playback; the time line itself
    // stays usable for another seek.
    m_bNeedEnable = true;
    SetControlsEnabled(false);
}

// ---- speeds -----------------------------------------------------------------------------

void UI_PlaybackBar::slot_ChooseSpeed()
{
    // A second click on the button closes the list.
    if (m_PlaybackSpeed->isVisible()) {
        m_PlaybackSpeed->hide();
        return;
    }
    const QPoint at = ui->pushButton_Speed->mapToGlobal(QPoint(0, 0));
    if (m_bCloud) {
        m_PlaybackSpeed->setFixedSize(48, 256);
        // The popup is lifted by its height plus 10: 256 becomes 266 here and 128 becomes 138
        // below, which leaves a gap of 10 pixels above the button.
        m_PlaybackSpeed->move(at.x(), at.y() - 266);
    } else {
        m_PlaybackSpeed->setFixedSize(48, 128);
        m_PlaybackSpeed->move(at.x(), at.y() - 138);
    }
    // The mode is set on each opening, as the source may have changed since the last one.
    m_PlaybackSpeed->SetSpeedMode(m_bCloud);
    m_PlaybackSpeed->show();
}

void UI_PlaybackBar::OnSpeedChanged(double speed)
{
    m_PlaybackSpeed->hide();
    // Comparing doubles exactly works here because the table holds powers of two, which are
    // represented without rounding. A speed outside the table leaves the button unchanged but is
    // still sent.
    for (const auto& [style, value] : kSpeedStyles)
        if (value == speed)
            ui->pushButton_Speed->setButtonStyle(style);
    emit sig_VodSetSpeed(speed);
    if (speed != 1) {
        // The button is locked at other speeds but keeps its style, which is how the user's sound
        // choice survives until the speed is 1 again.
        ui->pushButton_Sound->setEnabled(false);
        return;
    }
    // Back at 1 x the sound plays again as the button shows it.
    ui->pushButton_Sound->setEnabled(true);
    if (ui->pushButton_Sound->buttonStyle() == kSoundOn) {
        emit sig_VodMute(false);
        ui->pushButton_Sound->setToolTip(trKey("Tooltips Sound OFF"));
    } else if (ui->pushButton_Sound->buttonStyle() == kSoundOff) {
        emit sig_VodMute(true);
        ui->pushButton_Sound->setToolTip(trKey("Tooltips Sound ON"));
    }
}

// ---- the background ---------------------------------------------------------------------

// The picture is scaled once per size: every drag frame of the time line repaints the bar
// under its translucent strip.
void UI_PlaybackBar::paintEvent(QPaintEvent*)
{
    if (m_BackPixmap.isNull())
        return;
    if (m_ScaledFor != size()) {
        // Expanding keeps the proportions and covers the whole bar, at the price of overhanging in
        // one direction.
        m_ScaledBack = m_BackPixmap.scaled(size(), Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
        m_ScaledFor = size();
    }
    QPainter painter(this);
    // The overhang is cut equally on both sides: a picture scaled to 1000 by 100 on a bar of 1000
    // by 80 is drawn at y = -10.
    painter.drawPixmap((width() - m_ScaledBack.width()) / 2, (height() - m_ScaledBack.height()) / 2, m_ScaledBack);
}
