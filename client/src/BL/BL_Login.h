#pragma once

// The sign-in controller: the last-account decision, the password and verification-code
// sign-in at the account server, the account record after the cloud sign-in, and the
// profile operations of the signed-in account (user information, token check, picture
// download, nickname and picture changes, version check).
//
// Lives on the GUI thread; every slot and plain operation is called there. Account-server
// requests run as jobs on the global thread pool and report by emitting the signals from
// the pool thread; sig_LoginLast and sig_LoginNext are emitted on the GUI thread, inside
// the decision; sig_ShowHeadPortrait on the GUI thread, when a download ends.

#include <functional>
#include <mutex>
#include <string>

#include <QDateTime>
#include <QObject>
#include <QString>

#include "Common/AccountRecords.h"
#include "Common/AreaInfo.h"

class NetworkHandler;

class BL_Login final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY(BL_Login)

public:
    static constexpr int kTokenGuardMs = 10000;
    static constexpr int kAvatarTimeoutMs = 5000;

    // tokenGuardMs: how long a started token check keeps further checks off (tests shorten it).
    explicit BL_Login(QObject* parent = nullptr, int tokenGuardMs = kTokenGuardMs);
    ~BL_Login() override;

    // Start-up: a blocking "/app/GetUpdateTime" (answer not read), then the last-account
    // decision.
    void GetUpdateTime();
    // Whether the current login has the account, country code and region of the remembered one.
    bool IsSameLastAccount();
    // Job: the account record into AccountInfoModel, the picture download and the
    // remembered login.
    void GetLoginAccountInfo();

    // The file the user picture is kept in.
    static QString AvatarPath();

    // The signed-in session, begun after the cloud sign-in and ended at logout. A job or a
    // picture download reports only for the session it was started in: what an earlier
    // login asked for is dropped when it answers (before any session, everything reports).
    void BeginSession();
    void EndSession();

signals:
    void sig_StopServeInfo(QDateTime begin, QDateTime end);
    void sig_VersionUpgradeInfo(bool bEnableUpgrade, bool bForceUpgrade, QString sVersion, QString sDescription,
                                QString url);
    void sig_NoVersionUpgrade();
    void sig_AuthCode(QString sAuthCode);
    void sig_Logging();
    void sig_PwdWrong();
    void sig_Unregistered();
    void sig_RequestVerifyCodeSuccess(QString sMainAccout);
    void sig_RequestCodeTooOften(QString sMainAccout);
    void sig_RequestCodeOvermuch(QString sMainAccout);
    void sig_EnterVerifyCodeError();
    void sig_VerifyCodeExpired();
    void sig_LoginErrorResp();
    void sig_GetAccountInfoResp(int RespCode);
    void sig_LoginLast(LoggedInfo_t loggedInfo, AreaInfo_t areaInfo);
    void sig_LoginNext(AreaInfo_t areaInfo);
    void sig_ReqServerError(QString sError);
    void sig_GetUserInfoSuccess(AccountInfo_t info);
    void sig_DownloadAvatar(QString sUrl);
    void sig_RefreshUserInfo(bool bFresh);
    void sig_beStopServering();
    void sig_ForceLogout();
    void sig_ShowHeadPortrait(QString photopath);

public slots:
    void slot_Login(int nCountryCode, QString sRegin, QString sLocal, QString sAccount, QString sPwd);
    void slot_RequestVeriCode();
    void slot_ConfirmVeriCode(QString sVeriCode);
    void slot_JudgeLoginLast();

    void slot_JudgeVersionUpgrade();
    void slot_GetUserInfo();
    void slot_JudgeToken();
    void slot_DownloadAvatar(QString sUrl);
    void slot_ChangeUserNickname(std::string strNickname);
    void slot_ChangeUserPhoto(std::string strPhotoPath);

private:
    // Pool-thread steps of the jobs; a report gets the request manager's result code, or
    // that of an unusable answer when the job threw.
    void reportLogin(const std::string& code);
    void reportCodeRequest(const std::string& code);
    void reportConfirmation(const std::string& code);
    void accountInfoJob(quint64 session);
    void userInfoJob(quint64 session);
    void tokenCheckJob(quint64 session);
    void versionJob(quint64 session);
    // Codes 20, 39 and 88 of the account information end the session: true when handled.
    bool forceLogoutFor(int code);
    void emitAuthCode();

    // GUI thread: the answer of a picture download.
    void onImageDownloaded(quint64 session, const QByteArray& body, bool ok);
    void dropAvatar(const std::string& reason);

    quint64 sessionNow();
    // Runs `report` (what the answer stores and emits) only while `session` is current,
    // under the session lock: a report is posted before the session can end, and the
    // receivers, which live on the GUI thread, get it queued.
    bool reportFor(quint64 session, const std::function<void()>& report);

    NetworkHandler* m_pNetworkHandler = nullptr;
    QDateTime m_stopServeBegin;
    QDateTime m_stopServeEnd;
    const int m_nTokenGuardMs;
    // GUI thread only: a token check started less than m_nTokenGuardMs ago.
    bool m_bTokenGuard = false;

    std::mutex m_sessionMutex;
    quint64 m_nSession = 0;
    bool m_bSessionOpen = false;
};
