/*
 * Links the playback page with the main window in both directions. User requests leave the page as
 * signals; those that depend on the recording's source pass a handler that picks the cloud or the
 * SD card signal, and the others go out directly or after a small extra step. Results enter
 * through the window's slots and reach the page only while takesResults() holds. ResetPage()
 * brings the page back from full screen and must run after the window has chosen the page to show
 * next.
 */
#include "UI/MainWindow/Shares/MainDlgPlaybackShare.h"

#include <cmath>
#include <limits>

#include <QDateTime>
#include <QSignalBlocker>
#include <QStackedWidget>

#include <glog/logging.h>

#include "Common/DeviceTree.h"
#include "UI/MainWindow/DisplayWidget/Playback/UI_PlaybackBar.h"
#include "UI/MainWindow/DisplayWidget/Playback/UI_PlaybackStackWidget.h"
#include "UI/MainWindow/UI_MainDlg.h"
#include "Wiring/WireTable.h"

namespace {

// The second play id of a dual-lens camera: its positions never move the time line.
constexpr int kSecondLens = 1;

}  // namespace

// The page has no parent until buildForm adds it to the stack, which then owns it; this class
// keeps the pointer only for calls.
MainDlgPlaybackShare::MainDlgPlaybackShare(UI_MainDlg* pWindow)
    : m_pWindow(pWindow), m_pPage(new UI_PlaybackStackWidget)
{
    m_pPage->setObjectName(QStringLiteral("swidget_Playback"));
}

QWidget* MainDlgPlaybackShare::page() const
{
    return m_pPage;
}

void MainDlgPlaybackShare::connectPage(WireTable& wiring)
{
    UI_MainDlg* window = m_pWindow;
    // The request carries a flag for the source, so it goes to a handler and not straight to a
    // signal; the play request below is treated the same way.
    OMBREL_WIRE(wiring, m_pPage, &UI_PlaybackStackWidget::sig_QueryMonthRecord, window,
                &UI_MainDlg::OnQueryMonthRecord, WireKind::Auto);
    OMBREL_WIRE(wiring, m_pPage, &UI_PlaybackStackWidget::sig_PlayVod, window, &UI_MainDlg::OnPlayVod, WireKind::Auto);
    OMBREL_WIRE(wiring, m_pPage, &UI_PlaybackStackWidget::sig_StopVod, window, &UI_MainDlg::sig_StopVod,
                WireKind::Auto);
    OMBREL_WIRE(wiring, m_pPage, &UI_PlaybackStackWidget::sig_VodSeekTo, window, &UI_MainDlg::OnVodSeekTo,
                WireKind::Auto);
    // The speed goes out before its mute rule runs.
    OMBREL_WIRE(wiring, m_pPage, &UI_PlaybackStackWidget::sig_VodSetSpeed, window, &UI_MainDlg::sig_VodSetSpeed,
                WireKind::Auto);
    // This is the second receiver of the same signal. Receivers run in the order in which they
    // were connected, so swapping the two rows would send the mute ahead of the speed.
    OMBREL_WIRE(wiring, m_pPage, &UI_PlaybackStackWidget::sig_VodSetSpeed, window, &UI_MainDlg::OnVodSetSpeedMute,
                WireKind::Auto);
    OMBREL_WIRE(wiring, m_pPage, &UI_PlaybackStackWidget::sig_VodPause, window, &UI_MainDlg::sig_VodPause,
                WireKind::Auto);
    OMBREL_WIRE(wiring, m_pPage, &UI_PlaybackStackWidget::sig_VodMute, window, &UI_MainDlg::sig_VodMute,
                WireKind::Auto);
    OMBREL_WIRE(wiring, m_pPage, &UI_PlaybackStackWidget::sig_VodSnapShot, window, &UI_MainDlg::sig_VodSnapShot,
                WireKind::Auto);
    OMBREL_WIRE(wiring, m_pPage, &UI_PlaybackStackWidget::sig_VodRecorder, window, &UI_MainDlg::sig_VodRecorder,
                WireKind::Auto);
    // The window hides or shows itself in OnFullScreen according to the flag of this signal, which
    // is why ResetPage() has to hold the signal back.
    OMBREL_WIRE(wiring, m_pPage, &UI_PlaybackStackWidget::sig_FullScreen, window, &UI_MainDlg::OnFullScreen,
                WireKind::Auto);
}

