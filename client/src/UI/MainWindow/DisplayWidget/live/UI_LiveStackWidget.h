#pragma once

// The live view page of the main window: the grid of live windows, the PTZ panel at its
// right and the live tool bar below both. It holds no play logic and no device state: it
// turns what its children do into request signals that the main window relays to the live
// play controller, routes what one child reports to another (the focused device to the
// tool bar and the panel, the bar's layout and stream choices to the grid), and hands the
// controller's results, which the main window passes on, to the child or notice they
// concern. It owns the result dialog, the full-screen hint and the live notices, all
// parentless, and deletes them with itself. GUI thread; results arrive queued.
//
// The tool bar follows the focused window only: results that name another device leave
// its buttons alone.

#include <QString>
#include <QStringList>
#include <QVector>
#include <QWidget>

#include "Common/DeviceTree.h"
#include "UI/MainWindow/DisplayWidget/live/PageFullScreen.h"

class QKeyEvent;
class UI_FullScreenTips;
class UI_IntercomTips;
class UI_LiveBar;
class UI_LivePlayExistTips;
class UI_LiveReminder;
class UI_PTZ;
class UI_PTZTips;
class UI_SplitDisplay;

namespace Ui {
class UI_LiveStackWidget;
}

class UI_LiveStackWidget final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY(UI_LiveStackWidget)

public:
    // The PTZ panel's width, by which the main window grows while the panel shows.
    static constexpr int kPtzWidth = 174;
    // The result dialog sits this far above the page's centre.
    static constexpr int kReminderAboveCentre = 50;

    explicit UI_LiveStackWidget(QWidget* parent = nullptr);
    ~UI_LiveStackWidget() override;

    // ---- called by the main window ----
    // Sign-out and close: talk and recording end, every window stops, the bar is cleared
    // and shows the layout of 6.
    void StopAllPlay();
    void ResetRememberPlay();
    void ContinuePlay(QVector<DeviceTree_t> list);
    void InterruptIntercom();
    void InterruptRecord();
    void RefreshIotStatus();
    void RetryAllPlay();
    void DropDeviceList(QStringList list);
    void PlayIot(QString sIotId);
    void setFullScreen(bool bFull);
    void setVideoAutoPause(bool bOn);
    void setMaximized(bool bMax);
    void IotPropertiesChanged(QString sIotId);

    // ---- results of the live play controller ----
    void setLiveFirstFrameArrived(int nPlayId);
    void setLiveInterComError(QString sIotId, int errorCode, QString sErrorMsg);
    void setLiveInterComStatus(QString sIotId, int nStatus);
    void setLiveMuteStatus(QString sIotId, bool bMute);
    void setLivePlayError(int nPlayId, int code, int subCode, QString message);
    void setLivePlayStatus(QString sIotId, int nPlayStatus);
    void setLiveStreamTypeStatus(QString sIotId, int nStreamType);
    void setOneClickMaskingStatus(QString sIotId, int nOneClickMasking, qlonglong nTime);
    void setPtzSpeedStatus(QString sIotId, int ptzSpeed, qlonglong nTime);
    void setPTZStatus(QString sIotId, int ptzStatus, qlonglong nTime);
    void setLivePhotoStatus(QString sIotId, int nStatus, QString sSnapShotFile);
    void setLiveRecordStatus(QString sIotId, int nStatus, QString sRecordFile, long RecordTime);
    void setRemainConnNumStatus(QString sIotId, int nRemainConnNum, qlonglong nTime);
    void setUpdateIotStatus(QString sIotId, int nStatus, qlonglong nTime);
    void UpdateOneClickMasking();

    UI_SplitDisplay* splitDisplay() const;
    UI_PTZ* ptzPanel() const;
    UI_LiveBar* liveBar() const;
    // The page's own result dialog (parentless, one per page).
    UI_LiveReminder* reminder() const { return m_pLiveReminder; }
    bool isFullScreen() const { return m_fullScreen.isFullScreen(); }

signals:
    void sig_LiveStartPlay(int nPlayNum, QString sIotId, int nStreamType);
    void sig_LiveStopPlay(int nPlayNum);
    void sig_Photo(QString sIotId);
    void sig_Record(QString sIotId);
    void sig_InterCom(QString sIotId);
    void sig_SoundOff(QString sIotId);
    void sig_AdjustPTZWidth(bool bWiden);
    void sig_OneClickMasking(QString sIotId);
    void sig_OneKeyAlarm(QString sIotId, int op);
    void sig_ChangeResolution(int nResolutionType);
    void sig_FullScreen(bool bFull);
    void sig_PTZCalibrate(QString sIotId);
    void sig_PTZControl(bool bStart, QString sIotId, int actionType, int nSpeed);
    void sig_SelLiveView(QString sIotId);
    void sig_GetSingleIotInfo(QString sIotId);
    void sig_SendLiveFocusIot(QString sIotId);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void connectParts();
    void showPTZ(bool bShow, const QString& sIotId);
    void closePTZ();
    void stopFocusedWindow();
    void ExitFullScreen();
    // Over the middle of the page in screen coordinates, d px above the centre.
    void placeNotice(QWidget* notice, int d) const;
    // The tool bar's buttons follow a result for this device: it is the focused window's,
    // or that window shows none.
    bool concernsToolBar(const QString& sIotId) const;

    Ui::UI_LiveStackWidget* ui = nullptr;
    UI_PTZTips* m_pPTZTips = nullptr;
    UI_LiveReminder* m_pLiveReminder = nullptr;
    UI_LivePlayExistTips* m_pLivePlayExistTips = nullptr;
    UI_FullScreenTips* m_pFullScreenTips = nullptr;
    UI_IntercomTips* m_pIntercomTips = nullptr;
    PageFullScreen m_fullScreen{this};
    bool m_bMaximized = false;
};
