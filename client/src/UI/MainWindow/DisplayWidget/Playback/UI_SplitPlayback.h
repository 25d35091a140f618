#pragma once

// The video area of the playback page: two playback windows side by side, the first for
// an ordinary device, both for the two lenses of a dual-lens camera. setIot decides
// whether the chosen device can be played in the chosen mode (cloud or the device's own
// storage) and shows the reason in the first window when it cannot; otherwise it binds
// the windows and asks for the month's flags and the day's playback. GUI thread.

#include <QDate>
#include <QString>
#include <QWidget>

class QGridLayout;
class UI_Playback;

namespace Ui {
class UI_SplitPlayback;
}

class UI_SplitPlayback final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY(UI_SplitPlayback)

public:
    static constexpr int kPlayIds = 2;

    explicit UI_SplitPlayback(QWidget* parent = nullptr);
    ~UI_SplitPlayback() override;

    // The checks, then (when they pass) the windows bound and the requests.
    void setIot(const QString& sIotId, const QDate& date, bool bCloud);
    // Nothing bound, one window.
    void ResetPage();
    // Both windows stopped; the device stays.
    void StopAllVod();
    void setRecordStatus(bool bRecord);
    void setVideoAutoPause(bool bOn);
    void setPauseTime(bool bPause);
    void setSeekOverRange(bool bOver);
    void setRemainConnNumStatus(const QString& sIotId, int nRemainConnNum, qlonglong nTime);
    void setUpdateIotStatus(const QString& sIotId, int nStatus, qlonglong nTime);
    // Only for the device or lens the window of nPlayId is bound to.
    void setVodEmpty(int nPlayId, const QString& sIotId);
    void setVodFirstFrameArrived(int nPlayId);
    void setVodPlayCompletion(const QString& sIotId);
    void setVodPlayError(int nPlayId, int code, int subCode, const QString& message);
    void setVodPlayStatus(const QString& sIotId, int nPlayStatus);

    // The window of a play id (0 or 1); null for others.
    UI_Playback* window(int nPlayId) const;
    // The device whose playback was last started.
    const QString& iotId() const { return m_sIotId; }

signals:
    void sig_VodPause(bool bPause);
    void sig_StopPlay(int index);
    void sig_QueryMonthRecord(QString sIotId, QString sMonth, bool bCloud);
    void sig_PlayVod(QString sIotId, QDate date, bool bCloud);
    void sig_UpdateBtnStates(QString sIotId);
    void sig_SeekTo(qlonglong qtime);
    void sig_VodEmptyTips();
    void sig_Refresh();

private:
    // The first failing playability check shows its reason in the first window; false then.
    bool passesChecks(const QString& sIotId, bool bCloud);
    void onDoubleClicked(UI_Playback* other, int index, bool bOneWid);

    Ui::UI_SplitPlayback* ui = nullptr;
    UI_Playback* m_pPlayback0 = nullptr;
    UI_Playback* m_pPlayback1 = nullptr;
    QGridLayout* m_pLayout = nullptr;
    QString m_sIotId;
    bool m_bOneWid = true;
};
