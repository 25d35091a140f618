#pragma once

// The record of the signed-in account, so controllers read the user's data without asking
// the account server again. Replaced whole on a pool thread after each cloud sign-in, read
// as a copy on any thread; a logout does not clear it.

#include <mutex>

#include "AccountRecords.h"
#include "SingletonTemplate.h"

class AccountInfoModel final : public SingletonTemplate<AccountInfoModel> {
public:
    // A copy of the record; empty texts, 0 and false before the first sign-in.
    AccountInfo_t GetAccountInfo() const;
    // Replaces every field of the held record.
    void SetAccountInfo(const AccountInfo_t& info);

private:
    friend class SingletonTemplate<AccountInfoModel>;
    AccountInfoModel() = default;
    ~AccountInfoModel();

    mutable std::mutex m_mutex;
    AccountInfo_t m_info;
};
