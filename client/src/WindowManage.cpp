#include "WindowManage.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThreadPool>
#include <QTimer>
#include <QTranslator>

#include <glog/logging.h>

#include "BL/BL_ConfigInfo.h"
#include "BL/BL_DeviceManage.h"
#include "BL/BL_EventMsg.h"
#include "BL/BL_LivePlayControl.h"
#include "BL/BL_MsgPlayControl.h"
#include "BL/BL_VodPlayControl.h"
#include "Common/AccountInfoModel.h"
#include "Common/AppPaths.h"
#include "Common/ConfigMgr.h"
#include "Common/DeviceTree.h"
#include "Common/ITavrinManage.h"
#include "Common/IotModel.h"
#include "Common/MelcastMgr.h"
#include "Common/ParvexMgr.h"
#include "Common/RequestManage.h"
#include "UI/MainWindow/UI_MainDlg.h"
#include "UI/MainWindow/UI_NetworkTips.h"
#include "Wiring/Wiring.h"
#include "deployment/Deployment.h"
#include "osapi/ProcessExit.h"
#include "zymedia/ZyMedia.h"

namespace {

constexpr int kLogCleanupIntervalMs = 24 * 60 * 60 * 1000;
constexpr int kLogKeepDays = 14;

}  // namespace

WindowManage::WindowManage(int nLanguage, const CompositionTiming& timing) : QObject(nullptr), m_nLanguage(nLanguage)
{
    InstallTranslator();
    createObjects(timing);

    m_pLogCleanupTimer = new QTimer(this);
    m_parts.logCleanupTimer = m_pLogCleanupTimer;
    wire();
    m_pLogCleanupTimer->start(kLogCleanupIntervalMs);
    onTimerLogCleanup();
    wireServices();

    m_parts.networkMonitor->StartMonitor();
    // Blocks until the account server answers or the transport gives up, then decides
    // which login page shows.
    m_parts.login->GetUpdateTime();
}

WindowManage::~WindowManage()
{
    // Jobs of the controllers still run on the pool and report to them.
    QThreadPool::globalInstance()->waitForDone();
    // Nothing from the cloud may arrive once the process's static objects go: pushes stop,
    // and the cloud API client fails what is still on its way here, on this thread.
    m_parts.melcast->UnregisterListeners();
    ParvexMgr::getInstance()->CloseClient();
    QThreadPool::globalInstance()->waitForDone();
    delete m_parts.networkTips;
    delete m_parts.mainDlg;
    destroyLoginWindow();
    // These guard their answers still on the way, or stop their thread, when they go.
    // The cloud sign-in bridge and the push listener stay until the process ends: the
    // account service and the connection channel call them on their own threads at any
    // time.
    delete m_parts.configInfo;
    delete m_parts.deviceManage;
    delete m_parts.eventMsg;
    delete m_parts.networkMonitor;
    delete m_parts.msgPlay;
    delete m_parts.vodPlay;
    delete m_parts.livePlay;
    delete m_parts.iotManage;
    delete m_parts.login;
}

void WindowManage::InstallTranslator()
{
    m_pTranslator = new QTranslator(this);
    if (!m_pTranslator->load(TranslationFileFor(m_nLanguage), QCoreApplication::applicationDirPath()))
        LOG(ERROR) << "The translation " << TranslationFileFor(m_nLanguage).toStdString() << " did not load.";
    // Installed even when nothing loaded: the windows then show their keys.
    QCoreApplication::installTranslator(m_pTranslator);
}

void WindowManage::createObjects(const CompositionTiming& timing)
{
    m_parts.root = this;
    m_parts.login = new BL_Login(nullptr, timing.nTokenGuardMs);
    m_parts.iotManage = new BL_IotManage(ParvexMgr::getInstance()->getClient(), timing.refresh);
    m_parts.melcast = new MelcastMgr;
    m_parts.networkMonitor = new BL_NetworkMonitor(nullptr, timing.monitor);
    m_parts.livePlay = new BL_LivePlayControl;
    m_parts.vodPlay = new BL_VodPlayControl;
    m_parts.msgPlay = new BL_MsgPlayControl;
    m_parts.eventMsg = new BL_EventMsg;
    m_parts.deviceManage = new BL_DeviceManage;
    m_parts.configInfo = new BL_ConfigInfo;
    m_parts.tavrin = new ITavrinManage;
    createLoginWindow();
    m_parts.mainDlg = new UI_MainDlg;
    m_parts.networkTips = new UI_NetworkTips;
    m_parts.mainDlg->SetExitRoad([this](int nCode) { Exit(nCode, ExitEnd::Immediate); });
}

