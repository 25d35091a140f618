#pragma once

// The records that the account server's answers fill and the remembered last login. Plain
// values, copied whole; they travel in queued signals as registered meta-types.

#include <QMetaType>
#include <QString>

// The signed-in account, from the "data" of "/app/GetAccountSetting".
struct AccountInfo_t {
    QString avatar_url;
    QString nick_name;
    QString user_id;
    QString account;
    QString phone;
    QString mail;
    bool is_email = false;
    int status = 0;
    bool is_bind_dev = false;
    QString area_name;
    QString country_code;
    int terminal_manage = 0;
    QString identity_id;
    // The access token of the current login; set by the request manager, not by the answer.
    QString token;
};

// Customer-service configuration, from the "data" of "/app/GetCustomerConfig".
struct CustomerConfigInfo_t {
    int onlineCustomerStatus = 0;
    int onlineCustomer = 0;
    int phoneCustomerStatus = 0;
    QString phoneCustomer;
    int emailCustomerStatus = 0;
    QString emailCustomer;
};

// The client upgrade offer, from the "resp" of "/app/PC-application/get/v1".
struct UpgradeInfo_t {
    int id = 0;
    QString soft_ver;
    int soft_ver_num = 0;
    QString soft_url;
    QString soft_hash;
    QString memo;
    int upgrade_rule = 0;    // 2: the upgrade is forced
    int upgrade_switch = 0;  // 1: an upgrade is offered
    QString language;
    QString description;
};

// The last login that succeeded; country code -1 when nothing is remembered.
struct LoggedInfo_t {
    int nCountryCode = -1;
    QString sRegion;
    QString sAccount;
    QString sPassword;
    QString sHeadPath;
};

Q_DECLARE_METATYPE(AccountInfo_t)
Q_DECLARE_METATYPE(CustomerConfigInfo_t)
Q_DECLARE_METATYPE(UpgradeInfo_t)
Q_DECLARE_METATYPE(LoggedInfo_t)
