#pragma once

// The composition root: makes every controller and top-level window of the client once,
// in a fixed order, installs the interface translation, keeps the log folder small, wires
// windows and controllers (Wiring/), and carries the sign-in and sign-out road between
// them. It also owns the one exit of the process that every ending road goes through.
// Lives on the GUI thread from before the event loop until after it; every slot and
// handler runs there.

#include <memory>

#include <QObject>
#include <QString>

#include "BL/BL_IotManage.h"
#include "BL/BL_NetworkMonitor.h"
#include "BL/BL_Login.h"
#include "Common/AccountRecords.h"
#include "Common/LanguageStyle.h"
#include "Wiring/Composition.h"
#include "Wiring/WireTable.h"

class QTimer;
class QTranslator;

// The waits of the controllers the root makes. The product keeps the defaults; tests
// shorten them.
struct CompositionTiming {
    NetworkMonitorTiming monitor;
    IotRefreshTiming refresh;
    int nTokenGuardMs = BL_Login::kTokenGuardMs;
};

class WindowManage final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY(WindowManage)

public:
    // The sign-in state; each handler acts only in its own.
    enum class SessionState { SignedOut, CloudSignInPending, SignedIn };
    // How the exit ends the process: at once, without destructors, or by ending the event
    // loop, after which main returns.
    enum class ExitEnd { Immediate, EventLoop };
    // The event-loop result of a language change: main starts a fresh copy.
    static constexpr int kRestartCode = 9528;
    // At most this long the exit waits for pending writes (remembered layout and account).
    static constexpr int kPendingWriteWaitMs = 2000;

    // nLanguage: 1 English, any other value Chinese (LanguageStyle). Blocks in the
    // start-up request of the sign-in controller (at most the transport's limit).
    explicit WindowManage(int nLanguage, const CompositionTiming& timing = CompositionTiming());
    // Waits for the pool's jobs, stops the pushes, ends the cloud API client (what is
    // still on its way fails here), then deletes the windows and the controllers that can
    // go safely while the process runs on.
    ~WindowManage() override;

    // The one exit: play controllers end their recordings and talks, pending writes get
    // kPendingWriteWaitMs, then the process ends with the code. Runs once; later calls
    // do nothing.
    void Exit(int nCode, ExitEnd end);

    const Composition& parts() const { return m_parts; }
    const WireTable& wiring() const { return m_wiring; }
    SessionState state() const { return m_state; }

public slots:
    void slot_AuthCode(QString sAuthCode);
    void slot_IotLoginCB(bool result);
    void slot_ChangeLanguage(LanguageStyle language);
    void slot_ContactUs();
    void slot_UpdateDeviceList();
    void slot_RefreshDeviceTree();
    void slot_NetworkStatusChanged(bool bConnected);

public:
    // Handlers the wiring connects.
    void onNoVersionUpgrade();
    void onCancelUpgrade();
    void onGetUserInfoSuccess(AccountInfo_t info);
    void onForceLogout();
    void onLogout();
    // Deletes "*.log" files older than 14 days from the log folder.
    void onTimerLogCleanup();

private:
    void InstallTranslator();
    void createObjects(const CompositionTiming& timing);
    void wire();
    void wireServices();
    void signInSucceeded();
    void destroyPlayers();

    // The login window's share of the road (WindowManageLogin.cpp).
    void createLoginWindow();
    void wireLoginWindow();
    void destroyLoginWindow();
    void loginSucceeded();
    void loginFailed();
    int isContinuePlay() const;
    void setContinuePlay(int nFlag);
    void setServiceUserId(const QString& sUserId);
    void showLoginAfterLogout();
    void contactUs();

    QTranslator* m_pTranslator = nullptr;
    QTimer* m_pLogCleanupTimer = nullptr;
    int m_nLanguage = 0;
    Composition m_parts;
    WireTable m_wiring;
    SessionState m_state = SessionState::SignedOut;
    bool m_bExiting = false;
};
