/*
 * Connects the grid, the PTZ panel and the tool bar of one page and passes each message to the
 * child, notice or outgoing signal it belongs to. Requests leave through the connections made in
 * connectParts, and results come back through the set... methods, most of which hand their
 * arguments straight on. The page remembers only the full-screen state and whether the main window
 * is maximized; which device has the focus is asked of the grid each time. Where a recording could
 * be affected, the bar interrupts it before the grid or an outside receiver acts.
 */
#include "UI/MainWindow/DisplayWidget/live/UI_LiveStackWidget.h"

#include <QKeyEvent>

#include <glog/logging.h>

#include "Common/MediaRecords.h"
#include "Common/SharedConstants.h"
#include "UI/MainWindow/DisplayWidget/live/UI_FullScreenTips.h"
#include "UI/MainWindow/DisplayWidget/live/UI_IntercomTips.h"
#include "UI/MainWindow/DisplayWidget/live/UI_LiveBar.h"
#include "UI/MainWindow/DisplayWidget/live/UI_LivePlayExistTips.h"
#include "UI/MainWindow/DisplayWidget/live/UI_LiveReminder.h"
#include "UI/MainWindow/DisplayWidget/live/UI_PTZ.h"
#include "UI/MainWindow/DisplayWidget/live/UI_PTZTips.h"
#include "UI/MainWindow/DisplayWidget/live/UI_SplitDisplay.h"
#include "ui_UI_LiveStackWidget.h"

namespace {

// Modes of the play-exist notice.
constexpr int kAlreadyPlaying = 0;
// Both values have to equal those of UI_LivePlayExistTips::Mode, since setTipsMode takes a plain
// int and ignores one it does not know.
constexpr int kNoFreeWindow = 1;

std::string text(const QString& s)
{
    return s.toStdString();
}

}  // namespace

UI_LiveStackWidget::UI_LiveStackWidget(QWidget* parent) : QWidget(parent), ui(new Ui::UI_LiveStackWidget)
{
    ui->setupUi(this);
    m_pPTZTips = new UI_PTZTips;
    m_pLiveReminder = new UI_LiveReminder;
    m_pLivePlayExistTips = new UI_LivePlayExistTips;
    m_pFullScreenTips = new UI_FullScreenTips;
    m_pIntercomTips = new UI_IntercomTips;
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(STYLE_LIVE_PAGE);
    ui->widget_PTZ->hide();
    // Comes last because it connects to the form's children and to m_pFullScreenTips; with a null
    // sender, connect would only print a warning and make no connection.
    connectParts();
}

UI_LiveStackWidget::~UI_LiveStackWidget()
{
    delete m_pPTZTips;
    delete m_pLiveReminder;
    delete m_pLivePlayExistTips;
    delete m_pFullScreenTips;
    delete m_pIntercomTips;
    // This frees only the structure of pointers. The grid, the panel and the bar are child widgets
    // of the page and are destroyed by QWidget's destructor afterwards.
    delete ui;
}

UI_SplitDisplay* UI_LiveStackWidget::splitDisplay() const
{
    return ui->widget_Live;
}

UI_PTZ* UI_LiveStackWidget::ptzPanel() const
{
    return ui->widget_PTZ;
}

UI_LiveBar* UI_LiveStackWidget::liveBar() const
{
    return ui->widget_LiveBar;
}

