#pragma once

#include <string>

// A channel endpoint "mqtts://host:port". Only TLS endpoints are accepted: the account
// token travels over this connection.
struct ChannelEndpoint {
    std::string host;
    int port = 0;

    // False for anything but "mqtts://host:port" with a port of 1 to 65535.
    static bool parse(const std::string& text, ChannelEndpoint* endpoint);
};
