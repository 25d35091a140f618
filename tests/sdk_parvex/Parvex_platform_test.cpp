// The platform layers under the client: platform object, random ids, SDK log, worker pool,
// SDK cache, region information, language and country.

#include <sys/stat.h>

#include <atomic>
#include <cctype>
#include <chrono>
#include <condition_variable>
#include <fstream>
#include <future>
#include <mutex>
#include <set>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "SdkTestEnvironment.h"
#include "TempHome.h"
#include "brivel/IPlatform.h"
#include "brivel/ZorbLog.h"
#include "brivel/ZyRandom.h"
#include "harnet/IotCacheManager.h"
#include "harnet/IotGlobalActivation.h"
#include "harnet/IotLanguageManager.h"
#include "harnet/SennoxCountryManager.h"
#include "harnet/ThreadPool.h"

namespace {

// Checks the singletons and helpers beneath the client by calling them directly, without posting a
// request. Much of their state is process-wide, so several tests put back the secret, log level,
// cache path or region they changed. Expected values come from outside the code under test where
// possible: a published signature vector, the cache file read back from disk, or the ports and
// addresses the test cloud reports.
std::string readFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(Platform, signatureIsBase64OfHmacSha1WithTheSecret) {
    IPlatform* platform = getSharedPlatformImpl();
    const std::string key = platform->getAppKey();
    const std::string secret = sdktest::cloud().secret("sdk_app_secret");
    // RFC 2202, HMAC-SHA1 test case 2.
    platform->setAppSecret("Jefe");
    EXPECT_EQ(platform->sign("what do ya want for nothing?", IPlatform::kSignHmacSha1Base64),
              "7/zfauXrL6LSdBbV8YTfnCWafHk=");
    // A secret is set at this point, so the empty result comes from the method number 2. Two lines
    // further on the method is valid and the missing secret is the cause.
    EXPECT_EQ(platform->sign("text", 2), "");
    platform->setAppSecret("");
    EXPECT_FALSE(platform->hasAppSecret());
    EXPECT_EQ(platform->sign("text", IPlatform::kSignHmacSha1Base64), "");
    // The platform object is shared with tests that sign real requests, so the test cloud's secret
    // must be back before this test ends.
    platform->setAppSecret(secret);
    platform->setAppKey(key);
    EXPECT_TRUE(platform->hasAppSecret());
}

TEST(Platform, randomIdsHaveTheLengthAskedAndDiffer) {
    for (int length : {0, -3, 1, 32, 100}) {
        const std::string id = ZyRandom::getRandomGUID(length);
        // Lengths of zero or less give an empty id. The expected value is chosen before the cast,
        // as -3 cast straight to size_t would be a huge number.
        EXPECT_EQ(id.size(), static_cast<size_t>(length > 0 ? length : 0));
        for (char c : id) EXPECT_TRUE(std::isalnum(static_cast<unsigned char>(c))) << id;
    }
    std::set<std::string> ids;
    for (int i = 0; i < 1000; ++i) ids.insert(ZyRandom::getRandomGUID(32));
    EXPECT_EQ(ids.size(), 1000u);
}

TEST(Platform, logLinesBelowTheLevelAreDropped) {
    const int saved = GetZyLogLevel();
    SetZyLogLevel(ZY_LOG_WARN);
    // Random on each run, so the test finds its own lines among everything else that was logged.
    const std::string marker = ZyRandom::getRandomGUID(16);
    ZY_LOGI("dropped %s", marker.c_str());
    ZY_LOGE("kept %s", marker.c_str());
    SetZyLogLevel(saved);
    int kept = 0;
    for (const std::string& line : sdktest::logLines()) {
        if (line.find(marker) == std::string::npos) continue;
        EXPECT_EQ(line.find("dropped"), std::string::npos) << line;
        // rfind from position 0 tests for a prefix: the line must begin with its level, 4, and a
        // bar. TestBody is the method into which GoogleTest's TEST macro puts this code, so it
        // shows that the call site is logged.
        EXPECT_EQ(line.rfind("4|", 0), 0u) << line;
        EXPECT_NE(line.find("Parvex_platform_test.cpp:"), std::string::npos) << line;
        EXPECT_NE(line.find("TestBody"), std::string::npos) << line;
        ++kept;
    }
    EXPECT_EQ(kept, 1);
}

// The tasks wait for a flag that is set only after the loop. If the returned future waited in its
// destructor, as one from std::async does, the first push would hang for good.
TEST(Platform, droppedFutureOfAPoolTaskNeverBlocks) {
    ctpl::thread_pool pool(2);
    std::mutex mutex;
    std::condition_variable cv;
    bool release = false;
    std::atomic<int> ran{0};
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < 4; ++i) {
        pool.push([&](int index) {
            // The pool passes the worker's index first, 0 or 1 with two workers, and then the
            // extra arguments of push. That is how 2 and 3 reach a and b below and give 5.
            EXPECT_GE(index, 0);
            EXPECT_LT(index, 2);
            std::unique_lock<std::mutex> lock(mutex);
            cv.wait(lock, [&] { return release; });
            ++ran;
        });  // future dropped at once
    }
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
    auto result = pool.push([](int, int a, int b) { return a + b; }, 2, 3);
    {
        std::lock_guard<std::mutex> lock(mutex);
        // Changed under the mutex the tasks wait with, so no task can test the flag, miss the
        // notification and sleep on.
        release = true;
    }
    cv.notify_all();
    EXPECT_EQ(result.get(), 5);
}

