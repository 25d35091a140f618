// The composition root: the translation of the chosen language (from small catalogues
// of the test's own under the program's resource names) and the log clean-up timer.
#include <chrono>
#include <filesystem>

#include <QCoreApplication>
#include <QTimer>
#include <QTranslator>

#include <gtest/gtest.h>

#include "AppPaths.h"
#include "ChildProcess.h"
#include "LanguageStyle.h"
#include "TempHome.h"
#include "TestApplication.h"
#include "WindowManage.h"

namespace {

// Checks that the composition root installs the translator of the chosen language, logs a
// catalogue that fails to load, and deletes old logs on a timer. The tests look up one key through
// the application object, which has to exist first: translated text shows that a translator is
// installed, and the bare key shows that none is. Temporary homes keep the log folder apart from
// the user's own.
QString loginText()
{
    return QCoreApplication::translate("QObject", "Login Btn");
}

}  // namespace

TEST(WindowManageTest, doubledSuffixNamesFindTheCompiledInCatalogues)
{
    testsupport::testApplication();
    struct Row {
        int language;
        const char* expected;
    };
    // The language 7 stands for an unknown value, which falls back to the Chinese catalogue.
    const Row rows[] = {{LANGUAGE_ENGLISH, "Sign in (English test catalogue)"},
                        {LANGUAGE_CHINESE, "登录（中文测试）"},
                        {7, "登录（中文测试）"}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.language);
        QTranslator translator;
        ASSERT_TRUE(translator.load(TranslationFileFor(row.language), QCoreApplication::applicationDirPath()));
        EXPECT_EQ(translator.translate("QObject", "Login Btn"), QString::fromUtf8(row.expected));
    }
}

TEST(WindowManageTest, compositionRootInstallsTheChosenLanguage)
{
    testsupport::testApplication();
    testsupport::TempHome home;
    {
        WindowManage english(LANGUAGE_ENGLISH);
        EXPECT_EQ(loginText(), "Sign in (English test catalogue)");
    }
    EXPECT_EQ(loginText(), "Login Btn") << "the translator goes with the composition root";
    WindowManage chinese(LANGUAGE_CHINESE);
    EXPECT_EQ(loginText(), QString::fromUtf8("登录（中文测试）"));
}

TEST(WindowManageTest, aCatalogueThatDoesNotLoadIsLoggedAsAnError)
{
    testsupport::testApplication();
    testsupport::TempHome home;
    // Unregisters the catalogues so that loading fails. They are registered again before the last
    // check, because other tests in this process need them.
    Q_CLEANUP_RESOURCE(test_translations);
    testing::internal::CaptureStderr();
    {
        WindowManage root(LANGUAGE_ENGLISH);
        EXPECT_EQ(loginText(), "Login Btn") << "the windows show their keys";
    }
    const std::string errors = testing::internal::GetCapturedStderr();
    Q_INIT_RESOURCE(test_translations);
    EXPECT_NE(errors.find("The translation :/trans/translate/Navlo_en_US.qm.qm did not load."), std::string::npos)
        << errors;
}

TEST(WindowManageTest, logCleanupRunsAgainOnEveryTimerExpiry)
{
    namespace fs = std::filesystem;
    testsupport::testApplication();
    testsupport::TempHome home;
    const std::string logs = AppPaths::LogFolder().toStdString();
    fs::create_directories(logs);
    WindowManage root(LANGUAGE_CHINESE);

    // A file that has become old since the start goes at the next expiry.
    const std::string stale = logs + "/stale.log";
    testsupport::writeFile(stale, "old\n");
    fs::last_write_time(stale, fs::file_time_type::clock::now() - std::chrono::hours(24 * 15));
    QTimer* timer = root.findChild<QTimer*>();
    ASSERT_NE(timer, nullptr);
    EXPECT_TRUE(timer->isActive());
    // One day in milliseconds, 86,400,000, which still fits into an int.
    EXPECT_EQ(timer->interval(), 24 * 60 * 60 * 1000);
    // Emits the signal by hand, so the test need not wait a day. The clean-up has to run within
    // this call, as the file is checked straight afterwards.
    ASSERT_TRUE(QMetaObject::invokeMethod(timer, "timeout"));
    EXPECT_FALSE(fs::exists(stale));
}
