/*
 * Carries a user's sign-in from the start-up choice between last account and fresh login, through
 * password or verification code, to the account record, the avatar and later profile requests.
 * Slots hand the blocking server calls to pool jobs; each job turns the returned code into a
 * signal, so the callers get no return value. Once an account is signed in, requests are stamped
 * with a session number under a mutex, and reportFor drops answers whose login has ended.
 * BeginSession must therefore come before the account requests of a new login, and EndSession at
 * its end. Avatar downloads start on the object's own thread, while decoding and saving go back to
 * the pool.
 */
#include "BL_Login.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QImage>
#include <QLocale>
#include <QThreadPool>
#include <QTimer>
#include <QUrl>
#include <QtConcurrent>

#include <glog/logging.h>

#include "BL/PoolJob.h"
#include "BL/utils/httpsrequest.h"
#include "Common/AccountInfoModel.h"
#include "Common/AppPaths.h"
#include "Common/CountryCodeConfig.h"
#include "Common/EncrptyUserConfig.h"
#include "Common/PictureLoader.h"
#include "Common/NetworkHandler.h"
#include "Common/RequestManage.h"

namespace {

// The request manager's result code for an answer it could not use.
const std::string kUnusable = "-1";

RequestManage* requests()
{
    return RequestManage::getInstance();
}

std::string utf8(const QString& text)
{
    return text.toUtf8().toStdString();
}

// Pool thread: the downloaded picture into the avatar file; the file's path, or empty for
// a picture that is refused or does not decode (the default picture stays then).
QString storeAvatar(const QByteArray& body, const QString& path)
{
    QString why;
    const QImage picture = picture::Decode(body, picture::Formats::Any, &why);
    if (picture.isNull()) {
        LOG(ERROR) << "onImageDownloaded Failed to load image.";
        LOG(WARNING) << "The user picture: " << why.toStdString();
        return QString();
    }
    // QImage::save does not create folders, so the target folder has to exist first.
    QDir().mkpath(QFileInfo(path).absolutePath());
    picture.save(path);
    return path;
}

}  // namespace

// The types are registered because signals carrying them are emitted from pool threads, and a
// queued delivery has to copy its arguments by registered type.
BL_Login::BL_Login(QObject* parent, int tokenGuardMs)
    : QObject(parent), m_pNetworkHandler(new NetworkHandler(this)), m_nTokenGuardMs(tokenGuardMs)
{
    qRegisterMetaType<LoggedInfo_t>("LoggedInfo_t");
    qRegisterMetaType<AreaInfo_t>("AreaInfo_t");
    qRegisterMetaType<AccountInfo_t>("AccountInfo_t");
    // A download asked for by a pool job runs on the GUI thread, where the handler lives.
    connect(this, &BL_Login::sig_DownloadAvatar, this, &BL_Login::slot_DownloadAvatar, Qt::QueuedConnection);
}

// The handler is also a child object, but QObject would delete it only after the members of this
// class, the session mutex among them, are gone. Deleting it here ends it earlier; a deleted child
// leaves its parent's list, so it is not deleted twice.
BL_Login::~BL_Login()
{
    delete m_pNetworkHandler;
}

QString BL_Login::AvatarPath()
{
    return AppPaths::DataFolder() + QStringLiteral("/avatar.jpg");
}

// ---- the signed-in session --------------------------------------------------------------------

void BL_Login::BeginSession()
{
    // Beginning and ending both advance the number, so a stamp from one login never matches the
    // next. For example, a job stamped 1 meets 2 after the logout and 3 after the next login, and
    // is dropped both times.
    std::lock_guard<std::mutex> lock(m_sessionMutex);
    ++m_nSession;
    m_bSessionOpen = true;
}

void BL_Login::EndSession()
{
    std::lock_guard<std::mutex> lock(m_sessionMutex);
    ++m_nSession;
    m_bSessionOpen = false;
}

quint64 BL_Login::sessionNow()
{
    std::lock_guard<std::mutex> lock(m_sessionMutex);
    return m_nSession;
}

