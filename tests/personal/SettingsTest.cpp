// The settings dialog as a real widget on the real settings store of the temporary home:
// the language and its confirmation, the two folders through the real folder chooser, the
// auto-pause switch, and what happens when the settings file cannot be written.

#include <unistd.h>

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>

#include <gtest/gtest.h>

#include "ChildProcess.h"
#include "Common/ConfigMgr.h"
#include "PersonalTestSupport.h"
#include "TempHome.h"
#include "UI/MainWindow/PersonalCenter/UI_ChangeLanguageTips.h"
#include "UI/MainWindow/PersonalCenter/UI_SystemSetting.h"
#include "UI/MainWindow/UI_PopupTips.h"
#include "UI/MainWindow/UI_PushButton.h"
#include "UiKit.h"

using personaltest::settingsOnDisk;
using uikit::child;

namespace {

ConfigMgr* config()
{
    return ConfigMgr::getInstance();
}

UI_ChangeLanguageTips* languageTips()
{
    return uikit::topLevelOfType<UI_ChangeLanguageTips>();
}

// Returns the first visible tip and passes over hidden ones, so a tip left open by an earlier step
// would be taken for the current one.
UI_PopupTips* shownTip()
{
    for (QWidget* w : uikit::topLevels("UI_PopupTips"))
        if (w->isVisible())
            return qobject_cast<UI_PopupTips*>(w);
    return nullptr;
}

// Without a tip the text is empty, so a comparison with the expected words fails as an ordinary
// expectation instead of dereferencing null.
QString tipText(UI_PopupTips* tip)
{
    return tip ? child<QLabel>(tip, "TipLabel")->text() : QString();
}

// Puts the shared settings store into a known state before each test and records what the dialogs
// announce. The two lists gather the signals of every dialog that build() makes within one test,
// so a check after a loop covers all its rows.
class SettingsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The flag separates two stored languages. Both start as zh-CN, so the switch test can see
        // cur_language become en-US while sys_language stays.
        config()->SetLanguage("zh-CN", false);
        config()->SetLanguage("zh-CN", true);
        config()->SetPhotoPath(personaltest::makeFolder("photos-before"));
        config()->SetVideoPath(personaltest::makeFolder("videos-before"));
        config()->SetVideoAutoPause(false);
    }

    // A dialog built from the settings as they are now, with its announcements recorded.
    std::unique_ptr<UI_SystemSetting> build()
    {
        auto dialog = std::make_unique<UI_SystemSetting>();
        // Connected before the dialog is shown and handed out, so no signal that a test sets off
        // can be missed. The lambdas write into the fixture, which therefore has to outlive the
        // dialog; each test keeps its dialog in a local variable.
        QObject::connect(dialog.get(), &UI_SystemSetting::sig_ChangeLanguage,
                         [this](LanguageStyle language) { languages << language; });
        QObject::connect(dialog.get(), &UI_SystemSetting::sig_CheckState, [this](bool bOn) { checks << bOn; });
        dialog->show();
        return dialog;
    }

    QComboBox* combo(QWidget* dialog) { return child<QComboBox>(dialog, "comboBox_Language"); }
    QLabel* photoLabel(QWidget* dialog) { return child<QLabel>(dialog, "label_SavePhotoPath"); }

    // Keeps the interface texts English although the stored language is zh-CN, because the tests
    // compare tips word for word.
    uikit::LanguageScope english{"en-US"};
    QList<int> languages;
    QList<bool> checks;
};

TEST_F(SettingsTest, storedLanguageChoosesTheComboWithoutAsking)
{
    // English comes first, so the rows after it also show that the combo returns to index 0. An
    // empty or unknown code such as "fr" falls back to Chinese, the same entry as zh-CN.
    const struct {
        const char* stored;
        int index;
    } rows[] = {{"en-US", 1}, {"", 0}, {"fr", 0}, {"zh-CN", 0}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.stored);
        config()->SetLanguage(row.stored, false);
        auto dialog = build();
        EXPECT_EQ(combo(dialog.get())->currentIndex(), row.index);
        EXPECT_EQ(combo(dialog.get())->currentText(), row.index ? QString("English") : QString::fromUtf8("简体中文"));
        // Selecting the stored entry while the dialog is being built must not count as a choice by
        // the user, or opening the settings would ask the language question.
        EXPECT_FALSE(languageTips()->isVisible());
    }
    EXPECT_TRUE(languages.isEmpty());
}

