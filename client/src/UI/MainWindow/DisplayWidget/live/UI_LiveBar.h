#pragma once

// The strip of buttons under the live windows. The left group acts on the device of the
// focused window (snapshot, local recording, talk, sound, PTZ panel, lens shutter, one-key
// alarm, stream choice); the right group picks the split layout, closes the focused window
// and enters full screen. Every button only asks: it emits a signal the live page relays.
// setIot decides which device buttons the device gets from its properties, share rights
// and product type in the device model; the toggles that follow results (talk, sound,
// stream, shutter) change only when the page passes the result on. GUI thread.
//
// It owns the stream chooser and the alarm confirmation, both parentless, and deletes
// them with itself.

#include <QPixmap>
#include <QSize>
#include <QString>
#include <QWidget>

#include "Common/MediaRecords.h"
#include "UI/MainWindow/DisplayWidget/live/LiveDeviceTypes.h"

class QPaintEvent;
class QTimer;
class UI_LiveResolution;
class UI_OneKeyAlarm;
class UI_PushButton;

namespace Ui {
class UI_LiveBar;
}

class UI_LiveBar final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY(UI_LiveBar)

public:
    static constexpr int kAlarmTickMs = 1000;
    // The alarm shows as running until the tick that takes the count past this.
    static constexpr int kAlarmLastTick = 16;
    // The lens-shutter button takes no click for this long after one.
    static constexpr int kEyeBlockMs = 2000;

    explicit UI_LiveBar(QWidget* parent = nullptr);
    ~UI_LiveBar() override;

    // The buttons for the device of the focused window; an empty id disables and hides
    // the device buttons and keeps the device.
    void setIot(const QString& sIotId);
    void setLiveStreamTypeStatus(const QString& sIotId, int nStreamType);
    // Ends a running talk with a request; otherwise only logs.
    void InterruptIntercom();
    // Ends a running local recording with a request; otherwise only logs.
    void InterruptRecord();
    // The recording ended on the player's side: the button shows idle again, and nothing
    // is sent, since there is nothing left to stop.
    void setRecordIdle();
    void ResetDisplayButtons();
    void SelectDisplayButton(int count);
    void setFullScreenState(bool bFull);
    void setInterComError(const QString& sIotId, int errorCode, const QString& sErrorMsg);
    void setInterComStatus(const QString& sIotId, int nStatus);
    void setMuteStatus(const QString& sIotId, bool bMute);
    void setPTZClosed(bool bClosed);

    const QString& iotId() const { return m_sIotId; }
    UI_LiveResolution* liveResolution() const { return m_pLiveResolution; }
    UI_OneKeyAlarm* oneKeyAlarm() const { return m_pOneKeyAlarm; }

signals:
    void sig_Photo(QString sIotId);
    void sig_Record(QString sIotId, bool bstart);
    void sig_InterCom(QString sIotId);
    void sig_SoundOff(QString sIotId);
    void sig_ShowPTZ(bool bShow, QString sIotId);
    void sig_OneClickMasking(QString sIotId);
    void sig_OneKeyAlarm(QString sIotId, int op);
    void sig_ChangeResolution(ResolutionType type);
    void sig_ChangeDisplay(int count);
    void sig_LiveStopPlay();
    void sig_FullScreen(bool bFull);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void setLook();
    void connectButtons();
    void setBarEnabled(bool bOn);
    void setStyleAndTip(UI_PushButton* button, int nStyle);
    void onRecord();
    void onMicrophone();
    void onPTZ();
    void onAlarm();
    void onAlarmConfirmed();
    void onAlarmTick();
    void onResolution();
    void onResolutionChosen(ResolutionType type);
    void onSplit(int count);
    void CloseDisplay();
    void onFullScreen();
    void SwitchOneClickMasking();

    Ui::UI_LiveBar* ui = nullptr;
    QPixmap m_bgPixmap;
    QPixmap m_scaledBg;
    QSize m_scaledFor;
    QString m_sIotId;
    LiveDeviceTypes m_deviceTypes;
    UI_LiveResolution* m_pLiveResolution = nullptr;
    UI_OneKeyAlarm* m_pOneKeyAlarm = nullptr;
    QTimer* m_pAlarmTimer = nullptr;
    int m_nAlarmCount = 0;
    QTimer* m_pEyeTimer = nullptr;
};
