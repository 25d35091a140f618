// The playback page is not built yet: an empty widget keeps its stack index, its button
// stays disabled, the page makes no connection, its operations do nothing and the window
// drops its results.
#include "UI/MainWindow/Shares/MainDlgPlaybackShare.h"

#include <QWidget>

#include "UI/MainWindow/UI_MainDlg.h"

MainDlgPlaybackShare::MainDlgPlaybackShare(UI_MainDlg* pWindow) : m_pWindow(pWindow), m_pPage(new QWidget) {}

bool MainDlgPlaybackShare::isBuilt() const
{
    return false;
}

void MainDlgPlaybackShare::connectPage(WireTable&) {}
void MainDlgPlaybackShare::InterruptRecord() {}
void MainDlgPlaybackShare::StopAllVod() {}
void MainDlgPlaybackShare::ResetPage() {}
void MainDlgPlaybackShare::PlayIot(const QString&) {}
void MainDlgPlaybackShare::DropDeviceList(const QStringList&) {}
void MainDlgPlaybackShare::setFullScreen(bool) {}
void MainDlgPlaybackShare::setVideoAutoPause(bool) {}
void MainDlgPlaybackShare::RefreshVod(const QVector<DeviceTree_t>&) {}
void MainDlgPlaybackShare::setUpdateIotStatus(const QString&, int, qlonglong) {}
void MainDlgPlaybackShare::setRemainConnNumStatus(const QString&, int, qlonglong) {}

// ---- the window's playback results and handlers ----------------------------------------

void UI_MainDlg::slot_CloudMonthRecord(QString, QString, QString) {}
void UI_MainDlg::slot_SDMonthRecord(QString, QString, QString) {}
void UI_MainDlg::slot_RefreshCloudRecord(QString) {}
void UI_MainDlg::slot_RefreshSDRecords(QString) {}
void UI_MainDlg::slot_AutoSeekToNextCloudRecord(int, QString, QString, long) {}
void UI_MainDlg::slot_CurVodPosition(int, qlonglong) {}
void UI_MainDlg::slot_VodSnapShotStatus(QString, int, QString) {}
void UI_MainDlg::slot_VodRecordStatus(QString, int, QString, long) {}
void UI_MainDlg::slot_VodMuteStatus(QString, bool) {}
void UI_MainDlg::slot_VodPlayStatus(QString, int) {}
void UI_MainDlg::slot_VodPlayCompletion(QString) {}
void UI_MainDlg::slot_VodPlayError(int, int, int, QString) {}
void UI_MainDlg::slot_VodFirstFrameArrived(int) {}
void UI_MainDlg::slot_VodEmpty(int, QString) {}
void UI_MainDlg::OnQueryMonthRecord(QString, QString, bool) {}
void UI_MainDlg::OnPlayVod(QString, QDate, bool) {}
void UI_MainDlg::OnVodSeekTo(int, qlonglong) {}
void UI_MainDlg::OnVodSetSpeedMute(int, float) {}
