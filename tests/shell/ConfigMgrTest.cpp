// The settings store against real files in a temporary home.
#include <filesystem>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include "ChildProcess.h"
#include "ConfigMgr.h"
#include "LanguageStyle.h"
#include "TempHome.h"
#include "TestApplication.h"

namespace fs = std::filesystem;
using testsupport::readFile;
using testsupport::writeFile;

namespace {

// Drives the one shared settings store against a settings file in a temporary home and checks both
// what the getters answer and what the JSON on disk holds. A test writes a file or leaves it
// missing, calls LoadConfig, then compares memory with a fresh parse of the file. The store is one
// instance for the whole process, so its values and device lookup outlive a test. SetUp therefore
// clears the lookup, and every test loads before it relies on a setting.
class ConfigMgrTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The application is set up first because the data folder below is named after
        // applicationName().
        testsupport::testApplication();
        m_data = m_home.dataDir(QCoreApplication::applicationName().toStdString());
        m_settingsFile = m_data + "/setup/settingData.json";
        // A lookup installed by an earlier test would still sit in the shared store, and one of
        // them refers to that test's locals.
        config()->SetDeviceLookup(nullptr);
    }

    static ConfigMgr* config() { return ConfigMgr::getInstance(); }

    // A fresh home may not have the setup folder yet, so it is created first; create_directories
    // accepts an existing one, which lets a test call this once per row.
    void writeSettings(const std::string& json)
    {
        fs::create_directories(m_data + "/setup");
        writeFile(m_settingsFile, json);
    }

    // Parses the file anew on each call, so callers see what was written and not what the store
    // remembers. Text that is no JSON object gives an empty object, whose missing keys read as
    // empty text or false.
    QJsonObject fileSettings() const
    {
        return QJsonDocument::fromJson(QByteArray::fromStdString(readFile(m_settingsFile))).object();
    }

    testsupport::TempHome m_home;
    std::string m_data;
    std::string m_settingsFile;
};

// Keys a complete file must hold. Presence is checked apart from the values, because value() on a
// missing key also turns into empty text.
const char* const kAllKeys[] = {"cur_language", "photo_path", "software_ver", "sys_language",
                                "version_num",  "video_auto_pause", "video_path"};

}  // namespace

TEST_F(ConfigMgrTest, missingFileIsCreatedWithDefaultsAndFolders)
{
    config()->LoadConfig();
    for (const char* folder : {"/Picture", "/Video", "/setup"})
        EXPECT_TRUE(fs::is_directory(m_data + folder)) << folder;
    const QJsonObject settings = fileSettings();
    for (const char* key : kAllKeys)
        EXPECT_TRUE(settings.contains(key)) << key;
    EXPECT_EQ(settings.value("software_ver").toString(), "1.0.1");
    // The default language is not pinned to one text; the test only asks that both keys start
    // equal and that the getter agrees with the file.
    EXPECT_EQ(settings.value("cur_language"), settings.value("sys_language"));
    EXPECT_EQ(config()->GetCurLanguage(), settings.value("cur_language").toString());
    EXPECT_EQ(config()->GetPhotoPath().toStdString(), m_data + "/Picture");
    EXPECT_EQ(config()->GetVideoPath().toStdString(), m_data + "/Video");
    EXPECT_FALSE(config()->GetVideoAutoPause());
}

TEST_F(ConfigMgrTest, olderVersionIsReplacedAtOnceAndOtherKeysKept)
{
    // Also: an empty photo folder means the default one, but the file keeps the empty
    // text; a missing key is written back as an empty text.
    writeSettings(R"({"cur_language":"EN-US","photo_path":"","software_ver":"1.0.0",)"
                  R"("sys_language":"fr-FR","video_auto_pause":true,"video_path":"/srv/videos"})");
    config()->LoadConfig();
    const QJsonObject settings = fileSettings();
    // No setter runs in this test, so loading alone has to turn 1.0.0 into 1.0.1 on disk.
    EXPECT_EQ(settings.value("software_ver").toString(), "1.0.1");
    EXPECT_EQ(settings.value("cur_language").toString(), "EN-US");
    EXPECT_EQ(settings.value("sys_language").toString(), "fr-FR");
    EXPECT_EQ(settings.value("photo_path").toString(), "");
    EXPECT_EQ(settings.value("video_path").toString(), "/srv/videos");
    // This would also pass if the key were absent; the loop over kAllKeys below proves that it was
    // really written.
    EXPECT_EQ(settings.value("version_num").toString(), "");
    EXPECT_TRUE(settings.value("video_auto_pause").toBool());
    for (const char* key : kAllKeys)
        EXPECT_TRUE(settings.contains(key)) << key;
    EXPECT_EQ(config()->GetPhotoPath().toStdString(), m_data + "/Picture");
    EXPECT_EQ(config()->GetVideoPath(), "/srv/videos");
    EXPECT_TRUE(config()->GetVideoAutoPause());
    // The text keeps its case through the load, and since the comparison is exact, "EN-US" does
    // not count as English.
    EXPECT_EQ(LanguageStyleFromCode(config()->GetCurLanguage()), LANGUAGE_CHINESE);
}

