#pragma once

// Tells the client whether the internet is reachable: a worker on a thread of its own
// probes a public address (probe, pause, probe again) and every change of the outcome is
// emitted as sig_NetworkStatusChanged on the GUI thread. Construction, StartMonitor and
// destruction on the GUI thread.

#include <QMutex>
#include <QObject>
#include <QString>
#include <QWaitCondition>

class NetworkHandler;
class QEventLoop;
class QThread;

// The probe rhythm. The product uses the defaults; tests shorten them.
struct NetworkMonitorTiming {
    int probeTimeoutMs = 10000;
    int pauseMs = 15000;
    int stopWaitMs = 3000;
};

// Runs DoWork on the monitor's worker thread; owned by BL_NetworkMonitor.
class NetworkChecker final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY(NetworkChecker)

public:
    NetworkChecker(QString probeUrl, NetworkMonitorTiming timing);
    ~NetworkChecker() override;

    // GUI thread: ends DoWork at its next step and cuts a pause short.
    void Stop();

signals:
    void networkStatusChanged(bool isConnected);

public slots:
    // Worker thread: probes until Stop.
    void DoWork();

private:
    void Probe();
    // Waits out the pause; false when the worker is to stop.
    bool Pause();

    NetworkHandler* m_handler = nullptr;
    QEventLoop* m_loop = nullptr;
    const QString m_probeUrl;
    const NetworkMonitorTiming m_timing;
    // m_mutex guards the two flags; the worker checks m_bStop under it before it waits,
    // so a stop is never missed.
    QMutex m_mutex;
    QWaitCondition m_condition;
    bool m_bRunning = true;
    bool m_bStop = false;
    // Worker thread only. The network counts as reachable until a probe says otherwise.
    bool m_bLastState = true;
};

class BL_NetworkMonitor final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY(BL_NetworkMonitor)

public:
    explicit BL_NetworkMonitor(QObject* parent = nullptr, NetworkMonitorTiming timing = NetworkMonitorTiming());
    // Stops the worker and waits for it at most stopWaitMs; never aborts the process.
    ~BL_NetworkMonitor() override;

    // Starts the worker thread with the caller's priority. Called once.
    void StartMonitor();

signals:
    void sig_NetworkStatusChanged(bool isConnected);

public slots:
    void slot_NetworkStatusChanged(bool isConnected);

private:
    QThread* m_workThread = nullptr;
    // Deleted on the worker thread when that ends (or here when it never started).
    NetworkChecker* m_checker = nullptr;
    const NetworkMonitorTiming m_timing;
    bool m_bStarted = false;
};