void WindowManage::wire()
{
    Wiring::WireHousekeeping(m_wiring, m_parts);
    wireLoginWindow();
    Wiring::WireSession(m_wiring, m_parts);
    Wiring::WireMainWindow(m_wiring, m_parts);
    Wiring::WireLive(m_wiring, m_parts);
    Wiring::WirePlayback(m_wiring, m_parts);
    Wiring::WireMessages(m_wiring, m_parts);
    Wiring::WireNetwork(m_wiring, m_parts);
}

// The services that read the settings and the device model through a function, and the
// media library's addresses from the installation's deployment.
void WindowManage::wireServices()
{
    const auto settings = deployment::current();
    ZyMediaConfig media;
    media.liveTemplate = settings->string("media.live");
    media.cloudRecordTemplate = settings->string("media.cloud_record");
    media.sdRecordTemplate = settings->string("media.sd_record");
    media.talkTemplate = settings->string("media.talk");
    media.caFile = settings->string("tls.ca_bundle");
    zyMediaConfigure(media);

    RequestManage::getInstance()->SetLanguageSource([] { return ConfigMgr::getInstance()->GetCurLanguage(); });
    ConfigMgr::getInstance()->SetDeviceLookup([](const QString& sIotId) {
        const Iot_DeviceInfo device = IotModel::getInstance()->GetDeviceInfo(sIotId);
        DeviceFileName_t name;
        name.sPhotoName = device.sPhotoName;
        name.sPhotoUUID = device.sPhotoUUID;
        name.sParentIotId = device.sParentIotId;
        name.nChannelNum = device.nChannelNum;
        return name;
    });
}

// ---- sign-in --------------------------------------------------------------------------------

void WindowManage::slot_AuthCode(QString sAuthCode)
{
    if (m_state == SessionState::SignedIn) {
        LOG(WARNING) << "An authorisation code while signed in is dropped.";
        return;
    }
    if (sAuthCode.isEmpty())
        LOG(ERROR) << " sAuthCode[" << sAuthCode.toStdString() << "]is Empty. m_ITavrinManage will onFailure.";
    m_state = SessionState::CloudSignInPending;
    m_parts.tavrin->SetAuthCode(sAuthCode);
}

void WindowManage::slot_IotLoginCB(bool result)
{
    if (m_state != SessionState::CloudSignInPending) {
        LOG(WARNING) << "A cloud sign-in answer outside a sign-in is dropped.";
        return;
    }
    if (!result) {
        m_state = SessionState::SignedOut;
        loginFailed();
        return;
    }
    m_state = SessionState::SignedIn;
    signInSucceeded();
}

void WindowManage::signInSucceeded()
{
    m_parts.login->BeginSession();
    m_parts.melcast->RegisterListeners();
    // Asked before the new login is remembered: the account job below overwrites it.
    if (m_parts.login->IsSameLastAccount()) {
        setContinuePlay(1);
        LOG(INFO) << "Same Account, Need To Continue Play";
    } else {
        setContinuePlay(0);
        m_parts.mainDlg->ResetRememberPlay();
        // The last account's choices would highlight devices of another account.
        m_parts.mainDlg->ForgetRememberedDevices();
        LOG(INFO) << "Different Account, Replace Last Account";
    }
    m_parts.login->GetLoginAccountInfo();
    loginSucceeded();
    emit m_parts.mainDlg->sig_GetUserInfo();
    m_parts.mainDlg->ClearDeviceTree();
    m_parts.mainDlg->show();
    m_parts.login->slot_JudgeVersionUpgrade();
    m_parts.iotManage->UpdateDeviceList();
    m_parts.livePlay->InitLivePlayers();
    m_parts.vodPlay->InitVodPlayers();
    m_parts.msgPlay->InitMsgVodPlayer();
}

void WindowManage::onNoVersionUpgrade()
{
    if (m_state != SessionState::SignedIn)
        return;
    LOG(INFO) << "sig_NoVersionUpgrade, show MainWindow.";
    m_parts.mainDlg->show();
}

