// The remembered account: file format, the sealed password, tampering and key loss.

#include <atomic>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <sys/stat.h>

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include "LogCapture.h"
#include "AccountTestSupport.h"
#include "BL/utils/httpsrequest.h"
#include "EncrptyUserConfig.h"
#include "TempHome.h"
#include "deployment/Deployment.h"

namespace {

// Saves and loads the remembered account through the EncrptyUserConfig singleton and checks the
// file on disk, the key file and what a damaged file reads as. The suite writes one deployment
// file with a fixed scramble suffix for all its tests, while the TempHome member gives each test a
// home of its own. Tests go through store(), or use fileText, writeFile and storedObject to see
// and change the raw JSON behind its back before loading again. Because the home starts without a
// record, a test that needs one has to save or write it first.
const char* kPassword = "Remember#me-4471";

class UserConfigTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        accounttest::ensureApplication();
        s_dir = new std::string(testsupport::makeTempDir("ombrel-store-"));
        const std::string path = *s_dir + "/deployment.json";
        std::ofstream(path) << R"({"account_server": {"scramble_suffix": "qv"}})";
        // The variable has to be set before reload, which picks up the suffix for the scramble.
        // The file is complete by then, as the temporary stream closed at the end of its
        // statement.
        setenv("OMBREL_DEPLOYMENT", path.c_str(), 1);
        deployment::reload();
        testsupport::forbid(kPassword);
    }
    static void TearDownTestSuite()
    {
        testsupport::removeTree(*s_dir);
        delete s_dir;
    }

    static LoggedInfo_t sample()
    {
        LoggedInfo_t info;
        info.nCountryCode = 49;
        info.sRegion = "eu";
        info.sAccount = "ann@example.com";
        info.sPassword = kPassword;
        info.sHeadPath = "/home/ann/.local/share/ombrel/avatar.jpg";
        return info;
    }

    static EncrptyUserConfig* store() { return EncrptyUserConfig::getInstance(); }

    static QByteArray fileText()
    {
        QFile file(EncrptyUserConfig::ConfigFilePath());
        // A file that can't be opened gives an empty array, which storedObject turns into an empty
        // object without failing.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    static void writeFile(const QByteArray& text)
    {
        QDir().mkpath(QFileInfo(EncrptyUserConfig::ConfigFilePath()).absolutePath());
        QFile file(EncrptyUserConfig::ConfigFilePath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text);
    }

    static QJsonObject storedObject() { return QJsonDocument::fromJson(fileText()).array().at(0).toObject(); }

    static void expectSame(const LoggedInfo_t& a, const LoggedInfo_t& b)
    {
        EXPECT_EQ(a.nCountryCode, b.nCountryCode);
        EXPECT_EQ(a.sRegion, b.sRegion);
        EXPECT_EQ(a.sAccount, b.sAccount);
        EXPECT_EQ(a.sPassword, b.sPassword);
        EXPECT_EQ(a.sHeadPath, b.sHeadPath);
    }

    // As a plain member this is built anew for each test, while s_dir is shared by the suite and
    // freed in TearDownTestSuite.
    testsupport::TempHome m_home;
    static std::string* s_dir;
};
std::string* UserConfigTest::s_dir = nullptr;

TEST_F(UserConfigTest, savedRecordLoadsBackExactly)
{
    // Saving has to create the folder itself, so it must not be there beforehand.
    ASSERT_FALSE(QDir(QFileInfo(EncrptyUserConfig::ConfigFilePath()).absolutePath()).exists());
    store()->SaveUserInfo(sample());
    expectSame(store()->LoadUserInfo(), sample());
    EXPECT_TRUE(EncrptyUserConfig::ConfigFilePath().startsWith(QString::fromStdString(m_home.path())));
}

TEST_F(UserConfigTest, fileIsCompactSortedAndCarriesNoPlainSecret)
{
    store()->SaveUserInfo(sample());
    const QByteArray text = fileText();
    // The order is checked on the raw text, since QJsonObject returns its keys sorted whatever
    // order the file has. The head path and the country code are stored in plain form.
    EXPECT_TRUE(text.startsWith("[{\"head\":\"/home/ann/.local/share/ombrel/avatar.jpg\",\"index\":49,\"key\":\""));
    // This check works only while no stored value of sample() contains a space.
    EXPECT_FALSE(text.contains(' '));
    EXPECT_FALSE(text.contains('\n'));
    const QJsonObject object = storedObject();
    EXPECT_EQ(object.keys(), (QStringList{"head", "index", "key", "region", "value"}));
    EXPECT_EQ(object.value("key").toString(), EncodeUserField("ann@example.com"));
    EXPECT_EQ(object.value("region").toString(), "eu");

    // Peel the scramble one pass at a time: the password shows in none of the layers.
    QByteArray layer = object.value("value").toString().toUtf8();
    // Each pass drops the two-character suffix set in SetUpTestSuite and undoes one layer of
    // Base64. Thirteen passes lead to "gcm1:" followed by the sealed bytes, again in Base64, which
    // is why the check after the loop skips five characters.
    for (int pass = 0; pass < 13; ++pass) {
        EXPECT_FALSE(layer.contains(kPassword)) << pass;
        layer.chop(2);
        layer = QByteArray::fromBase64(layer);
    }
    ASSERT_TRUE(layer.startsWith("gcm1:"));
    EXPECT_FALSE(layer.contains(kPassword));
    EXPECT_FALSE(QByteArray::fromBase64(layer.mid(5)).contains(kPassword));
    EXPECT_FALSE(text.contains("ann@example.com"));
}

