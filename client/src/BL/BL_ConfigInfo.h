#pragma once

// Fetches the account server's customer-service configuration for the help centre. The
// slot runs on the GUI thread and returns at once; the answer is emitted from a pool thread.

#include <QObject>

#include "Common/AccountRecords.h"

class BL_ConfigInfo final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY(BL_ConfigInfo)

public:
    explicit BL_ConfigInfo(QObject* parent = nullptr);
    ~BL_ConfigInfo() override;

signals:
    // Only for the answer "0"; any other answer emits nothing.
    void sig_GetCustomerConfigReponse(CustomerConfigInfo_t config);

public slots:
    void slot_GetCustomerConfig();
};
