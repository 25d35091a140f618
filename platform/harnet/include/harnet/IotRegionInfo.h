#pragma once

#include <string>

#include "harnet/HarnetExport.h"

// One service region's endpoints, copied by value. Read from the deployment settings
// cloud.regions.<region>.{api_gateway, account_service, channel}.
class HARNET_API IotRegionInfo final {
public:
    IotRegionInfo() = default;
    IotRegionInfo(std::string region, std::string regionId, std::string apiGateway,
                  std::string accountService, std::string mqtt);

    const std::string& getRegion() const { return m_region; }        // "cn", "sa", "na", "eu"
    const std::string& getRegionId() const { return m_regionId; }    // decimal text, "1" to "4"
    // Host and port of the API gateway without a scheme ("127.0.0.1:8443"), as IotRequest::host.
    const std::string& getApiGatewayEndpoint() const { return m_apiGateway; }
    // Base address of the account service with its scheme ("https://127.0.0.1:8444").
    const std::string& getAccountServiceEndpoint() const { return m_accountService; }
    // The connection channel's endpoint ("mqtts://127.0.0.1:8883").
    const std::string& getMqttEndpoint() const { return m_mqtt; }
    bool isValid() const { return !m_apiGateway.empty(); }
    // {"region":...,"regionId":...,"apiGateway":...,"accountService":...,"mqtt":...}
    std::string toJsonString() const;

private:
    std::string m_region;
    std::string m_regionId;
    std::string m_apiGateway;
    std::string m_accountService;
    std::string m_mqtt;
};
