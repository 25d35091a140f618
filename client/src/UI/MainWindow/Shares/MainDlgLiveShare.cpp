/*
 * Links the live page with the main window in both directions. User actions on the page travel up
 * through the connections made in connectPage, while the window steers the page through the short
 * forwarding methods. Results for the live view arrive in the window's slots, which check
 * takesResults() and hand them to the page unchanged. Two window handlers at the end answer the
 * page itself, for the panel width and the focused device.
 */
#include "UI/MainWindow/Shares/MainDlgLiveShare.h"

#include <glog/logging.h>

#include "Common/DeviceTree.h"
#include "UI/MainWindow/DisplayWidget/live/UI_LiveStackWidget.h"
#include "UI/MainWindow/Shares/MainDlgTreeShare.h"
#include "UI/MainWindow/UI_MainDlg.h"
#include "Wiring/WireTable.h"

namespace {

// The glog streams used here are standard C++ streams, which do not take a QString; toStdString
// gives them UTF-8 text.
std::string text(const QString& s)
{
    return s.toStdString();
}

}  // namespace

// The page is created without a parent and not deleted in this code, so whoever places the widget
// from page() in a layout or stack has to take it over.
MainDlgLiveShare::MainDlgLiveShare(UI_MainDlg* pWindow) : m_pWindow(pWindow), m_pPage(new UI_LiveStackWidget)
{
    m_pPage->setObjectName(QStringLiteral("swidget_Live"));
}

QWidget* MainDlgLiveShare::page() const
{
    return m_pPage;
}

// Has to run once per page: a second run would request the same connections again.
void MainDlgLiveShare::connectPage(WireTable& wiring)
{
    UI_LiveStackWidget* p = m_pPage;
    UI_MainDlg* w = m_pWindow;
    const WireKind A = WireKind::Auto;
    // From here to sig_ChangeResolution each page signal is passed to the window's member of the
    // same name, so code outside can connect to the window without knowing the page.
    OMBREL_WIRE(wiring, p, &UI_LiveStackWidget::sig_LiveStartPlay, w, &UI_MainDlg::sig_LiveStartPlay, A);
    OMBREL_WIRE(wiring, p, &UI_LiveStackWidget::sig_LiveStopPlay, w, &UI_MainDlg::sig_LiveStopPlay, A);
    OMBREL_WIRE(wiring, p, &UI_LiveStackWidget::sig_Photo, w, &UI_MainDlg::sig_Photo, A);
    OMBREL_WIRE(wiring, p, &UI_LiveStackWidget::sig_Record, w, &UI_MainDlg::sig_Record, A);
    OMBREL_WIRE(wiring, p, &UI_LiveStackWidget::sig_InterCom, w, &UI_MainDlg::sig_InterCom, A);
    OMBREL_WIRE(wiring, p, &UI_LiveStackWidget::sig_SoundOff, w, &UI_MainDlg::sig_SoundOff, A);
    OMBREL_WIRE(wiring, p, &UI_LiveStackWidget::sig_OneClickMasking, w, &UI_MainDlg::sig_OneClickMasking, A);
    OMBREL_WIRE(wiring, p, &UI_LiveStackWidget::sig_OneKeyAlarm, w, &UI_MainDlg::sig_OneKeyAlarm, A);
    OMBREL_WIRE(wiring, p, &UI_LiveStackWidget::sig_PTZCalibrate, w, &UI_MainDlg::sig_PTZCalibrate, A);
    OMBREL_WIRE(wiring, p, &UI_LiveStackWidget::sig_PTZControl, w, &UI_MainDlg::sig_PTZControl, A);
    OMBREL_WIRE(wiring, p, &UI_LiveStackWidget::sig_SelLiveView, w, &UI_MainDlg::sig_SelLiveView, A);
    OMBREL_WIRE(wiring, p, &UI_LiveStackWidget::sig_GetSingleIotInfo, w, &UI_MainDlg::sig_GetSingleIotInfo, A);
    OMBREL_WIRE(wiring, p, &UI_LiveStackWidget::sig_ChangeResolution, w, &UI_MainDlg::sig_ChangeResolution, A);
    // These last three are handled by the window itself, as they concern its size, its full-screen
    // state and the device in focus.
    OMBREL_WIRE(wiring, p, &UI_LiveStackWidget::sig_AdjustPTZWidth, w, &UI_MainDlg::OnAdjustPTZWidth, A);
    OMBREL_WIRE(wiring, p, &UI_LiveStackWidget::sig_FullScreen, w, &UI_MainDlg::OnFullScreen, A);
    OMBREL_WIRE(wiring, p, &UI_LiveStackWidget::sig_SendLiveFocusIot, w, &UI_MainDlg::OnSendLiveFocusIot, A);
}