TEST_F(SettingsTest, switchStoresOnlyTheCurrentLanguageAndAnnouncesItOnce)
{
    auto dialog = build();
    // A change of index alone raises the question. It has to be open when this call returns, and
    // the call must return before any answer is given, so the question cannot block here.
    combo(dialog.get())->setCurrentIndex(1);
    ASSERT_TRUE(languageTips()->isVisible());
    EXPECT_TRUE(languages.isEmpty()) << "nothing before the answer";

    uikit::click(child<QPushButton>(languageTips(), "pushButton_Yes"));
    EXPECT_EQ(languages, QList<int>{LANGUAGE_ENGLISH});
    EXPECT_FALSE(languageTips()->isVisible());
    EXPECT_EQ(config()->GetCurLanguage(), "en-US");
    EXPECT_EQ(settingsOnDisk().value("cur_language").toString(), "en-US");
    // Still the value from SetUp: the switch may write only the current language.
    EXPECT_EQ(settingsOnDisk().value("sys_language").toString(), "zh-CN");
}

TEST_F(SettingsTest, decliningPutsTheComboBackAndStoresNothing)
{
    // Three ways to leave the question without a yes. Each has to end as a refusal, including a
    // plain close() that presses no button.
    const struct {
        const char* how;
        std::function<void(UI_ChangeLanguageTips*)> leave;
    } rows[] = {
        {"Not Now", [](UI_ChangeLanguageTips* t) { uikit::click(child<QPushButton>(t, "pushButton_No")); }},
        {"close button", [](UI_ChangeLanguageTips* t) { uikit::click(child<QPushButton>(t, "pushButton_Close")); }},
        // What the window system's Alt+F4 sends.
        {"Alt+F4", [](UI_ChangeLanguageTips* t) { t->close(); }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.how);
        auto dialog = build();
        combo(dialog.get())->setCurrentIndex(1);
        ASSERT_TRUE(languageTips()->isVisible());
        row.leave(languageTips());
        EXPECT_FALSE(languageTips()->isVisible());
        EXPECT_EQ(combo(dialog.get())->currentIndex(), 0);
        EXPECT_EQ(settingsOnDisk().value("cur_language").toString(), "zh-CN");
        // Putting the combo back changes its index again, which could raise the question a second
        // time. Pending events run first, so that a delayed question would be caught too.
        uikit::settle();
        EXPECT_FALSE(languageTips()->isVisible()) << "the combo's way back asks nothing";
    }
    EXPECT_TRUE(languages.isEmpty());
}

TEST_F(SettingsTest, chosenFoldersTakeTheNextFilesAndCancelKeepsThem)
{
    auto dialog = build();
    const QString photos = personaltest::makeFolder("photos-chosen");
    const QString videos = personaltest::makeFolder("videos-chosen");
    // The answer is arranged before the click, because the click is what opens the chooser.
    uikit::answerFileDialog(photos);
    uikit::click(child<QPushButton>(dialog.get(), "pushButton_EditPhotoPath"));
    uikit::answerFileDialog(videos);
    uikit::click(child<QPushButton>(dialog.get(), "pushButton_EditVideoPath"));

    EXPECT_EQ(photoLabel(dialog.get())->text(), photos);
    EXPECT_EQ(child<QLabel>(dialog.get(), "label_SaveVideoPath")->text(), videos);
    EXPECT_EQ(settingsOnDisk().value("photo_path").toString(), photos);
    EXPECT_EQ(settingsOnDisk().value("video_path").toString(), videos);
    // The slash in the prefix makes sure the file lies inside the chosen folder, not in a
    // neighbour whose name merely starts the same way.
    EXPECT_TRUE(config()->MakeSnapshotFilePath("dev-1").startsWith(photos + "/"));
    EXPECT_TRUE(config()->MakeRecordFilePath("dev-1").startsWith(videos + "/"));

    // The second round cancels the chooser. The folder chosen above must stay, not photos-before
    // from SetUp.
    uikit::answerFileDialog(QString());
    uikit::click(child<QPushButton>(dialog.get(), "pushButton_EditPhotoPath"));
    EXPECT_EQ(photoLabel(dialog.get())->text(), photos);
    EXPECT_EQ(config()->GetPhotoPath(), photos);
    EXPECT_EQ(shownTip(), nullptr) << "a cancel says nothing";
}

