// The asynchronous HTTP handler: every request completes exactly once, on the handler's
// thread, with the answer, the error or the time-out.

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include <gtest/gtest.h>

#include "LogCapture.h"
#include "AccountTestSupport.h"
#include "NetworkHandler.h"

namespace {

using accounttest::cloud;

// What one completion delivered, with the thread it ran on and the milliseconds since its Recorder
// was created.
struct Call {
    QByteArray body;
    bool ok = false;
    QThread* thread = nullptr;
    qint64 atMs = 0;
};

// Completions of one request, recorded in order.
struct Recorder {
    std::vector<Call> calls;
    QElapsedTimer clock;
    Recorder() { clock.start(); }
    // The returned function holds a pointer to this recorder, so the recorder must outlive the
    // request. The tests keep both in scope until the calls have been checked.
    NetworkHandler::Completion completion()
    {
        return [this](QByteArray body, bool ok) {
            calls.push_back({body, ok, QThread::currentThread(), clock.elapsed()});
        };
    }
};

// Runs the Qt event loop on the test thread, without which no reply or timer signal would reach a
// handler living there. The condition is read once more at the end, so one that came true in the
// last round still counts.
bool waitFor(const std::function<bool()>& done, int ms)
{
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return done();
}

// Lets late signals arrive, to show that nothing more is delivered.
void settle(int ms)
{
    waitFor([] { return false; }, ms);
}

// Keeps just the headers that identify the client, in the order received. Comparing the whole list
// shows a missing header as well as one that should not have been sent.
std::vector<std::string> identityHeaders(const Json::Value& request)
{
    std::vector<std::string> lines;
    for (const std::string& line : accounttest::headerLines(request)) {
        const std::string name = line.substr(0, line.find(':'));
        if (name == "token" || name == "pcv" || name == "AppId" || name == "ProjectId" || name == "AppSecret")
            lines.push_back(line);
    }
    return lines;
}

// Listener and path are set after copying extra, so they win over members of the same name. A
// caller may choose "times"; otherwise the script serves one request.
void scriptEcho(const Json::Value& extra)
{
    Json::Value s = extra;
    s["listener"] = "account";
    s["path"] = "/echo";
    if (!s.isMember("times"))
        s["times"] = 1;
    cloud().script(s);
}

class NetworkHandlerTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // waitFor processes events of the Qt application, so it has to exist before the first
        // request.
        accounttest::ensureApplication();
        cloud();
    }
    void SetUp() override { cloud().reset(); }

    QUrl echo() const { return QUrl(QString::fromStdString(cloud().url("account", "/echo"))); }

    // A member of the fixture, so each test starts with a new handler and no requests from an
    // earlier one.
    NetworkHandler m_handler;
};

TEST_F(NetworkHandlerTest, headersFollowTokenAndPcv)
{
    const std::string secret = cloud().secret("app_secret");
    // The token adds just its own header, while a non-empty pcv brings the whole group of four,
    // with or without a token.
    struct Row {
        const char* name;
        QString token;
        QString pcv;
        std::vector<std::string> expected;
    } rows[] = {
        {"neither", "", "", {}},
        {"token only", "tok-4d5e6f", "", {"token: tok-4d5e6f"}},
        {"token and pcv", "tok-4d5e6f", "1.0.0",
         {"token: tok-4d5e6f", "pcv: 1.0.0", "AppId: Navlo", "ProjectId: Navlo Security", "AppSecret: " + secret}},
        {"pcv only", "", "1.0.0",
         {"pcv: 1.0.0", "AppId: Navlo", "ProjectId: Navlo Security", "AppSecret: " + secret}},
    };
    testsupport::forbid("tok-4d5e6f");
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Emptied per row, so the log holds exactly this row's request and log[0] cannot belong to
        // an earlier one.
        cloud().clearRequests();
        Recorder recorder;
        // The first argument selects the method: 0 sends a GET, 1 a POST.
        m_handler.startRequest(0, echo(), row.token, row.pcv, {}, 5000, recorder.completion());
        ASSERT_TRUE(waitFor([&] { return !recorder.calls.empty(); }, 5000));
        EXPECT_TRUE(recorder.calls[0].ok);
        const Json::Value log = cloud().requests("account", "/echo");
        ASSERT_EQ(log.size(), 1u);
        EXPECT_EQ(identityHeaders(log[0]), row.expected);
    }
}

TEST_F(NetworkHandlerTest, postSendsTheBodyAsJson)
{
    Recorder recorder;
    m_handler.startRequest(1, echo(), "", "", "{\"nvrId\":\"d1\",\"channels\":[]}", 5000, recorder.completion());
    ASSERT_TRUE(waitFor([&] { return !recorder.calls.empty(); }, 5000));
    const Json::Value log = cloud().requests("account", "/echo");
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0]["method"].asString(), "POST");
    EXPECT_EQ(log[0]["body"].asString(), "{\"nvrId\":\"d1\",\"channels\":[]}");
    bool json = false;
    // The whole line is compared, so an added charset parameter would fail the test too.
    for (const std::string& line : accounttest::headerLines(log[0]))
        json = json || line == "Content-Type: application/json";
    EXPECT_TRUE(json);
}