// This and the following methods hand the call straight to the page and keep no state of their
// own, so their effect and any order between them are the page's matter.
void MainDlgLiveShare::InterruptRecord()
{
    m_pPage->InterruptRecord();
}

void MainDlgLiveShare::InterruptIntercom()
{
    m_pPage->InterruptIntercom();
}

void MainDlgLiveShare::StopAllPlay()
{
    m_pPage->StopAllPlay();
}

void MainDlgLiveShare::PlayIot(const QString& sIotId)
{
    m_pPage->PlayIot(sIotId);
}

void MainDlgLiveShare::DropDeviceList(const QStringList& list)
{
    m_pPage->DropDeviceList(list);
}

void MainDlgLiveShare::setFullScreen(bool bFull)
{
    m_pPage->setFullScreen(bFull);
}

void MainDlgLiveShare::setMaximized(bool bMax)
{
    m_pPage->setMaximized(bMax);
}

void MainDlgLiveShare::setVideoAutoPause(bool bOn)
{
    m_pPage->setVideoAutoPause(bOn);
}

void MainDlgLiveShare::ResetRememberPlay()
{
    m_pPage->ResetRememberPlay();
}

// The list is passed by reference and not stored here.
void MainDlgLiveShare::ContinuePlay(const QVector<DeviceTree_t>& list)
{
    m_pPage->ContinuePlay(list);
}

void MainDlgLiveShare::RetryAllPlay()
{
    m_pPage->RetryAllPlay();
}

void MainDlgLiveShare::RefreshIotStatus()
{
    m_pPage->RefreshIotStatus();
}

void MainDlgLiveShare::setUpdateIotStatus(const QString& sIotId, int nStatus, qlonglong nTime)
{
    m_pPage->setUpdateIotStatus(sIotId, nStatus, nTime);
}

void MainDlgLiveShare::setRemainConnNumStatus(const QString& sIotId, int nRemainConnNum, qlonglong nTime)
{
    m_pPage->setRemainConnNumStatus(sIotId, nRemainConnNum, nTime);
}

// ---- the window's live results and handlers -------------------------------------------
// Results reach the page while the window is signed in; a PTZ limit report only while the
// live page is shown.

void UI_MainDlg::slot_IotPropertiesChanged(QString sIotId)
{
    // The check is made on delivery, because a result may still arrive after the window has
    // stopped taking them; it is then dropped, not kept for later.
    if (takesResults())
        m_pLive->livePage()->IotPropertiesChanged(sIotId);
}

void UI_MainDlg::slot_LivePlayStatus(QString sIotId, int nPlayStatus)
{
    if (takesResults())
        m_pLive->livePage()->setLivePlayStatus(sIotId, nPlayStatus);
}

// An error is tied to a playback by nPlayId, whereas the status above names the device; the page
// has to find the view from that number.
void UI_MainDlg::slot_LivePlayError(int nPlayId, int code, int subCode, QString message)
{
    if (!takesResults())
        return;
    // Logged after the check, so a dropped result leaves no line in the log.
    LOG(INFO) << "UI_MainDlg::slot_LivePlayError nPlayId:" << nPlayId << " code:" << code << " subCode:" << subCode
              << " message:" << text(message);
    m_pLive->livePage()->setLivePlayError(nPlayId, code, subCode, message);
}

void UI_MainDlg::slot_LivePhotoStatus(QString sIotId, int nStatus, QString sSnapShotFile)
{
    if (!takesResults())
        return;
    LOG(INFO) << "UI_MainDlg::slot_LivePhotoStatus sIotId:" << text(sIotId) << " nStatus:" << nStatus
              << " sSnapShotFile:" << text(sSnapShotFile);
    m_pLive->livePage()->setLivePhotoStatus(sIotId, nStatus, sSnapShotFile);
}

void UI_MainDlg::slot_LiveRecordStatus(QString sIotId, int nStatus, QString sRecordFile, long RecordTime)
{
    if (!takesResults())
        return;
    LOG(INFO) << "UI_MainDlg::slot_LiveRecordStatus sIotId:" << text(sIotId) << " nStatus:" << nStatus
              << " sRecordFile:" << text(sRecordFile) << " RecordTime:" << RecordTime;
    // RecordTime goes on as it came; no unit is converted here.
    m_pLive->livePage()->setLiveRecordStatus(sIotId, nStatus, sRecordFile, RecordTime);
}