void MainDlgPlaybackShare::InterruptRecord()
{
    m_pPage->InterruptRecord();
}

void MainDlgPlaybackShare::StopAllVod()
{
    m_pPage->StopAllVod();
}

// Leaves full screen first, then clears the page, then corrects the stack. The last step reads
// m_nDisplayStyle, so returnToLivePage() must have run before; otherwise the stack would stay on
// the page that is being reset.
void MainDlgPlaybackShare::ResetPage()
{
    if (m_pPage->isFullScreen()) {
        // The page's "full screen ended" would show the window again over the login window;
        // only that signal is held back, the page's stop requests must reach the controller.
        {
            const QSignalBlocker quiet(m_pPage);
            m_pPage->setFullScreen(false);
        }
        m_pPage->playbackBar()->setFullScreenState(false);
        // With the page's signal blocked, OnFullScreen(false) does not run, so the flag is cleared
        // by hand. Left set, it would keep takesResults() true for a hidden window and make F11
        // return without doing anything.
        m_pWindow->m_bFullScreen = false;
    }
    m_pPage->ResetPage();
    // Back in its slot the page is the stack's current one; the window shows the live page.
    m_pWindow->m_pStack->setCurrentIndex(m_pWindow->m_nDisplayStyle);
}

void MainDlgPlaybackShare::PlayIot(const QString& sIotId)
{
    m_pPage->PlayIot(sIotId);
}

// Takes the full list of dropped devices, offline ones among them, while the window remembers the
// first entry of its shorter list (see OnDragList).
void MainDlgPlaybackShare::DropDeviceList(const QStringList& fullList)
{
    m_pPage->DropDeviceList(fullList);
}

void MainDlgPlaybackShare::setFullScreen(bool bFull)
{
    m_pPage->setFullScreen(bFull);
}

void MainDlgPlaybackShare::setVideoAutoPause(bool bOn)
{
    m_pPage->setVideoAutoPause(bOn);
}

void MainDlgPlaybackShare::RefreshVod(const QVector<DeviceTree_t>& list)
{
    m_pPage->RefreshVod(list);
}

void MainDlgPlaybackShare::setUpdateIotStatus(const QString& sIotId, int nStatus, qlonglong nTime)
{
    m_pPage->setUpdateIotStatus(sIotId, nStatus, nTime);
}

void MainDlgPlaybackShare::setRemainConnNumStatus(const QString& sIotId, int nRemainConnNum, qlonglong nTime)
{
    m_pPage->setRemainConnNumStatus(sIotId, nRemainConnNum, nTime);
}

// ---- the window's playback results and handlers ----------------------------------------

void UI_MainDlg::slot_CloudMonthRecord(QString sIotId, QString sMonth, QString sRecordFlags)
{
    // The last argument tells the page which source the month belongs to: true for cloud here,
    // false for SD card in the next slot. The flag string itself is passed on as received.
    if (takesResults())
        m_pPlayback->playbackPage()->setMonthRecord(sIotId, sMonth, sRecordFlags, true);
}

void UI_MainDlg::slot_SDMonthRecord(QString sIotId, QString sMonth, QString sRecordFlags)
{
    if (takesResults())
        m_pPlayback->playbackPage()->setMonthRecord(sIotId, sMonth, sRecordFlags, false);
}

void UI_MainDlg::slot_RefreshCloudRecord(QString sIotId)
{
    if (takesResults())
        m_pPlayback->playbackPage()->RefreshCloudRecords(sIotId);
}

void UI_MainDlg::slot_RefreshSDRecords(QString sIotId)
{
    if (takesResults())
        m_pPlayback->playbackPage()->RefreshSDRecords(sIotId);
}

// The controller moves on to the next recording itself; the page learns of it by positions.
void UI_MainDlg::slot_AutoSeekToNextCloudRecord(int, QString, QString, long) {}