// The order of these connections is behaviour: where one signal reaches two children, the
// child named first acts first.
void UI_LiveStackWidget::connectParts()
{
    UI_SplitDisplay* grid = ui->widget_Live;
    UI_PTZ* ptz = ui->widget_PTZ;
    UI_LiveBar* bar = ui->widget_LiveBar;

    connect(grid, &UI_SplitDisplay::sig_UpdateBtnState, this, [ptz, bar](QString sIotId) {
        LOG(INFO) << "sig_UpdateBtnState sIotId:" << text(sIotId);
        ptz->setIot(sIotId);
        bar->setIot(sIotId);
    });
    connect(grid, &UI_SplitDisplay::sig_UpdateResolution, bar, &UI_LiveBar::setLiveStreamTypeStatus);
    connect(bar, &UI_LiveBar::sig_ShowPTZ, this, &UI_LiveStackWidget::showPTZ);
    connect(ptz, &UI_PTZ::sig_ClosePTZ, this, &UI_LiveStackWidget::closePTZ);
    connect(grid, &UI_SplitDisplay::sig_LiveStartPlay, this, &UI_LiveStackWidget::sig_LiveStartPlay);
    connect(grid, &UI_SplitDisplay::sig_LiveStopPlay, this, [this, bar](int index) {
        // The bar interrupts its recording before the stop request leaves the page; the other way
        // round, a directly connected receiver would act on the stop first.
        bar->InterruptRecord();
        emit sig_LiveStopPlay(index);
    });
    connect(grid, &UI_SplitDisplay::sig_AlreadyExistLive, this, [this] {
        // The mode is set before show, so the box does not appear with the texts of its previous
        // use.
        m_pLivePlayExistTips->setTipsMode(kAlreadyPlaying);
        m_pLivePlayExistTips->show();
    });
    connect(grid, &UI_SplitDisplay::sig_PlayOverSplit, this, [this] {
        m_pLivePlayExistTips->setTipsMode(kNoFreeWindow);
        m_pLivePlayExistTips->show();
    });
    connect(grid, &UI_SplitDisplay::sig_InterruptRecord, this, &UI_LiveStackWidget::InterruptRecord);
    connect(grid, &UI_SplitDisplay::sig_SelLiveView, this, &UI_LiveStackWidget::sig_SelLiveView);
    connect(grid, &UI_SplitDisplay::sig_GetSingleIotInfo, this, &UI_LiveStackWidget::sig_GetSingleIotInfo);
    connect(grid, &UI_SplitDisplay::sig_SendLiveFocusIot, this, &UI_LiveStackWidget::sig_SendLiveFocusIot);
    connect(grid, &UI_SplitDisplay::sig_ContinuePlayBtn, bar, &UI_LiveBar::SelectDisplayButton);
    connect(bar, &UI_LiveBar::sig_LiveStopPlay, this, &UI_LiveStackWidget::stopFocusedWindow);
    connect(bar, &UI_LiveBar::sig_Photo, this, &UI_LiveStackWidget::sig_Photo);
    connect(bar, &UI_LiveBar::sig_Record, this, [this, grid](QString sIotId, bool bStart) {
        // The outgoing signal carries the device id alone and is the same for start and stop, so
        // its receiver has to know which one is due. bStart reaches only the grid, for its record
        // time display.
        emit sig_Record(sIotId);
        grid->showRecordTime(bStart);
    });
    connect(bar, &UI_LiveBar::sig_InterCom, this, &UI_LiveStackWidget::sig_InterCom);
    connect(bar, &UI_LiveBar::sig_SoundOff, this, &UI_LiveStackWidget::sig_SoundOff);
    connect(bar, &UI_LiveBar::sig_OneClickMasking, this, &UI_LiveStackWidget::sig_OneClickMasking);
    connect(bar, &UI_LiveBar::sig_OneKeyAlarm, this, &UI_LiveStackWidget::sig_OneKeyAlarm);
    connect(bar, &UI_LiveBar::sig_FullScreen, this, &UI_LiveStackWidget::setFullScreen);
    connect(bar, &UI_LiveBar::sig_ChangeDisplay, grid, &UI_SplitDisplay::slot_ChangeDisplay);
    connect(ptz, &UI_PTZ::sig_PTZCalibrate, this, &UI_LiveStackWidget::sig_PTZCalibrate);
    connect(ptz, &UI_PTZ::sig_PTZControl, this, &UI_LiveStackWidget::sig_PTZControl);
    connect(bar, &UI_LiveBar::sig_ChangeResolution, grid, &UI_SplitDisplay::ChangeResolution);
    connect(m_pFullScreenTips, &UI_FullScreenTips::sig_FullScreen, this, &UI_LiveStackWidget::ExitFullScreen);
}

// ---- the main window's operations ------------------------------------------------------