TEST_F(ConfigMgrTest, emptyVideoFolderIsFilledInAndWritten)
{
    // The version is already 1.0.1, so an upgrade cannot explain the rewritten video_path. An
    // empty video folder is replaced in the file too, while an empty photo_path stays empty there.
    writeSettings(R"({"cur_language":"en-US","photo_path":"/srv/photos","software_ver":"1.0.1",)"
                  R"("sys_language":"en-US","version_num":"7","video_auto_pause":false,"video_path":""})");
    config()->LoadConfig();
    EXPECT_EQ(fileSettings().value("video_path").toString().toStdString(), m_data + "/Video");
    EXPECT_EQ(fileSettings().value("version_num").toString(), "7");
    EXPECT_EQ(config()->GetPhotoPath(), "/srv/photos");
    EXPECT_FALSE(fs::exists("/srv/photos")) << "a folder from the file is not created at loading";
}

TEST_F(ConfigMgrTest, unreadableFileIsRewrittenWithVersionAndDefaultFolders)
{
    // Three ways to have no usable settings: text that does not parse, valid JSON that is an
    // array, and an object without keys. All must end in the same file.
    for (const char* broken : {"not json at all", "[1,2]", "{}"}) {
        SCOPED_TRACE(broken);
        writeSettings(broken);
        config()->LoadConfig();
        const QJsonObject settings = fileSettings();
        EXPECT_EQ(settings.value("software_ver").toString(), "1.0.1");
        // The language is not filled in for such a file: both the file and the getter give empty
        // text.
        EXPECT_EQ(settings.value("cur_language").toString(), "");
        // A missing photo_path is written as the default folder, unlike one that is present but
        // empty, which the file keeps.
        EXPECT_EQ(settings.value("photo_path").toString().toStdString(), m_data + "/Picture");
        EXPECT_EQ(settings.value("video_path").toString().toStdString(), m_data + "/Video");
        EXPECT_EQ(config()->GetCurLanguage(), "");
    }
}

TEST_F(ConfigMgrTest, languageChoiceIsEnglishOnlyForExactlyEnUs)
{
    struct Row {
        const char* file;
        LanguageStyle expected;
    };
    // Each row has the current version and a video folder, so only the language varies: other
    // case, empty, missing, and a number instead of text.
    const Row rows[] = {
        {R"({"cur_language":"en-US","software_ver":"1.0.1","video_path":"/v"})", LANGUAGE_ENGLISH},
        {R"({"cur_language":"zh-CN","software_ver":"1.0.1","video_path":"/v"})", LANGUAGE_CHINESE},
        {R"({"cur_language":"EN-US","software_ver":"1.0.1","video_path":"/v"})", LANGUAGE_CHINESE},
        {R"({"cur_language":"","software_ver":"1.0.1","video_path":"/v"})", LANGUAGE_CHINESE},
        {R"({"software_ver":"1.0.1","video_path":"/v"})", LANGUAGE_CHINESE},
        {R"({"cur_language":1,"software_ver":"1.0.1","video_path":"/v"})", LANGUAGE_CHINESE},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.file);
        writeSettings(row.file);
        config()->LoadConfig();
        EXPECT_EQ(LanguageStyleFromCode(config()->GetCurLanguage()), row.expected);
    }
}

TEST_F(ConfigMgrTest, settersWriteTheWholeFileAndSurviveAReload)
{
    config()->LoadConfig();
    // After loading a missing file both language keys are equal, so the current language also
    // tells what sys_language should still be after the first setter.
    const QString sys = config()->GetCurLanguage();
    EXPECT_TRUE(config()->SetLanguage("en-US", false));
    EXPECT_EQ(fileSettings().value("sys_language").toString(), sys) << "only cur_language changes";
    // With true the call changes sys_language alone: after the reload cur_language is still
    // "en-US" from the call before.
    EXPECT_TRUE(config()->SetLanguage("de-DE", true));
    EXPECT_TRUE(config()->SetPhotoPath("/srv/p"));
    EXPECT_TRUE(config()->SetVideoPath("/srv/v"));
    EXPECT_TRUE(config()->SetVideoAutoPause(true));
    EXPECT_FALSE(fs::exists("/srv/p")) << "setters do not create folders";

    // Loading again makes the getters answer from the file, which shows that the setters wrote
    // their values and did not just keep them in memory.
    config()->LoadConfig();
    EXPECT_EQ(config()->GetCurLanguage(), "en-US");
    EXPECT_EQ(fileSettings().value("sys_language").toString(), "de-DE");
    EXPECT_EQ(config()->GetPhotoPath(), "/srv/p");
    EXPECT_EQ(config()->GetVideoPath(), "/srv/v");
    EXPECT_TRUE(config()->GetVideoAutoPause());
    for (const char* key : kAllKeys)
        EXPECT_TRUE(fileSettings().contains(key)) << key;
}

