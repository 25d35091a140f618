#pragma once

// The one main window after sign-in: the top bar, the device tree at the left and the
// stack of the four pages. It is the junction between pages and business controllers:
// page requests leave as the window's own signals, which the composition root connects to
// the controllers; controller results arrive at the window's slots (queued) and go to the
// page that shows them. Each page, the tree and the personal centre bring their share of
// the window (Shares/): their widget, their connections, the operations the window's
// algorithms call and their result slots. GUI thread only.

#include <functional>
#include <memory>
#include <string>

#include <QDate>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QVector>
#include <QWidget>

#include "Common/AccountRecords.h"
#include "Common/DisplayWidgetStyle.h"
#include "Common/LanguageStyle.h"
#include "Wiring/WireTable.h"

class MainDlgDeviceManageShare;
class MainDlgLiveShare;
class MainDlgMessageShare;
class MainDlgPersonalShare;
class MainDlgPlaybackShare;
class MainDlgTreeShare;
class QCloseEvent;
class QKeyEvent;
class QMouseEvent;
class QStackedWidget;
class UI_ForceLogout;
class UI_MenuBar;
struct DeviceTree_t;

class UI_MainDlg final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY(UI_MainDlg)

public:
    // The top band that moves the window (a press above it) and maximises it (a double
    // click at or above it), and the resize border at every edge.
    static constexpr int kDragBandHeight = 40;
    static constexpr int kResizeBorder = 8;
    static constexpr int kPtzPanelWidth = 174;

    explicit UI_MainDlg(QWidget* parent = nullptr);
    ~UI_MainDlg() override;

    // ---- called by the composition root ----
    void ClearDeviceTree();
    void ResetRememberPlay();
    void UpdateDeviceList(const QVector<DeviceTree_t>& list);
    void ContinuePlay(const QVector<DeviceTree_t>& list);
    void InterruptRecord();
    void RetryLivePlay();
    void SetUserInfo(AccountInfo_t info);
    // Another account signs in: the four remembered device ids and the tree's highlights go.
    void ForgetRememberedDevices();
    // How the process ends: closing and Alt+F4 call it with exit code 0. Without one the
    // process is terminated at once.
    void SetExitRoad(std::function<void(int)> exitRoad);

    // The connections this window made, in the order it made them.
    const WireTable& wiring() const { return m_wiring; }

    // Which edges of the window frame a cursor at `cursor` (global) may resize: within the
    // border of an edge; corners take both edges.
    static Qt::Edges HitTest(const QRect& frame, const QPoint& cursor, int border = kResizeBorder);

    // ---- handlers of the tree's signals ----
    void OnTreeDoubleClick(QString sIotId);
    void OnDragList(QPoint pos, QStringList list, QStringList fullList);