void UI_LiveStackWidget::StopAllPlay()
{
    ui->widget_LiveBar->InterruptIntercom();
    ui->widget_Live->StopAllPlay();
    // The bar is cleared only after the grid has stopped: any sig_LiveStopPlay the grid emits
    // meanwhile makes the bar interrupt its recording, and the bar still has its device at that
    // point.
    ui->widget_LiveBar->setIot(QString());
    ui->widget_LiveBar->ResetDisplayButtons();
}

void UI_LiveStackWidget::ResetRememberPlay()
{
    ui->widget_Live->ResetRememberPlay();
}

void UI_LiveStackWidget::ContinuePlay(QVector<DeviceTree_t> list)
{
    ui->widget_Live->ContinuePlay(std::move(list));
}

void UI_LiveStackWidget::InterruptIntercom()
{
    ui->widget_LiveBar->InterruptIntercom();
}

void UI_LiveStackWidget::InterruptRecord()
{
    ui->widget_LiveBar->InterruptRecord();
}

void UI_LiveStackWidget::RefreshIotStatus()
{
    ui->widget_Live->RefreshIotStatus();
}

void UI_LiveStackWidget::RetryAllPlay()
{
    ui->widget_Live->RetryAllPlay();
}

void UI_LiveStackWidget::DropDeviceList(QStringList list)
{
    ui->widget_Live->DropDeviceList(std::move(list));
}

void UI_LiveStackWidget::PlayIot(QString sIotId)
{
    // The recording is interrupted before the grid acts, because a focus change reported by the
    // grid gives the bar another device through sig_UpdateBtnState.
    ui->widget_LiveBar->InterruptRecord();
    ui->widget_Live->PlayIot(std::move(sIotId));
}

void UI_LiveStackWidget::setVideoAutoPause(bool bOn)
{
    ui->widget_Live->setVideoAutoPause(bOn);
}

void UI_LiveStackWidget::setMaximized(bool bMax)
{
    // Merely remembered here. showPTZ and closePTZ read it and do not ask a maximized main window
    // to change its width.
    m_bMaximized = bMax;
}

void UI_LiveStackWidget::IotPropertiesChanged(QString) {}

// ---- full screen -----------------------------------------------------------------------

void UI_LiveStackWidget::setFullScreen(bool bFull)
{
    LOG(INFO) << "setFullScreen:" << bFull;
    if (bFull) {
        m_fullScreen.enter(m_pFullScreenTips);
        ui->widget_LiveBar->setFullScreenState(true);
    } else {
        m_fullScreen.leave(m_pFullScreenTips);
    }
    emit sig_FullScreen(bFull);
}

// The hint hides itself on Escape and on its timer.
void UI_LiveStackWidget::ExitFullScreen()
{
    m_fullScreen.leave(nullptr);
    emit sig_FullScreen(false);
    ui->widget_LiveBar->setFullScreenState(false);
}

void UI_LiveStackWidget::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        LOG(INFO) << "Qt::Key_Escape sig_FullScreen(false).";
        // There is no test for full screen: Escape in the normal view also comes here, so
        // receivers of sig_FullScreen(false) have to accept it without an earlier true.
        ExitFullScreen();
        return;
    }
    // QWidget's handler ignores keys it has no use for, which lets them travel on to the parent
    // widget.
    QWidget::keyPressEvent(event);
}

// ---- children talking to each other ----------------------------------------------------

void UI_LiveStackWidget::showPTZ(bool bShow, const QString& sIotId)
{
    UI_PTZ* ptz = ui->widget_PTZ;
    // isHidden reports the panel's own hidden state, so a panel opened on a page that is not in
    // front still counts as open. Emitting only on a real change keeps the widths in step: two
    // calls with true would otherwise ask for 2 x 174 = 348 px.
    if (bShow && ptz->isHidden()) {
        ptz->show();
        if (!m_bMaximized)
            emit sig_AdjustPTZWidth(true);
    } else if (!bShow && !ptz->isHidden()) {
        ptz->hide();
        if (!m_bMaximized)
            emit sig_AdjustPTZWidth(false);
    }
    // Runs even when the visibility stays as it was, so an open panel moves on to the new device.
    ptz->setIot(sIotId);
}

