/*
 * Hands the configuration record from a pool job to the signal's receivers.
 */
#include "BL_ConfigInfo.h"

#include "BL/PoolJob.h"
#include "Common/RequestManage.h"

BL_ConfigInfo::BL_ConfigInfo(QObject* parent) : QObject(parent)
{
    // Queued connections can carry the record to another thread only with its type registered.
    qRegisterMetaType<CustomerConfigInfo_t>("CustomerConfigInfo_t");
}

BL_ConfigInfo::~BL_ConfigInfo() = default;

void BL_ConfigInfo::slot_GetCustomerConfig()
{
    RunPoolJob("GetCustomerConfig", [this]() {
        CustomerConfigInfo_t info;
        if (RequestManage::getInstance()->GetCustomerConfig(info) == "0")
            emit sig_GetCustomerConfigReponse(info);
    });
}
