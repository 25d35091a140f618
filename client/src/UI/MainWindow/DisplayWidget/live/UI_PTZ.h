#pragma once

// The PTZ column beside the live windows: a direction pad (mouse or arrow keys), a
// calibration button and three speeds for the camera of the focused live window. It only
// asks: every command leaves as a signal that the live page relays. It reads the camera's
// abilities and stored speed from the device model when it adopts the camera (setIot).
// GUI thread.
//
// Every move ends with exactly one stop to the camera it moved: adopting another camera,
// hiding the panel and losing the keyboard focus with an arrow held all stop a running
// move first, so no camera is left turning and the arrows never stay dead.

#include <QString>
#include <QWidget>

class IotModel;
class QFocusEvent;
class QHideEvent;
class QKeyEvent;
class QPushButton;
class QTimer;

namespace Ui {
class UI_PTZ;
}

class UI_PTZ final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY(UI_PTZ)

public:
    // Action codes of sig_PTZControl; kActionNone only travels with a stop.
    enum Action { kActionNone = -1, kActionLeft = 0, kActionRight = 1, kActionUp = 2, kActionDown = 3 };
    // Speed codes: 0 high, 1 mid, 2 low.
    enum Speed { kSpeedHigh = 0, kSpeedMid = 1, kSpeedLow = 2 };
    // The start command repeats at this interval while a direction button is held.
    static constexpr int kRepeatMs = 1000;

    // pModel: the device model to read (the process-wide one when null).
    explicit UI_PTZ(QWidget* parent = nullptr, IotModel* pModel = nullptr);
    ~UI_PTZ() override;

    // Adopts the camera of the focused live window (empty: none) and reads its PTZ and
    // speed abilities and its stored speed. A move of another camera is stopped first.
    void setIot(const QString& sIotId);
    // A speed pushed by a camera; taken only while the panel is open and for its camera.
    void setPtzSpeedStatus(const QString& sIotId, int ptzSpeed, qlonglong nTime);
    // Ends any movement with a stop command, whether or not one was running.
    void stopPtzMove();
    // Property changes reach the panel only through setIot.
    void IotPropertiesChanged(const QString& sIotId);
    // The camera the panel acts on; empty when none.
    const QString& iotId() const { return m_sIotId; }

signals:
    void sig_PTZControl(bool bStart, QString sIotId, int actionType, int nSpeed);
    void sig_PTZCalibrate(QString sCurIotId);
    void sig_ClosePTZ();

private slots:
    void onTimePtzMove();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void connectDirection(QPushButton* button, int nAction);
    void startMouseMove(int nAction);
    void setPadImage(int nAction);
    void setPtzSpeed(int nSpeed);
    void enableControls(bool bPtz, bool bSpeed);
    void showSpeedRow(bool bSpeed, bool bDualLens);
    bool isMoving() const;
    // Stops a running move (repeat timer or held key) of the current camera, if any.
    void endRunningMove();

    Ui::UI_PTZ* ui = nullptr;
    IotModel* m_pModel = nullptr;
    QString m_sIotId;
    int m_nSpeed = kSpeedHigh;
    int m_nDirection = kActionNone;
    bool m_bKeyPressed = false;
    QTimer* m_pMoveTimer = nullptr;
};
