#pragma once

#include <future>
#include <memory>
#include <string>

#include "tavrin/ITavrin.h"
#include "tavrin/TavrinExport.h"
#include "tavrin/TavrinTypes.h"

// The account service: signs in to the region's account service with an authorisation code,
// holds the session and hands out valid account tokens, refreshing them near expiry and after
// a reported invalid credential (one refresh for all callers waiting at that time). A refused
// refresh ends the session and tells the observers.
//
// Every public function may be called from any thread and returns at once. All callbacks
// and observer calls run on the service's own thread, one at a time, never under its lock.
// Tokens and codes are never written to any log.
class TAVRIN_API TavrinImpl final : public ITavrin {
public:
    static TavrinImpl* getInstance();

    void init(ITavrinInitCallback* callback) override;
    std::string loginByAuthCode(const std::string& authCode, ITavrinCallback* callback) override;
    void getTokenInfo(TavrinTokenInfo* info) override;

    // Exactly one later callback->onSuccess(valid token) or onFailure(); then deletes it.
    void GetIotToken(IIoTTokenGetCallback* callback);
    // The cloud refused the current token (code 401 or 29003): the next GetIotToken refreshes.
    void credentialInvalid(int code, const std::string& message, const std::string& localizedMessage);
    // The same for a known token: ignored unless `iotToken` is still the current one, so late
    // refusals of an already replaced token cause no second refresh.
    void credentialInvalidForToken(const std::string& iotToken, int code, const std::string& message,
                                   const std::string& localizedMessage);

    void addObserver(ITavrinObserver* observer);
    // No observer call for it starts after this returns (one already running may finish).
    void removeObserver(ITavrinObserver* observer);

    // Everything asked of the service after this call (sign-ins, tokens, init) waits until
    // `ready` is, at most kHoldLimitMs: the SDK start-up holds the service this way until
    // the application key and the region are in place.
    static constexpr int kHoldLimitMs = 10000;
    void holdUntil(std::shared_future<void> ready);

    // Ends the session locally; the observers hear onTavrinLogout.
    void logout();
    bool isLoggedIn() const;

    ~TavrinImpl();
    TavrinImpl(const TavrinImpl&) = delete;
    TavrinImpl& operator=(const TavrinImpl&) = delete;

private:
    TavrinImpl();
    struct State;
    std::unique_ptr<State> m_state;
};