// Runs the report only if the stamp is current, and tells whether it ran. The mutex stays held
// during the report, so the session cannot change between the check and its effects. The mutex is
// not recursive: a report must not call sessionNow, BeginSession, EndSession or reportFor,
// directly or through a directly connected slot.
bool BL_Login::reportFor(quint64 session, const std::function<void()>& report)
{
    std::lock_guard<std::mutex> lock(m_sessionMutex);
    // A stamp taken while logged out equals the current number but is still refused, because the
    // session is closed. The number 0 is the exception: before the first BeginSession or
    // EndSession, reports pass although no session is open.
    if (session != m_nSession || (!m_bSessionOpen && m_nSession != 0)) {
        LOG(INFO) << "Dropped: it belongs to an earlier login.";
        return false;
    }
    report();
    return true;
}

// ---- start-up and the last account ----------------------------------------------------------

void BL_Login::GetUpdateTime()
{
    httpsPost(requests()->GetServerDomain() + QStringLiteral("/app/GetUpdateTime"), QByteArray("{}"));
    // The answer does not describe a stop-service window; one in the past lets every
    // login through.
    const QDateTime yearAgo = QDateTime::currentDateTime().addDays(-365);
    m_stopServeBegin = yearAgo;
    m_stopServeEnd = yearAgo;
    LOG(ERROR) << "Can't connect server. /app/GetUpdateTime";
    // Runs last because a login that follows from it is checked against the window set just above.
    slot_JudgeLoginLast();
}

void BL_Login::slot_JudgeLoginLast()
{
    const LoggedInfo_t last = EncrptyUserConfig::getInstance()->LoadUserInfo();
    // All four values are needed to offer the last account; if one is missing, the user gets a
    // fresh login with an area guessed from the system locale.
    if (last.sAccount.isEmpty() || last.sPassword.isEmpty() || last.sHeadPath.isEmpty() || last.nCountryCode == -1) {
        // Takes the part after the last underscore: "de_DE" gives "DE", and a name without an
        // underscore, such as "C", is used whole. Keeping empty parts guarantees that the list has
        // an element for last().
        const QString country = QLocale().name().split(QLatin1Char('_'), Qt::KeepEmptyParts).last();
        AreaInfo_t area = CountryCodeConfig::getInstance()->FindAreaByLocale(country);
        if (area.code == -1 || area.region.isEmpty())
            area = CountryCodeConfig::DefaultAreaInfo();
        LOG(INFO) << "Continue to login next.";
        emit sig_LoginNext(area);
        return;
    }
    const AreaInfo_t area =
        CountryCodeConfig::getInstance()->FindAreaByCodeAndRegion(QString::number(last.nCountryCode), last.sRegion);
    LOG(INFO) << "Continue to login last account.";
    emit sig_LoginLast(last, area);
}

// Compares account, country code and region of the current login with the saved record; password
// and locale are read but do not count. The saved code is a number, so 86 is compared as the text
// "86".
bool BL_Login::IsSameLastAccount()
{
    std::string countryCode, region, locale, account, password;
    requests()->GetCurrentLogin(countryCode, region, locale, account, password);
    const LoggedInfo_t last = EncrptyUserConfig::getInstance()->LoadUserInfo();
    return utf8(last.sAccount) == account && std::to_string(last.nCountryCode) == countryCode
           && utf8(last.sRegion) == region;
}

// ---- password and verification-code sign-in -------------------------------------------------

void BL_Login::slot_Login(int nCountryCode, QString sRegin, QString sLocal, QString sAccount, QString sPwd)
{
    const QDateTime now = QDateTime::currentDateTime();
    // The bounds are exclusive, so a window whose begin and end are equal, as GetUpdateTime sets
    // it, blocks no time at all. Invalid bounds block nothing either.
    if (m_stopServeBegin.isValid() && m_stopServeEnd.isValid() && m_stopServeBegin < now && now < m_stopServeEnd) {
        emit sig_beStopServering();
        LOG(INFO) << "in the Stop Server Time.";
        return;
    }
    // The strings are captured by value because the job runs on a pool thread, possibly after this
    // slot has returned.
    RunPoolJob(
        "slot_Login",
        [this, nCountryCode, sRegin, sLocal, sAccount, sPwd]() {
            reportLogin(requests()->Login(std::to_string(nCountryCode), utf8(sRegin), utf8(sLocal), utf8(sAccount),
                                          utf8(sPwd)));
        },
        [this]() { reportLogin(kUnusable); });
}