void UI_LiveStackWidget::closePTZ()
{
    ui->widget_PTZ->hide();
    if (!m_bMaximized)
        emit sig_AdjustPTZWidth(false);
    // Here the panel started the closing, so the bar has to be told. In showPTZ the request comes
    // from the bar itself, which needs no such word.
    ui->widget_LiveBar->setPTZClosed(true);
}

// The index is taken before the window is stopped: stopping ends its focus.
void UI_LiveStackWidget::stopFocusedWindow()
{
    const int index = ui->widget_Live->getFocusIndex();
    ui->widget_Live->stopFocusPlay();
    emit sig_LiveStopPlay(index);
}

void UI_LiveStackWidget::placeNotice(QWidget* notice, int d) const
{
    // The notices have no parent, so move() takes screen coordinates. For a page at (100, 50) of
    // 800 by 600, a notice of 300 by 200 and d = 50, x is 100 + 400 - 150 = 350 and y is 50 + 300
    // - 100 - 50 = 200.
    const QPoint g = mapToGlobal(QPoint(0, 0));
    notice->move(g.x() + width() / 2 - notice->width() / 2, g.y() + height() / 2 - notice->height() / 2 - d);
}

bool UI_LiveStackWidget::concernsToolBar(const QString& sIotId) const
{
    // Asked at the moment the result arrives, so a queued result is judged by the present focus,
    // not by the focus at the time of the request. With A focused, a result for B gives false;
    // with no device in focus, any id gives true.
    const QString focused = ui->widget_Live->focusedIotId();
    return focused.isEmpty() || focused == sIotId;
}

// ---- results of the live play controller -----------------------------------------------

void UI_LiveStackWidget::setLiveFirstFrameArrived(int nPlayId)
{
    ui->widget_Live->setLiveFirstFrameArrived(nPlayId);
}

void UI_LiveStackWidget::setLiveInterComError(QString sIotId, int errorCode, QString sErrorMsg)
{
    if (concernsToolBar(sIotId))
        ui->widget_LiveBar->setInterComError(sIotId, errorCode, sErrorMsg);
    // The notice appears for any device, unlike the change to the bar. It is placed after its text
    // is set, so the centring uses the size it has by then.
    m_pIntercomTips->showTips(errorCode, sErrorMsg);
    placeNotice(m_pIntercomTips, 0);
}

void UI_LiveStackWidget::setLiveInterComStatus(QString sIotId, int nStatus)
{
    if (concernsToolBar(sIotId))
        ui->widget_LiveBar->setInterComStatus(sIotId, nStatus);
}

void UI_LiveStackWidget::setLiveMuteStatus(QString sIotId, bool bMute)
{
    if (concernsToolBar(sIotId))
        ui->widget_LiveBar->setMuteStatus(sIotId, bMute);
}

void UI_LiveStackWidget::setLivePlayError(int nPlayId, int code, int subCode, QString message)
{
    ui->widget_LiveBar->InterruptRecord();
    ui->widget_Live->setLivePlayError(nPlayId, code, subCode, std::move(message));
}

void UI_LiveStackWidget::setLivePlayStatus(QString sIotId, int nPlayStatus)
{
    ui->widget_Live->setLivePlayStatus(std::move(sIotId), nPlayStatus);
}

void UI_LiveStackWidget::setLiveStreamTypeStatus(QString sIotId, int nStreamType)
{
    ui->widget_LiveBar->setLiveStreamTypeStatus(sIotId, nStreamType);
}

void UI_LiveStackWidget::setOneClickMaskingStatus(QString sIotId, int nOneClickMasking, qlonglong nTime)
{
    ui->widget_Live->setOneClickMaskingStatus(std::move(sIotId), nOneClickMasking, nTime);
}

void UI_LiveStackWidget::setPtzSpeedStatus(QString sIotId, int ptzSpeed, qlonglong nTime)
{
    ui->widget_PTZ->setPtzSpeedStatus(sIotId, ptzSpeed, nTime);
}

