/*
 * Runs the client's composition against the test cloud and drives it as a user would. The first
 * use of the cloud starts it and loads the chosen scenario, so a scenario has to be set before
 * that. A composition then signs in, either straight through the login slot or by typing and
 * clicking in the login window, and is signed out again through a scripted token check. The waits
 * are bounded and report a timeout as false, which leaves the verdict to the calling test.
 */
#include "MainTestSupport.h"

#include "MediaSetup.h"

#include <fstream>
#include <sstream>

#include <QApplication>
#include <QMetaMethod>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableWidget>
#include <QThreadPool>

#include <gtest/gtest.h>

#include "AccountTestSupport.h"
#include "BL/BL_Login.h"
#include "Common/ConfigMgr.h"
#include "Common/CountryCodeConfig.h"
#include "Common/SharedConstants.h"
#include "LogCapture.h"
#include "QtWait.h"
#include "TreeRig.h"
#include "UI/MainWindow/DisplayWidget/live/UI_SplitDisplay.h"
#include "UI/Login/UI_CountryCode.h"
#include "UI/Login/UI_MainLogin.h"
#include "UI/MainWindow/UI_ForceLogout.h"
#include "UI/MainWindow/UI_MainDlg.h"
#include "UiKit.h"

namespace maintest {

// The password is passed to testsupport::forbid in cloud(). An account defined elsewhere needs its
// own call, as the demo test makes.
const Account kAnn = {"ann@example.com", "Ann#pass-7391", 49, "eu", "DE", "acc-ann", "u-ann"};
const Account kBo = {"0912345678", "Bo#pass-5820", 852, "sa", "HK", "acc-bo", "u-bo"};

Json::Value jsonFile(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return parseJson(text.str());
}

Json::Value scenarioFile(const std::string& name)
{
    return jsonFile(std::string(OMBREL_SCENARIO_DIR) + "/" + name);
}

namespace {

const char* g_scenario = "two_accounts.json";
// When set, this path wins over g_scenario.
std::string g_scenarioPath;  // or empty

}  // namespace

// Takes effect only before the first cloud() call, which reads the name once. The pointer is kept,
// not the text, so pass a literal or a string that lives until then.
void useScenario(const char* name)
{
    g_scenario = name;
}

void useScenarioFile(const std::string& path)
{
    g_scenarioPath = path;
}

testsupport::TestCloud& cloud()
{
    // The initialiser runs once per process, so later calls neither reload the scenario nor undo
    // what a test has scripted since.
    static testsupport::TestCloud* const instance = [] {
        testsupport::TestCloud* started = &accounttest::cloud();
        started->loadScenario(g_scenarioPath.empty() ? scenarioFile(g_scenario) : jsonFile(g_scenarioPath));
        testsupport::forbid(started->secret("sdk_app_secret"));
        testsupport::forbid(kAnn.password);
        testsupport::forbid(kBo.password);
        return started;
    }();
    return *instance;
}

WindowSignals::WindowSignals(UI_MainDlg* window)
{
    const QMetaObject* meta = window->metaObject();
    const int slot = metaObject()->indexOfSlot("record()");
    // Starting at QWidget's method count skips the signals of QWidget and its bases, leaving those
    // that the window's own classes add. The direct connection puts a name in the list before the
    // emit returns, in emission order.
    for (int i = QWidget::staticMetaObject.methodCount(); i < meta->methodCount(); ++i)
        if (meta->method(i).methodType() == QMetaMethod::Signal)
            QMetaObject::connect(window, i, this, slot, Qt::DirectConnection);
}

bool mediaPrepared()
{
    return testsupport::prepareMedia(cloud());
}

void WindowSignals::record()
{
    // Works only when called through a signal, since sender() is null otherwise. The name has no
    // parameters, so overloads look alike.
    names << QString::fromLatin1(sender()->metaObject()->method(senderSignalIndex()).name());
}

// Short intervals for tests; a field not set here keeps its CompositionTiming default.
CompositionTiming quickTiming()
{
    CompositionTiming timing;
    timing.monitor.probeTimeoutMs = 2000;
    timing.monitor.pauseMs = 100;
    timing.monitor.stopWaitMs = 3000;
    timing.refresh.nPollMs = 20;
    timing.refresh.nMaxTicks = 100;
    timing.refresh.nAnnounceDelayMs = 100;
    timing.nTokenGuardMs = 50;
    return timing;
}

Composed::Composed(const CompositionTiming& timing)
{
    // The cloud must be up with its scenario before the root is made, because the client sends
    // requests from the start.
    cloud();
    m_root = std::make_unique<WindowManage>(LANGUAGE_CHINESE, timing);
}

Composed::~Composed()
{
    // Pool jobs end while the root still exists, so none outlives the objects it may use.
    QThreadPool::globalInstance()->waitForDone();
    m_root.reset();
}

bool Composed::signIn(const Account& account)
{
    // Calls the slot directly, bypassing the window's fields and buttons.
    parts().login->slot_Login(account.countryCode, account.region, account.locale, account.account,
                              account.password);
    return testsupport::waitUntil([this] { return m_root->state() == WindowManage::SessionState::SignedIn; }, 20000);
}

namespace {

// The region picker's row of the area, clicked.
bool pickArea(UI_MainLogin* window, const Account& account)
{
    QWidget* region = uikit::child<QWidget>(window, "lineEdit_Region");
    uikit::click(uikit::child<QPushButton>(region, "pushButton_Action"));
    auto* picker = uikit::topLevelOfType<UI_CountryCode>();
    if (picker == nullptr || !picker->isVisible())
        return false;
    const AreaInfo_t area = CountryCodeConfig::getInstance()->FindAreaByLocale(account.locale);
    const bool bEnglish = ConfigMgr::getInstance()->GetCurLanguage() == LANGUAGE_EN_US;
    auto* table = uikit::child<QTableWidget>(picker, "tableWidget");
    for (int row = 0; row < table->rowCount(); ++row) {
        // Rows are matched by their text in the current language, so the flag must agree with the
        // language the picker shows.
        if (table->item(row, 0)->text() != UI_CountryCode::RowText(area, bEnglish))
            continue;
        // Scroll first: the item's rectangle is in viewport coordinates, and a row out of view
        // could not be clicked there.
        table->scrollToItem(table->item(row, 0));
        uikit::click(table->viewport(), Qt::LeftButton, table->visualItemRect(table->item(row, 0)).center());
        return true;
    }
    return false;
}

}  // namespace

// True means only that the login button was clicked; signInAtLoginWindow also waits for the
// signed-in state.
bool submitAtLoginWindow(UI_MainLogin* window, const Account& account)
{
    if (!testsupport::waitUntil([window] { return window->isVisible(); }, 15000))
        return false;
    auto* pages = uikit::child<QStackedWidget>(window, "stackedWidget");
    if (pages->currentIndex() == UI_MainLogin::PageLast)
        uikit::click(uikit::child<QPushButton>(window, "pushButton_switch"));
    if (pages->currentIndex() != UI_MainLogin::PageNext || !pickArea(window, account))
        return false;
    auto* user = uikit::child<QLineEdit>(window, "lineEdit_User");
    auto* password = uikit::child<QLineEdit>(window, "lineEdit_Pwd");
    // Typing adds to what a field already holds, so prefilled text has to go first.
    user->clear();
    password->clear();
    uikit::typeText(user, account.account);
    uikit::typeText(password, account.password);
    // The search starts at page_Next so that a button of the same name on another page is not
    // picked.
    auto* login = uikit::child<QPushButton>(uikit::child<QWidget>(window, "page_Next"), "pushButton_Login");
    if (!login->isEnabled())
        return false;
    uikit::click(login);
    return true;
}

bool signInAtLoginWindow(WindowManage& root, const Account& account)
{
    return submitAtLoginWindow(root.parts().mainLogin, account)
           && testsupport::waitUntil([&root] { return root.state() == WindowManage::SessionState::SignedIn; }, 20000);
}

}  // namespace maintest

