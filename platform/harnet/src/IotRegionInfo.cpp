/*
 * Carries the description of one service region as plain strings and prints it as a JSON object
 * with one key per field.
 */
#include "harnet/IotRegionInfo.h"

#include <utility>

#include <json/json.h>

// The parameters are taken by value and moved into place. A caller passing a const char* for one
// must make sure it is not null.
IotRegionInfo::IotRegionInfo(std::string region, std::string regionId, std::string apiGateway,
                             std::string accountService, std::string mqtt)
    : m_region(std::move(region)), m_regionId(std::move(regionId)), m_apiGateway(std::move(apiGateway)),
      m_accountService(std::move(accountService)), m_mqtt(std::move(mqtt)) {}

std::string IotRegionInfo::toJsonString() const {
    Json::Value doc(Json::objectValue);
    doc["region"] = m_region;
    doc["regionId"] = m_regionId;
    doc["apiGateway"] = m_apiGateway;
    doc["accountService"] = m_accountService;
    doc["mqtt"] = m_mqtt;
    Json::StreamWriterBuilder builder;
    builder["indentation"] = "";
    return Json::writeString(builder, doc);
}
