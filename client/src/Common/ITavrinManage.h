#pragma once

// The bridge to the cloud platform's account service: starts the SDK (Sennox and the
// account service) when it is constructed, signs in with the account server's
// authorisation code and reports each attempt's outcome with sig_LoginCB.
//
// Constructed and SetAuthCode called on the GUI thread. The callbacks run on the account
// service's thread, and sig_LoginCB is emitted there: exactly once per attempt whose request
// id is known, never for an earlier attempt, never twice.

#include <map>
#include <mutex>
#include <string>

#include <QFile>
#include <QObject>
#include <QString>

#include "tavrin/ITavrin.h"
#include "tavrin/TavrinTypes.h"

Q_DECLARE_INTERFACE(ITavrinInitCallback, "ITavrinInitCallback")
Q_DECLARE_INTERFACE(ITavrinCallback, "ITavrinCallback")
Q_DECLARE_INTERFACE(ITavrinUserInfoCallback, "ITavrinUserInfoCallback")

class ITavrinManage final : public QObject,
                            public ITavrinInitCallback,
                            public ITavrinCallback,
                            public ITavrinUserInfoCallback {
    Q_OBJECT
    Q_INTERFACES(ITavrinInitCallback ITavrinCallback ITavrinUserInfoCallback)
    Q_DISABLE_COPY(ITavrinManage)

public:
    // service: the account service to sign in with; the shared one unless a test wraps it.
    explicit ITavrinManage(ITavrin* service = nullptr, QObject* parent = nullptr);
    ~ITavrinManage() override;

    // A new attempt; callbacks of earlier attempts are then only logged.
    void SetAuthCode(QString sAuthCode);

    void onInitSuccess() override;
    void onInitNotice(int code, const std::string& message) override;
    void onInitFailure(int code, const std::string& message, const std::string& localizedMessage) override;

    void onSuccess(const std::string& requestId) override;
    // The failure of a sign-in and of a user-information request alike.
    void onFailure(const std::string& requestId, int code, const std::string& err,
                   const std::string& localizedMessage) override;
    void onSuccess(const std::string& requestId, const ZyUserInfo& userInfo) override;

signals:
    void sig_LoginCB(bool result);

private:
    // Matches an answer with the pending attempt; emits at most once per attempt.
    void answer(const std::string& requestId, bool ok);

    ITavrin* const m_service;
    QFile m_logFile;

    // Guards the attempt state; never held across a call into the account service or an emit.
    std::mutex m_mutex;
    std::string m_sPendingRequestId;
    // Between the start of loginByAuthCode and its return the new id is not known yet:
    // answers arriving then are kept, by id, until it is.
    bool m_bIdUnknown = false;
    std::map<std::string, bool> m_earlyAnswers;
    bool m_bAnswered = false;
};
