#pragma once

// One playback window: the video view of its play id (0 or 1) while a device (or lens) is
// bound to it, the tip page that covers it while there is nothing to show, the overlay
// for loading, the viewing-limit pause, the end and a seek beyond the recordings, the
// recording-duration overlay, and the viewing timer that pauses playback after 1200
// seconds of continuous viewing when the limit is on. The split view drives it; the view
// belongs to it only from SelIot to StopPlay. GUI thread.

#include <QString>
#include <QWidget>

class QGridLayout;
class QMouseEvent;
class QResizeEvent;
class QTimer;
class UI_FlowTips;
class UI_LiveFlowBar;
class UI_PlaybackTips;

namespace Ui {
class UI_Playback;
}

class UI_Playback final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY(UI_Playback)

public:
    static constexpr int kViewTickMs = 1000;
    // The tick that takes the count past this pauses playback.
    static constexpr int kViewTickLimit = 1200;

    explicit UI_Playback(QWidget* parent = nullptr);
    ~UI_Playback() override;

    void setIndex(int nIndex) { m_index = nIndex; }
    int index() const { return m_index; }
    // The device or lens bound to the window; empty when none.
    const QString& boundIotId() const { return m_sLastIotId; }

    // Binds the window to the id with a fresh view and fresh overlays, loading.
    void SelIot(const QString& sIotId);
    // Gives the view back and asks for the player's stop, when a device is bound.
    void StopPlay();
    // Stopped, showing "choose a device".
    void ClearPlaybackCache();
    void setVodEmpty();
    void setVodPlayError(int nPlayId, int code, int subCode, const QString& message);
    void setVodFirstFrameArrived();
    // The end overlay, for the window's own device.
    void setVodPlayCompletion(const QString& sIotId);
    void setSeekOverRange(bool bOver);
    void setRemainConnNumStatus(const QString& sIotId);
    void setUpdateIotStatus(const QString& sIotId, int nStatus, qlonglong nTime);
    void setVodPlayStatus(const QString& sIotId, int nPlayStatus);
    // The bar's pause (true) and resume (false).
    void setPauseTime(bool bPause);
    void ContinuePlay();
    void setRecordStatus(bool bRecord);
    void setVideoAutoPause(bool bOn);

    // The tip page's refusals.
    void ShowOffline(const QString& sTime);
    void ShowCloudTips(int nStatus);
    void ShowSDTips(int nStorageStatus);
    void ShowHddTips(int nDiskState);
    void ShowNotSupportTips();

signals:
    void sig_PlaybackDoubleClicked(int index, bool bOneWid);
    void sig_VodPause(bool bPause);
    void sig_StopPlay(int index);
    void sig_UpdateBtnStates();
    void sig_SeekTo(qlonglong qtime);
    void sig_VodEmptyTips();
    void sig_Refresh();

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void OnViewTick();
    void showTipsType(int type);
    void showTipPage();
    void hideFlowTips();
    void placeParts();
    QString logHead() const;

    Ui::UI_Playback* ui = nullptr;
    int m_index = 0;
    QString m_sLastIotId;
    QGridLayout* m_GLayout = nullptr;
    bool m_bOneWid = true;
    UI_LiveFlowBar* m_pFlowBar = nullptr;
    UI_FlowTips* m_FlowTips = nullptr;
    UI_PlaybackTips* m_pPlaybackTips = nullptr;
    QTimer* m_pViewTimer = nullptr;
    int m_nViewCount = 0;
    bool m_bVideoAutoPause = false;
};
