#pragma once

// What the main window's test programs share: the program's private test cloud with the
// two-account scenario, a recorder of the main window's signals, and the whole
// composition with short controller waits, signed in as a user would be.

#include <memory>
#include <string>

#include <QObject>
#include <QStringList>

#include <json/json.h>

#include "TestCloud.h"
#include "WindowManage.h"

class UI_Equipment;
class UI_ForceLogout;
class UI_MainDlg;
class UI_MainLogin;

namespace maintest {

// The accounts of tests/cloud/scenarios/two_accounts.json; they share the device cam03.
struct Account {
    const char* account;
    const char* password;
    int countryCode;
    const char* region;
    const char* locale;  // the area's two letters
    const char* id;      // account id at the account service
    const char* userId;
};
extern const Account kAnn;
extern const Account kBo;

// The program's private test cloud, started on first use with the two-account scenario
// (or the one named before) and made the deployment; the accounts' passwords and the
// cloud's secrets may never be logged.
testsupport::TestCloud& cloud();
// A scenario file of tests/cloud/scenarios/ for the cloud, before its first use.
void useScenario(const char* name);
// The same with a scenario file elsewhere, by its path.
void useScenarioFile(const std::string& path);
// The cloud's sample media, made the first time in a build tree (which may take longer
// than one control call waits); later calls find it made. Answers whether it is there.
bool mediaPrepared();
// A JSON file, and a scenario file of tests/cloud/scenarios/.
Json::Value jsonFile(const std::string& path);
Json::Value scenarioFile(const std::string& name);
using testsupport::parseJson;

// The main window's own signals as it emits them, by name, in order.
class WindowSignals final : public QObject {
    Q_OBJECT
public:
    explicit WindowSignals(UI_MainDlg* window);
    QStringList names;

private slots:
    void record();
};

// The ids of the tree's highlighted rows, in tree order.
QStringList highlightedRows(UI_Equipment& tree);

// The forced-logout notice while it is shown, else null.
UI_ForceLogout* visibleForceLogout();

// Controller waits of a few milliseconds instead of seconds.
CompositionTiming quickTiming();

// Signs in as a user does: at the login window the root shows, on its account page, the
// account's area from the region picker, account and password typed, the login button
// clicked. Answers whether the login went out.
bool submitAtLoginWindow(UI_MainLogin* window, const Account& account);
// The same at the root's login window, then waits until the root is signed in.
bool signInAtLoginWindow(WindowManage& root, const Account& account);

// How often the receivers of the root's connections from this signal ("Class::signal")
// ran so far.
int arrivals(const WindowManage& root, const QString& sSignal);

// The composition of one test: made on construction (in the program's language), and
// gone, with every pool job finished, on destruction.
class Composed final {
public:
    explicit Composed(const CompositionTiming& timing = quickTiming());
    ~Composed();
    Composed(const Composed&) = delete;
    Composed& operator=(const Composed&) = delete;

    WindowManage& root() { return *m_root; }
    const Composition& parts() const { return m_root->parts(); }
    UI_MainDlg* window() const { return m_root->parts().mainDlg; }

    // Signs in through the sign-in controller as the login window does, and waits until
    // the root is signed in.
    bool signIn(const Account& account);
    // At the login window, as the free functions below.
    bool submitAtLoginWindow(const Account& account)
    {
        return maintest::submitAtLoginWindow(parts().mainLogin, account);
    }
    bool signInAtLoginWindow(const Account& account) { return maintest::signInAtLoginWindow(*m_root, account); }
    // Once the account jobs of the sign-in are done (so none of them takes the answer), the
    // account server answers the next token check with "taken over elsewhere" (88); the
    // window's token check (as a page button asks for it) meets it, and the user confirms
    // the notice. Answers whether the root is signed out.
    bool forceOut();
    // The same at once, for a test whose account requests are all at the server already.
    bool forceOutNow();
    int arrivals(const QString& sSignal) const { return maintest::arrivals(*m_root, sSignal); }

private:
    std::unique_ptr<WindowManage> m_root;
};

}  // namespace maintest
