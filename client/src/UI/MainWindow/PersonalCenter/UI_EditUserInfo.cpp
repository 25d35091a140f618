/*
 * Shows an account record for editing and hands confirmed changes on as signals. SetUserInfo and
 * SetHeadPortrait fill the fields and keep what was filled in as the baseline; slot_EditPhoto
 * records a newly chosen picture as pending. confirm compares the field and the pending picture
 * with that baseline and emits only what differs, nickname first. Each change of the nickname
 * field, typed or set by code, passes through onNicknameChanged, which holds it to the byte limit.
 * ResetUserInfo clears both baseline and pending choice, so nothing carries over to the next
 * account.
 */
#include "UI/MainWindow/PersonalCenter/UI_EditUserInfo.h"

#include <QClipboard>
#include <QFileDialog>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QRegularExpression>
#include <QRegularExpressionValidator>

#include <glog/logging.h>

#include "Common/AccountMasks.h"
#include "Common/PictureLoader.h"
#include "Common/SharedConstants.h"
#include "Common/Translate.h"
#include "UI/MainWindow/RoundPicture.h"
#include "UI/MainWindow/UI_PopupTips.h"
#include "ui_UI_EditUserInfo.h"

UI_EditUserInfo::UI_EditUserInfo(QWidget* parent) : QWidget(parent), ui(new Ui::UI_EditUserInfo)
{
    ui->setupUi(this);
    setWindowFlags(Qt::SubWindow | Qt::FramelessWindowHint);
    setWindowModality(Qt::ApplicationModal);
    setAttribute(Qt::WA_QuitOnClose, false);
    // Created without a parent, so Qt does not free it with this widget; the destructor deletes
    // it.
    m_pTips = new UI_PopupTips;

    setStyleSheet(STYLE_BACKGROUND_ONLY);
    ui->label_Title->setStyleSheet(STYLE_EDITOR_TITLE);
    ui->LineLabel->setStyleSheet(STYLE_BORDER_ONLY);
    for (QLabel* label : {ui->label_Name, ui->label_ID, ui->label_Phone, ui->label_Email, ui->label_UserID,
                          ui->label_UserPhone, ui->label_UserEmail})
        label->setStyleSheet(STYLE_EDITOR_TEXT);
    ui->lineEdit_Name->setStyleSheet(STYLE_EDITOR_INPUT);
    ui->EditPhotoButton->setStyleSheet(STYLE_EDITOR_PHOTO_BUTTON);
    for (QPushButton* button : {ui->pushButton_Close, ui->pushButton_CopyID, ui->pushButton_CopyPhone,
                                ui->pushButton_CopyEmail})
        button->setStyleSheet(STYLE_DIALOG_CLOSE_BUTTON);
    ui->ConfirmButton->setStyleSheet(STYLE_PRIMARY_BUTTON);

    ui->label_Title->setText(trKey("Personal Info Editing"));
    ui->EditPhotoButton->setText(trKey("Edit Photo"));
    ui->label_Name->setText(trKey("Nickname"));
    ui->lineEdit_Name->setPlaceholderText(trKey("Please Input Nickname"));
    ui->label_ID->setText(trKey("User ID"));
    ui->label_Phone->setText(trKey("PhoneNum"));
    ui->label_Email->setText(trKey("Email"));
    ui->ConfirmButton->setText(trKey("Confirm The Change"));
    // The validator's parent is the line edit, which frees it.
    ui->lineEdit_Name->setValidator(
        new QRegularExpressionValidator(QRegularExpression(NICKNAME_PATTERN), ui->lineEdit_Name));
    // The phone row shows only for an account with a phone number.
    ui->widget_PhoneRow->hide();

    connect(ui->lineEdit_Name, &QLineEdit::textChanged, this, &UI_EditUserInfo::onNicknameChanged);
    connect(ui->EditPhotoButton, &QPushButton::clicked, this, &UI_EditUserInfo::slot_EditPhoto);
    connect(ui->pushButton_Close, &QPushButton::clicked, this, &UI_EditUserInfo::closeEditor);
    connect(ui->pushButton_CopyID, &QPushButton::clicked, this, [this] { copyText(ui->label_UserID); });
    connect(ui->pushButton_CopyPhone, &QPushButton::clicked, this, [this] { copyText(ui->label_UserPhone); });
    connect(ui->pushButton_CopyEmail, &QPushButton::clicked, this, [this] { copyText(ui->label_UserEmail); });
    connect(ui->ConfirmButton, &QPushButton::clicked, this, &UI_EditUserInfo::confirm);
}

