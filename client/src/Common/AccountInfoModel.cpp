/*
 * One mutex guards both whole-record copies, so a reader gets the old or the new account, never a
 * mixture.
 */
#include "AccountInfoModel.h"

#include <glog/logging.h>

AccountInfoModel::~AccountInfoModel()
{
    LOG(INFO) << "~AccountInfoModel()";
}

AccountInfo_t AccountInfoModel::GetAccountInfo() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_info;
}

void AccountInfoModel::SetAccountInfo(const AccountInfo_t& info)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_info = info;
}
