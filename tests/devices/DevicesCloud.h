#pragma once

// The shared set-up of the device programs that talk to the test cloud (tests and the
// benchmarks): a temporary home and a Qt application object (unless the program made its
// own), one private test cloud with a device scenario used as the deployment, the SDK
// platform object with its key and secret, and the transfer loop running. signIn then
// signs one of the scenario's accounts in on both servers.

#include <string>

#include <json/json.h>

class QObject;

#include "QtWait.h"
#include "TestCloud.h"

namespace devicestest {

struct Account {
    const char* account;
    const char* password;
    const char* id;
};
extern const Account kAnn;   // own and shared devices of every kind
extern const Account kBob;   // no devices
extern const Account kCarl;  // 120 devices

// Sets all of the above up once per program; everything stays until the process ends,
// since SDK threads may still run. A widget program keeps its own application object.
bool startSession(const std::string& scenarioPath, std::string* error);
testsupport::TestCloud& cloud();

// Signs the account in to the account server (the account record with its token lands in
// AccountInfoModel) and, with the authorisation code it answers, to the account service.
bool signIn(const Account& account, std::string* error);

using testsupport::waitUntil;

// Waits until every server query the refresh controller started has been answered and its
// answer taken: the list is announced after a fixed wait, and the answers asked for at the
// end of the refresh (cloud service, share permissions, hidden channels) may come later.
bool waitUntilAnswered(const QObject& controller, int timeoutMs = 15000);

// Logged requests of a listener and path, oldest first; a gateway body is parsed into
// "json", an account-server query string into "params".
Json::Value requests(const std::string& listener, const std::string& path);

// The next `times` answers of a listener's path held back by delayMs, then answered as usual.
void delayAnswers(const char* listener, const char* path, int delayMs, int times);
// The next `times` verified gateway requests to the path answered with that error code.
void refuseGateway(const char* path, int code, int times);
// The next `times` requests of a listener's path answered with that HTTP status.
void failHttp(const char* listener, const char* path, int status, int times);

}  // namespace devicestest
