// The personal-centre popup and its small dialogs as real widgets, without a network:
// every entry hides the popup before it acts, the relays of the settings, the about and
// no-new-version texts, what the check shows for each answer, and the dialogs going with
// the popup.

#include <QApplication>
#include <QComboBox>
#include <QDateTime>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include "Common/AccountRecords.h"
#include "Common/ConfigMgr.h"
#include "Common/SharedConstants.h"
#include "UI/Login/UI_UpgradeNotice.h"
#include "UI/MainWindow/PersonalCenter/UI_AboutUs.h"
#include "UI/MainWindow/PersonalCenter/UI_ChangeLanguageTips.h"
#include "UI/MainWindow/PersonalCenter/UI_Logout.h"
#include "UI/MainWindow/PersonalCenter/UI_PersonalCenter.h"
#include "UI/MainWindow/PersonalCenter/UI_SystemSetting.h"
#include "UI/MainWindow/PersonalCenter/UI_UpgradeNotFound.h"
#include "UI/MainWindow/UI_PushButton.h"
#include "UiKit.h"

using uikit::child;

namespace {

// Each test builds the popup, which brings its dialogs along as hidden top-level windows, then
// clicks entries or hands it a check result and looks the dialogs up by type. Because they exist
// from the start, visibility and not existence tells which one was opened, and the loops hide them
// again between rows. Addresses go to a recorder that also notes whether the popup was hidden at
// that moment. SetUp puts the stored settings in a known state before the popup is built.
class PersonalCenterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The stored language starts as Chinese, so the English picked in the settings test is a
        // real change.
        ConfigMgr::getInstance()->SetLanguage("zh-CN", false);
        ConfigMgr::getInstance()->SetVideoAutoPause(false);
        centre = std::make_unique<UI_PersonalCenter>();
        QObject::connect(centre.get(), &UI_PersonalCenter::sig_ChangeLanguage,
                         [this](LanguageStyle language) { languages << language; });
        centre->show();
    }

    QPushButton* entry(const char* name) { return child<QPushButton>(centre.get(), name); }
    // Looks among the top-level windows, as the dialogs are not found as children of the popup's
    // own window. Callers check for null where they use the result at length.
    template <typename Dialog>
    Dialog* dialog()
    {
        return uikit::topLevelOfType<Dialog>();
    }

    // Declared before the popup so that the popup's texts are built in English.
    uikit::LanguageScope english{"en-US"};
    std::unique_ptr<UI_PersonalCenter> centre;
    // Holds the enum values as int, to compare with a plain list.
    QList<int> languages;
};

TEST_F(PersonalCenterTest, isAPopupWhoseClosingPressStaysWithIt)
{
    EXPECT_EQ(centre->windowType(), Qt::Popup);
    // Qt normally passes the press that closes a popup on to the widget beneath it; this attribute
    // stops that, so a click outside only closes the popup.
    EXPECT_TRUE(centre->testAttribute(Qt::WA_NoMouseReplay));
    EXPECT_EQ(centre->objectName(), "UI_PersonalCenter");
    EXPECT_EQ(centre->size(), QSize(194, 240));
    const QStringList expected = {"Settings", "Check for Update", "Navlo Official Website", "User Guide", "About Us",
                                  "Logout"};
    QStringList shown;
    for (const char* name : {"pushButton_SystemSetting", "pushButton_Upgrade", "pushButton_Quarncom",
                             "pushButton_Guide", "pushButton_aboutUs", "pushButton_Logout"})
        shown << entry(name)->text();
    EXPECT_EQ(shown, expected);
}

TEST_F(PersonalCenterTest, eachEntryHidesThePopupThenShowsItsDialogOrOpensItsAddress)
{
    uikit::UrlRecorder recorder;
    // A row has either a dialog or an address, and the unused one is null; the loop takes its
    // branch from the dialog.
    const struct {
        const char* entry;
        std::function<QWidget*()> dialog;  // null: the entry opens an address
        const char* address;
    } rows[] = {
        {"pushButton_SystemSetting", [this] { return dialog<UI_SystemSetting>(); }, nullptr},
        {"pushButton_aboutUs", [this] { return dialog<UI_AboutUs>(); }, nullptr},
        {"pushButton_Logout", [this] { return dialog<UI_Logout>(); }, nullptr},
        {"pushButton_Quarncom", nullptr, "https://www.navlo.example/"},
        {"pushButton_Guide", nullptr, "https://www.navlo.example/guide/pc"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.entry);
        recorder.clear();
        bool hiddenFirst = false;
        // The order can only be seen while the address is being opened: after the click the popup
        // is hidden either way.
        recorder.onOpen = [&](const QUrl&) { hiddenFirst = !centre->isVisible(); };
        centre->show();
        uikit::click(entry(row.entry));
        EXPECT_FALSE(centre->isVisible());
        if (row.dialog) {
            ASSERT_TRUE(row.dialog());
            EXPECT_TRUE(row.dialog()->isVisible());
            EXPECT_TRUE(recorder.urls().isEmpty());
            // Hidden again so that the next row does not start with this dialog open.
            row.dialog()->hide();
        } else {
            ASSERT_EQ(recorder.urls().size(), 1);
            EXPECT_EQ(recorder.urls()[0].toString(), row.address);
            EXPECT_TRUE(hiddenFirst);
        }
    }
}