TEST_F(ConfigMgrTest, failedWriteIsReportedAndTheValueKeptInMemory)
{
    config()->LoadConfig();
    const std::string before = readFile(m_settingsFile);
    // A folder where the file should be: the write cannot replace it.
    fs::remove(m_settingsFile);
    fs::create_directory(m_settingsFile);
    // False reports only the failed write. The getter already gives the new value, so a caller
    // must not take false to mean that the old setting still holds.
    EXPECT_FALSE(config()->SetLanguage("en-US", false));
    EXPECT_EQ(config()->GetCurLanguage(), "en-US");
    EXPECT_FALSE(config()->SetVideoAutoPause(true));
    EXPECT_TRUE(config()->GetVideoAutoPause());
}

TEST_F(ConfigMgrTest, mediaFileNamesFollowTheDevice)
{
    config()->LoadConfig();
    config()->SetDeviceLookup([](const QString& sIotId) {
        DeviceFileName_t device;
        // An id that matches no branch returns the struct as constructed; its names come out
        // empty, which gives the "--STAMP.jpg" row.
        if (sIotId == "camera") {
            device.sPhotoName = "Korva";
            device.sPhotoUUID = "A1B2";
        } else if (sIotId == "channel") {
            // Same names as the camera, but with a parent and a channel number, which add "-IPC3"
            // before the time.
            device.sPhotoName = "Korva";
            device.sPhotoUUID = "A1B2";
            device.sParentIotId = "recorder";
            device.nChannelNum = 3;
        } else if (sIotId == "hostile") {
            // Each ".." and each "/" turns into one underscore, so "../../etc" becomes "____etc";
            // in the second text the slash and the newline do, giving "a_b_".
            device.sPhotoName = "../../etc";
            device.sPhotoUUID = "a/b\n";
        }
        return device;
    });
    const QString photo = config()->GetPhotoPath();
    const QString video = config()->GetVideoPath();
    struct Row {
        const char* iotId;
        bool snapshot;
        const char* pattern;  // file name, the time as "yyyyMMdd-hhmmss" stands for STAMP
    };
    const Row rows[] = {
        {"camera", true, "Korva-A1B2-STAMP.jpg"},
        {"camera", false, "Korva-A1B2-STAMP.mp4"},
        {"channel", false, "Korva-A1B2-IPC3-STAMP.mp4"},
        {"unknown", true, "--STAMP.jpg"},
        {"hostile", true, "____etc-a_b_-STAMP.jpg"},  // no "/", "..", control characters
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.iotId);
        const QDateTime before = QDateTime::currentDateTime();
        const QString path = row.snapshot ? config()->MakeSnapshotFilePath(row.iotId)
                                          : config()->MakeRecordFilePath(row.iotId);
        const QString folder = row.snapshot ? photo : video;
        ASSERT_TRUE(path.startsWith(folder + "/")) << path.toStdString();
        const std::string name = path.mid(folder.size() + 1).toStdString();
        std::string pattern = row.pattern;
        // The dot is escaped because it would match any character in a regex.
        // "Korva-A1B2-STAMP.jpg" ends up as "Korva-A1B2-([0-9]{8}-[0-9]{6})\.jpg".
        pattern.replace(pattern.rfind('.'), 1, "\\.");
        pattern.replace(pattern.find("STAMP"), 5, "([0-9]{8}-[0-9]{6})");
        std::smatch match;
        // The whole name must match, so an extra suffix fails. The match points into name, which
        // has to outlive it.
        ASSERT_TRUE(std::regex_match(name, match, std::regex(pattern))) << name;
        const QDateTime stamp = QDateTime::fromString(QString::fromStdString(match[1].str()), "yyyyMMdd-hhmmss");
        // The name holds whole seconds only, so the comparison is in seconds, with one second of
        // slack at the lower end.
        EXPECT_GE(stamp.toSecsSinceEpoch(), before.toSecsSinceEpoch() - 1);
        EXPECT_LE(stamp.toSecsSinceEpoch(), QDateTime::currentDateTime().toSecsSinceEpoch());
    }
}