// Run as an unprivileged user: root may write into any folder.
const char* const kReadOnlyChild = "OMBREL_PERSONAL_READ_ONLY_CHILD";

TEST_F(SettingsTest, readOnlyFolderIsRefusedWithATip)
{
    // As root the test starts its own program again under uid 65534 and judges only the result.
    // The variable set for the child keeps it from starting another child, so the child goes on to
    // the real checks below.
    if (geteuid() == 0 && !qEnvironmentVariableIsSet(kReadOnlyChild)) {
        const std::string home = testsupport::makeTempDir("ombrel-personal-nobody-");
        // The child keeps its temporary files and output in this folder, so it has to own it
        // before it starts.
        ASSERT_EQ(chown(home.c_str(), 65534, 65534), 0);
        testsupport::ChildOptions options;
        options.set = {{kReadOnlyChild, "1"},
                       {"GTEST_FILTER", "SettingsTest.readOnlyFolderIsRefusedWithATip"},
                       {"TMPDIR", home},
                       {"OMBREL_TEST_OUTPUT_DIR", home}};
        options.unset = {"XDG_RUNTIME_DIR"};
        options.output = home + "/output.txt";
        options.uid = 65534;
        options.gid = 65534;
        testsupport::ChildProcess nobody;
        ASSERT_TRUE(nobody.start(QCoreApplication::applicationFilePath().toStdString(), options));
        ASSERT_TRUE(nobody.waitForExit(std::chrono::seconds(60)));
        const std::string output = testsupport::readFile(options.output);
        EXPECT_TRUE(WIFEXITED(nobody.status()) && WEXITSTATUS(nobody.status()) == 0) << output;
        // An exit code of 0 would also come from a run in which the filter matched nothing. The
        // summary line proves that exactly one test ran and passed.
        EXPECT_NE(output.find("[  PASSED  ] 1 test."), std::string::npos) << output;
        testsupport::removeTree(home);
        return;
    }
    const QString before = config()->GetPhotoPath();
    const QString readOnly = personaltest::makeFolder("read-only");
    // Read and enter for everyone, write for nobody: the folder exists and can be listed, so only
    // the missing write permission can be the ground for refusal.
    ASSERT_TRUE(QFile::setPermissions(readOnly, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup
                                                    | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther));
    auto dialog = build();
    uikit::answerFileDialog(readOnly);
    uikit::click(child<QPushButton>(dialog.get(), "pushButton_EditPhotoPath"));

    EXPECT_EQ(tipText(shownTip()), "This folder is not writable");
    EXPECT_EQ(photoLabel(dialog.get())->text(), before);
    EXPECT_EQ(config()->GetPhotoPath(), before);
    EXPECT_EQ(settingsOnDisk().value("photo_path").toString(), before);
    // Hidden entries are listed as well, so a probe file left behind by the writability check
    // would show up.
    EXPECT_TRUE(QDir(readOnly).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty());
}

TEST_F(SettingsTest, folderNamesShowAsTheyAreAndOpenIntact)
{
    const QString bold = personaltest::makeFolder("<b>x");
    const QString hash = personaltest::makeFolder("a#b 100%");
    config()->SetPhotoPath(bold);
    config()->SetVideoPath(hash);
    auto dialog = build();
    QLabel* label = photoLabel(dialog.get());
    EXPECT_EQ(label->text(), bold);
    // QLabel::text() returns the string as it was set, even when tags are rendered, so the text
    // alone proves nothing. Only the plain format guarantees that <b> is shown literally.
    EXPECT_EQ(label->textFormat(), Qt::PlainText);

    // '#' begins a fragment and '%' an escape when a path is parsed as a URL. The recorded URL
    // must turn back into exactly the same local path.
    uikit::UrlRecorder recorder;
    uikit::click(child<QPushButton>(dialog.get(), "pushButton_OpenVideoPath"));
    ASSERT_EQ(recorder.urls().size(), 1);
    EXPECT_EQ(recorder.urls()[0].scheme(), "file");
    EXPECT_EQ(recorder.urls()[0].toLocalFile(), hash);
    EXPECT_TRUE(recorder.urls()[0].toString().startsWith("file:///")) << recorder.urls()[0].toString().toStdString();
    EXPECT_FALSE(recorder.urls()[0].toString().startsWith("file:////"));

    QDir(hash).removeRecursively();
    recorder.clear();
    uikit::click(child<QPushButton>(dialog.get(), "pushButton_OpenVideoPath"));
    EXPECT_TRUE(recorder.urls().isEmpty()) << "a folder that is gone opens nothing";
}