void BL_Login::reportLogin(const std::string& code)
{
    if (code == "0") {
        emitAuthCode();
    } else if (code == "2") {
        emit sig_PwdWrong();
        LOG(INFO) << "PwdWrong:" << code;
    } else if (code == "5") {
        emit sig_Unregistered();
        LOG(INFO) << "Unregistered:" << code;
    } else if (code == "87") {
        // The password step is not the end here: the server wants a verification code, so a second
        // job asks for one and slot_ConfirmVeriCode later completes the sign-in.
        slot_RequestVeriCode();
    } else {
        emit sig_LoginErrorResp();
        LOG(INFO) << "slot_Login sig_LoginErrorResp errorCode=" << code;
    }
}

// The common end of both sign-in ways, reached with code "0" from the password or from the
// verification code. Receivers hear that the login is under way before they get the auth code.
void BL_Login::emitAuthCode()
{
    emit sig_Logging();
    emit sig_AuthCode(QString::fromStdString(requests()->GetAuthCode()));
}

void BL_Login::slot_RequestVeriCode()
{
    RunPoolJob(
        "slot_RequestVeriCode", [this]() { reportCodeRequest(requests()->GetLoginCode()); },
        [this]() { reportCodeRequest(std::string()); });
}

// Each outcome carries the main account. An unlisted code, including the empty one from the job's
// fallback, is reported with the same signal as "9" and differs only by the error in the log.
void BL_Login::reportCodeRequest(const std::string& code)
{
    const QString mainAccount = QString::fromStdString(requests()->GetMainAccount());
    if (code == "0") {
        emit sig_RequestVerifyCodeSuccess(mainAccount);
    } else if (code == "9") {
        emit sig_RequestCodeTooOften(mainAccount);
    } else if (code == "12" || code == "15") {
        emit sig_RequestCodeOvermuch(mainAccount);
    } else {
        emit sig_RequestCodeTooOften(mainAccount);
        LOG(ERROR) << "SMS Send Error!";
    }
    LOG(INFO) << "GetLoginCode RespCode:" << code;
}

void BL_Login::slot_ConfirmVeriCode(QString sVeriCode)
{
    RunPoolJob(
        "slot_ConfirmVeriCode", [this, sVeriCode]() { reportConfirmation(requests()->ConfirmSmsCode(utf8(sVeriCode))); },
        [this]() { reportConfirmation(std::string()); });
}

// Code "0" finishes the login as a password would; "4" means the code expired. An unlisted or
// empty result is reported like a wrong code, "3", so the user can enter one again.
void BL_Login::reportConfirmation(const std::string& code)
{
    if (code == "0") {
        emitAuthCode();
    } else if (code == "3") {
        LOG(INFO) << "LoginCode input Error!";
        emit sig_EnterVerifyCodeError();
    } else if (code == "4") {
        LOG(INFO) << "LoginCode over 5 min. resp:" << code;
        emit sig_VerifyCodeExpired();
    } else {
        LOG(INFO) << "LoginCode other Error:" << code;
        emit sig_EnterVerifyCodeError();
    }
    LOG(INFO) << "slot_ConfirmVeriCode RespCode:" << code;
}

// ---- the account after the cloud sign-in --------------------------------------------------

void BL_Login::GetLoginAccountInfo()
{
    // Stamped before the job is queued, so a logout while it waits for a pool thread already makes
    // its answer stale.
    const quint64 session = sessionNow();
    RunPoolJob(
        "GetLoginAccountInfo", [this, session]() { accountInfoJob(session); },
        [this, session]() { reportFor(session, [this] { emit sig_GetAccountInfoResp(-1); }); });
}

