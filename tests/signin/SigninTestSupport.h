#pragma once

#include <string>

#include <QObject>
#include <QString>
#include <QStringList>

#include <json/json.h>

class BL_Login;

namespace signintest {

// Lets late signals arrive, to show that nothing more comes.
void settle(int ms = 300);

// Waits for every job on the global thread pool when it goes out of scope: declared after
// the controllers a test starts jobs on, it keeps them alive until their jobs are done, on
// an early return of a failed assertion too.
class PoolDrain final {
public:
    PoolDrain() = default;
    ~PoolDrain();
    PoolDrain(const PoolDrain&) = delete;
    PoolDrain& operator=(const PoolDrain&) = delete;
};

Json::Value parseJson(const std::string& text);

// Every signal of a BL_Login, recorded on the GUI thread through queued connections, in
// arrival order, as "name" or "name(argument,...)". The authorisation code is recorded as
// "<code>" (and forbidden in the log) so rows compare by shape.
class LoginSignals final : public QObject {
public:
    explicit LoginSignals(BL_Login* login);

    QStringList names;
    QString lastAuthCode;

    // Waits until a signal whose text starts with `prefix` arrived.
    bool waitFor(const QString& prefix, int ms = 15000);
    bool has(const QString& prefix) const;
    void clear() { names.clear(); }

private:
    void add(const QString& text) { names.push_back(text); }
};

// A scripted answer of a listener of the private test cloud; times 1 unless given.
void script(const std::string& listener, const std::string& path, const Json::Value& fields);
// Requests the private test cloud received on that listener and path.
int requestCount(const std::string& listener, const std::string& path);

}  // namespace signintest