UI_EditUserInfo::~UI_EditUserInfo()
{
    delete m_pTips;
    delete ui;
}

// Measures in UTF-8 bytes, not in QString units, because the limit is a byte count. Text that
// already fits comes back unchanged, and a limit of zero or less gives an empty string.
QString UI_EditUserInfo::TruncateUtf8(const QString& text, int nMaxBytes)
{
    const QByteArray utf8 = text.toUtf8();
    if (utf8.size() <= nMaxBytes)
        return text;
    // A byte 10xxxxxx continues a character: the cut goes before the character it belongs to.
    int cut = qMax(nMaxBytes, 0);
    // The index is in range because the text is longer than nMaxBytes here, and cut > 0 ends the
    // loop at the start. Example: "a€" is the bytes 61 E2 82 AC; with a limit of 3 the cut moves
    // from AC to 82 to E2 and stops at 1, leaving "a" rather than a broken character.
    while (cut > 0 && (static_cast<unsigned char>(utf8.at(cut)) & 0xC0) == 0x80)
        --cut;
    return QString::fromUtf8(utf8.left(cut));
}

// An empty field only changes the look of the Confirm button, which stays enabled; confirm()
// itself turns the empty name away.
void UI_EditUserInfo::onNicknameChanged(const QString& sText)
{
    const QByteArray utf8 = sText.toUtf8();
    ui->ConfirmButton->setStyleSheet(utf8.isEmpty() ? STYLE_SECONDARY_BUTTON : STYLE_PRIMARY_BUTTON);
    // setText fires textChanged, so this method runs again inside the call, but the cut text fits
    // and the recursion ends there. Example: eleven three-byte characters make 33 bytes, and the
    // cut leaves ten characters, 30 bytes.
    if (utf8.size() > kMaxNicknameBytes)
        ui->lineEdit_Name->setText(TruncateUtf8(sText, kMaxNicknameBytes));
}

void UI_EditUserInfo::SetUserInfo(AccountInfo_t info)
{
    if (info.mail.startsWith(QLatin1Char('@')))
        LOG(ERROR) << "contains not match the indexOf, EncodeEMAIL:" << info.mail.toStdString();
    const QString sMail = MaskEmail(info.mail);
    const QString sPhone = MaskPhone(info.phone);
    // A picture chosen while another account was shown is not this account's to send.
    if (!m_sUserId.isEmpty() && info.user_id != m_sUserId)
        m_sPendingPhoto.clear();
    // Stored only after the comparison above, which needs the previous id.
    m_sUserId = info.user_id;

    ui->lineEdit_Name->setStyleSheet(STYLE_EDITOR_INPUT_FILLED);
    // Runs onNicknameChanged at once, so a name over the limit is already cut when the next
    // statement returns.
    ui->lineEdit_Name->setText(info.nick_name);
    ui->label_UserID->setText(info.user_id);
    ui->label_UserPhone->setText(sPhone);
    ui->label_UserEmail->setText(sMail);
    ui->pushButton_CopyEmail->setVisible(!sMail.isEmpty());
    ui->widget_PhoneRow->setVisible(!info.phone.isEmpty());
    // Read back from the field, not taken from info.nick_name: with a 33-byte name the field holds
    // a shorter one, and comparing against the record would make Confirm send a change the user
    // never made.
    m_sNicknameFilled = ui->lineEdit_Name->text();
}

void UI_EditUserInfo::SetHeadPortrait(QString path)
{
    QImage image = picture::LoadFile(path);
    if (image.isNull()) {
        // The path is replaced along with the image, so m_sCurrentPhoto names the picture really
        // drawn and confirm() compares against that one.
        path = IMG_LOGIN_DEFAULT_USER;
        image = picture::LoadFile(path);
    }
    drawRoundPhoto(image);
    m_sCurrentPhoto = path;
}