TEST_F(UserConfigTest, rememberedAccountFileIsReadableByTheUserOnly)
{
    const QByteArray path = QFile::encodeName(EncrptyUserConfig::ConfigFilePath());
    // Creating a file with narrow rights isn't enough: the second case widens an existing file to
    // 0644, and the next save has to bring it back to 0600.
    for (const bool olderFileOpenToAll : {false, true}) {
        SCOPED_TRACE(olderFileOpenToAll ? "over an older file of mode 0644" : "a new file");
        QFile::remove(EncrptyUserConfig::ConfigFilePath());
        if (olderFileOpenToAll) {
            store()->SaveUserInfo(sample());
            ASSERT_EQ(chmod(path.constData(), 0644), 0);
        }
        store()->SaveUserInfo(sample());
        struct stat info {};
        ASSERT_EQ(stat(path.constData(), &info), 0);
        EXPECT_EQ(info.st_mode & 0777, 0600u);
        EXPECT_EQ(store()->LoadUserInfo().sAccount, "ann@example.com");
    }
}

TEST_F(UserConfigTest, keyFileIsPrivateOutsideTheDataFolderAndKept)
{
    store()->SaveUserInfo(sample());
    const QString keyPath = EncrptyUserConfig::KeyFilePath();
    struct stat info {};
    ASSERT_EQ(stat(QFile::encodeName(keyPath).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_EQ(info.st_size, 32);
    // canonicalPath resolves the ".." but gives an empty string for a folder that doesn't exist.
    // Any path starts with an empty string, so the check needs the save above to have made the
    // folder.
    const QString dataFolder = QFileInfo(EncrptyUserConfig::ConfigFilePath()).absolutePath() + "/..";
    EXPECT_FALSE(keyPath.startsWith(QDir(dataFolder).canonicalPath()));

    QFile key(keyPath);
    ASSERT_TRUE(key.open(QIODevice::ReadOnly));
    const QByteArray first = key.readAll();
    // Closing and opening again reads from the start and sees the file now at this path, even if
    // the save had replaced it.
    key.close();
    store()->SaveUserInfo(sample());
    ASSERT_TRUE(key.open(QIODevice::ReadOnly));
    EXPECT_EQ(key.readAll(), first);
}

TEST_F(UserConfigTest, lostChangedOrTamperedSealReadsAsNoPassword)
{
    struct Row {
        const char* name;
        // A plain function pointer is enough because the lambdas capture nothing; they reach
        // storedObject and writeFile since those are static.
        void (*damage)();
    } rows[] = {
        {"key file removed", [] { QFile::remove(EncrptyUserConfig::KeyFilePath()); }},
        {"key file replaced",
         [] {
             QFile key(EncrptyUserConfig::KeyFilePath());
             ASSERT_TRUE(key.open(QIODevice::WriteOnly | QIODevice::Truncate));
             // The length is right and only the content is wrong, so a size check can't catch
             // this. The truncated key in the next row covers that case with 7 bytes in place of
             // 32.
             key.write(QByteArray(32, 'k'));
         }},
        {"key file truncated",
         [] {
             QFile key(EncrptyUserConfig::KeyFilePath());
             ASSERT_TRUE(key.open(QIODevice::ReadWrite));
             key.resize(7);
         }},
        {"sealed value altered",
         [] {
             QJsonObject object = storedObject();
             QByteArray sealed = DecodeUserField(object.value("value").toString()).toUtf8();
             QByteArray blob = QByteArray::fromBase64(sealed.mid(5));
             // Flips the lowest bit of the middle byte. GCM authenticates the data, so one changed
             // bit is enough to make the seal fail to open.
             blob[blob.size() / 2] = static_cast<char>(blob[blob.size() / 2] ^ 0x01);
             // The blob is scrambled again in the usual way, so the outer layers still decode and
             // only the seal is broken.
             object.insert("value", EncodeUserField(QString::fromLatin1("gcm1:" + blob.toBase64())));
             writeFile(QJsonDocument(QJsonArray{object}).toJson(QJsonDocument::Compact));
         }},
        {"scrambled value garbled",
         [] {
             QJsonObject object = storedObject();
             // Only the password field is replaced, so the account and country code in the same
             // object must still load.
             object.insert("value", "%%%%not-a-field%%%%");
             writeFile(QJsonDocument(QJsonArray{object}).toJson(QJsonDocument::Compact));
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        store()->SaveUserInfo(sample());
        row.damage();
        const LoggedInfo_t loaded = store()->LoadUserInfo();
        EXPECT_TRUE(loaded.sPassword.isEmpty());
        EXPECT_EQ(loaded.sAccount, "ann@example.com");
        EXPECT_EQ(loaded.nCountryCode, 49);
        // A later save seals again under a fresh key.
        store()->SaveUserInfo(sample());
        EXPECT_EQ(store()->LoadUserInfo().sPassword, kPassword);
    }
}

// The table tells two cases of an unusable index apart: when the file yields no record the country
// code stays -1, while a record whose index has the wrong type gives 0. A value without the
// "gcm1:" seal is taken as it is after unscrambling, so "plain-pw" loads as the password.
TEST_F(UserConfigTest, handWrittenFilesFollowTheReadingRules)
{
    const QString account = EncodeUserField("15550001");
    struct Row {
        const char* name;
        QByteArray text;
        int countryCode;
        const char* account;
        const char* password;
        const char* errorLine;
    } rows[] = {
        {"two objects: the second wins",
         "[{\"index\":1,\"key\":\"\",\"region\":\"na\"},{\"head\":\"/h.jpg\",\"index\":86,\"key\":\"" + account.toUtf8()
             + "\",\"region\":\"cn\",\"value\":\"" + EncodeUserField("plain-pw").toUtf8() + "\"}]",
         86, "15550001", "plain-pw", nullptr},
        {"an object instead of an array", "{\"index\":49,\"key\":\"" + account.toUtf8() + "\"}", -1, "", "", nullptr},
        {"a non-object element is skipped", "[7,{\"index\":44}]", 44, "", "", "E Parsing a single node failed"},
        {"an index that is not a number", "[{\"index\":\"49\"}]", 0, "", "", nullptr},
        {"not JSON", "[{\"index\":", -1, "", "", nullptr},
        {"empty array", "[]", -1, "", "", nullptr},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        writeFile(row.text);
        const size_t before = testsupport::logLines().size();
        const LoggedInfo_t loaded = store()->LoadUserInfo();
        EXPECT_EQ(loaded.nCountryCode, row.countryCode);
        EXPECT_EQ(loaded.sAccount.toStdString(), row.account);
        EXPECT_EQ(loaded.sPassword.toStdString(), row.password);
        const std::vector<std::string> lines = testsupport::logLines();
        // Counts all new log lines, so an unexpected extra message fails the row too.
        EXPECT_EQ(lines.size() - before, row.errorLine ? 1u : 0u);
        // A failed EXPECT doesn't stop the test, so the index is checked before it is used.
        if (row.errorLine && lines.size() > before) {
            EXPECT_EQ(lines[before], row.errorLine);
        }
    }
}

TEST_F(UserConfigTest, missingFileGivesTheDefaultRecordAndAnErrorLine)
{
    const LoggedInfo_t loaded = store()->LoadUserInfo();
    EXPECT_EQ(loaded.nCountryCode, -1);
    EXPECT_TRUE(loaded.sAccount.isEmpty() && loaded.sPassword.isEmpty() && loaded.sHeadPath.isEmpty());
    EXPECT_TRUE(testsupport::logContains("E Can't find configData.json to [Read], Please check file location! :"
                                         + EncrptyUserConfig::ConfigFilePath().toStdString()));
}

TEST_F(UserConfigTest, unwritableFileIsReportedAndLeavesNothingHalfWritten)
{
    // A folder in the file's place: nothing can be written there.
    QDir().mkpath(EncrptyUserConfig::ConfigFilePath());
    store()->SaveUserInfo(sample());
    EXPECT_TRUE(testsupport::logContains("E Can't open configData.json to [ReadWrite]! :"
                                         + EncrptyUserConfig::ConfigFilePath().toStdString()));
    // Loading meets the same folder in place of a file and falls back to the default record.
    EXPECT_EQ(store()->LoadUserInfo().nCountryCode, -1);
}

TEST_F(UserConfigTest, emptyAccountAndPasswordAreStoredAsEmptyTexts)
{
    LoggedInfo_t info = sample();
    info.sAccount.clear();
    info.sPassword.clear();
    store()->SaveUserInfo(info);
    // An empty field skips scramble and seal; otherwise the suffix alone would already make the
    // stored text non-empty.
    EXPECT_EQ(storedObject().value("key").toString(), "");
    EXPECT_EQ(storedObject().value("value").toString(), "");
    expectSame(store()->LoadUserInfo(), info);
}

TEST_F(UserConfigTest, concurrentSavesAndLoadsNeverSeeHalfARecord)
{
    // Puts a full record in place before the thread starts, as a load without a file would give
    // the default and count as bad.
    store()->SaveUserInfo(sample());
    std::atomic<int> bad{0};
    std::thread saver([] {
        for (int i = 0; i < 30; ++i)
            store()->SaveUserInfo(sample());
    });
    for (int i = 0; i < 30; ++i) {
        // Each save writes the same record, so a different password or account here means that the
        // load met a save halfway.
        const LoggedInfo_t loaded = store()->LoadUserInfo();
        if (loaded.sPassword != kPassword || loaded.sAccount != "ann@example.com")
            ++bad;
    }
    saver.join();
    EXPECT_EQ(bad.load(), 0);
}

}  // namespace
