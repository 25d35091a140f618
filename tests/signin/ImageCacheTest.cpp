// The network image cache and the picture label against the test cloud's picture listener:
// memory hits without a request, eviction of the least recently used entry, failures and
// oversized pictures never cached; the disk cache's trim of its folder.

#include <memory>
#include <string>

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QNetworkCacheMetaData>
#include <QPixmap>
#include <QSet>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

#include "LogCapture.h"
#include "AccountTestSupport.h"
#include "Common/NetworkImageCache.h"
#include "Common/PictureDiskCache.h"
#include "Common/SharedConstants.h"
#include "QtWait.h"
#include "SigninTestSupport.h"
#include "UI/MainWindow/UrlImageWidget.h"

namespace {

using accounttest::cloud;
using signintest::requestCount;
using testsupport::waitUntil;

// One load, with whether its completion ran inside load.
struct Loaded {
    bool done = false;
    bool synchronous = false;
    QPixmap picture;
};

Loaded loadAndWait(NetworkImageCache& cache, const QString& url, QSize size = QSize())
{
    auto result = std::make_shared<Loaded>();
    bool inside = true;
    cache.load(
        url,
        [result, &inside](QPixmap picture) {
            result->done = true;
            result->synchronous = inside;
            result->picture = picture;
        },
        size);
    inside = false;
    EXPECT_TRUE(waitUntil([result] { return result->done; }, 15000)) << url.toStdString();
    return *result;
}

QString pictureUrl(const std::string& path)
{
    return QString::fromStdString(cloud().url("pictures", path));
}

class ImageCacheTest : public ::testing::Test {
protected:
    void SetUp() override { cloud().clearRequests(); }

