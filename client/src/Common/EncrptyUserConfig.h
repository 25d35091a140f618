#pragma once

// Keeps the last account that signed in ("configData.json" in the data folder's "config"
// folder): account scrambled, password sealed with a per-user key and then scrambled.
// Save runs on a pool thread, load on the GUI thread; one mutex covers each file access.

#include <mutex>

#include <QByteArray>
#include <QString>

#include "AccountRecords.h"

class EncrptyUserConfig final {
public:
    // The one store, created on first use and never destroyed.
    static EncrptyUserConfig* getInstance();

    // Account and password in plain text; failures are logged, not returned.
    void SaveUserInfo(const LoggedInfo_t& info);
    // Account and password in plain text; the default record (country code -1) when nothing
    // can be read, and an empty password when its seal cannot be opened.
    LoggedInfo_t LoadUserInfo();
    // The record of a file's text, its password opened with the key: the reading of
    // LoadUserInfo without the files. Any thread.
    static LoggedInfo_t ReadUserInfo(const QByteArray& text, const QByteArray& key);

    // The file the record is kept in and the file of the per-user key.
    static QString ConfigFilePath();
    static QString KeyFilePath();

private:
    EncrptyUserConfig() = default;
    ~EncrptyUserConfig() = default;
    Q_DISABLE_COPY(EncrptyUserConfig)

    std::mutex m_mutex;
};
