#pragma once

// The control strip at the bottom of the playback page: pause / continue, speed, sound,
// snapshot, local recording, the date with its calendar, the playback time, SD card or
// cloud, refresh and full screen above; zoom out, the day's time line and zoom in below.
// User actions leave as signals that the page relays; what the player did comes back only
// through the page's calls (position, pause, mute, full screen, end, record results). It
// also turns a device's day list into the time line's segments. GUI thread.
//
// The date on the date button is the day the bar serves, and its year picks the
// daylight-saving window of the device's rules.

#include <QDate>
#include <QDateTime>
#include <QPixmap>
#include <QSize>
#include <QString>
#include <QVector>
#include <QWidget>

#include "UI/MainWindow/DisplayWidget/Playback/TimeInfo.h"

class CalendarV2;
class IotModel;
struct Iot_DeviceProperty;
class QPaintEvent;
class QTimeZone;
class QTimer;
class UI_PlaybackSpeed;
class UI_PushButton;
class UI_TimeLine;
class VodModel;

namespace Ui {
class UI_PlaybackBar;
}

class UI_PlaybackBar final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY(UI_PlaybackBar)

public:
    // The refresh button takes no click for this long after one.
    static constexpr int kRefreshBlockMs = 300;

    // pIotModel, pVodModel: the models to read (the process-wide ones when null).
    explicit UI_PlaybackBar(QWidget* parent = nullptr, IotModel* pIotModel = nullptr, VodModel* pVodModel = nullptr);
    ~UI_PlaybackBar() override;

    // Button states for a device, or for none (empty id, which keeps the device id).
    void UpdateBtnStates(const QString& sIotId);
    // Forgets the device and shows the bar for none.
    void ResetBar();
    // A playback position: time is the device's displayed time (already shifted by its
    // daylight offset), positionMs the real instant. Positions of another date than the
    // date button's are not shown.
    void SetCurVodPosition(const QDateTime& time, qint64 positionMs);
    // The device's playback ended: the five controls wait for the next position.
    void setPlayCompletion(const QString& sIotId);
    // Stops a running local recording (sig_VodRecorder(false)); otherwise only logs.
    void InterruptRecord();
    void setPauseState(bool bPause);
    void setMuteStatus(const QString& sIotId, bool bMute);
    void setFullScreenState(bool bFull);
    // Sends the speed shown on the speed button again, as the mode plays it.
    void RestoreSpeed(bool bCloud);
    void ResetSpeed();
    void ResetCalendar(bool bCloud);
    void ClearTimeLine();
    QDate GetDate() const;
    bool isCloud() const { return m_bCloud; }
    // The day's list of the device is ready in the recording model (cloud mode, SD mode).
    void RefreshCloudRecords(const QString& sIotId);
    void RefreshSDRecords(const QString& sIotId);

    // The popups: the page hands month answers to the calendar.
    CalendarV2* calendar() const { return m_CalendarV2; }
    UI_PlaybackSpeed* speedChooser() const { return m_PlaybackSpeed; }

signals:
    void sig_SeekTo(qlonglong qtime);
    void sig_OverRange(bool bOver);
    void sig_StopVod();
    void sig_VodSeekTo(qlonglong timeStampSec);
    void sig_VodSetSpeed(double speed);
    void sig_VodMute(bool mute);
    void sig_VodPause(bool pause);
    void sig_FullScreen(bool bFull);
    void sig_Refresh();
    void sig_TimeInterval(bool bAdd);
    void sig_SwitchCloud(bool bCloud);
    void sig_VodSnapShot();
    void sig_VodRecorder(bool record);
    void sig_QueryMonthRecord(QString sIotId, QString sMonth, bool bCloud);

public slots:
    void slot_ChooseSpeed();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void setLook();
    void connectButtons();
    void SetDeviceButtons(const QString& sIotId);
    void SetControlsEnabled(bool bEnabled);
    void setDayLightWindow(const Iot_DeviceProperty& prop, const QTimeZone& zone);
    void showSegments(const QVector<TimeInfo>& segments, const QTimeZone& zone);
    void onPause();
    void onSound();
    void onRecord();
    void onLocal();
    void onCloud();
    void onRefresh();
    void onFullScreen();
    void onToggleCalendar();
    void onSeekTo(qlonglong qtime);
    void onOverRange();
    void onChooseDate(const QDate& date);
    void OnSpeedChanged(double speed);
    void setPauseButton(bool bPaused);

    Ui::UI_PlaybackBar* ui = nullptr;
    IotModel* m_pIotModel = nullptr;
    VodModel* m_pVodModel = nullptr;
    QPixmap m_BackPixmap;
    QPixmap m_ScaledBack;  // m_BackPixmap scaled to the bar's size, made once per size
    QSize m_ScaledFor;
    QString m_sIotId;
    bool m_bCloud = false;
    UI_PlaybackSpeed* m_PlaybackSpeed = nullptr;
    CalendarV2* m_CalendarV2 = nullptr;
    bool m_bNeedEnable = false;
    // A seek past the range paused the player; the next accepted seek resumes it.
    bool m_bOverRangePaused = false;
    QTimer* m_pRefreshTimer = nullptr;
};
