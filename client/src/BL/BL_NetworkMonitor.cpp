#include "BL_NetworkMonitor.h"

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QMutexLocker>
#include <QThread>
#include <QUrl>

#include <glog/logging.h>

#include "Common/NetworkHandler.h"
#include "deployment/Deployment.h"

NetworkChecker::NetworkChecker(QString probeUrl, NetworkMonitorTiming timing)
    : QObject(nullptr),
      m_handler(new NetworkHandler(this)),
      m_loop(new QEventLoop(this)),
      m_probeUrl(std::move(probeUrl)),
      m_timing(timing)
{
}

NetworkChecker::~NetworkChecker()
{
    LOG(INFO) << "~NetworkChecker()";
}

void NetworkChecker::Stop()
{
    QMutexLocker lock(&m_mutex);
    m_bRunning = false;
    m_bStop = true;
    m_condition.wakeAll();
}

void NetworkChecker::DoWork()
{
    for (;;) {
        {
            QMutexLocker lock(&m_mutex);
            if (!m_bRunning || m_bStop)
                break;
        }
        Probe();
        if (!Pause())
            break;
    }
    LOG(INFO) << "NetworkChecker Finish DoWork";
}

void NetworkChecker::Probe()
{
    m_handler->startRequest(0, QUrl(m_probeUrl), QString(), QString(), QByteArray(), m_timing.probeTimeoutMs,
                            [this](QByteArray, bool ok) {
                                if (ok != m_bLastState) {
                                    m_bLastState = ok;
                                    emit networkStatusChanged(ok);
                                    LOG(INFO) << "checkNetwork status: " << (ok ? "connected" : "disconnected");
                                }
                                m_loop->quit();
                            });
    // Also ended by the thread's quit when the monitor goes; a quit that came before
    // this point makes exec return at once.
    m_loop->exec();
}

bool NetworkChecker::Pause()
{
    // Only Stop ends the pause early; a spurious wake-up waits on for the rest of it.
    const QDeadlineTimer deadline(m_timing.pauseMs);
    QMutexLocker lock(&m_mutex);
    while (!m_bStop && !deadline.hasExpired())
        m_condition.wait(&m_mutex, deadline);
    return !m_bStop;
}

BL_NetworkMonitor::BL_NetworkMonitor(QObject* parent, NetworkMonitorTiming timing)
    : QObject(parent), m_workThread(new QThread()), m_timing(timing)
{
    const QString probe =
        QString::fromStdString(deployment::current()->string("reachability.probe_url"));
    m_checker = new NetworkChecker(probe, timing);
    connect(m_checker, &NetworkChecker::networkStatusChanged, this, &BL_NetworkMonitor::slot_NetworkStatusChanged,
            Qt::QueuedConnection);
    m_checker->moveToThread(m_workThread);
    connect(m_workThread, &QThread::started, m_checker, &NetworkChecker::DoWork);
    // The checker's handler, timers and replies belong to the worker thread: they go there,
    // as the thread ends.
    connect(m_workThread, &QThread::finished, m_checker, &QObject::deleteLater);
}

BL_NetworkMonitor::~BL_NetworkMonitor()
{
    if (!m_bStarted) {
        LOG(INFO) << "~BL_NetworkMonitor()";
        delete m_checker;
        delete m_workThread;
        return;
    }
    m_checker->Stop();
    m_workThread->quit();
    const bool finished = m_workThread->wait(static_cast<unsigned long>(m_timing.stopWaitMs));
    LOG(INFO) << "~BL_NetworkMonitor()";
    if (!finished) {
        LOG(INFO) << "m_workThread did not quit normally!";
        // Destroying a running thread would abort the process: the worker and its thread
        // are left to the end of the process instead.
        return;
    }
    // The checker went with the end of its thread.
    delete m_workThread;
}

void BL_NetworkMonitor::StartMonitor()
{
    m_bStarted = true;
    m_workThread->start(QThread::InheritPriority);
}

void BL_NetworkMonitor::slot_NetworkStatusChanged(bool isConnected)
{
    emit sig_NetworkStatusChanged(isConnected);
}
