#include "NetworkImageCache.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFutureWatcher>
#include <QImage>
#include <QNetworkDiskCache>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslSocket>
#include <QStandardPaths>
#include <QThread>
#include <QTimer>
#include <QtConcurrent>

#include <glog/logging.h>

#include "Common/PictureDiskCache.h"
#include "Common/PictureLoader.h"
#include "deployment/Deployment.h"

namespace {

qint64 systemSeconds()
{
    return QDateTime::currentSecsSinceEpoch();
}

// The default configuration (the peer is verified) with the installation's CA bundle,
// when it names one, as the trusted roots.
QSslConfiguration pictureTls(const std::string& bundle)
{
    QSslConfiguration config = QSslConfiguration::defaultConfiguration();
    config.setProtocol(QSsl::TlsV1_2OrLater);
    if (!bundle.empty()) {
        const QList<QSslCertificate> cas = QSslCertificate::fromPath(QString::fromStdString(bundle), QSsl::Pem);
        if (!cas.isEmpty())
            config.setCaCertificates(cas);
    }
    return config;
}

// The picture of a finished body, or a null one for a body too large or undecodable.
// Any thread.
QImage decodePicture(const QByteArray& body, QSize targetSize)
{
    const QImage image = picture::Decode(body, picture::Formats::Any);
    if (image.isNull() || !targetSize.isValid())
        return image;
    return image.scaled(targetSize, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

qint64 pictureBytes(const QPixmap& picture)
{
    return qint64(picture.width()) * picture.height() * picture.depth() / 8;
}

}  // namespace

NetworkImageCache* NetworkImageCache::instance()
{
    static NetworkImageCache cache;
    return &cache;
}

NetworkImageCache::NetworkImageCache(Clock clock, QObject* parent, int totalDeadlineMs)
    : QObject(parent), m_clock(clock ? std::move(clock) : Clock(systemSeconds)), m_nTotalDeadlineMs(totalDeadlineMs)
{
    m_manager.setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
    const QString folder =
        QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + QStringLiteral("/network_images/");
    QDir().mkpath(folder);
    m_diskCache = new PictureDiskCache(this);
    m_diskCache->setCacheDirectory(folder);
    // The manager takes the cache as its child; both go with this object.
    m_manager.setCache(m_diskCache);
    m_decoders.setMaxThreadCount(qBound(2, QThread::idealThreadCount() / 2, 4));
}

NetworkImageCache::~NetworkImageCache() = default;

QString NetworkImageCache::cacheKey(const QString& url, QSize targetSize)
{
    const QByteArray digest = QCryptographicHash::hash(url.toUtf8(), QCryptographicHash::Md5).toHex();
    return QStringLiteral("%1_%2x%3")
        .arg(QString::fromLatin1(digest))
        .arg(targetSize.width())
        .arg(targetSize.height());
}

bool NetworkImageCache::contains(const QString& url, QSize targetSize) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_entries.count(cacheKey(url, targetSize)) != 0;
}

void NetworkImageCache::load(const QString& url, Completion completion, QSize targetSize)
{
    // Addresses come from the servers: only web addresses are fetched, never a local file
    // or a resource of the program.
    const QString scheme = QUrl(url).scheme();
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https")) {
        if (completion)
            completion(QPixmap());
        return;
    }
    const QString key = cacheKey(url, targetSize);
    QPixmap hit;
    bool found = false;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        auto entry = m_entries.find(key);
        if (entry != m_entries.end()) {
            entry->second.lastUse = m_clock();
            hit = entry->second.picture;
            found = true;
        }
    }
    if (found) {
        if (completion)
            completion(hit);
        return;
    }

    LOG(INFO) << "SSL supported:" << (QSslSocket::supportsSsl() ? 1 : 0);
    LOG(INFO) << "SSL library build version:" << QSslSocket::sslLibraryBuildVersionString().toStdString();
    LOG(INFO) << "SSL library version:" << QSslSocket::sslLibraryVersionString().toStdString();

    QNetworkRequest request{QUrl(url)};
    // Read once per bundle, not on every load: a page of tiles starts fifteen at a time.
    const std::string bundle = deployment::current()->stringOr("tls.ca_bundle", "");
    if (!m_bTlsRead || bundle != m_sTlsBundle) {
        m_tls = pictureTls(bundle);
        m_sTlsBundle = bundle;
        m_bTlsRead = true;
    }
    request.setSslConfiguration(m_tls);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::PreferCache);
    request.setTransferTimeout(kTransferTimeoutMs);
    QNetworkReply* reply = m_manager.get(request);
    // A body beyond the picture limit is not worth receiving; the abort ends it as an error.
    connect(reply, &QNetworkReply::downloadProgress, reply, [reply](qint64 received, qint64 total) {
        if (received > picture::kMaxBytes || total > picture::kMaxBytes)
            reply->abort();
    });
    // The transfer time-out counts only silence: a server that sends a byte now and then
    // would hold the load, and a connection of the host's pool, for ever.
    QTimer::singleShot(m_nTotalDeadlineMs, reply, [reply]() {
        LOG(WARNING) << "Image load past its deadline: " << reply->url().toDisplayString().toStdString();
        reply->abort();
    });
    connect(reply, &QNetworkReply::finished, this,
            [this, reply, completion, targetSize, key]() { onFinished(reply, completion, targetSize, key); });
}

