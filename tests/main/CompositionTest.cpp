// The composition root beyond its wiring: the translation of the chosen language, the log
// clean-up at start and every 24 hours, the services wired to the settings and the device
// model, and the one exit with its bounded wait for pending writes.

#include <chrono>
#include <memory>
#include <optional>
#include <filesystem>
#include <thread>

#include <QCoreApplication>
#include <QFileInfo>
#include <QElapsedTimer>
#include <QThreadPool>
#include <QTimer>
#include <QTranslator>

#include <gtest/gtest.h>

#include "BL/BL_Login.h"
#include "Common/AppPaths.h"
#include "Common/ConfigMgr.h"
#include "Common/IotModel.h"
#include "Common/LanguageStyle.h"
#include "Common/SharedConstants.h"
#include "Common/Translate.h"
#include "MainTestSupport.h"
#include "QtWait.h"
#include "ChildProcess.h"
#include "LogCapture.h"
#include "UI/MainWindow/UI_MainDlg.h"
#include "UiKit.h"

namespace fs = std::filesystem;

// The compiled-in images and translations out of reach, and back.
static void dropLookResources()
{
    // The macro declares a function at the place where it is used, so it has to stay outside any
    // namespace. That is why these two helpers stand above the unnamed one.
    Q_CLEANUP_RESOURCE(look_resources);
}

// Resources are registered for the whole process, so a drop without this call would leave later
// tests without images and translations.
static void restoreLookResources()
{
    Q_INIT_RESOURCE(look_resources);
}

