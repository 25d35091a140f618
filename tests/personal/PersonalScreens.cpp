// The personal centre in the gallery (personal/): the popup, the settings dialog and the
// same with its tip for a change that was not saved, the language question, about, no new
// version, the optional and the required upgrade, the editor filled, with an empty
// nickname, with its copy tip and with its tip for an unusable picture, and the logout
// question.

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "Common/AccountRecords.h"
#include "Common/ConfigMgr.h"
#include "Gallery.h"
#include "PersonalTestSupport.h"
#include "UI/Login/UI_UpgradeNotice.h"
#include "UI/MainWindow/PersonalCenter/UI_AboutUs.h"
#include "UI/MainWindow/PersonalCenter/UI_ChangeLanguageTips.h"
#include "UI/MainWindow/PersonalCenter/UI_EditUserInfo.h"
#include "UI/MainWindow/PersonalCenter/UI_Logout.h"
#include "UI/MainWindow/PersonalCenter/UI_PersonalCenter.h"
#include "UI/MainWindow/PersonalCenter/UI_SystemSetting.h"
#include "UI/MainWindow/PersonalCenter/UI_UpgradeNotFound.h"
#include "UiKit.h"

namespace {

// Where a dialog stands when its tip below it is in the picture too.
const QPoint kDialogAt(300, 200);

AccountInfo_t annsAccount()
{
    AccountInfo_t info;
    info.user_id = "u0001c0ffee";
    info.nick_name = QString::fromUtf8("安娜Ann");
    info.phone = "13812345678";
    info.mail = "ann@example.com";
    return info;
}

// A dialog and the area below it where its tip appears.
QImage withTipBelow(QWidget& dialog)
{
    const QRect frame = dialog.frameGeometry();
    return uikit::grabScreen(QRect(frame.topLeft(), QSize(frame.width(), frame.height() + 70)));
}

QImage editor(const std::function<void(UI_EditUserInfo&)>& prepare, bool bTipBelow = false)
{
    UI_EditUserInfo editor;
    editor.SetUserInfo(annsAccount());
    editor.SetHeadPortrait(personaltest::makePicture("gallery-avatar.png", {200, 200}, "PNG", QColor(220, 150, 40)));
    editor.move(kDialogAt);
    editor.show();
    uikit::settle(100);
    prepare(editor);
    uikit::settle(150);
    return bTipBelow ? withTipBelow(editor) : gallery::shot(editor);
}

QImage checkResult(const char* version, int rule)
{
    UI_PersonalCenter centre;
    UpgradeInfo_t info;
    info.soft_ver = version;
    info.upgrade_rule = rule;
    info.upgrade_switch = 1;
    info.description = rule == 2 ? "Required: the service now asks for the newer sign-in." : "Fixes";
    centre.ShowCheckResult("0", info);
    return gallery::shot(*uikit::topLevelOfType<UI_UpgradeNotice>());
}

const int registered = gallery::add({
    {"personal", "popup",
     [] {
         UI_PersonalCenter centre;
         return gallery::shot(centre);
     }},
    {"personal", "settings",
     [] {
         UI_SystemSetting settings;
         return gallery::shot(settings);
     }},
    {"personal", "settings_not_saved",
     [] {
         UI_SystemSetting settings;
         settings.move(kDialogAt);
         settings.show();
         uikit::settle(100);
         personaltest::breakSettingsFolder();
         QTest::mouseClick(settings.findChild<QPushButton*>("pushButton_Check"), Qt::LeftButton);
         personaltest::repairSettingsFolder();
         uikit::settle(150);
         return withTipBelow(settings);
     }},
    {"personal", "language_question",
     [] {
         UI_ChangeLanguageTips tips;
         return gallery::shot(tips);
     }},
    {"personal", "about",
     [] {
         UI_AboutUs about;
         return gallery::shot(about);
     }},
    {"personal", "no_new_version",
     [] {
         UI_UpgradeNotFound notFound;
         return gallery::shot(notFound);
     }},
    {"personal", "notice_optional_upgrade", [] { return checkResult("1.2.0", 1); }},
    {"personal", "notice_required_upgrade", [] { return checkResult("1.2.0", 2); }},
    {"personal", "editor", [] { return editor([](UI_EditUserInfo&) {}); }},
    {"personal", "editor_empty_nickname",
     [] { return editor([](UI_EditUserInfo& e) { e.findChild<QLineEdit*>("lineEdit_Name")->clear(); }); }},
    {"personal", "editor_copied",
     [] {
         return editor([](UI_EditUserInfo& e) {
             QTest::mouseClick(e.findChild<QPushButton*>("pushButton_CopyID"), Qt::LeftButton);
         }, true);
     }},
    {"personal", "editor_unusable_picture",
     [] {
         return editor([](UI_EditUserInfo& e) {
             uikit::answerFileDialog(personaltest::makeFile("notes.png", "just some words\n"));
             QTest::mouseClick(e.findChild<QPushButton*>("EditPhotoButton"), Qt::LeftButton);
         }, true);
     }},
    {"personal", "logout",
     [] {
         UI_Logout logout;
         return gallery::shot(logout);
     }},
});

}  // namespace