void NetworkImageCache::onFinished(QNetworkReply* reply, const Completion& completion, QSize targetSize,
                                   const QString& key)
{
    reply->deleteLater();
    if (reply->error() != QNetworkReply::NoError) {
        LOG(WARNING) << "Image load failed:" << reply->errorString().toStdString();
        if (completion)
            completion(QPixmap());
        return;
    }
    // The job owns copies of what it needs; a watcher that goes with this cache drops the
    // result of a decode that ends after it.
    auto* watcher = new QFutureWatcher<QImage>(this);
    const QUrl url = reply->url();
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, url, completion, key]() {
        watcher->deleteLater();
        onDecoded(watcher->result(), url, completion, key);
    });
    watcher->setFuture(QtConcurrent::run(&m_decoders, decodePicture, reply->readAll(), targetSize));
}

void NetworkImageCache::onDecoded(QImage image, const QUrl& url, const Completion& completion,
                                  const QString& key)
{
    const QPixmap picture = image.isNull() ? QPixmap() : QPixmap::fromImage(std::move(image));
    if (picture.isNull()) {
        // The disk copy would be served again, whatever its age, on every later load.
        m_diskCache->remove(url);
    } else {
        insert(key, picture);
    }
    if (completion)
        completion(picture);
}

void NetworkImageCache::insert(const QString& key, const QPixmap& picture)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    auto [entry, added] = m_entries.try_emplace(key);
    if (!added)
        m_nBytes -= pictureBytes(entry->second.picture);
    entry->second = Entry{picture, m_clock()};
    m_nBytes += pictureBytes(picture);
    if (m_entries.size() > static_cast<size_t>(kMaxEntries))
        evict(leastRecentlyUsed(QString()));
    while (m_nBytes > kMaxCachedBytes && m_entries.size() > 1)
        evict(leastRecentlyUsed(key));
}

NetworkImageCache::Entries::iterator NetworkImageCache::leastRecentlyUsed(const QString& spared)
{
    // Strict comparison keeps the first in key order among equals.
    auto oldest = m_entries.end();
    for (auto it = m_entries.begin(); it != m_entries.end(); ++it)
        if (it->first != spared && (oldest == m_entries.end() || it->second.lastUse < oldest->second.lastUse))
            oldest = it;
    return oldest;
}

void NetworkImageCache::evict(Entries::iterator entry)
{
    m_nBytes -= pictureBytes(entry->second.picture);
    m_entries.erase(entry);
}