TEST_F(SettingsTest, autoPauseTogglesAndStoresEachStep)
{
    auto dialog = build();
    auto* check = child<UI_PushButton>(dialog.get(), "pushButton_Check");
    // Style 65 goes with auto-pause off, as SetUp left it, and 64 with on. The two clicks below
    // therefore run 65, 64, 65 and announce true, then false.
    EXPECT_EQ(check->buttonStyle(), 65);
    uikit::click(check);
    EXPECT_EQ(check->buttonStyle(), 64);
    EXPECT_TRUE(config()->GetVideoAutoPause());
    EXPECT_TRUE(settingsOnDisk().value("video_auto_pause").toBool());
    uikit::click(check);
    EXPECT_EQ(check->buttonStyle(), 65);
    EXPECT_FALSE(settingsOnDisk().value("video_auto_pause").toBool());
    EXPECT_EQ(checks, (QList<bool>{true, false}));

    // Changed in the store behind the open dialog, so the 64 below can come only from a new dialog
    // reading the setting as it is built.
    config()->SetVideoAutoPause(true);
    auto rebuilt = build();
    EXPECT_EQ(child<UI_PushButton>(rebuilt.get(), "pushButton_Check")->buttonStyle(), 64);
}

TEST_F(SettingsTest, unsavedChangeIsPutBackWithATipAndAnnouncesNothing)
{
    const QString folder = personaltest::makeFolder("photos-unsaved");
    const QString photosBefore = config()->GetPhotoPath();
    // Each row makes one change while the settings cannot be written, then checks that both the
    // dialog and the store in memory hold the old value. The folder row captures its two paths by
    // reference, so they have to be declared before the table.
    const struct {
        const char* change;
        std::function<void(UI_SystemSetting*)> make;
        std::function<void(UI_SystemSetting*)> expectBack;
    } rows[] = {
        {"language",
         [](UI_SystemSetting* d) {
             child<QComboBox>(d, "comboBox_Language")->setCurrentIndex(1);
             uikit::click(child<QPushButton>(languageTips(), "pushButton_Yes"));
         },
         [](UI_SystemSetting* d) {
             EXPECT_EQ(child<QComboBox>(d, "comboBox_Language")->currentIndex(), 0);
             EXPECT_EQ(config()->GetCurLanguage(), "zh-CN");
         }},
        {"auto-pause", [](UI_SystemSetting* d) { uikit::click(child<UI_PushButton>(d, "pushButton_Check")); },
         [](UI_SystemSetting* d) {
             EXPECT_EQ(child<UI_PushButton>(d, "pushButton_Check")->buttonStyle(), 65);
             EXPECT_FALSE(config()->GetVideoAutoPause());
         }},
        {"folder",
         [&](UI_SystemSetting* d) {
             uikit::answerFileDialog(folder);
             uikit::click(child<QPushButton>(d, "pushButton_EditPhotoPath"));
         },
         [&](UI_SystemSetting* d) {
             EXPECT_EQ(child<QLabel>(d, "label_SavePhotoPath")->text(), photosBefore);
             EXPECT_EQ(config()->GetPhotoPath(), photosBefore);
         }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.change);
        auto dialog = build();
        // The folder is broken only around the change. Repairing it leaves an empty folder without
        // a settings file, which is why the rows ask config() for the old value and not the disk.
        personaltest::breakSettingsFolder();
        row.make(dialog.get());
        personaltest::repairSettingsFolder();
        row.expectBack(dialog.get());
        UI_PopupTips* tip = shownTip();
        EXPECT_EQ(tipText(tip), "The setting could not be saved");
        if (tip) {
            // The tip starts kTipGap below the dialog's lower edge: with y 100 and height 400 it
            // stands at 500 plus the gap.
            EXPECT_EQ(tip->y(), dialog->y() + dialog->height() + UI_SystemSetting::kTipGap);
            // Fires the tip's own timer instead of waiting for it. The tip has to be gone before
            // the next row, where shownTip() could otherwise return this one.
            uikit::fire(tip->findChild<QTimer*>());
            EXPECT_FALSE(tip->isVisible());
        }
    }
    // Checked after all rows: a change that was put back must not have been announced, not even
    // briefly.
    EXPECT_TRUE(languages.isEmpty());
    EXPECT_TRUE(checks.isEmpty());
}

}  // namespace
