#pragma once

// The progress of one device reboot: a gauge that rises by one percent every two ticks
// while the device is away, checks of the device model's reboot mark from the 45th tick
// on (every fifth, asking for the device's properties again while the mark is not back),
// and an end: back (100 %, hidden 2 ticks later), refused (0 %, hidden after 3) or no
// answer by the 120th tick (time-out, 0 %, hidden after 3). Frameless, application-modal,
// refuses to be closed. GUI thread.

#include <QString>
#include <QWidget>

class QCloseEvent;
class QTimer;

namespace Ui {
class UI_RebootProgressWidget;
}

class UI_RebootProgressWidget : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY(UI_RebootProgressWidget)

public:
    explicit UI_RebootProgressWidget(QWidget* parent = nullptr);
    ~UI_RebootProgressWidget() override;

    // Starts following the reboot of the device: marks it as rebooting in the device model,
    // shows the window and starts counting. A start while one runs follows the new device.
    void StartReboot(const QString& sIotId);
    // The reboot of that device will not happen: its progress ends as failed. Nothing
    // happens for another device or once the progress has ended.
    void setRebootFailed(const QString& sIotId);
    // Stops counting and hides at once (sign-out).
    void StopReboot();
    // The tick; the product's is 1000 ms. For tests.
    void SetTickMs(int ms) { m_nTickMs = ms; }
    bool IsRunning() const;

signals:
    // Please fetch this device's properties again.
    void sig_ReqIotPro(QString sIotId);

public slots:
    void UpdateProgress();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void finish(int nCount, const char* sTipKey, int nHideTicks);

    Ui::UI_RebootProgressWidget* ui = nullptr;
    QTimer* m_pTimer = nullptr;
    QTimer* m_pHideTimer = nullptr;
    int m_nCount = 0;
    QString m_sIotId;
    int m_nTickMs = 1000;
};