void UI_EditUserInfo::ResetUserInfo()
{
    closeEditor();
    m_sUserId.clear();
    // SetUserInfo drops a pending picture only when it has an earlier id to compare with; with the
    // id cleared above, the picture has to go here.
    m_sPendingPhoto.clear();
    m_sCurrentPhoto.clear();
    m_sNicknameFilled.clear();
    ui->lineEdit_Name->clear();
    ui->lineEdit_Name->setStyleSheet(STYLE_EDITOR_INPUT);
    ui->label_UserID->clear();
    ui->label_UserPhone->clear();
    ui->label_UserEmail->clear();
    ui->widget_PhoneRow->hide();
    ui->label_Photo->clear();
}

void UI_EditUserInfo::slot_EditPhoto()
{
    const QString sPath = QFileDialog::getOpenFileName(this, QString(), QString(),
                                                       QStringLiteral("Images (*.png *.jpg *.jpeg);;All (*)"));
    // Cancelled: the earlier choice, still in the preview, stays the one to send.
    if (sPath.isEmpty())
        return;
    // The dialog's "All" filter lets any file through, so loading the picture is what decides
    // whether it is accepted.
    const QImage image = picture::LoadFile(sPath);
    if (image.isNull()) {
        LOG(WARNING) << "orgImage isNull!";
        showTip(trKey("Photo Unusable"), kPictureTipSeconds);
        return;
    }
    // Recorded only after the file has loaded, so an unusable file leaves the earlier choice and
    // its preview in place.
    m_sPendingPhoto = sPath;
    drawRoundPhoto(image);
}

void UI_EditUserInfo::confirm()
{
    const QString sText = ui->lineEdit_Name->text();
    // The placeholder text typed as a name counts as no name. The editor stays open in both cases,
    // and a pending picture is not sent either.
    if (sText.isEmpty() || sText == trKey("Please Input Nickname"))
        return;
    hide();
    // The baseline is not moved here; it changes with the next SetUserInfo or ResetUserInfo.
    if (sText != m_sNicknameFilled)
        emit sig_ChangeUserNickName(sText.toUtf8().toStdString());
    // Independent of the nickname: one click can emit both signals, one or none. Choosing the file
    // that is already the account picture sends nothing.
    if (!m_sPendingPhoto.isEmpty() && m_sPendingPhoto != m_sCurrentPhoto) {
        LOG(ERROR) << "image path:" << m_sPendingPhoto.toStdString();
        const std::string sPath = m_sPendingPhoto.toUtf8().toStdString();
        // Cleared before the signal, with the path kept in a local copy, so a slot that calls back
        // into this object finds no picture pending.
        m_sPendingPhoto.clear();
        emit sig_ChangeUserPhoto(sPath);
    }
}

void UI_EditUserInfo::copyText(const QLabel* pLabel)
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (clipboard) {
        clipboard->setText(pLabel->text());
        showTip(trKey("Successful replication"), kCopyTipSeconds);
    } else {
        showTip(trKey("Copied Failed"), kCopyTipSeconds);
    }
}

void UI_EditUserInfo::closeEditor()
{
    // The tip is a separate widget, not a child, so hiding the editor would leave it on screen.
    m_pTips->HidePopupTips();
    hide();
}

void UI_EditUserInfo::drawRoundPhoto(const QImage& image)
{
    ui->label_Photo->setPixmap(RoundPicture(image, kPhotoSide));
}

void UI_EditUserInfo::showTip(const QString& sText, int nSeconds)
{
    m_pTips->SetTipsText(sText);
    // Example: an editor at x 100, y 50, 400 wide and 300 high with a tip 120 wide puts the tip at
    // x 100 + 200 - 60 = 240 and y 50 + 300 + 20 = 370.
    m_pTips->move(x() + width() / 2 - m_pTips->width() / 2, y() + height() + kTipGap);
    m_pTips->ShowPopupTips(nSeconds);
}