// Every camera's limit report is relayed; only the camera the panel moves stops it.
void UI_LiveStackWidget::setPTZStatus(QString sIotId, int ptzStatus, qlonglong nTime)
{
    Q_UNUSED(ptzStatus)
    Q_UNUSED(nTime)
    UI_PTZ* ptz = ui->widget_PTZ;
    if (ptz->isHidden() || sIotId != ptz->iotId())
        return;
    LOG(INFO) << "PTZ can't trun anymore.";
    // Further reports may come while the notice is still up. They do not place or start it again,
    // but the movement is stopped each time.
    if (m_pPTZTips->isHidden()) {
        placeNotice(m_pPTZTips, 0);
        m_pPTZTips->showTips();
    }
    ptz->stopPtzMove();
}

void UI_LiveStackWidget::setLivePhotoStatus(QString sIotId, int nStatus, QString sSnapShotFile)
{
    LOG(INFO) << "sig_Photo " << " sIotId:" << text(sIotId) << " nStatus:" << nStatus << " sSnapShotFile"
              << text(sSnapShotFile);
    placeNotice(m_pLiveReminder, kReminderAboveCentre);
    // Status 0 means the snapshot was saved; every other value counts as a failure. setFile goes
    // first because showReminder leaves the picture of a saved photo as it finds it.
    if (nStatus == 0) {
        m_pLiveReminder->setFile(sSnapShotFile, 0);
        m_pLiveReminder->showReminder(UI_LiveReminder::kPhotoSaved);
    } else {
        // No setFile is needed: this type puts the failure picture over the old one, and its
        // button only closes the dialog, so the path left from an earlier result is not used.
        m_pLiveReminder->showReminder(UI_LiveReminder::kPhotoFailed);
    }
}

// The controller also ends recordings itself (viewing limit, loss, failed start), so every
// result for the focused device puts the record button back to idle. A failure that kept
// a file shows that file; a pathless one or one too short to keep shows "too short".
void UI_LiveStackWidget::setLiveRecordStatus(QString sIotId, int nStatus, QString sRecordFile, long RecordTime)
{
    LOG(INFO) << "sig_Record " << " sIotId:" << text(sIotId) << " nStatus:" << nStatus << " sRecordFile"
              << text(sRecordFile);
    // The isEmpty test matters when the focused window shows no device: its id is empty then, and
    // a result without an id would otherwise match it and reset the button.
    if (!sIotId.isEmpty() && sIotId == ui->widget_Live->focusedIotId()) {
        ui->widget_LiveBar->setRecordIdle();
        ui->widget_Live->showRecordTime(false);
    }
    placeNotice(m_pLiveReminder, kReminderAboveCentre);
    // The dialog takes the duration as an int of milliseconds, which holds a little over 24 days.
    const int nRecordTime = static_cast<int>(RecordTime);
    // The unqualified names here are values of nStatus, while those qualified with UI_LiveReminder
    // choose the dialog's look. kRecordTooShort exists in both sets, so the qualifier must not be
    // dropped.
    if (nStatus == kRecordSaved) {
        m_pLiveReminder->setFile(sRecordFile, nRecordTime);
        m_pLiveReminder->showReminder(UI_LiveReminder::kVideoSaved);
    } else if (nStatus != kRecordTooShort && !sRecordFile.isEmpty()) {
        // Needed before showReminder, which for this type keeps the picture loaded here and falls
        // back to the failure picture only if that one is null.
        m_pLiveReminder->setFile(sRecordFile, nRecordTime);
        m_pLiveReminder->showReminder(UI_LiveReminder::kRecordInterrupted);
    } else {
        // The dialog gets no file here, and this type hides the time label, so a duration left
        // from an earlier recording does not show.
        m_pLiveReminder->showReminder(UI_LiveReminder::kRecordTooShort);
    }
}

void UI_LiveStackWidget::setRemainConnNumStatus(QString sIotId, int nRemainConnNum, qlonglong nTime)
{
    ui->widget_Live->setRemainConnNumStatus(std::move(sIotId), nRemainConnNum, nTime);
}

void UI_LiveStackWidget::setUpdateIotStatus(QString sIotId, int nStatus, qlonglong nTime)
{
    ui->widget_Live->setUpdateIotStatus(std::move(sIotId), nStatus, nTime);
}

void UI_LiveStackWidget::UpdateOneClickMasking()
{
    ui->widget_Live->UpdateOneClickMasking();
}