TEST_F(NetworkHandlerTest, completionTable)
{
    // Each row arranges the server, sends one request and states the outcome. A failure delivers a
    // non-empty body as well, either the server's answer or an error text.
    struct Row {
        const char* name;
        std::function<void()> arrange;
        int method;
        QUrl url;
        int timeoutMs;
        bool ok;
        QByteArray body;  // empty: only checked to be non-empty
    } rows[] = {
        {"GET answer", [] {}, 0, echo(), 5000, true, ""},
        {"POST answer with the JSON body",
         [] {}, 1, echo(), 5000, true, "{\"listener\":\"account\",\"method\":\"POST\",\"path\":\"/echo\",\"body\":\"{\\\"nvrId\\\":\\\"d1\\\"}\"}"},
        {"HTTP 500", [] {
             Json::Value v;
             v["status"] = 500;
             v["body"] = "{\"resp_code\":1}";
             scriptEcho(v);
         }, 0, echo(), 5000, false, ""},
        {"dropped connection", [] {
             // Qt sends a GET up to three times again after a dropped connection.
             Json::Value v;
             v["action"] = "close";
             // Twenty outlasts those repeats, so no attempt of this row gets a normal answer.
             v["times"] = 20;
             scriptEcho(v);
         }, 0, echo(), 5000, false, ""},
        {"connection refused", [] {}, 0, QUrl("https://127.0.0.1:1/echo"), 5000, false, ""},
        {"untrusted certificate", [] {}, 0, QUrl(QString::fromStdString(cloud().url("untrusted", "/echo"))), 5000,
         false, ""},
        {"certificate for another host", [] {}, 0, QUrl(QString::fromStdString(cloud().url("wrong_host", "/echo"))),
         5000, false, ""},
        {"an answer beyond the limit", [] {
             Json::Value v;
             v["body"] = "{repeat}";
             v["repeat"].append("x");
             // One byte above the limit. The expected message spells the number out, so it has to
             // change together with kMaxAnswerBytes.
             v["repeat"].append(Json::Int64(NetworkHandler::kMaxAnswerBytes + 1));
             scriptEcho(v);
         }, 0, echo(), 5000, false, "answer larger than 16777216 bytes"},
        {"time-out before a late answer", [] {
             Json::Value v;
             v["action"] = "pass";
             // The answer comes 1200 ms after the 300 ms time-out and so falls into the 2000 ms
             // settle below, where a second completion would be noticed.
             v["delay_ms"] = 1500;
             scriptEcho(v);
         }, 0, echo(), 300, false, "Operation canceled"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Resetting comes before arrange(), so that leftovers of the previous row, such as unused
        // scripted closes, do not meet this request.
        cloud().reset();
        row.arrange();
        Recorder recorder;
        m_handler.startRequest(row.method, row.url, "", "", "{\"nvrId\":\"d1\"}", row.timeoutMs, recorder.completion());
        // Longer than the largest time-out in the table, so a request that wrongly hangs ends as a
        // recorded failure and not as a missing call.
        ASSERT_TRUE(waitFor([&] { return !recorder.calls.empty(); }, 6000));
        // The value 300 marks the time-out row here and in the check below; changing it in the
        // table alone would drop those extra checks.
        settle(row.timeoutMs == 300 ? 2000 : 200);
        ASSERT_EQ(recorder.calls.size(), 1u);
        EXPECT_EQ(recorder.calls[0].ok, row.ok) << recorder.calls[0].body.toStdString();
        if (row.body.isEmpty()) {
            EXPECT_FALSE(recorder.calls[0].body.isEmpty());
        } else {
            EXPECT_EQ(recorder.calls[0].body, row.body);
        }
        EXPECT_EQ(recorder.calls[0].thread, QThread::currentThread());
        if (row.timeoutMs == 300) {
            EXPECT_GE(recorder.calls[0].atMs, 270);  // a coarse timer may fire 5 % early
            // The upper bound lies below the 1500 ms delay, which proves that the timer ended the
            // request and not the late answer.
            EXPECT_LT(recorder.calls[0].atMs, 1400);
            EXPECT_TRUE(testsupport::logContains("E startRequest timed out."));
        }
    }
}

TEST_F(NetworkHandlerTest, requestsInFlightCompleteIndependentlyInArrivalOrder)
{
    Json::Value slow;
    slow["action"] = "pass";
    slow["delay_ms"] = 800;
    // The delayed request starts first, so the order {2, 1} is possible only if the second does
    // not wait for it.
    scriptEcho(slow);
    std::vector<int> order;
    // Counted separately, because the order list alone would not say clearly which request
    // completed twice.
    int slowCalls = 0, fastCalls = 0;
    m_handler.startRequest(0, echo(), "", "", {}, 5000, [&](QByteArray, bool ok) {
        EXPECT_TRUE(ok);
        ++slowCalls;
        order.push_back(1);
    });
    // Another address, so the delay cannot fall on the fast request whichever reaches the cloud first.
    const QUrl fast(QString::fromStdString(cloud().url("probe", "/probe")));
    m_handler.startRequest(0, fast, "", "", {}, 5000, [&](QByteArray, bool ok) {
        EXPECT_TRUE(ok);
        ++fastCalls;
        order.push_back(2);
    });
    ASSERT_TRUE(waitFor([&] { return order.size() == 2; }, 5000));
    settle(200);
    EXPECT_EQ(order, (std::vector<int>{2, 1}));
    EXPECT_EQ(slowCalls, 1);
    EXPECT_EQ(fastCalls, 1);
}

TEST_F(NetworkHandlerTest, emptyCompletionAndDestroyedHandlerCallNothing)
{
    // A null completion is allowed: the answer arrives during the settle below and must be dropped
    // without a call.
    m_handler.startRequest(0, echo(), "", "", {}, 5000, nullptr);
    int calls = 0;
    {
        Json::Value slow;
        slow["action"] = "pass";
        slow["delay_ms"] = 500;
        scriptEcho(slow);
        // Destroyed at the end of this block, before the event loop runs again. Its 200 ms
        // time-out and the 500 ms answer both fall within the settle(1000) that follows, so a
        // completion surviving the handler would be counted.
        NetworkHandler shortLived;
        shortLived.startRequest(0, echo(), "", "", {}, 200, [&](QByteArray, bool) { ++calls; });
    }
    settle(1000);
    EXPECT_EQ(calls, 0);
    // The handler still works after a request without completion.
    Recorder recorder;
    m_handler.startRequest(0, echo(), "", "", {}, 5000, recorder.completion());
    ASSERT_TRUE(waitFor([&] { return !recorder.calls.empty(); }, 5000));
    EXPECT_TRUE(recorder.calls[0].ok);
}

TEST_F(NetworkHandlerTest, redirectIsDeliveredNotFollowed)
{
    const std::string target = cloud().url("account", "/echo");
    // The target is the account echo, whose request log would show a followed redirect. The five
    // bytes "moved" match the Content-Length and must arrive as the body.
    accounttest::RawHttpServer server("HTTP/1.1 302 Found\r\nLocation: " + target
                                      + "\r\nContent-Length: 5\r\nConnection: close\r\n\r\nmoved");
    Recorder recorder;
    m_handler.startRequest(0, QUrl(QString::fromStdString(server.url("/probe"))), "", "", {}, 5000,
                           recorder.completion());
    ASSERT_TRUE(waitFor([&] { return !recorder.calls.empty(); }, 5000));
    settle(300);
    ASSERT_EQ(recorder.calls.size(), 1u);
    EXPECT_EQ(recorder.calls[0].body, "moved");
    EXPECT_EQ(cloud().requests("account", "/echo").size(), 0u);
}

TEST_F(NetworkHandlerTest, handlerOnAWorkerThreadCompletesThere)
{
    QThread worker;
    worker.start();
    // Created without a parent, because Qt does not move an object that has one to another thread.
    auto* handler = new NetworkHandler();
    handler->moveToThread(&worker);
    // Atomic because the worker writes these while the test thread polls them.
    std::atomic<QThread*> completedOn{nullptr};
    std::atomic<int> calls{0};
    const QUrl url = echo();
    // The handler lives on the worker, so this call is queued there and startRequest runs on that
    // thread.
    QMetaObject::invokeMethod(handler, [&, handler, url] {
        handler->startRequest(0, url, "", "1.0.0", {}, 5000, [&](QByteArray, bool ok) {
            completedOn = QThread::currentThread();
            // Success adds 1 and failure 100, so a final value of 1 means exactly one successful
            // completion. The thread is stored first, so it is set once waitFor sees the count
            // change.
            calls += ok ? 1 : 100;
        });
    });
    ASSERT_TRUE(waitFor([&] { return calls.load() > 0; }, 5000));
    // The handler is deleted on its own thread while that thread's event loop still runs. The
    // blocking connection makes the test wait for the deletion, so quit() cannot come before it.
    QMetaObject::invokeMethod(handler, [handler] { delete handler; }, Qt::BlockingQueuedConnection);
    worker.quit();
    // A QThread must not be destroyed while it is running, so the test waits for its end before
    // worker goes out of scope.
    worker.wait();
    EXPECT_EQ(calls.load(), 1);
    EXPECT_EQ(completedOn.load(), &worker);
}

}  // namespace