signals:
    void sig_GetUserInfo();
    void sig_JudgeToken();
    void sig_ChangeLanguage(LanguageStyle language);
    void sig_ContactUs();
    void sig_Refresh();
    void sig_GetSingleIotInfo(QString sIotId);
    void sig_Test_DoubleClickIot(QString sIotId);
    void sig_LiveStartPlay(int nPlayNum, QString sIotId, int nStreamType);
    void sig_LiveStopPlay(int nPlayNum);
    void sig_Photo(QString sIotId);
    void sig_Record(QString sIotId);
    void sig_SoundOff(QString sIotId);
    void sig_LiveMutePure(QString sIotId, bool bMute);
    void sig_InterCom(QString sIotId);
    void sig_SelLiveView(QString sIotId);
    void sig_OneClickMasking(QString sIotId);
    void sig_OneKeyAlarm(QString sIotId, int operate);
    void sig_ChangeResolution(int nResolution);
    void sig_PTZCalibrate(QString sCurIotId);
    void sig_PTZControl(bool bStart, QString sCurIotId, int actionType, int nSpeed);
    void sig_QueryCloudMonthRecord(QString sIotId, QString sMonth);
    void sig_QueryCloudRecord(QString sIotId, QDate date);
    void sig_PlayCloudVod(QString sIotId, QDate date);
    void sig_QuerySDMonthRecord(QString sIotId, QString sMonth);
    void sig_QuerySDRecord(QString sIotId, QDate date);
    void sig_PlaySDVod(QString sIotId, QDate date);
    void sig_StopVod(int nPlayId);
    void sig_VodSeekTo(int nPlayId, qlonglong timeStampSec);
    void sig_VodSetSpeed(int nPlayId, float speed);
    void sig_VodMute(int nPlayId, bool mute);
    void sig_VodPause(int nPlayId, bool pause);
    void sig_VodSnapShot(int nPlayId);
    void sig_VodRecorder(int nPlayId, bool record);
    void sig_QueryEventMsg(QString sIotId, QDate date);
    void sig_ReadMsg(QString sIotId, QString sEventId);
    void sig_DeleteMsg(QString sIotId, QString sEventId);
    void sig_MsgPlayCloudVod(QString sIotId, QDate date, QString sDevTime);
    void sig_MsgPlaySDVod(QString sIotId, QDate date, QString sDevTime);
    void sig_MsgVodMute(int nPlayId, bool bMute);
    void sig_MsgVodPause(int nPlayId, bool bPause);
    void sig_MsgVodStop(int nPlayId);
    void sig_RebootDevice(QString sIotId);
    void sig_ReqIotPro(QString sIotId);
    void sig_Logout();
    void sig_ChangeUserNickName(std::string strNickName);
    void sig_ChangeUserPhoto(std::string strPhotoPath);
    void sig_DestroyLivePlayers();
    void sig_DestroyVodPlayers();
    void sig_DestroyMsgVodPlayers();

public slots:
    // Results of the controllers, queued to the GUI thread. Each goes to the page that
    // shows it while the window is signed in (shown, or a page holds the screen); after a
    // logout a result is dropped.
    void slot_UpdateIotStatus(QString sIotId, int nStatus, qlonglong nTime);
    void slot_IotPropertiesChanged(QString sIotId);
    void slot_IotPermissionChanged(QString sIotId);
    void slot_LivePlayStatus(QString sIotId, int nPlayStatus);
    void slot_LivePlayError(int nPlayId, int code, int subCode, QString message);
    void slot_LivePhotoStatus(QString sIotId, int nStatus, QString sSnapShotFile);
    void slot_LiveRecordStatus(QString sIotId, int nStatus, QString sRecordFile, long RecordTime);
    void slot_LiveInterComStatus(QString sIotId, int nStatus);
    void slot_LiveInterComError(QString sIotId, int errorCode, QString sErrorMsg);
    void slot_LiveMuteStatus(QString sIotId, bool bMute);
    void slot_LiveStreamTypeStatus(QString sIotId, int nStreamType);
    void slot_PTZStatus(QString sIotId, int ptzStatus, qlonglong nTime);
    void slot_PtzSpeedStatus(QString sIotId, int ptzSpeed, qlonglong nTime);
    void slot_OneClickMaskingStatus(QString sIotId, int nOneClickMasking, qlonglong nTime);
    void slot_RemainConnNumStatus(QString sIotId, int nRemainConnNum, qlonglong nTime);
    void slot_UpdateOneClickMasking();
    void slot_LiveReConn(int nPlayId);
    void slot_LiveFirstFrameArrived(int nPlayId);
    void slot_CloudMonthRecord(QString sIotId, QString sMonth, QString sRecordFlags);
    void slot_SDMonthRecord(QString sIotId, QString sMonth, QString sRecordFlags);
    void slot_RefreshCloudRecord(QString sIotId);
    void slot_RefreshSDRecords(QString sIotId);
    void slot_AutoSeekToNextCloudRecord(int nPlayId, QString sIotId, QString sFileName, long seekToPositionInMs);
    void slot_CurVodPosition(int nPlayId, qlonglong timestampInMs);
    void slot_VodSnapShotStatus(QString sIotId, int nStatus, QString sSnapShotFile);
    void slot_VodRecordStatus(QString sIotId, int nStatus, QString sRecordFile, long RecordTime);
    void slot_VodMuteStatus(QString sIotId, bool bMute);
    void slot_VodPlayStatus(QString sIotId, int nPlayStatus);
    void slot_VodPlayCompletion(QString sIotId);
    void slot_VodPlayError(int nPlayId, int code, int subCode, QString message);
    void slot_VodFirstFrameArrived(int nPlayId);
    void slot_VodEmpty(int nPlayId, QString sIotId);
    void slot_GetSingleIotInfoReady(QString sIotId);
    void slot_MsgVodPlayStatus(QString sIotId, int nPlayStatus);
    void slot_RefreshEventMsgPage(QString sIotId);
    void slot_MsgVodEmpty(int nPlayId, QString sIotId);
    void slot_MsgVodPlayError(int nPlayId, int code, int subCode, QString message);
    void slot_MsgVodFirstFrameArrived(int nPlayId);
    void slot_MsgVodCompletion(int nPlayId, QString sIotId);
    void slot_RebootFailed(QString sIotId);
    void slot_ShowHeadPortrait(QString photopath);
    // Window roads.
    void slot_Logout();
    void slot_ForceLogout();
    void slot_ChangeDisplay(DisplayWidgetStyle style);
    void slot_Minimized();
    void slot_Maximized(bool bMax);
    void slot_CloseWindow();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    // A close the window did not start itself (the window manager's Alt+F4) ends the
    // process as Alt+F4 does.
    void closeEvent(QCloseEvent* event) override;
    // A restore the window did not cause itself (from the task bar or the window manager)
    // refreshes the tree, as the system's restore command does.
    void changeEvent(QEvent* event) override;

