#pragma once

// The signed-in user's profile: picture, nickname, user id, phone number and e-mail
// address. The user changes the nickname and the picture and copies the id, the phone
// number or the e-mail address (masked as shown). It does no network work: Confirm emits
// the changed nickname and the newly chosen picture file, both in UTF-8, for the sign-in
// controller. A picture is taken only when it is a PNG or JPEG within the picture limits
// (PictureLoader.h); a chosen picture is sent once. GUI thread; the signals are emitted
// inside the click.

#include <string>

#include <QString>
#include <QWidget>

#include "Common/AccountRecords.h"

class QImage;
class QLabel;
class UI_PopupTips;

namespace Ui {
class UI_EditUserInfo;
}

class UI_EditUserInfo final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY(UI_EditUserInfo)

public:
    static constexpr int kMaxNicknameBytes = 32;
    static constexpr int kPhotoSide = 120;
    static constexpr int kCopyTipSeconds = 1;
    static constexpr int kPictureTipSeconds = 2;
    static constexpr int kTipGap = 20;

    explicit UI_EditUserInfo(QWidget* parent = nullptr);
    ~UI_EditUserInfo() override;

    // Fills nickname, user id, masked phone and masked e-mail. A record of another user
    // drops a picture still chosen for the previous one.
    void SetUserInfo(AccountInfo_t info);
    // The account picture to show; the default user picture when the file is no usable
    // picture.
    void SetHeadPortrait(QString path);
    // Sign-out: hides the editor and forgets the account, the chosen picture and the preview.
    void ResetUserInfo();

    // The longest prefix of whole characters whose UTF-8 form has at most nMaxBytes bytes.
    static QString TruncateUtf8(const QString& text, int nMaxBytes);

signals:
    void sig_ChangeUserNickName(std::string strNickname);
    void sig_ChangeUserPhoto(std::string strPhotoPath);

public slots:
    void slot_EditPhoto();

private:
    void onNicknameChanged(const QString& sText);
    void confirm();
    void copyText(const QLabel* pLabel);
    void closeEditor();
    void drawRoundPhoto(const QImage& image);
    // Centred under the editor, kTipGap below it.
    void showTip(const QString& sText, int nSeconds);

    Ui::UI_EditUserInfo* ui = nullptr;
    UI_PopupTips* m_pTips = nullptr;
    QString m_sUserId;
    // The field as the last account record left it, after the cut: Confirm sends the
    // nickname only when the user changed it from this.
    QString m_sNicknameFilled;
    QString m_sCurrentPhoto;
    // Chosen and not sent yet.
    QString m_sPendingPhoto;
};