TEST_F(PersonalCenterTest, relaysTheSettingsAnnouncements)
{
    QSignalSpy checks(centre.get(), &UI_PersonalCenter::sig_CheckState);
    uikit::click(entry("pushButton_SystemSetting"));
    auto* settings = dialog<UI_SystemSetting>();
    ASSERT_TRUE(settings);
    uikit::click(child<UI_PushButton>(settings, "pushButton_Check"));
    ASSERT_EQ(checks.count(), 1);
    // The relay has to carry the new state as well as fire.
    EXPECT_TRUE(checks[0][0].toBool());

    child<QComboBox>(settings, "comboBox_Language")->setCurrentIndex(1);
    // Choosing a language brings up a confirmation, and the relay is checked after its Yes.
    uikit::click(child<QPushButton>(dialog<UI_ChangeLanguageTips>(), "pushButton_Yes"));
    EXPECT_EQ(languages, QList<int>{LANGUAGE_ENGLISH});
}

TEST_F(PersonalCenterTest, checkResultShowsAnOfferOnlyForAnotherVersionSwitchedOn)
{
    // Varies just the three values that decide the outcome: version, rule and switch.
    auto offer = [](const char* version, int rule, int on) {
        UpgradeInfo_t info;
        info.soft_ver = version;
        info.upgrade_rule = rule;
        info.upgrade_switch = on;
        info.description = "Fixes";
        info.soft_url = "https://dl.example.com/ombrel.exe";
        return info;
    };
    const struct {
        const char* what;
        const char* code;
        UpgradeInfo_t info;
        // Rule 1 stands for an optional upgrade and 2 for a required one. The running version is
        // 1.0.1, and the test is for a difference, not for a higher number, so 1.0.0 is offered
        // too. A code other than "0" or a switch at 0 overrides the rest.
        int notice;  // 0: the no-new-version dialog
    } rows[] = {
        {"this version", "0", offer("1.0.1", 1, 1), 0},
        {"an older one counts as new", "0", offer("1.0.0", 1, 1), _EnableUpgrade},
        {"required", "0", offer("1.2.0", 2, 1), _ForceUpgrade},
        {"switched off", "0", offer("1.2.0", 1, 0), 0},
        {"another code", "5", offer("1.2.0", 1, 1), 0},
        {"unreadable", "-1", UpgradeInfo_t(), 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        centre->ShowCheckResult(row.code, row.info);
        auto* notice = dialog<UI_UpgradeNotice>();
        auto* notFound = dialog<UI_UpgradeNotFound>();
        ASSERT_TRUE(notice && notFound);
        // Exactly one of the two dialogs may be visible for any answer.
        EXPECT_EQ(notFound->isVisible(), row.notice == 0);
        EXPECT_EQ(notice->isVisible(), row.notice != 0);
        if (row.notice) {
            EXPECT_EQ(child<QLabel>(notice, "label_Content")->text(),
                      "Version: V" + row.info.soft_ver + "\n\nFixes");
            // An optional upgrade can be closed; a required one has no close button.
            EXPECT_EQ(child<QWidget>(notice, "pushButton_Close")->isVisible(), row.notice == _EnableUpgrade);
        }
        // Both are hidden so that the next row's visibility is its own doing.
        notice->hide();
        notFound->hide();
    }
}

TEST_F(PersonalCenterTest, requiredUpgradeExitIsHandedToTheOwner)
{
    QSignalSpy exits(centre.get(), &UI_PersonalCenter::sig_ForceExit);
    UpgradeInfo_t info;
    info.soft_ver = "2.0.0";
    // Rule 2 makes the upgrade required, and then Cancel asks for the program to exit.
    info.upgrade_rule = 2;
    info.upgrade_switch = 1;
    centre->ShowCheckResult("0", info);
    auto* notice = dialog<UI_UpgradeNotice>();
    ASSERT_TRUE(notice);
    uikit::click(child<QPushButton>(notice, "pushButton_Cancel"));
    EXPECT_EQ(exits.count(), 1);
    EXPECT_TRUE(notice->isVisible()) << "the owner ends the program; until then the notice stays";
}

TEST_F(PersonalCenterTest, aboutAndNotFoundShowTheVersion)
{
    uikit::click(entry("pushButton_aboutUs"));
    // The about dialog adds the build label to the version; the no-new-version dialog below shows
    // the bare version.
    EXPECT_EQ(child<QLabel>(dialog<UI_AboutUs>(), "label_Version")->text(), "Version: V1.0.1" + BUILD_LABEL);
    EXPECT_EQ(BUILD_LABEL, makeBuildLabel(QDateTime::currentDateTime())) << "the start date, not the build's";

    // A failed check is the short way to bring up the no-new-version dialog.
    centre->ShowCheckResult("-1", UpgradeInfo_t());
    auto* label = child<QLabel>(dialog<UI_UpgradeNotFound>(), "NotFonudTipLabel");
    EXPECT_EQ(label->text(), "Already the latest version\nVersion: V1.0.1");
    EXPECT_EQ(label->textFormat(), Qt::PlainText);
    // One and a half line heights separate one line from two: with 16-pixel lines the bound is 24,
    // which a single line misses and two lines, 32, pass.
    EXPECT_GT(label->sizeHint().height(), 3 * label->fontMetrics().height() / 2) << "two lines";
}

TEST_F(PersonalCenterTest, dialogsGoWithThePopup)
{
    // The fixture's own popup is counted already, so only the difference matters.
    const int before = QApplication::topLevelWidgets().size();
    auto another = std::make_unique<UI_PersonalCenter>();
    // The popup and its dialogs add at least six windows.
    EXPECT_GT(QApplication::topLevelWidgets().size(), before + 5);
    another.reset();
    // Counted right after the delete with no event loop in between, so a dialog left behind or
    // merely scheduled for deletion would show.
    EXPECT_EQ(QApplication::topLevelWidgets().size(), before);
}

}  // namespace