TEST(Platform, sdkCacheIsPrivateAtomicAndNeverHoldsTheSecret) {
    testsupport::TempHome home;
    IotCacheManager* cache = IotCacheManager::getInstance();
    const std::string file = home.path() + "/cache/sdk.json";
    cache->setCacheFile(file);
    IotSmartInitConfig config;
    config.appKey = "87654321";
    config.appSecret = "the-application-secret";
    config.env = 2;
    cache->setSmartInitConfig(config);
    EXPECT_EQ(cache->getEnv(), 2);

    EXPECT_EQ(cache->readFormPlatformCache("country_code"), "");
    ASSERT_TRUE(cache->writeToPlatformCache("country_code", "DE"));
    ASSERT_TRUE(cache->writeToPlatformCache("other", "1"));
    // Writing a key again replaces its value and must leave the other entries of the file alone.
    ASSERT_TRUE(cache->writeToPlatformCache("country_code", "BR"));
    EXPECT_EQ(cache->readFormPlatformCache("country_code"), "BR");
    EXPECT_EQ(cache->readFormPlatformCache("other"), "1");
    struct stat info {};
    ASSERT_EQ(stat(file.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_NE(stat((file + ".tmp").c_str(), &info), 0) << "no temporary file left";
    EXPECT_EQ(readFile(file).find(config.appSecret), std::string::npos);

    // Unreadable files start an empty cache, also one nested deeper than the reader allows
    // (it throws there), and the next write replaces them.
    for (const std::string& broken : {std::string("{broken"), "{\"a\":" + std::string(1500, '[') + std::string(1500, ']') + "}"}) {
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before the cache reads it.
        std::ofstream(file) << broken;
        // Shows that reads go to the file: a value kept in memory would still be BR in the first
        // round and FR in the second.
        EXPECT_EQ(cache->readFormPlatformCache("country_code"), "");
        ASSERT_TRUE(cache->writeToPlatformCache("country_code", "FR"));
        EXPECT_EQ(cache->readFormPlatformCache("country_code"), "FR");
    }
    // The cache manager outlives this test and its home directory, so its configuration and path
    // are reset.
    cache->setSmartInitConfig(IotSmartInitConfig());
    cache->setCacheFile("");
}

class RegionObserver final : public IotGlobalActivation::IIotGlobalActivationCallback {
public:
    void onRegionChange(const IotRegionInfo& region) override { regions.push_back(region.getRegion()); }
    std::vector<std::string> regions;
};

TEST(Platform, regionInformationComesFromTheDeploymentAndFollowsTheCountry) {
    IotGlobalActivation* activation = IotGlobalActivation::getInstance();
    RegionObserver observer;
    activation->setIotGlobalActivationCallback(&observer);
    const IotRegionInfo cn = activation->getRegionInfo();
    EXPECT_EQ(cn.getRegion(), "cn");
    EXPECT_EQ(cn.getRegionId(), "1");
    EXPECT_EQ(cn.getApiGatewayEndpoint(), "127.0.0.1:" + std::to_string(sdktest::cloud().port("gateway")));
    EXPECT_EQ(cn.getAccountServiceEndpoint(), sdktest::cloud().url("auth"));
    EXPECT_EQ(cn.getMqttEndpoint(), "mqtts://127.0.0.1:" + std::to_string(sdktest::cloud().brokerPort()));
    EXPECT_NE(cn.toJsonString().find("\"region\":\"cn\""), std::string::npos);

    EXPECT_TRUE(activation->regionGetByCountryCode("de"));
    EXPECT_FALSE(activation->regionGetByCountryCode("ZZ"));
    EXPECT_TRUE(activation->regionGetByCountryCode("DE"));  // same region: no second notice
    EXPECT_EQ(activation->getRegionInfo().getRegionId(), "4");
    EXPECT_TRUE(activation->setRegion("cn"));
    // The observer is a local object, so it is unregistered before it goes out of scope.
    activation->setIotGlobalActivationCallback(nullptr);
    // Four calls but two changes: "de" moves cn to eu, "ZZ" is refused, "DE" stays in eu, and
    // setRegion goes back to cn.
    EXPECT_EQ(observer.regions, (std::vector<std::string>{"eu", "cn"}));
}

TEST(Platform, countryAndLanguageSettings) {
    SennoxCountryManager* country = SennoxCountryManager::getInstance();
    struct Row {
        const char* code;
        bool accepted;
        const char* stored;
        const char* phone;
    };
    const Row rows[] = {{"de", true, "DE", "49"}, {"XX", false, "DE", "49"}, {"", false, "DE", "49"},
                        {"BR", true, "BR", "55"}, {"CHN", false, "BR", "55"}};
    // The rows build on each other. A refused code leaves the country of an earlier row in place,
    // so after "BR" the refused "CHN" still reads BR and 55.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.code);
        EXPECT_EQ(country->setCountryCode(row.code), row.accepted);
        EXPECT_EQ(country->getCountryCode(), row.stored);
        EXPECT_EQ(country->getPhoneLocationCode(), row.phone);
    }
    EXPECT_EQ(SennoxCountryManager::regionOf("us"), "na");
    EXPECT_EQ(IotLanguageManager::getInstance()->getLanguage(), "en-US");
}

}  // namespace
