#pragma once

// Loads pictures by web address through a memory cache of decoded pictures (at most 100,
// and at most kMaxCachedBytes of pixels) and a disk cache of the raw answers (Qt's, trimmed
// off the GUI thread: PictureDiskCache.h). GUI thread only: load is called there and every
// completion runs there, exactly once per call. Answers are decoded (and scaled) on a small
// pool of the cache's own, since a full-size picture takes longer than a frame to decode.

#include <functional>
#include <map>
#include <mutex>
#include <string>

#include <QNetworkAccessManager>
#include <QObject>
#include <QPixmap>
#include <QSize>
#include <QSslConfiguration>
#include <QString>
#include <QThreadPool>

#include "PictureLoader.h"

class QImage;
class QNetworkDiskCache;
class QNetworkReply;
class QUrl;

class NetworkImageCache final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY(NetworkImageCache)

public:
    using Completion = std::function<void(QPixmap)>;
    // Whole seconds since 1970-01-01 UTC; the last use of an entry.
    using Clock = std::function<qint64()>;

    // Pictures beyond the picture limits (PictureLoader.h) are refused before they are decoded.
    static constexpr qint64 kMaxBytes = picture::kMaxBytes;
    static constexpr int kMaxEntries = 100;
    // A full-size event picture decodes to about 8 MB: a hundred of them would hold most of
    // a gigabyte. Beyond this the least recently used entries go too, though never the one
    // just inserted.
    static constexpr qint64 kMaxCachedBytes = 128 * 1024 * 1024;
    // Silence ends a load after this long; a load that trickles ends at the deadline.
    static constexpr int kTransferTimeoutMs = 10000;
    static constexpr int kTotalDeadlineMs = 30000;

    // The process-wide cache, created on first use; its thread is the thread of that call.
    static NetworkImageCache* instance();

    // A cache of its own, with the clock given (tests) or the system clock, and the total
    // deadline of a load.
    explicit NetworkImageCache(Clock clock = Clock(), QObject* parent = nullptr,
                               int totalDeadlineMs = kTotalDeadlineMs);
    ~NetworkImageCache() override;

    // The completion gets the picture, scaled to targetSize when that is valid, or a null
    // picture on failure. It runs inside load for an address that is empty or not http or
    // https, and for a memory hit.
    void load(const QString& url, Completion completion, QSize targetSize = QSize());

    // Whether the memory cache holds the address at that size (tests and diagnostics).
    bool contains(const QString& url, QSize targetSize = QSize()) const;

    static QString cacheKey(const QString& url, QSize targetSize);

private:
    struct Entry {
        QPixmap picture;
        qint64 lastUse = 0;
    };
    using Entries = std::map<QString, Entry>;

    void onFinished(QNetworkReply* reply, const Completion& completion, QSize targetSize,
                    const QString& key);
    void onDecoded(QImage image, const QUrl& url, const Completion& completion, const QString& key);
    void insert(const QString& key, const QPixmap& picture);
    // The least recently used entry other than `spared`; among equals the first in key order.
    Entries::iterator leastRecentlyUsed(const QString& spared);
    void evict(Entries::iterator entry);

    Clock m_clock;
    const int m_nTotalDeadlineMs;
    QNetworkAccessManager m_manager;
    QNetworkDiskCache* m_diskCache = nullptr;
    // The TLS settings of picture loads and the CA bundle they were read from.
    bool m_bTlsRead = false;
    std::string m_sTlsBundle;
    QSslConfiguration m_tls;
    // Decodes answers; its destructor waits for the ones still running, whose watchers (the
    // cache's children) go after it.
    QThreadPool m_decoders;
    // Guards m_entries and m_nBytes; never held while a completion runs.
    mutable std::mutex m_mutex;
    Entries m_entries;
    // The pixel bytes of the pictures in m_entries.
    qint64 m_nBytes = 0;
};
