/*
 * Splits an endpoint text into host and port, writing the result only after every check has
 * passed, so a refused text leaves the caller's endpoint unchanged.
 */
#include "ChannelEndpoint.h"

#include <cstdlib>

bool ChannelEndpoint::parse(const std::string& text, ChannelEndpoint* endpoint)
{
    static const std::string scheme = "mqtts://";
    if (text.compare(0, scheme.size(), scheme) != 0) return false;
    const std::string rest = text.substr(scheme.size());
    const size_t colon = rest.rfind(':');
    if (colon == std::string::npos || colon == 0 || colon + 1 == rest.size()) return false;
    const std::string portText = rest.substr(colon + 1);
    // Digits only and at most five of them, so strtol cannot overflow: "8883" gives 8883, while
    // "99999" gets through here and fails the range check below.
    if (portText.find_first_not_of("0123456789") != std::string::npos || portText.size() > 5) return false;
    const long port = std::strtol(portText.c_str(), nullptr, 10);
    if (port < 1 || port > 65535) return false;
    endpoint->host = rest.substr(0, colon);
    endpoint->port = static_cast<int>(port);
    return true;
}
