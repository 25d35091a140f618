/*
 * Shows the stored settings and writes each change back through ConfigMgr. The constructor fills
 * the controls before it connects them. The folder and auto-pause handlers share one pattern:
 * store the new value, on failure store the earlier one and show a tip, and touch the control only
 * after success. The language differs, as the combo box already shows the new choice while the
 * question is open, so a refusal or a failure has to set it back.
 */
#include "UI/MainWindow/PersonalCenter/UI_SystemSetting.h"

#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>

#include <glog/logging.h>

#include "Common/ConfigMgr.h"
#include "Common/SharedConstants.h"
#include "Common/Translate.h"
#include "UI/MainWindow/PersonalCenter/UI_ChangeLanguageTips.h"
#include "UI/MainWindow/PersonalCenter/WritableFolder.h"
#include "UI/MainWindow/UI_PopupTips.h"
#include "osapi/FolderOpener.h"
#include "ui_UI_SystemSetting.h"

namespace {

// These button styles also serve as the switch's state: toggleAutoPause reads the style back to
// learn whether auto-pause is on.
constexpr int kStyleChecked = 64;
constexpr int kStyleUnchecked = 65;

ConfigMgr* config()
{
    return ConfigMgr::getInstance();
}

}  // namespace

UI_SystemSetting::UI_SystemSetting(QWidget* parent) : UI_MoveWidget(parent), ui(new Ui::UI_SystemSetting)
{
    ui->setupUi(this);
    setWindowModality(Qt::ApplicationModal);
    setWindowFlags(Qt::SubWindow | Qt::FramelessWindowHint);
    setAttribute(Qt::WA_QuitOnClose, false);
    ui->pushButton_Check->setButtonStyle(kStyleUnchecked);

    ui->label_Title->setText(trKey("SystemSetting"));
    ui->label_Language->setText(trKey("Language"));
    ui->label_PhotoPath->setText(trKey("Picture save path"));
    ui->label_VideoPath->setText(trKey("Video save path"));
    ui->label_VideoAutoPause->setText(trKey("Video auto pauses"));
    ui->label_VideoAutoPauseTips->setText(trKey("Pause 20min"));
    ui->pushButton_EditPhotoPath->setToolTip(trKey("edit save path"));
    ui->pushButton_EditVideoPath->setToolTip(trKey("edit save path"));
    ui->pushButton_OpenPhotoPath->setToolTip(trKey("Open file directory"));
    ui->pushButton_OpenVideoPath->setToolTip(trKey("Open file directory"));

    // Both are parentless windows of their own, deleted in the destructor. They must exist before
    // connectControls, which connects to the language question.
    m_pChangeLanguageTips = new UI_ChangeLanguageTips;
    m_pTips = new UI_PopupTips;

    ui->label_Title->setStyleSheet(STYLE_SETTINGS_TITLE);
    for (QLabel* caption : {ui->label_Language, ui->label_PhotoPath, ui->label_VideoPath, ui->label_VideoAutoPause})
        caption->setStyleSheet(STYLE_SETTINGS_CAPTION);
    ui->label_SavePhotoPath->setStyleSheet(STYLE_SETTINGS_FOLDER_LABEL);
    ui->label_SaveVideoPath->setStyleSheet(STYLE_SETTINGS_FOLDER_LABEL);
    ui->comboBox_Language->setStyleSheet(STYLE_SETTINGS_COMBOBOX);
    ui->pushButton_Close->setStyleSheet(STYLE_DIALOG_CLOSE_BUTTON);
    ui->label_Line->setStyleSheet(STYLE_BORDER_ONLY);
    ui->label_VideoAutoPauseTips->setStyleSheet(STYLE_LABEL_RED_TIP);
    ui->pushButton_EditPhotoPath->setStyleSheet(STYLE_FOLDER_EDIT_BUTTON);
    ui->pushButton_EditVideoPath->setStyleSheet(STYLE_FOLDER_EDIT_BUTTON);
    ui->pushButton_OpenPhotoPath->setStyleSheet(STYLE_FOLDER_OPEN_BUTTON);
    ui->pushButton_OpenVideoPath->setStyleSheet(STYLE_FOLDER_OPEN_BUTTON);

    fillControls();
    setStyleSheet(STYLE_SETTINGS_FRAME);
    // Only now, so the initial choice of the combo box asks nothing.
    connectControls();
}

UI_SystemSetting::~UI_SystemSetting()
{
    delete m_pTips;
    delete m_pChangeLanguageTips;
    delete ui;
}

// Any stored code that does not map to English ends up as zh-CN, so m_sLanguage holds one of two
// values and the combo box has an entry to show.
void UI_SystemSetting::fillControls()
{
    m_sLanguage = LanguageStyleFromCode(config()->GetCurLanguage()) == LANGUAGE_ENGLISH ? LANGUAGE_EN_US
                                                                                         : LANGUAGE_ZH_CN;
    showBuiltLanguage();
    // Folder names are the user's: shown as they are, never as rich text.
    ui->label_SavePhotoPath->setText(config()->GetPhotoPath());
    ui->label_SaveVideoPath->setText(config()->GetVideoPath());
    ui->pushButton_Check->setButtonStyle(config()->GetVideoAutoPause() ? kStyleChecked : kStyleUnchecked);
}