namespace {

// Reads the expected text straight from the catalogue file through a translator that is never
// installed. The expectation thus does not depend on the code under test. A file that does not
// load gives an empty string, which the caller checks for.
QString catalogueText(const QString& file, const char* key)
{
    QTranslator translator;
    translator.load(file, QCoreApplication::applicationDirPath());
    return translator.translate("QObject", key);
}

TEST(CompositionTest, theChosenLanguageIsInstalledAndGoesWithTheRoot)
{
    const QString english = catalogueText(TRANSLATION_EN_US_FILE, "Login Btn");
    const QString chinese = catalogueText(TRANSLATION_ZH_CN_FILE, "Login Btn");
    ASSERT_FALSE(english.isEmpty());
    // If both catalogues gave the same text, the rows below could not tell which one was
    // installed.
    ASSERT_NE(english, chinese);
    struct Row {
        int language;
        QString expected;
    };
    // 7 is neither of the two language constants and must end up with the Chinese text, the same
    // as LANGUAGE_CHINESE.
    for (const Row& row : {Row{LANGUAGE_ENGLISH, english}, Row{LANGUAGE_CHINESE, chinese}, Row{7, chinese}}) {
        SCOPED_TRACE(row.language);
        maintest::cloud();
        auto root = std::make_unique<WindowManage>(row.language, maintest::quickTiming());
        EXPECT_EQ(trKey("Login Btn"), row.expected);
        // Pool jobs started while the root was built finish before it is destroyed.
        QThreadPool::globalInstance()->waitForDone();
        root.reset();
        // Without an installed translator the lookup gives back the key itself.
        EXPECT_EQ(trKey("Login Btn"), "Login Btn") << "the translator goes with the root";
    }
}

TEST(CompositionTest, aTranslationThatDoesNotLoadIsLoggedAndTheWindowsShowTheirKeys)
{
    maintest::cloud();
    // Has to come before the root is built, because the root loads its translation while it is
    // constructed.
    dropLookResources();
    const testsupport::LogMark mark;
    auto root = std::make_unique<WindowManage>(LANGUAGE_ENGLISH, maintest::quickTiming());
    EXPECT_EQ(trKey("Login Btn"), "Login Btn");
    QThreadPool::globalInstance()->waitForDone();
    root.reset();
    // No fatal check stands between the drop and this line, so a failed expectation cannot skip
    // the restore.
    restoreLookResources();
    EXPECT_TRUE(mark.contains("The translation :/trans/translate/Navlo_en_US.qm.qm did not load."));
}

void writeAged(const std::string& path, int days)
{
    testsupport::writeFile(path, "old\n");
    // The time is set after the write, since writing would move it back to now.
    fs::last_write_time(path, fs::file_time_type::clock::now() - std::chrono::hours(24 * days));
}

// The limit lies between 13 and 15 days: old.log goes and recent.log stays. The other three files
// are 30 days old and still stay, which shows that only names ending in lower-case .log are
// cleaned up.
TEST(CompositionTest, oldLogFilesGoAtStartAndAgainOnEveryExpiryOfTheDailyTimer)
{
    const std::string logs = AppPaths::LogFolder().toStdString();
    fs::create_directories(logs);
    writeAged(logs + "/old.log", 15);
    writeAged(logs + "/recent.log", 13);
    writeAged(logs + "/capital.LOG", 30);
    writeAged(logs + "/rotated.log.1", 30);
    writeAged(logs + "/notes.txt", 30);

    maintest::Composed composed;
    EXPECT_FALSE(fs::exists(logs + "/old.log"));
    for (const char* kept : {"/recent.log", "/capital.LOG", "/rotated.log.1", "/notes.txt"})
        EXPECT_TRUE(fs::exists(logs + kept)) << kept;

    QTimer* timer = composed.parts().logCleanupTimer;
    ASSERT_NE(timer, nullptr);
    EXPECT_TRUE(timer->isActive());
    EXPECT_EQ(timer->interval(), 24 * 60 * 60 * 1000);
    // Written after the start-up clean-up has run, so only the timer can remove it.
    writeAged(logs + "/stale.log", 15);
    // Fires the timer's signal by name, which spares the test the wait of a day. The file is
    // checked right after, so the clean-up must run within this call.
    ASSERT_TRUE(QMetaObject::invokeMethod(timer, "timeout"));
    EXPECT_FALSE(fs::exists(logs + "/stale.log"));
    // The kept files are removed by hand so that they do not stay in the shared log folder.
    for (const char* name : {"/recent.log", "/capital.LOG", "/rotated.log.1", "/notes.txt"})
        fs::remove(logs + name);
}

TEST(CompositionTest, recordingsAreNamedAfterTheDeviceModelAndTheVersionCheckAsksInTheSettingsLanguage)
{
    maintest::Composed composed;
    Iot_DeviceInfo device;
    device.sIotId = "cam-file";
    device.sPhotoName = "C1";
    device.sPhotoUUID = "0a99";
    IotModel::getInstance()->AddDevice(device);
    const QString file = QFileInfo(ConfigMgr::getInstance()->MakeRecordFilePath("cam-file")).fileName();
    EXPECT_TRUE(file.startsWith("C1-0a99-")) << file.toStdString();
    // The device model is one shared instance, so the test device must not be left in it.
    IotModel::getInstance()->ClearDeviceList();

    const QString previous = ConfigMgr::getInstance()->GetCurLanguage();
    ConfigMgr::getInstance()->SetLanguage("en-US", false);
    // Earlier requests are dropped so that the count of one below covers this version check alone.
    maintest::cloud().clearRequests();
    composed.parts().login->slot_JudgeVersionUpgrade();
    QThreadPool::globalInstance()->waitForDone();
    const Json::Value asked = maintest::cloud().requests("account", "/app/PC-application/get/v1");
    // Put back before the first fatal check, because a failed ASSERT leaves the test at once and
    // would keep the changed language.
    ConfigMgr::getInstance()->SetLanguage(previous, false);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_NE(asked[0]["body"].asString().find("en-US"), std::string::npos) << asked[0]["body"].asString();
}

// Two jobs sit on either side of the limit. The 300 ms one must be finished when the loop ends,
// while the 3500 ms one must not be waited for: a wait of two seconds stays under the 3000 ms
// checked here, a full wait would not.
TEST(CompositionTest, theExitRunsOnceAndWaitsForPendingWritesAtMostTwoSeconds)
{
    maintest::Composed composed;
    bool shortWriteDone = false;
    QThreadPool::globalInstance()->start([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        shortWriteDone = true;
    });
    QThreadPool::globalInstance()->start([] { std::this_thread::sleep_for(std::chrono::milliseconds(3500)); });

    QElapsedTimer clock;
    clock.start();
    const std::optional<int> code =
        uikit::exitCodeOf([&] { composed.root().Exit(WindowManage::kRestartCode, WindowManage::ExitEnd::EventLoop); });
    const qint64 waited = clock.elapsed();
    ASSERT_TRUE(code.has_value());
    EXPECT_EQ(*code, WindowManage::kRestartCode);
    EXPECT_TRUE(shortWriteDone) << "a write that ends within the wait is waited for";
    EXPECT_LT(waited, 3000) << "a longer job does not hold the exit";

    // The second call gets 500 ms to end a loop and must not do so, which leaves the result empty.
    EXPECT_FALSE(uikit::exitCodeOf([&] { composed.root().Exit(0, WindowManage::ExitEnd::EventLoop); }, 500).has_value())
        << "the exit runs once";
}

TEST(CompositionTest, noCloudAnswerReachesTheDeviceModelOnceTheRootIsGone)
{
    auto composed = std::make_unique<maintest::Composed>();
    ASSERT_TRUE(composed->signIn(maintest::kAnn));
    ASSERT_TRUE(testsupport::waitUntil(
        [&] { return composed->arrivals("BL_IotManage::sig_UpdateDeviceList") >= 1; }, 15000));
    // The device-management page asks for a device's properties; the answer comes late.
    maintest::cloud().script(maintest::parseJson(R"({"listener": "gateway", "path": "/thing/properties/get",
        "action": "respond", "delay_ms": 2000, "times": 1,
        "json": {"code": 200, "data": {"DeviceType": {"value": "late"}}}})"));
    maintest::cloud().clearRequests();
    emit composed->window()->sig_ReqIotPro("cam01");
    // The root is destroyed only once the request has reached the cloud, so an answer really is
    // pending at that moment.
    ASSERT_TRUE(testsupport::waitUntil(
        [] { return maintest::cloud().requests("gateway", "/thing/properties/get").size() == 1; }, 10000));
    composed.reset();

    // The answer is held for 2000 ms, so 3000 ms leaves it a second to arrive and be handled.
    uikit::settle(3000);  // the held answer would have come by now
    EXPECT_NE(IotModel::getInstance()->GetDeviceProperty("cam01", false).sDeviceType, "late");
    IotModel::getInstance()->ClearDeviceList();
}

TEST(CompositionTest, aLanguageChangeEndsTheEventLoopForARestart)
{
    maintest::Composed composed;
    // The comparison is with a filled optional, so a loop that never ends fails as surely as one
    // that ends with another code.
    EXPECT_EQ(uikit::exitCodeOf([&] { emit composed.window()->sig_ChangeLanguage(LANGUAGE_ENGLISH); }),
              std::optional<int>(WindowManage::kRestartCode));
}

}  // namespace