private:
    friend class MainDlgLiveShare;
    friend class MainDlgPlaybackShare;
    friend class MainDlgMessageShare;
    friend class MainDlgDeviceManageShare;
    friend class MainDlgTreeShare;
    friend class MainDlgPersonalShare;

    void buildForm();
    void startUp();
    void connectTopBar();
    void connectForceLogout();
    void switchPage(int page);
    // Logout and closing: the live page with its button selected, the personal centre closed.
    void returnToLivePage();
    void resetPages();
    // Maximise or restore as the band's double click and the bar's button do.
    void showMaximizedState(bool bMax);
    void endProcess();
    // Results are taken while the window is signed in: shown, or hidden while a page
    // holds the screen. Logout hides the window before anything else.
    bool takesResults() const;

    // Handlers of page-side signals.
    void OnGetUserInfo();
    void OnShowPersonalCenter();
    void OnCheckState(bool bOn);
    void OnShowDevInfoCard(QString sIotId);
    void OnFullScreen(bool bFull);
    void OnAdjustPTZWidth(bool bWider);
    void OnSendLiveFocusIot(QString sIotId);
    void OnQueryMonthRecord(QString sIotId, QString sMonth, bool bCloud);
    void OnPlayVod(QString sIotId, QDate date, bool bCloud);
    void OnVodSeekTo(int nPlayId, qlonglong timeStampSec);
    void OnVodSetSpeedMute(int nPlayId, float speed);
    void OnMsgPlayVod(QString sIotId, QDate date, bool bCloud, QString sDevTime);

    WireTable m_wiring;
    UI_MenuBar* m_pMenuBar = nullptr;
    QStackedWidget* m_pStack = nullptr;
    std::unique_ptr<MainDlgTreeShare> m_pTree;
    std::unique_ptr<MainDlgLiveShare> m_pLive;
    std::unique_ptr<MainDlgPlaybackShare> m_pPlayback;
    std::unique_ptr<MainDlgMessageShare> m_pMessage;
    std::unique_ptr<MainDlgDeviceManageShare> m_pDeviceManage;
    std::unique_ptr<MainDlgPersonalShare> m_pPersonal;
    UI_ForceLogout* m_pForceLogout = nullptr;
    std::function<void(int)> m_exitRoad;

    bool m_bFullScreen = false;
    int m_nDisplayStyle = DISPLAY_LIVE;
    bool m_bDragging = false;
    QPoint m_windowPos;
    QPoint m_pressPos;
    QPoint m_movePos;
    QString m_sLiveFocusIotId;
    QString m_sPlaybackIotId;
    QString m_sMsgIotId;
    QString m_sDevManageIotId;
    // Set while the window changes its own state, so only restores from outside refresh.
    bool m_bOwnStateChange = false;
    // Closing runs once: its event processing may deliver a second click or a forced logout.
    bool m_bClosing = false;
};