void UI_SystemSetting::connectControls()
{
    connect(ui->comboBox_Language, &QComboBox::currentTextChanged, this, &UI_SystemSetting::onLanguageChosen);
    connect(m_pChangeLanguageTips, &UI_ChangeLanguageTips::sig_SwitchLanguage, this,
            &UI_SystemSetting::onSwitchLanguage);
    connect(ui->pushButton_EditPhotoPath, &QPushButton::clicked, this, [this] {
        // The two lambdas tell chooseFolder which setting to read and write, so that both folders
        // go through the same checks and the same way back.
        chooseFolder(ui->label_SavePhotoPath, [] { return config()->GetPhotoPath(); },
                     [](const QString& sFolder) { return config()->SetPhotoPath(sFolder); });
    });
    connect(ui->pushButton_EditVideoPath, &QPushButton::clicked, this, [this] {
        chooseFolder(ui->label_SaveVideoPath, [] { return config()->GetVideoPath(); },
                     [](const QString& sFolder) { return config()->SetVideoPath(sFolder); });
    });
    // Opens the folder the label shows. The label changes only after a successful store, so a
    // rejected choice is never opened from here.
    connect(ui->pushButton_OpenPhotoPath, &QPushButton::clicked, this,
            [this] { osapi::openFolder(ui->label_SavePhotoPath->text()); });
    connect(ui->pushButton_OpenVideoPath, &QPushButton::clicked, this,
            [this] { osapi::openFolder(ui->label_SaveVideoPath->text()); });
    connect(ui->pushButton_Check, &QPushButton::clicked, this, &UI_SystemSetting::toggleAutoPause);
    connect(ui->pushButton_Close, &QPushButton::clicked, this, &QWidget::hide);
}

// Puts the combo box back to the language the dialog was built with. The signals are blocked
// meanwhile; otherwise currentTextChanged would call onLanguageChosen and raise the question
// again. The LanguageStyle values are used as indexes, so the order of the entries must match
// them.
void UI_SystemSetting::showBuiltLanguage()
{
    const QSignalBlocker blocker(ui->comboBox_Language);
    ui->comboBox_Language->setCurrentIndex(m_sLanguage == LANGUAGE_EN_US ? LANGUAGE_ENGLISH : LANGUAGE_CHINESE);
}

// Only asks. The choice stays in the combo box and is read from there once the question is
// answered.
void UI_SystemSetting::onLanguageChosen()
{
    m_pChangeLanguageTips->show();
}

// Takes the answer to the language question: false undoes the choice in the combo box, true stores
// it. After a success m_sLanguage keeps its old value, since a restart is to follow.
void UI_SystemSetting::onSwitchLanguage(bool bChange)
{
    if (!bChange) {
        showBuiltLanguage();
        return;
    }
    const LanguageStyle language =
        ui->comboBox_Language->currentIndex() == LANGUAGE_ENGLISH ? LANGUAGE_ENGLISH : LANGUAGE_CHINESE;
    // Read before the write, as it is needed to put the setting back if the write fails.
    const QString sStored = config()->GetCurLanguage();
    if (!config()->SetLanguage(language == LANGUAGE_ENGLISH ? LANGUAGE_EN_US : LANGUAGE_ZH_CN, false)) {
        // The restart would come back in the old language: nothing is announced.
        LOG(ERROR) << "The language was not stored.";
        config()->SetLanguage(sStored, false);
        showBuiltLanguage();
        showTip(trKey("Setting Save Failed"));
        return;
    }
    emit sig_ChangeLanguage(language);
}

// Lets the user pick a folder, checks it, stores it and shows it, in that order. Each early return
// leaves the label as it was, so it keeps naming the folder in use. The picker starts in the home
// directory, not in the current folder.
void UI_SystemSetting::chooseFolder(QLabel* pLabel, const std::function<QString()>& get,
                                    const std::function<bool(const QString&)>& set)
{
    const QString sFolder = QFileDialog::getExistingDirectory(nullptr, trKey("Open Directory"), QDir::homePath(),
                                                              QFileDialog::ShowDirsOnly);
    // An empty name means the picker was cancelled; that is no error and brings no tip.
    if (sFolder.isEmpty())
        return;
    // Tested before storing, so a folder that cannot take files never becomes the setting.
    if (!IsWritableFolder(sFolder)) {
        showTip(trKey("Folder Not Writable"));
        return;
    }
    const QString sPrevious = get();
    if (!set(sFolder)) {
        LOG(ERROR) << "The folder was not stored.";
        set(sPrevious);
        showTip(trKey("Setting Save Failed"));
        return;
    }
    pLabel->setText(sFolder);
}

// Derives the new state from the button's style: 65 (off) gives bOn = true, and after a successful
// store the style becomes 64. With any other style the click is ignored.
void UI_SystemSetting::toggleAutoPause()
{
    const int nStyle = ui->pushButton_Check->buttonStyle();
    if (nStyle != kStyleChecked && nStyle != kStyleUnchecked)
        return;
    const bool bOn = nStyle == kStyleUnchecked;
    if (!config()->SetVideoAutoPause(bOn)) {
        LOG(ERROR) << "The auto-pause switch was not stored.";
        // As bOn is the opposite of the state before the click, !bOn is the value to put back. The
        // button still shows it, its style not having been changed yet.
        config()->SetVideoAutoPause(!bOn);
        showTip(trKey("Setting Save Failed"));
        return;
    }
    ui->pushButton_Check->setButtonStyle(bOn ? kStyleChecked : kStyleUnchecked);
    emit sig_CheckState(bOn);
}

void UI_SystemSetting::showTip(const QString& sText)
{
    m_pTips->SetTipsText(sText);
    // Centres the tip below the dialog. A dialog at (100, 50) of 600 x 400 with a tip 200 wide
    // puts the tip at x = 100 + 300 - 100 = 300 and y = 50 + 400 + 20 = 470.
    m_pTips->move(x() + width() / 2 - m_pTips->width() / 2, y() + height() + kTipGap);
    m_pTips->ShowPopupTips(kTipSeconds);
}