void UI_MainDlg::slot_CurVodPosition(int nPlayId, qlonglong timestampInMs)
{
    // The page gets the time without the play id, so it could not tell two lenses apart. Positions
    // with play id 1 are therefore dropped here, while those with play id 0 move the time line.
    if (takesResults() && nPlayId != kSecondLens)
        m_pPlayback->playbackPage()->UpdateCurVodPosition(timestampInMs);
}

void UI_MainDlg::slot_VodSnapShotStatus(QString sIotId, int nStatus, QString sSnapShotFile)
{
    if (takesResults())
        m_pPlayback->playbackPage()->setVodSnapShotStatus(sIotId, nStatus, sSnapShotFile);
}

void UI_MainDlg::slot_VodRecordStatus(QString sIotId, int nStatus, QString sRecordFile, long RecordTime)
{
    if (takesResults())
        m_pPlayback->playbackPage()->setVodRecordStatus(sIotId, nStatus, sRecordFile, RecordTime);
}

void UI_MainDlg::slot_VodMuteStatus(QString sIotId, bool bMute)
{
    if (takesResults())
        m_pPlayback->playbackPage()->setVodMuteStatus(sIotId, bMute);
}

void UI_MainDlg::slot_VodPlayStatus(QString sIotId, int nPlayStatus)
{
    if (takesResults())
        m_pPlayback->playbackPage()->setVodPlayStatus(sIotId, nPlayStatus);
}

void UI_MainDlg::slot_VodPlayCompletion(QString sIotId)
{
    if (takesResults())
        m_pPlayback->playbackPage()->setVodPlayCompletion(sIotId);
}

void UI_MainDlg::slot_VodPlayError(int nPlayId, int code, int subCode, QString message)
{
    // The check stands before the log, so a dropped error leaves no trace there either. The
    // first-frame slot below does the same.
    if (!takesResults())
        return;
    LOG(INFO) << "slot_VodPlayError nPlayId:" << nPlayId << " code:" << code << " subCode:" << subCode
              << " message:" << message.toStdString();
    m_pPlayback->playbackPage()->setVodPlayError(nPlayId, code, subCode, message);
}

void UI_MainDlg::slot_VodFirstFrameArrived(int nPlayId)
{
    if (!takesResults())
        return;
    LOG(INFO) << "slot_VodFirstFrameArrived nPlayId:" << nPlayId;
    m_pPlayback->playbackPage()->setVodFirstFrameArrived(nPlayId);
}

void UI_MainDlg::slot_VodEmpty(int nPlayId, QString sIotId)
{
    if (takesResults())
        m_pPlayback->playbackPage()->setVodEmpty(nPlayId, sIotId);
}

// One request of the page becomes one of two window signals, chosen by bCloud. The answer returns
// through the month slot of the same source, which puts the flag back for the page.
void UI_MainDlg::OnQueryMonthRecord(QString sIotId, QString sMonth, bool bCloud)
{
    if (bCloud)
        emit sig_QueryCloudMonthRecord(sIotId, sMonth);
    else
        emit sig_QuerySDMonthRecord(sIotId, sMonth);
}

// Only the date goes along, no time of day; the message page's counterpart, OnMsgPlayVod, also
// passes a time.
void UI_MainDlg::OnPlayVod(QString sIotId, QDate date, bool bCloud)
{
    if (bCloud)
        emit sig_PlayCloudVod(sIotId, date);
    else
        emit sig_PlaySDVod(sIotId, date);
}

void UI_MainDlg::OnVodSeekTo(int nPlayId, qlonglong timeStampSec)
{
    // The value is read as seconds since the epoch and logged in local time: 90061 gives
    // 1970-01-02 01:01:01 on a machine set to UTC. The signal carries the number unchanged.
    LOG(INFO) << "UI_PlaybackStackWidget::sig_VodSeekTo:" << timeStampSec << " DT:"
              << QDateTime::fromSecsSinceEpoch(timeStampSec).toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")).toStdString();
    emit sig_VodSeekTo(nPlayId, timeStampSec);
}

void UI_MainDlg::OnVodSetSpeedMute(int nPlayId, float speed)
{
    // Sound plays at normal speed only; turning it back on is the page's.
    if (std::fabs(speed - 1.0f) >= std::numeric_limits<float>::epsilon())
        emit sig_VodMute(nPlayId, true);
}
