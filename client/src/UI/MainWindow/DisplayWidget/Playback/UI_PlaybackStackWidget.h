#pragma once

// The playback page of the main window: the recordings of one device for one day, from
// cloud storage or from the device's own storage, in one window or two (the lenses of a
// dual-lens camera), with the tool bar below. It holds no playback logic: user actions
// leave as request signals that the main window relays to the recorded-playback
// controller, and the controller's results come back as calls of the operations below.
// It owns the full-screen exit hint, the snapshot and recording result dialog and the
// no-recording explanation, and deletes them with itself. GUI thread.
//
// One selection at a time: after each selection (refused ones too), stop and seek the page
// posts itself a queued marker and drops the controller's results until it arrives (after
// a seek only positions; snapshot and recording results never). The controller joins the
// old players before a request returns and Qt delivers one thread's queued calls in
// posting order, so everything the old players sent is ahead of the marker. Results that
// name a device apply only to the current selection.

#include <functional>
#include <optional>

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVector>
#include <QWidget>

#include "Common/DeviceTree.h"

class QKeyEvent;
class QPoint;
class QScreen;
class UI_FullScreenTips;
class UI_LiveReminder;
class UI_PlaybackBar;
class UI_SplitPlayback;
class UI_VodEmpty;

namespace Ui {
class UI_PlaybackStackWidget;
}

class UI_PlaybackStackWidget final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY(UI_PlaybackStackWidget)

public:
    // Result and explanation dialogs sit this far above the page's centre.
    static constexpr int kPopupAboveCentre = 50;

    explicit UI_PlaybackStackWidget(QWidget* parent = nullptr);
    ~UI_PlaybackStackWidget() override;

    // ---- called by the main window ----
    // Logout or close: nothing selected, full screen left, dialogs hidden, calendar reset.
    void ResetPage();
    void UpdateCurVodPosition(qlonglong timestampInMs);
    void InterruptRecord();
    void RefreshCloudRecords(const QString& sIotId);
    void RefreshSDRecords(const QString& sIotId);
    // The device list was renewed while the page is shown.
    void RefreshVod(const QVector<DeviceTree_t>& list);
    // The window leaves the page: both windows stop, the device stays.
    void StopAllVod();
    // Devices dragged from the tree; only the first is used, when the cursor is over the page.
    void DropDeviceList(const QStringList& list);
    void setFullScreen(bool bFull);
    void PlayIot(const QString& sIotId);
    void setVideoAutoPause(bool bOn);
    void setMonthRecord(const QString& sIotId, const QString& sMonth, const QString& sRecordFlags, bool bCloud);
    void setRemainConnNumStatus(const QString& sIotId, int nRemainConnNum, qlonglong nTime);
    void setUpdateIotStatus(const QString& sIotId, int nStatus, qlonglong nTime);
    void setVodEmpty(int nPlayId, const QString& sIotId);
    void setVodFirstFrameArrived(int nPlayId);
    void setVodMuteStatus(const QString& sIotId, bool bMute);
    void setVodPlayCompletion(const QString& sIotId);
    void setVodPlayError(int nPlayId, int code, int subCode, const QString& message);
    void setVodPlayStatus(const QString& sIotId, int nPlayStatus);
    void setVodRecordStatus(const QString& sIotId, int nStatus, const QString& sRecordFile, long RecordTime);
    void setVodSnapShotStatus(const QString& sIotId, int nStatus, const QString& sSnapShotFile);

    // The screen full screen takes: the one under the cursor; with none there, the page's
    // own screen, else the primary one.
    static QScreen* FullScreenScreen(const QPoint& cursor, const QWidget* page);

    const QString& iotId() const { return m_sIotId; }
    bool isFullScreen() const { return m_bFullScreen; }
    UI_SplitPlayback* splitView() const;
    UI_PlaybackBar* playbackBar() const;
    // The page's own parentless pop-ups.
    UI_LiveReminder* reminder() const { return m_pLiveReminder; }
    UI_FullScreenTips* fullScreenTips() const { return m_pFullScreenTips; }

signals:
    void sig_QueryMonthRecord(QString sIotId, QString sMonth, bool bCloud);
    void sig_QueryRecord(QString sIotId, QDate date, bool bCloud);
    void sig_PlayVod(QString sIotId, QDate date, bool bCloud);
    void sig_QueryCloudRecord(QString sIotId, QDate date);
    void sig_QuerySDRecord(QString sIotId, QDate date);
    void sig_StopVod(int nPlayId);
    void sig_VodSeekTo(int nPlayId, qlonglong timeStampSec);
    void sig_VodSetSpeed(int nPlayId, float speed);
    void sig_VodMute(int nPlayId, bool mute);
    void sig_VodPause(int nPlayId, bool pause);
    void sig_VodSnapShot(int nPlayId);
    void sig_VodRecorder(int nPlayId, bool record);
    void sig_FullScreen(bool bFull);

public slots:
    void slot_SeekTo(qlonglong qtime);
    void slot_OverRange(bool bOver);
    void slot_SwitchCloud(bool bCloud);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void connectParts();
    void SelectIot(const QString& sIotId);
    void ExitFullScreen();
    void leaveStackSlot();
    // Restores the saved flags and puts the page back in its stack slot, current and shown.
    void leaveFullScreenWindow();
    // Once for play id 0, and again for play id 1 when the page's device is a lens.
    void forEachPlayId(const std::function<void(int nPlayId)>& emitFor);
    bool isDualLens() const;
    // The page's device, its lenses and, for a lens, its camera.
    bool isOfSelection(const QString& sIotId) const;
    QString firstLensId() const;
    void placePopup(QWidget* popup) const;
    void showVodEmptyTips();
    // Drops the controller's results (bSeek: only positions) until the marker arrives.
    void postMarker(bool bSeek);
    bool dropsResults(const char* sWhat) const;

    Ui::UI_PlaybackStackWidget* ui = nullptr;
    Qt::WindowFlags m_nWindowFlags;
    QString m_sIotId;
    UI_FullScreenTips* m_pFullScreenTips = nullptr;
    std::optional<qint64> m_nLastPosSec;
    UI_LiveReminder* m_pLiveReminder = nullptr;
    UI_VodEmpty* m_pVodEmpty = nullptr;
    bool m_bFullScreen = false;
    int m_nStackSlot = -1;  // the page's index in the main window's stack while full screen
    int m_nSelectionMarkers = 0;
    int m_nSeekMarkers = 0;
};
