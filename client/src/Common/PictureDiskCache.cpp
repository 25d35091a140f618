#include "PictureDiskCache.h"

#include <algorithm>
#include <vector>

#include <QDateTime>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QtConcurrent>

namespace {

struct CachedFile {
    QDateTime written;
    QString path;
    qint64 size = 0;
};

// The size of the cache files under `folder` once the oldest have gone, when they reach
// `limit`, until less than `goal` is left. Files still being written (the "prepared"
// folder) are neither counted nor removed. Any thread.
qint64 trimFolder(const QString& folder, qint64 limit, qint64 goal)
{
    std::vector<CachedFile> files;
    qint64 total = 0;
    QDirIterator it(folder, QDir::Files | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (!path.endsWith(QLatin1String(".d")) || path.contains(QLatin1String("/prepared/")))
            continue;
        const QFileInfo info = it.fileInfo();
        files.push_back({info.lastModified(), path, info.size()});
        total += info.size();
    }
    if (total < limit)
        return total;
    std::sort(files.begin(), files.end(),
              [](const CachedFile& a, const CachedFile& b) { return a.written < b.written; });
    for (const CachedFile& file : files) {
        if (total < goal)
            break;
        // A file that will not go is not tried again either: the next trim sees it.
        QFile::remove(file.path);
        total -= file.size;
    }
    return total;
}

}  // namespace

PictureDiskCache::PictureDiskCache(QObject* parent) : QNetworkDiskCache(parent)
{
    m_pool.setMaxThreadCount(1);
}

PictureDiskCache::~PictureDiskCache()
{
    m_pool.waitForDone();
}

void PictureDiskCache::waitForTrim()
{
    m_pool.waitForDone();
}

qint64 PictureDiskCache::expire()
{
    if (m_bCounting) {
        // cacheSize() without a count of its own yet: start from nothing, the trim measures.
        m_bUncounted = true;
        return 0;
    }
    m_bCounting = true;
    qint64 counted = cacheSize();
    m_bCounting = false;
    if (counted < 0) {
        m_bUncounted = true;
        counted = 0;
    }
    if (m_bTrimming) {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_nTrimmed >= 0) {
            // What was stored since the trim listed the folder is not in its result.
            counted = m_nTrimmed + std::max<qint64>(0, counted - m_nCountedAtListing);
            m_nTrimmed = -1;
            m_bTrimming = false;
        }
    }
    m_nCounted = counted;
    if (!m_bTrimming && (m_bUncounted || counted >= maximumCacheSize()))
        startTrim();
    return counted;
}

void PictureDiskCache::startTrim()
{
    m_bUncounted = false;
    m_bTrimming = true;
    const QString folder = cacheDirectory();
    const qint64 limit = maximumCacheSize();
    // As Qt's own: down to nine tenths, so that not every answer stored starts a trim.
    const qint64 goal = limit * 9 / 10;
    QtConcurrent::run(&m_pool, [this, folder, limit, goal] {
        const qint64 atListing = m_nCounted;
        const qint64 left = trimFolder(folder, limit, goal);
        std::lock_guard<std::mutex> lock(m_mutex);
        m_nTrimmed = left;
        m_nCountedAtListing = atListing;
    });
}