TEST_F(ConfigMgrTest, longOrBidiDeviceNamesGiveFilesThatCanBeCreated)
{
    struct Row {
        const char* what;
        QString photoName;
        QString startsWith;  // the name begins so
    };
    // 100 characters make 300 bytes, more than the 255 allowed below although the character count
    // is far under it.
    const QString han = QString(100, QChar(0x4E2D));                           // 3 bytes each in UTF-8
    // QString stores each of these as two units, so the 80 characters are 160 units and 320 bytes;
    // left(40) below is 20 whole characters.
    const QString emoji = QString::fromUcs4(std::vector<uint>(80, 0x1F4F7).data(), 80);  // 4 bytes each
    // The expected beginnings of the long names are shorter than the names, such as 150 of 230,
    // which leaves open where exactly the cut falls. Format characters in the short ones become
    // underscores.
    const Row rows[] = {
        {"a device type of 230 characters", QString(230, 'T'), QString(150, 'T')},
        {"300 bytes of CJK characters", han, han.left(60)},
        {"characters outside the basic plane, never split", emoji, emoji.left(40)},
        {"a right-to-left override", QString::fromUtf8("cam\u202Egpj.exe"), "cam_gpj.exe-"},
        {"an isolate and a zero-width space", QString::fromUtf8("a\u2066b\u200Bc"), "a_b_c-"},
    };
    config()->LoadConfig();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // The lambda refers to row, which ends with this pass of the loop; the next pass replaces
        // it, and the lookup is cleared after the last.
        config()->SetDeviceLookup([&](const QString&) {
            DeviceFileName_t device;
            device.sPhotoName = row.photoName;
            device.sPhotoUUID = "A1B2";
            return device;
        });
        const QString path = config()->MakeSnapshotFilePath("any");
        const QString name = QFileInfo(path).fileName();
        EXPECT_TRUE(name.startsWith(row.startsWith)) << name.toStdString();
        EXPECT_TRUE(name.endsWith(".jpg")) << name.toStdString();
        // The limit is counted in UTF-8 bytes, as Linux file systems commonly do, not in
        // characters.
        EXPECT_LE(name.toUtf8().size(), 255);
        // A cut through a surrogate pair leaves half a character, which does not survive the trip
        // to UTF-8 and back.
        EXPECT_EQ(QString::fromUtf8(name.toUtf8()), name) << "cut between characters";
        // toUcs4 joins surrogate pairs, so the category is asked of whole characters. Other_Format
        // covers the override, the isolate and the zero-width space.
        for (uint c : name.toUcs4())
            EXPECT_NE(QChar::category(c), QChar::Other_Format) << std::hex << c;
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly)) << file.errorString().toStdString();
        file.remove();
    }
    config()->SetDeviceLookup(nullptr);
}

TEST_F(ConfigMgrTest, mediaFolderIsCreatedAndNamesOfOneSecondDiffer)
{
    config()->LoadConfig();
    const std::string folder = m_home.path() + "/chosen/photos";
    config()->SetPhotoPath(QString::fromStdString(folder));
    // Asking for a file name is what creates the folder, here with two missing levels;
    // SetPhotoPath alone does not.
    const QString first = config()->MakeSnapshotFilePath("same");
    EXPECT_TRUE(fs::is_directory(folder));
    writeFile(first.toStdString(), "picture");
    std::vector<QString> paths = {first};
    // No file is written for these names, so they can differ only if the store does more than look
    // for existing files.
    for (int i = 0; i < 3; ++i)
        paths.push_back(config()->MakeSnapshotFilePath("same"));
    for (size_t i = 0; i < paths.size(); ++i)
        for (size_t j = i + 1; j < paths.size(); ++j)
            EXPECT_NE(paths[i], paths[j]);
    EXPECT_EQ(readFile(first.toStdString()), "picture");
}

TEST_F(ConfigMgrTest, settingsAreReadWhileAnotherThreadWrites)
{
    config()->LoadConfig();
    std::vector<std::thread> readers;
    for (int i = 0; i < 4; ++i) {
        readers.emplace_back([] {
            for (int n = 0; n < 200; ++n) {
                const QString language = ConfigMgr::getInstance()->GetCurLanguage();
                // A reader may run before the first write, so the language set by LoadConfig has
                // to be one of these two as well.
                EXPECT_TRUE(language == "en-US" || language == "zh-CN") << language.toStdString();
            }
        });
    }
    for (int n = 0; n < 50; ++n)
        config()->SetLanguage(n % 2 ? "en-US" : "zh-CN", false);
    // Destroying a thread that was not joined ends the program, so all are joined before the
    // vector goes away.
    for (std::thread& reader : readers)
        reader.join();
}