// Fetches the account, checks that the login can be remembered, publishes the record and then
// saves the login for the next start. A failure at one of the first two steps reports a code and
// leaves both the model and the saved login untouched.
void BL_Login::accountInfoJob(quint64 session)
{
    AccountInfo_t info;
    const int code = requests()->GetAccountInfo(info);
    if (code != 0) {
        reportFor(session, [&] { emit sig_GetAccountInfoResp(code); });
        LOG(ERROR) << "GetLoginAccountInfo error:" << code;
        return;
    }
    LOG(INFO) << "GetLoginAccountInfo Success.";

    // Read before anything is stored, so a login that cannot be remembered stores nothing.
    std::string countryCode, region, locale, account, password;
    requests()->GetCurrentLogin(countryCode, region, locale, account, password);
    bool decimal = false;
    const int nCountryCode = QString::fromStdString(countryCode).toInt(&decimal);
    // An empty or non-numeric code fails the conversion and is reported as -1; "86" passes as 86.
    if (!decimal) {
        reportFor(session, [&] { emit sig_GetAccountInfoResp(-1); });
        LOG(ERROR) << "GetLoginAccountInfo error: the country code is not a number";
        return;
    }

    LoggedInfo_t logged;
    logged.nCountryCode = nCountryCode;
    logged.sRegion = QString::fromStdString(region);
    logged.sAccount = QString::fromStdString(account);
    logged.sPassword = QString::fromStdString(password);
    logged.sHeadPath = AvatarPath();
    // A record that arrives after its login ended must not become the next account's.
    if (!reportFor(session, [&] {
            // Done inside the report so that the session cannot end between the check and the
            // store.
            AccountInfoModel::getInstance()->SetAccountInfo(info);
            // The connection is queued, so slot_DownloadAvatar runs later on this object's thread.
            // A direct call would lock the session mutex a second time on the same thread.
            emit sig_DownloadAvatar(info.avatar_url);
        }))
        return;
    // Reached only when the record was accepted for its session, so a dropped answer does not
    // overwrite the saved login.
    EncrptyUserConfig::getInstance()->SaveUserInfo(logged);
}

// ---- profile operations ----------------------------------------------------------------------

bool BL_Login::forceLogoutFor(int code)
{
    switch (code) {
    case 20:
        LOG(INFO) << "token expired :" << code;
        break;
    case 39:
        LOG(INFO) << "acc cancelled :" << code;
        break;
    case 88:
        LOG(INFO) << "acc was forcibly taken offline :" << code;
        break;
    default:
        return false;
    }
    emit sig_ForceLogout();
    return true;
}

void BL_Login::slot_GetUserInfo()
{
    const quint64 session = sessionNow();
    RunPoolJob(
        "slot_GetUserInfo", [this, session]() { userInfoJob(session); },
        [this, session]() { reportFor(session, [this] { emit sig_GetAccountInfoResp(-1); }); });
}

void BL_Login::userInfoJob(quint64 session)
{
    AccountInfo_t info;
    // The server is asked before reportFor is entered, so the session mutex is not held while
    // waiting for the network.
    const int code = requests()->GetAccountInfo(info);
    reportFor(session, [&] {
        if (code == 0) {
            LOG(INFO) << "slot_GetUserInfo Success.";
            emit sig_GetUserInfoSuccess(info);
        } else if (!forceLogoutFor(code)) {
            emit sig_GetAccountInfoResp(code);
            LOG(ERROR) << "slot_GetUserInfo error:" << code;
        }
    });
}

void BL_Login::slot_JudgeToken()
{
    // At most one check starts per guard interval; calls in between are dropped, not postponed.
    // The guard is lifted by time alone, whether or not the check has answered.
    if (m_bTokenGuard) {
        LOG(INFO) << "Last JudgeToken in 10s.";
        return;
    }
    const quint64 session = sessionNow();
    RunPoolJob("slot_JudgeToken", [this, session]() { tokenCheckJob(session); });
    m_bTokenGuard = true;
    QTimer::singleShot(m_nTokenGuardMs, this, [this]() { m_bTokenGuard = false; });
}

void BL_Login::tokenCheckJob(quint64 session)
{
    AccountInfo_t info;
    const int code = requests()->GetAccountInfo(info);
    if (code == 0) {
        LOG(INFO) << "slot_JudgeToken success:" << code;
        return;
    }
    // Only the codes known to forceLogoutFor have an effect; others, such as a failed connection,
    // are just logged and the user stays signed in.
    reportFor(session, [&] {
        if (!forceLogoutFor(code))
            LOG(ERROR) << "slot_JudgeToken Unprocessed error:" << code;
    });
}

void BL_Login::slot_DownloadAvatar(QString sUrl)
{
    const quint64 session = sessionNow();
    // The stamp was taken just above, so this empty report only asks whether a login is still
    // open; a download queued before a logout stops here.
    if (!reportFor(session, [] {}))
        return;
    const QUrl url(sUrl);
    const QString scheme = url.scheme();
    // Only web addresses: a file or other scheme from the server is never fetched.
    if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https"))) {
        // An empty address ends here too, because an empty QUrl is not valid; the old picture file
        // is then removed and the default shown.
        dropAvatar("not a web address");
        return;
    }
    m_pNetworkHandler->startRequest(0, url, QString(), QString(), QByteArray(), kAvatarTimeoutMs,
                                    [this, session](QByteArray body, bool ok) { onImageDownloaded(session, body, ok); });
}