namespace maintest {

// Sums over every wiring row of the signal: one wired in two rows with 3 arrivals each gives 6,
// not 3.
int arrivals(const WindowManage& root, const QString& sSignal)
{
    int count = 0;
    for (const WireRow& row : root.wiring().rows())
        if (row.sSignal == sSignal)
            count += row.arrivals->nCount.load();
    return count;
}

}  // namespace maintest

namespace maintest {

QStringList highlightedRows(UI_Equipment& tree)
{
    QStringList ids;
    for (const treetest::RowState& row : treetest::rowsOf(tree))
        if (row.bHighlight)
            ids << row.sIotId;
    return ids;
}

// The expected list of signal names when each live window is stopped once, for comparison with
// recorded names.
QStringList everyLiveWindowStopped()
{
    QStringList names;
    for (int i = 0; i < UI_SplitDisplay::kLiveCount; ++i)
        names << QStringLiteral("sig_LiveStopPlay");
    return names;
}

UI_ForceLogout* visibleForceLogout()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == "UI_ForceLogout" && w->isVisible())
            return qobject_cast<UI_ForceLogout*>(w);
    return nullptr;
}

// Waits for the sign-in's pool jobs first, as one still asking for the account setting could use
// up the single scripted answer meant for the token check.
bool Composed::forceOut()
{
    return QThreadPool::globalInstance()->waitForDone(15000) && forceOutNow();
}

bool Composed::forceOutNow()
{
    Json::Value script = parseJson(R"({"listener": "account", "path": "/app/GetAccountSetting", "action": "respond",
                                       "json": {"resp_code": 88}, "times": 1})");
    // The answer must be in place before the signal below triggers the check. It serves one
    // request, so later ones get the usual reply.
    cloud().script(script);
    emit window()->sig_JudgeToken();
    if (!testsupport::waitUntil([] { return visibleForceLogout() != nullptr; }, 15000))
        return false;
    uikit::click(visibleForceLogout()->findChild<QPushButton*>("ConfirmButton"));
    return testsupport::waitUntil([this] { return m_root->state() == WindowManage::SessionState::SignedOut; }, 15000);
}

}  // namespace maintest
