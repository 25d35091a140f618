// The live page is not built yet: an empty widget keeps its stack index, its button stays
// disabled, the page makes no connection, its operations do nothing and the window drops
// its results.
#include "UI/MainWindow/Shares/MainDlgLiveShare.h"

#include <QWidget>

#include "UI/MainWindow/UI_MainDlg.h"

MainDlgLiveShare::MainDlgLiveShare(UI_MainDlg* pWindow) : m_pWindow(pWindow), m_pPage(new QWidget) {}

bool MainDlgLiveShare::isBuilt() const
{
    return false;
}

void MainDlgLiveShare::connectPage(WireTable&) {}
void MainDlgLiveShare::InterruptRecord() {}
void MainDlgLiveShare::InterruptIntercom() {}
void MainDlgLiveShare::StopAllPlay() {}
void MainDlgLiveShare::PlayIot(const QString&) {}
void MainDlgLiveShare::DropDeviceList(const QStringList&) {}
void MainDlgLiveShare::setFullScreen(bool) {}
void MainDlgLiveShare::setMaximized(bool) {}
void MainDlgLiveShare::setVideoAutoPause(bool) {}
void MainDlgLiveShare::ResetRememberPlay() {}
void MainDlgLiveShare::ContinuePlay(const QVector<DeviceTree_t>&) {}
void MainDlgLiveShare::RetryAllPlay() {}
void MainDlgLiveShare::RefreshIotStatus() {}
void MainDlgLiveShare::setUpdateIotStatus(const QString&, int, qlonglong) {}
void MainDlgLiveShare::setRemainConnNumStatus(const QString&, int, qlonglong) {}

// ---- the window's live results and handlers -------------------------------------------

void UI_MainDlg::slot_IotPropertiesChanged(QString) {}
void UI_MainDlg::slot_LivePlayStatus(QString, int) {}
void UI_MainDlg::slot_LivePlayError(int, int, int, QString) {}
void UI_MainDlg::slot_LivePhotoStatus(QString, int, QString) {}
void UI_MainDlg::slot_LiveRecordStatus(QString, int, QString, long) {}
void UI_MainDlg::slot_LiveInterComStatus(QString, int) {}
void UI_MainDlg::slot_LiveInterComError(QString, int, QString) {}
void UI_MainDlg::slot_LiveMuteStatus(QString, bool) {}
void UI_MainDlg::slot_LiveStreamTypeStatus(QString, int) {}
void UI_MainDlg::slot_PTZStatus(QString, int, qlonglong) {}
void UI_MainDlg::slot_PtzSpeedStatus(QString, int, qlonglong) {}
void UI_MainDlg::slot_OneClickMaskingStatus(QString, int, qlonglong) {}
void UI_MainDlg::slot_UpdateOneClickMasking() {}
void UI_MainDlg::slot_LiveReConn(int) {}
void UI_MainDlg::slot_LiveFirstFrameArrived(int) {}
void UI_MainDlg::slot_GetSingleIotInfoReady(QString) {}
void UI_MainDlg::OnAdjustPTZWidth(bool) {}
void UI_MainDlg::OnSendLiveFocusIot(QString) {}