void UI_MainDlg::slot_LiveInterComStatus(QString sIotId, int nStatus)
{
    if (takesResults())
        m_pLive->livePage()->setLiveInterComStatus(sIotId, nStatus);
}

void UI_MainDlg::slot_LiveInterComError(QString sIotId, int errorCode, QString sErrorMsg)
{
    if (takesResults())
        m_pLive->livePage()->setLiveInterComError(sIotId, errorCode, sErrorMsg);
}

void UI_MainDlg::slot_LiveMuteStatus(QString sIotId, bool bMute)
{
    if (!takesResults())
        return;
    LOG(INFO) << "slot_LiveMuteStatus sIotId:" << text(sIotId);
    m_pLive->livePage()->setLiveMuteStatus(sIotId, bMute);
}

void UI_MainDlg::slot_LiveStreamTypeStatus(QString sIotId, int nStreamType)
{
    if (!takesResults())
        return;
    LOG(INFO) << "LiveStreamTypeStatus sIotId: " << text(sIotId) << ", StreamType: " << nStreamType;
    m_pLive->livePage()->setLiveStreamTypeStatus(sIotId, nStreamType);
}

// Unlike the other logged results, this one is written to the log before the check, so a PTZ
// report appears there even if the page never gets it.
void UI_MainDlg::slot_PTZStatus(QString sIotId, int ptzStatus, qlonglong nTime)
{
    LOG(INFO) << "PTZ_Status " << text(sIotId) << ", " << ptzStatus;
    // Both conditions must hold. A report that comes while another page is shown is dropped and
    // not delivered when the live page returns.
    if (takesResults() && m_nDisplayStyle == DISPLAY_LIVE)
        m_pLive->livePage()->setPTZStatus(sIotId, ptzStatus, nTime);
}

// Needs only the signed-in window, not the visible live page, so a speed that changes in the
// background still reaches the page. nTime is passed along for the page to use.
void UI_MainDlg::slot_PtzSpeedStatus(QString sIotId, int ptzSpeed, qlonglong nTime)
{
    if (!takesResults())
        return;
    LOG(INFO) << "UI_MainDlg::slot_PtzSpeedStatus sIotId:" << text(sIotId) << " ptzSpeed:" << ptzSpeed
              << " nTime:" << nTime;
    m_pLive->livePage()->setPtzSpeedStatus(sIotId, ptzSpeed, nTime);
}

void UI_MainDlg::slot_OneClickMaskingStatus(QString sIotId, int nOneClickMasking, qlonglong nTime)
{
    if (!takesResults())
        return;
    LOG(INFO) << "UI_MainDlg::slot_OneClickMaskingStatus sIotId:" << text(sIotId) << " mask:" << nOneClickMasking
              << " nTime:" << nTime;
    m_pLive->livePage()->setOneClickMaskingStatus(sIotId, nOneClickMasking, nTime);
}

// Carries no device id, so the page itself decides which of its views to update.
void UI_MainDlg::slot_UpdateOneClickMasking()
{
    if (takesResults())
        m_pLive->livePage()->UpdateOneClickMasking();
}

void UI_MainDlg::slot_LiveReConn(int) {}

// Names the playback by nPlayId, as the play error does, and not by device.
void UI_MainDlg::slot_LiveFirstFrameArrived(int nPlayId)
{
    if (!takesResults())
        return;
    LOG(INFO) << "UI_MainDlg::slot_LiveFirstFrameArrived nPlayId:" << nPlayId;
    m_pLive->livePage()->setLiveFirstFrameArrived(nPlayId);
}

void UI_MainDlg::slot_GetSingleIotInfoReady(QString) {}

// The window grows and shrinks by the panel's width while the page shows the PTZ panel.
void UI_MainDlg::OnAdjustPTZWidth(bool bWider)
{
    // Relative to the current width, with no record of whether the panel is already counted: a
    // window 1200 wide goes to 1200 + kPtzPanelWidth and back to 1200. The calls must therefore
    // alternate, as two with true in a row would widen it twice. The height stays.
    resize(width() + (bWider ? kPtzPanelWidth : -kPtzPanelWidth), height());
}

void UI_MainDlg::OnSendLiveFocusIot(QString sIotId)
{
    // The tree is told first; when the call begins, m_sLiveFocusIotId still holds the previous
    // device. An empty id is passed on and stored like any other.
    m_pTree->UpdateLiveFocusIot(sIotId);
    m_sLiveFocusIotId = sIotId;
}