void WindowManage::onGetUserInfoSuccess(AccountInfo_t info)
{
    if (m_state != SessionState::SignedIn)
        return;
    m_parts.mainDlg->SetUserInfo(info);
    setServiceUserId(info.user_id);
}

void WindowManage::onForceLogout()
{
    if (m_state != SessionState::SignedIn)
        return;
    m_parts.mainDlg->slot_ForceLogout();
}

// ---- the device list ---------------------------------------------------------------------------

void WindowManage::slot_UpdateDeviceList()
{
    if (m_state != SessionState::SignedIn)
        return;
    LOG(INFO) << "WindowManage::sig_UpdateDeviceList.";
    const QVector<DeviceTree_t> list = MakeDeviceTreeList(IotModel::getInstance()->GetDeviceList());
    LOG(INFO) << "MainWindow UpdateDeviceList.";
    m_parts.mainDlg->UpdateDeviceList(list);
    // Only the first list after a sign-in with the last account resumes its live layout.
    if (isContinuePlay() != 0) {
        m_parts.mainDlg->ContinuePlay(list);
        setContinuePlay(0);
        LOG(INFO) << " First Login with Last Account, Need to Continue Play!";
    }
}

void WindowManage::slot_RefreshDeviceTree()
{
    if (m_state != SessionState::SignedIn)
        return;
    m_parts.iotManage->UpdateDeviceList();
}

// ---- sign-out ----------------------------------------------------------------------------------

// The main window has hidden itself, reset its pages and emptied the tree and the device
// list. What the earlier login left running ends here, so the next account sees none of it.
void WindowManage::onLogout()
{
    if (m_state != SessionState::SignedIn)
        return;
    m_state = SessionState::SignedOut;
    m_parts.melcast->UnregisterListeners();
    m_parts.iotManage->slot_Logout();
    destroyPlayers();
    m_parts.login->EndSession();
    AccountInfoModel::getInstance()->SetAccountInfo(AccountInfo_t());
    m_parts.login->slot_JudgeLoginLast();
    showLoginAfterLogout();
}

// ---- network, language, customer service -------------------------------------------------------

void WindowManage::slot_NetworkStatusChanged(bool bConnected)
{
    LOG(INFO) << "NetworkStatus changed: " << (bConnected ? 1 : 0);
    if (bConnected) {
        m_parts.networkTips->hide();
        m_parts.mainDlg->RetryLivePlay();
    } else {
        m_parts.networkTips->show();
        m_parts.mainDlg->InterruptRecord();
    }
}

void WindowManage::slot_ChangeLanguage(LanguageStyle language)
{
    m_nLanguage = language;
    Exit(kRestartCode, ExitEnd::EventLoop);
}

void WindowManage::slot_ContactUs()
{
    contactUs();
}

// ---- the exit --------------------------------------------------------------------------------------

// Recordings end with their files finished and talks end; the players go.
void WindowManage::destroyPlayers()
{
    m_parts.livePlay->DestroyLivePlayers();
    m_parts.vodPlay->DestroyVodPlayers();
    m_parts.msgPlay->DestroyMsgVodPlayer();
}

void WindowManage::Exit(int nCode, ExitEnd end)
{
    if (m_bExiting)
        return;
    m_bExiting = true;
    LOG(INFO) << "The client ends with code " << nCode << ".";
    destroyPlayers();
    QThreadPool::globalInstance()->waitForDone(kPendingWriteWaitMs);
    if (end == ExitEnd::Immediate)
        osapi::terminateProcess(nCode);
    QCoreApplication::exit(nCode);
}

// ---- housekeeping ------------------------------------------------------------------------------------

void WindowManage::onTimerLogCleanup()
{
    const QDir folder(AppPaths::LogFolder());
    const QDateTime limit = QDateTime::currentDateTime().addDays(-kLogKeepDays);
    const QStringList names = folder.entryList(QDir::Files | QDir::Hidden, QDir::Unsorted);
    for (const QString& name : names) {
        const QFileInfo file(folder.filePath(name));
        if (file.suffix() != QLatin1String("log") || !file.exists() || file.lastModified() >= limit)
            continue;
        if (QFile::remove(file.filePath()))
            qDebug() << "Deleted:" << file.filePath();
        else
            qDebug() << "Failed to delete:" << file.filePath();
    }
}