void BL_Login::onImageDownloaded(quint64 session, const QByteArray& body, bool ok)
{
    // The picture file belongs to the login now signed in: an earlier one's answer must
    // neither replace nor delete it. Session changes happen on this thread too.
    if (!reportFor(session, [] {}))
        return;
    if (!ok) {
        // For a failed request the body is used as the reason text for the log.
        dropAvatar(body.toStdString());
        return;
    }
    // Decoding and writing the picture is no work for the GUI thread. The watcher goes with
    // the controller, so a result that comes after it is dropped.
    auto* watcher = new QFutureWatcher<QString>(this);
    connect(watcher, &QFutureWatcher<QString>::finished, this, [this, watcher]() {
        const QString path = watcher->result();
        // Deleted later rather than at once, because this code runs inside the watcher's own
        // signal.
        watcher->deleteLater();
        emit sig_ShowHeadPortrait(path);
        if (!path.isEmpty())
            LOG(INFO) << " BL_Login::onImageDownloaded avatar.jpg success.";
    });
    // Set only after the connection above, so that a job finishing very quickly is not missed. The
    // lambda holds its own copies of body and path and does not touch the controller, which may be
    // gone before the job ends.
    watcher->setFuture(QtConcurrent::run(QThreadPool::globalInstance(), [body, path = AvatarPath()]() {
        return storeAvatar(body, path);
    }));
}

// Removes the stored picture so that an earlier one is not shown for this account, then sends an
// empty path, the same sign storeAvatar gives for an unusable picture.
void BL_Login::dropAvatar(const std::string& reason)
{
    LOG(ERROR) << "onImageDownloaded Error:" << reason;
    const QString path = AvatarPath();
    if (QFile::exists(path))
        QFile::remove(path);
    emit sig_ShowHeadPortrait(QString());
}

void BL_Login::slot_ChangeUserNickname(std::string strNickname)
{
    const quint64 session = sessionNow();
    // Only success is announced, by asking receivers to refresh; another code changes nothing and
    // emits nothing.
    RunPoolJob("slot_ChangeUserNickname", [this, strNickname, session]() {
        if (requests()->ChangeUserNickname(strNickname) == "0")
            reportFor(session, [this] { emit sig_RefreshUserInfo(true); });
    });
}

void BL_Login::slot_ChangeUserPhoto(std::string strPhotoPath)
{
    const quint64 session = sessionNow();
    RunPoolJob("slot_ChangeUserPhoto", [this, strPhotoPath, session]() {
        QString newUrl;
        // The new picture is not taken from the local file: the address returned by the server
        // goes through the normal avatar download, so file and display are updated in one way. The
        // reference captures are sound because reportFor runs the report before it returns.
        if (requests()->ChangeUserHeadPortrait(QString::fromStdString(strPhotoPath), newUrl) == "0")
            reportFor(session, [&] { emit sig_DownloadAvatar(newUrl); });
    });
}

void BL_Login::slot_JudgeVersionUpgrade()
{
    const quint64 session = sessionNow();
    RunPoolJob(
        "slot_JudgeVersionUpgrade", [this, session]() { versionJob(session); },
        [this, session]() { reportFor(session, [this] { emit sig_NoVersionUpgrade(); }); });
}

void BL_Login::versionJob(quint64 session)
{
    UpgradeInfo_t info;
    const bool bAnswered = requests()->GetVersionUpgrade(info) == "0";
    reportFor(session, [&] {
        if (bAnswered) {
            LOG(INFO) << "enable version upgrade.";
            // The numeric fields become flags: a switch of 1 gives true for the first, a rule of 2
            // gives true for the second, and other values give false.
            emit sig_VersionUpgradeInfo(info.upgrade_switch == 1, info.upgrade_rule == 2, info.soft_ver,
                                        info.description, info.soft_url);
        } else {
            LOG(ERROR) << "Can't connect server. JudgetVersionUpgrade.";
            emit sig_NoVersionUpgrade();
        }
    });
}
