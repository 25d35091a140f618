#pragma once

// Qt's disk cache of picture answers with its trimming moved to a thread of its own. Qt's
// own trim walks the whole cache folder, and removes the oldest files, on the thread that
// stores an answer (the network manager's, the GUI thread) each time the folder passes its
// limit: with a few thousand pictures that is a stall of tens of milliseconds. Here the walk
// and the removals run as one job at a time on the cache's own thread, and the cache goes
// on meanwhile with its own count. Used on the thread of the manager it serves; the job
// touches only files and never one still being written.

#include <atomic>
#include <mutex>

#include <QNetworkDiskCache>
#include <QThreadPool>

class PictureDiskCache final : public QNetworkDiskCache {
    Q_OBJECT
    Q_DISABLE_COPY(PictureDiskCache)

public:
    explicit PictureDiskCache(QObject* parent = nullptr);
    // Waits for a trim still running.
    ~PictureDiskCache() override;

    // Waits until no trim runs (tests).
    void waitForTrim();

protected:
    // Called by the base after every stored answer with its count of the folder's size;
    // answers at once.
    qint64 expire() override;

private:
    void startTrim();

    // Set while cacheSize() asks expire() for a first count.
    bool m_bCounting = false;
    // No count of the folder yet: the next trim measures it.
    bool m_bUncounted = false;
    bool m_bTrimming = false;
    // The base's count as expire() answered it last; read by the trim job.
    std::atomic<qint64> m_nCounted{0};
    // Guards the two below, written by the trim job.
    std::mutex m_mutex;
    // The folder's size the last trim left, -1 until it ends, and the base's count when it
    // listed the folder: what was stored since is added to that size.
    qint64 m_nTrimmed = -1;
    qint64 m_nCountedAtListing = 0;
    // Last: its destructor waits for the job, which still writes the members above.
    QThreadPool m_pool;
};