    qint64 m_now = 1000;
    NetworkImageCache m_cache{[this] { return m_now; }};
};

TEST_F(ImageCacheTest, secondLoadOfAnAddressIsServedFromMemoryWithoutRequest)
{
    const QString url = pictureUrl("/picture/hit.png?w=30&h=20");
    const Loaded first = loadAndWait(m_cache, url);
    ASSERT_FALSE(first.picture.isNull());
    EXPECT_FALSE(first.synchronous);
    EXPECT_EQ(first.picture.size(), QSize(30, 20));

    const Loaded second = loadAndWait(m_cache, url);
    EXPECT_TRUE(second.synchronous);
    EXPECT_EQ(second.picture.size(), QSize(30, 20));
    EXPECT_EQ(requestCount("pictures", "/picture/hit.png"), 1);
}

TEST_F(ImageCacheTest, aTargetSizeScalesKeepingTheAspectAndIsAnEntryOfItsOwn)
{
    const QString url = pictureUrl("/picture/wide.png?w=100&h=50");
    EXPECT_EQ(loadAndWait(m_cache, url, QSize(40, 40)).picture.size(), QSize(40, 20));
    EXPECT_TRUE(m_cache.contains(url, QSize(40, 40)));
    EXPECT_FALSE(m_cache.contains(url));
    EXPECT_EQ(loadAndWait(m_cache, url).picture.size(), QSize(100, 50));
    EXPECT_TRUE(m_cache.contains(url));
}

TEST_F(ImageCacheTest, theHundredAndFirstEntryEvictsTheLeastRecentlyUsed)
{
    for (int i = 0; i < 101; ++i) {
        m_now = 1000 + 2 * i;
        const QString url = pictureUrl("/picture/lru-" + std::to_string(i) + ".png");
        ASSERT_FALSE(loadAndWait(m_cache, url).picture.isNull());
        if (i == 1) {
            // A hit refreshes the last use: the first entry is now younger than the second.
            m_now = 1003;
            EXPECT_TRUE(loadAndWait(m_cache, pictureUrl("/picture/lru-0.png")).synchronous);
        }
    }
    EXPECT_TRUE(m_cache.contains(pictureUrl("/picture/lru-0.png")));
    EXPECT_FALSE(m_cache.contains(pictureUrl("/picture/lru-1.png")));
    EXPECT_TRUE(m_cache.contains(pictureUrl("/picture/lru-100.png")));
    // Evicted: the next load is not answered from memory.
    EXPECT_FALSE(loadAndWait(m_cache, pictureUrl("/picture/lru-1.png")).synchronous);
}

TEST_F(ImageCacheTest, amongEntriesOfTheSameSecondTheFirstKeyIsEvicted)
{
    QString firstKey;
    QString firstUrl;
    for (int i = 0; i < 101; ++i) {
        const QString url = pictureUrl("/picture/tie-" + std::to_string(i) + ".png");
        const QString key = NetworkImageCache::cacheKey(url, QSize());
        if (firstKey.isEmpty() || key < firstKey) {
            firstKey = key;
            firstUrl = url;
        }
        ASSERT_FALSE(loadAndWait(m_cache, url).picture.isNull());
    }
    // The entry just inserted takes part too.
    EXPECT_FALSE(m_cache.contains(firstUrl));
    int kept = 0;
    for (int i = 0; i < 101; ++i)
        kept += m_cache.contains(pictureUrl("/picture/tie-" + std::to_string(i) + ".png")) ? 1 : 0;
    EXPECT_EQ(kept, 100);
}

TEST_F(ImageCacheTest, largePicturesBeyondTheByteLimitEvictTheLeastRecentlyUsed)
{
    // 2000 x 2000 pixels of four bytes: 16 MB each, so the limit holds eight of them; the
    // hundred entries are far off.
    const qint64 pictureBytes = 2000 * 2000 * 4;
    const int fitting = int(NetworkImageCache::kMaxCachedBytes / pictureBytes);
    auto big = [](int i) { return pictureUrl("/picture/big-" + std::to_string(i) + ".png?w=2000&h=2000"); };
    const QString small = pictureUrl("/picture/small.png?w=30&h=20");
    m_now = 1000;
    ASSERT_FALSE(loadAndWait(m_cache, small).picture.isNull());
    for (int i = 0; i < fitting + 2; ++i) {
        m_now = 1010 + 2 * i;
        ASSERT_FALSE(loadAndWait(m_cache, big(i)).picture.isNull());
        if (i == 0) {
            // Used again: younger than the first big picture, older than the second.
            m_now = 1011;
            ASSERT_TRUE(loadAndWait(m_cache, small).synchronous);
        }
    }
    // Evicted in the order of their last use: the first big picture, the small one, the second.
    EXPECT_FALSE(m_cache.contains(big(0)));
    EXPECT_FALSE(m_cache.contains(small));
    EXPECT_FALSE(m_cache.contains(big(1)));
    for (int i = 2; i < fitting + 2; ++i)
        EXPECT_TRUE(m_cache.contains(big(i))) << i;
}

TEST_F(ImageCacheTest, failuresGiveANullPictureAndAreNeverCached)
{
    struct Row {
        const char* what;
        std::string path;
    };
    const Row rows[] = {
        {"a body that is not a picture", "/text/plain"},
        {"HTTP 404", "/nowhere.png"},
        {"a header claiming 30000 x 30000 pixels", "/huge/claims.png"},
        {"a body beyond the byte limit", "/big/padded.png"},
    };
    for (const Row& row : rows) {
        const QString url = pictureUrl(row.path);
        EXPECT_TRUE(loadAndWait(m_cache, url).picture.isNull()) << row.what;
        EXPECT_FALSE(m_cache.contains(url)) << row.what;
        // Neither memory nor the disk cache answers the next load: it reaches the server again.
        EXPECT_TRUE(loadAndWait(m_cache, url).picture.isNull()) << row.what;
        EXPECT_EQ(requestCount("pictures", row.path), 2) << row.what;
    }
}

TEST_F(ImageCacheTest, aLoadThatTricklesEndsAtItsDeadline)
{
    // One byte every 200 ms never trips the ten seconds of silence; the deadline ends it.
    Json::Value trickle;
    trickle["listener"] = "pictures";
    trickle["path"] = "/slow/trickle.png";
    trickle["action"] = "trickle";
    trickle["interval_ms"] = 200;
    trickle["body"] = std::string(100, 'x');
    trickle["times"] = 1;
    cloud().script(trickle);
    NetworkImageCache cache(NetworkImageCache::Clock(), nullptr, 1500);
    QElapsedTimer clock;
    clock.start();
    EXPECT_TRUE(loadAndWait(cache, pictureUrl("/slow/trickle.png")).picture.isNull());
    EXPECT_GE(clock.elapsed(), 1400);
    EXPECT_LT(clock.elapsed(), 8000) << "the trickle would take 20 s";
    // Within the deadline a load is not cut short.
    EXPECT_FALSE(loadAndWait(cache, pictureUrl("/picture/quick.png")).picture.isNull());
}

TEST_F(ImageCacheTest, aLargeButSanePictureIsAccepted)
{
    EXPECT_EQ(loadAndWait(m_cache, pictureUrl("/picture/large.png?w=3840&h=2160")).picture.size(), QSize(3840, 2160));
}

TEST_F(ImageCacheTest, anEmptyOrNonWebAddressCompletesAtOnceWithANullPicture)
{
    const QString file = QDir::temp().filePath("signin-cache-local.png");
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(Qt::blue);
    ASSERT_TRUE(image.save(file, "PNG"));
    struct Row {
        const char* what;
        QString url;
    };
    const Row rows[] = {
        {"empty", QString()},
        {"a local picture file", QUrl::fromLocalFile(file).toString()},
        {"a resource of the program", "qrc" + IMG_MSG_PIX_ERROR},
    };
    for (const Row& row : rows) {
        const Loaded loaded = loadAndWait(m_cache, row.url);
        EXPECT_TRUE(loaded.synchronous) << row.what;
        EXPECT_TRUE(loaded.picture.isNull()) << row.what;
        EXPECT_FALSE(m_cache.contains(row.url)) << row.what;
    }
    QFile::remove(file);
}

// ---- the picture label ---------------------------------------------------------------------

QPixmap shown(const UrlImageWidget& label)
{
    return label.pixmap(Qt::ReturnByValue);
}

bool showsErrorPicture(const UrlImageWidget& label)
{
    return !shown(label).isNull() && shown(label).toImage() == QPixmap(IMG_MSG_PIX_ERROR).toImage();
}

TEST(UrlImageWidgetTest, anEmptyAddressShowsTheErrorPictureAtOnce)
{
    UrlImageWidget label;
    label.setUrl(QString());
    EXPECT_TRUE(showsErrorPicture(label));
}

TEST(UrlImageWidgetTest, aPictureLargerThanTheLabelIsScaledDownKeepingItsAspect)
{
    UrlImageWidget label;
    label.resize(100, 100);
    label.setUrl(pictureUrl("/picture/label.png?w=400&h=200"));
    ASSERT_TRUE(waitUntil([&] { return !shown(label).isNull(); }, 15000));
    EXPECT_EQ(shown(label).size(), QSize(100, 50));
}

TEST(UrlImageWidgetTest, aFailedLoadShowsTheErrorPicture)
{
    UrlImageWidget label;
    label.resize(300, 300);
    label.setUrl(pictureUrl("/text/label"));
    ASSERT_TRUE(waitUntil([&] { return !shown(label).isNull(); }, 15000));
    EXPECT_TRUE(showsErrorPicture(label));
}

TEST(UrlImageWidgetTest, aLabelDestroyedBeforeTheAnswerIsLeftAlone)
{
    const std::string path = "/picture/gone.png";
    auto label = std::make_unique<UrlImageWidget>();
    label->setUrl(pictureUrl(path));
    label.reset();
    // The cache keeps the picture just before it calls the completion, which finds no label.
    ASSERT_TRUE(waitUntil([&] { return NetworkImageCache::instance()->contains(pictureUrl(path)); }, 15000));
    EXPECT_EQ(requestCount("pictures", path), 1);
}

// Stores an answer of `bytes` for `url` as the network manager does.
void store(QNetworkDiskCache& cache, const QUrl& url, int bytes)
{
    QNetworkCacheMetaData meta;
    meta.setUrl(url);
    meta.setSaveToDisk(true);
    meta.setRawHeaders({{"Cache-Control", "max-age=3600"}});
    QIODevice* device = cache.prepare(meta);
    ASSERT_NE(device, nullptr);
    device->write(QByteArray(bytes, 'p'));
    cache.insert(device);
}

// The cache files under the folder.
QSet<QString> cacheFiles(const QString& folder)
{
    QSet<QString> files;
    QDirIterator it(folder, {"*.d"}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        files.insert(it.next());
    return files;
}

TEST(PictureDiskCacheTest, aFolderPastItsLimitLosesItsOldestAnswersAndTheCountFollows)
{
    QTemporaryDir folder;
    PictureDiskCache cache;
    cache.setCacheDirectory(folder.path());
    cache.setMaximumCacheSize(1024 * 1024);
    auto url = [](int i) { return QUrl(QStringLiteral("https://pictures.test/%1.jpg").arg(i)); };
    // Sixteen answers of 8 KB, answer i written i seconds after the first an hour ago.
    const int answers = 16;
    const QDateTime first = QDateTime::currentDateTime().addSecs(-3600);
    QStringList files;
    for (int i = 0; i < answers; ++i) {
        store(cache, url(i), 8 * 1024);
        const QSet<QString> added = cacheFiles(folder.path()) - QSet<QString>(files.begin(), files.end());
        ASSERT_EQ(added.size(), 1) << i;
        files << *added.begin();
        QFile file(files.last());
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        file.setFileTime(first.addSecs(i), QFileDevice::FileModificationTime);
    }
    cache.waitForTrim();

    // A limit of 64 KB: the next answer starts a trim, the one after takes its result.
    const qint64 limit = 64 * 1024;
    cache.setMaximumCacheSize(limit);
    store(cache, url(answers), 8 * 1024);
    cache.waitForTrim();
    store(cache, url(answers + 1), 8 * 1024);
    cache.waitForTrim();

    const QSet<QString> left = cacheFiles(folder.path());
    qint64 leftBytes = 0;
    for (const QString& path : left)
        leftBytes += QFileInfo(path).size();
    // Trims run behind the answers stored: the folder may pass the limit by the answer
    // stored after the last trim, and the count run ahead of the folder by what was stored
    // since that trim listed it; neither grows without end.
    const qint64 answer = 9 * 1024;
    EXPECT_LT(leftBytes, limit + answer);
    EXPECT_GE(cache.cacheSize(), leftBytes - answer);
    EXPECT_LT(cache.cacheSize(), leftBytes + 2 * answer);
    // Oldest first: the answers kept are the youngest of the sixteen and the two new ones.
    int kept = 0;
    for (int i = 0; i < answers; ++i) {
        const bool has = left.contains(files[i]);
        EXPECT_EQ(cache.metaData(url(i)).isValid(), has) << i;
        if (has)
            ++kept;
        else
            EXPECT_EQ(kept, 0) << "answer " << i << " went while an older one stayed";
    }
    EXPECT_GT(kept, 0);
    for (int i : {answers, answers + 1}) {
        std::unique_ptr<QIODevice> data(cache.data(url(i)));
        ASSERT_NE(data, nullptr) << i;
        EXPECT_EQ(data->readAll(), QByteArray(8 * 1024, 'p'));
    }
}

}  // namespace
