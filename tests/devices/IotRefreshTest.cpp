// The device-list refresh against the test cloud: the tree it builds, the exact requests it
// sends, paging, races with logouts and newer refreshes, and the updates between refreshes.

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>

#include <QDateTime>
#include <QElapsedTimer>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include "BL_IotManage.h"
#include "DevicesCloud.h"
#include "IotModel.h"
#include "LogCapture.h"
#include "ParvexMgr.h"
#include "QtPrinters.h"

using namespace devicestest;

namespace {

// These paths serve both to script answers and to filter recorded requests. The first three are
// used under the "gateway" listener and the other four under "account", so a new script or count
// has to pair each path with its own listener.
const char kList[] = "/uc/listBindingByAccount";
const char kStatus[] = "/thing/status/get";
const char kProps[] = "/thing/properties/get";
const char kHideOwn[] = "/app/QueryDeviceIsNotHide";
const char kHideShared[] = "/app/QueryShareDeviceIsNotHide";
const char kShare[] = "/app/QueryShareDev";
const char kCloudState[] = "/app/GetCloudStorageStatus";

// Short waits so a refresh takes well under a second; the cap still has room for answers.
const IotRefreshTiming kFast{20, 100, 150};

// The model is one instance for the whole process, so what a test leaves in it reaches the next
// test unless SetUp clears it.
IotModel* model()
{
    return IotModel::getInstance();
}

// Ids come in the model's own order, and comparisons with a QStringList therefore check the order
// as well as the content. Sub-devices are not in this list; subIds reads them from the parent's
// record.
QStringList topLevelIds()
{
    QStringList ids;
    for (const Iot_DeviceInfo& d : model()->GetDeviceList())
        ids << d.sIotId;
    return ids;
}

QStringList subIds(const QString& parent)
{
    QStringList ids;
    for (const Iot_DeviceInfo& d : model()->GetDeviceInfo(parent).vecSubDev)
        ids << d.sIotId;
    return ids;
}

// Groups recorded requests by a value taken from each one. The map's size is the number of
// distinct values and at() gives how often one occurred, while count() on the map yields only 0 or
// 1, that is, whether the value occurred.
std::map<std::string, int> countByValue(const Json::Value& entries, const std::function<std::string(const Json::Value&)>& key)
{
    std::map<std::string, int> out;
    for (const Json::Value& e : entries)
        ++out[key(e)];
    return out;
}

// Each test signs in, makes its own controller and drives a refresh, then reads the outcome in two
// places: the shared model for what was built and the cloud's request record for what was sent.
class IotRefreshTest : public ::testing::Test {
protected:
    // Signs in only when the account differs from the last one, so consecutive tests on one
    // account share a session. Accounts are compared by address: pass the shared objects such as
    // kAnn, since a copy would count as another account.
    static void signInOnce(const Account& account)
    {
        // It has to be static, because gtest builds a new fixture object for every test and a
        // plain member would forget the session.
        static const Account* current = nullptr;
        if (current == &account)
            return;
        std::string error;
        // A failed assertion leaves this helper before current is set, so the next test tries the
        // sign-in again. It does not end the calling test.
        ASSERT_TRUE(signIn(account, &error)) << error;
        current = &account;
        // Drops what the sign-in itself sent, so that later counts hold only the refresh's
        // requests.
        cloud().clearRequests();
    }

    void SetUp() override
    {
        // Both the model and the cloud's request record outlive a test. Without this, the exact
        // request counts and the checks for an empty list would depend on which test ran before.
        model()->ClearAccount();
        cloud().clearRequests();
    }

    // Every call gives a separate controller with its own timing, but all of them share the
    // manager's client and the one model. That lets a test run two refreshes side by side.
    std::unique_ptr<BL_IotManage> controller(const IotRefreshTiming& timing = kFast)
    {
        return std::make_unique<BL_IotManage>(ParvexMgr::getInstance()->getClient(), timing);
    }

    // Waits for the announcement and then for the maker-server answers the refresh sent.
    static void refreshAndSettle(BL_IotManage& bl, int nServerQueries)
    {
        // The spy must be in place before the refresh starts, or an early announcement could be
        // missed.
        QSignalSpy announced(&bl, &BL_IotManage::sig_UpdateDeviceList);
        bl.UpdateDeviceList();
        ASSERT_TRUE(announced.wait(15000));
        // This counts requests that have reached the cloud, not answers the controller has
        // handled, which is why a further pause follows. The announcement does not wait for these
        // answers, so a test that reads visibility, permissions or cloud storage has to settle
        // first.
        ASSERT_TRUE(waitUntil([&] {
            return int(cloud().requests("account").size()) >= nServerQueries;
        }));
        // Their completions run on this thread: let them.
        waitUntil([] { return false; }, 300);
    }
};

// The account has 7 top-level devices and 8 sub-devices (4 + 2 + 2), 15 in all. The per-device
// counts below rest on that sum: adding a device to the test account changes the status, property
// and cloud-storage counts and the total of 23.
TEST_F(IotRefreshTest, fullRefreshBuildsTheTreeAndSendsExactlyTheExpectedRequests)
{
    signInOnce(kAnn);
    auto bl = controller();
    // Permission signals come during the refresh, so this spy is set up before it starts.
    QSignalSpy permissions(bl.get(), &BL_IotManage::sig_IotPermissionChanged);
    // 3 visibility queries, 5 permission queries, 15 cloud-storage queries.
    refreshAndSettle(*bl, 23);

    EXPECT_EQ(topLevelIds(), QStringList({"nvr-own", "duo", "cam-own", "cam-shared+&1", "nvr-shared",
                                          "cam-off", "cam-noowned"}));
    EXPECT_EQ(subIds("nvr-own"), QStringList({"nvr-own-c1", "nvr-own-c2", "nvr-own-c5", "nvr-own-c12"}));
    EXPECT_EQ(subIds("duo"), QStringList({"duo-l1", "duo-l2"}));
    EXPECT_EQ(subIds("nvr-shared"), QStringList({"nvr-shared-c1", "nvr-shared-c2"}));

    // Channel marks, visibility and names.
    EXPECT_EQ(model()->GetDeviceInfo("nvr-own-c12").nChannelNum, 12);
    // A channel without a device stays in the tree and keeps its number; only this mark and its
    // display name tell it apart from a working one.
    EXPECT_FALSE(model()->GetDeviceInfo("nvr-own-c5").bChannelExist);
    EXPECT_TRUE(model()->GetDeviceInfo("nvr-own-c2").bHide);
    EXPECT_FALSE(model()->GetDeviceInfo("nvr-own-c1").bHide);
    EXPECT_EQ(model()->GetDeviceShowName("nvr-own-c1"), "Channel1-NR16-lNVR-IPC1");
    EXPECT_EQ(model()->GetDeviceShowName("nvr-own-c2"), "Channel2-No Permission");
    EXPECT_EQ(model()->GetDeviceShowName("nvr-own-c5"), "Channel5-No Device2");
    EXPECT_EQ(model()->GetDeviceShowName("cam-own"), "Kitchen");
    EXPECT_TRUE(model()->GetDeviceInfo("nvr-own-c5").bSDVod);
    EXPECT_FALSE(model()->GetDeviceInfo("nvr-own").bSDVod);
    EXPECT_TRUE(model()->GetDeviceInfo("cam-own").bSDVod);

    // The dual-lens camera, its product keys from the deployment.
    EXPECT_TRUE(model()->IsDualLensModelA("duo-l1"));
    EXPECT_TRUE(model()->IsDualLensModelA("duo-l2"));
    EXPECT_FALSE(model()->IsDualLensModelB("duo-l1"));
    // The lenses hang under a parent just as recorder channels do, so having a parent is not
    // enough to count as a recorder's sub-device.
    EXPECT_FALSE(model()->IsNvrSubDevice("duo-l1"));
    EXPECT_TRUE(model()->IsNvrSubDevice("nvr-own-c1"));
    EXPECT_EQ(model()->GetDeviceShowName("duo-l1"), "Porch-PT Lens");
    EXPECT_EQ(model()->GetDeviceShowName("duo-l2"), "Porch-Fixed Lens");
    // Asking with either lens has to give the whole pair in lens order, here starting from the
    // second one.
    EXPECT_EQ(model()->GetLensIotIds("duo-l2"), QStringList({"duo-l1", "duo-l2"}));
    EXPECT_FALSE(model()->IsSDPlayFirst("duo-l1"));
    // One instant serves both offset checks, since a zone's offset may depend on the date. Offsets
    // are in seconds: nine hours is 9 * 3600 = 32400.
    const QDateTime now = QDateTime::currentDateTimeUtc();
    EXPECT_EQ(model()->GetDeviceTimeZone("duo-l2").offsetFromUtc(now), 9 * 3600);
    EXPECT_EQ(model()->GetDeviceTimeZone("nvr-own-c12").offsetFromUtc(now), 3600);

    // Status, properties, live states, shares and cloud storage.
    EXPECT_EQ(model()->GetDeviceInfo("cam-off").nStatus, 3);
    EXPECT_EQ(model()->GetDeviceInfo("cam-off").nStatusTime, 1690000000000LL);
    EXPECT_EQ(model()->GetDeviceInfo("cam-noowned").nOwned, 0);
    const Iot_DeviceProperty own = model()->GetPropertyById("cam-own");
    EXPECT_EQ(own.sDeviceUid, "UID-7f3a");
    EXPECT_EQ(own.nHasPtzStatus, 1);
    EXPECT_EQ(own.nCloudServiceStatus, 1);
    EXPECT_EQ(own.nCloudRemainTime, 86400);
    EXPECT_EQ(model()->GetPropertyById("nvr-own").nCloudRemainTime, 2592000);
    EXPECT_EQ(model()->GetPropertyById("nvr-own").nDSTOffset, 60);
    EXPECT_EQ(model()->GetOneClickMasking("cam-own"), 1);
    EXPECT_EQ(model()->GetPtzSpeed("cam-own"), 2);
    EXPECT_EQ(model()->GetPermissionById("cam-shared+&1").nVoice, 1);
    EXPECT_EQ(model()->GetPermissionById("nvr-shared").nVideoControl, 1);
    EXPECT_EQ(model()->GetSharePermission("nvr-shared-c2", true).nCloudStorage, 1);
    EXPECT_EQ(model()->GetPermissionById("nvr-shared-c1").nPlayback, 1);
    // The answers may arrive in any order, so the ids are sorted before comparing. Repeats are
    // kept: a device announced twice would make the list longer than five and fail the check.
    QStringList changed;
    for (const QList<QVariant>& args : permissions)
        changed << args.at(0).toString();
    changed.sort();
    EXPECT_EQ(changed, QStringList({"cam-noowned", "cam-shared+&1", "nvr-shared", "nvr-shared-c1", "nvr-shared-c2"}));

    // The exact calls.
    const Json::Value list = requests("gateway", kList);
    // This stops the test on a mismatch because the lines below index the first entry.
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0]["json"]["request"]["apiVer"].asString(), "1.0.8");
    EXPECT_EQ(list[0]["json"]["params"]["pageNo"].asInt(), 1);
    EXPECT_EQ(list[0]["json"]["params"]["pageSize"].asInt(), 100);
    // asInt would also accept a fraction and cut it, turning 100.5 into 100, so the value itself
    // is checked for being whole.
    EXPECT_TRUE(list[0]["json"]["params"]["pageSize"].isIntegral());
    for (const char* path : {kStatus, kProps}) {
        const Json::Value sent = requests("gateway", path);
        // Fifteen requests with fifteen distinct ids mean exactly one per device. Fourteen
        // distinct ids among fifteen requests would mean one device was asked twice and another
        // left out.
        const auto perDevice = countByValue(sent, [](const Json::Value& e) { return e["json"]["params"]["iotId"].asString(); });
        EXPECT_EQ(sent.size(), 15u) << path;
        EXPECT_EQ(perDevice.size(), 15u) << path;
        for (const Json::Value& e : sent)
            EXPECT_EQ(e["json"]["request"]["apiVer"].asString(), path == kStatus ? "1.0.4" : "1.0.2");
    }
    // The dual-lens camera is queried like a recorder, with its lenses as channels 1 and 2, so the
    // account's own devices give two queries and the shared recorder one.
    const Json::Value hideOwn = requests("account", kHideOwn);
    ASSERT_EQ(hideOwn.size(), 2u);
    const Json::Value hideShared = requests("account", kHideShared);
    ASSERT_EQ(hideShared.size(), 1u);
    // Whole body texts are compared, so key order, spacing and the ascending channel order all
    // count. Channels 2 and 5 are included although one is hidden and the other has no device.
    const auto ownBodies = countByValue(hideOwn, [](const Json::Value& e) { return e["body"].asString(); });
    EXPECT_EQ(ownBodies.count(R"({"channels":[{"channelNumber":1},{"channelNumber":2},{"channelNumber":5},)"
                              R"({"channelNumber":12}],"nvrId":"nvr-own"})"), 1u);
    EXPECT_EQ(ownBodies.count(R"({"channels":[{"channelNumber":1},{"channelNumber":2}],"nvrId":"duo"})"), 1u);
    EXPECT_EQ(hideShared[0]["json"]["nvrId"].asString(), "nvr-shared");

    // One query goes out for each device not owned by the user: the shared camera, the camera with
    // owned 0, the shared recorder and its two channels.
    const Json::Value shares = requests("account", kShare);
    EXPECT_EQ(shares.size(), 5u);
    for (const Json::Value& e : shares)
        EXPECT_EQ(e["params"]["user_id"].asString(), "u-ann");
    const auto shared = countByValue(shares, [](const Json::Value& e) { return e["params"]["iotid"].asString(); });
    EXPECT_EQ(shared.count("cam-shared+&1"), 1u);  // the id travels encoded and arrives whole

    const Json::Value storage = requests("account", kCloudState);
    EXPECT_EQ(storage.size(), 15u);
    // The ten are the own recorder with 4 channels, the dual-lens camera with 2 lenses, and two
    // single cameras: 5 + 3 + 2. The other five are the devices that also got a permission query.
    const auto flags = countByValue(storage, [](const Json::Value& e) { return e["params"]["is_share"].asString(); });
    EXPECT_EQ(flags.at("0"), 10);
    EXPECT_EQ(flags.at("1"), 5);
    // The cloud refused none of them (it answers a wrong flag, user or id with resp_code 1).
    EXPECT_EQ(cloud().controlGet("/control/gateway/rejections").size(), 0u);
}

// An empty account is a valid answer and is announced, unlike a failed list request, which stays
// silent. With no devices there is nothing to ask about, so no further query goes out.
TEST_F(IotRefreshTest, accountWithoutDevicesAnnouncesAnEmptyList)
{
    signInOnce(kBob);
    auto bl = controller();
    QSignalSpy announced(bl.get(), &BL_IotManage::sig_UpdateDeviceList);
    bl->UpdateDeviceList();
    ASSERT_TRUE(announced.wait(5000));
    EXPECT_TRUE(model()->GetDeviceList().isEmpty());
    EXPECT_EQ(requests("gateway", kList).size(), 1u);
    EXPECT_EQ(requests("gateway", kStatus).size(), 0u);
    EXPECT_EQ(cloud().requests("account").size(), 0u);
}

// 120 devices at 100 a page make one full page and one of 20. The short second page ends the
// paging, hence exactly two list requests.
TEST_F(IotRefreshTest, accountWithMoreThanOnePageIsFetchedWhole)
{
    signInOnce(kCarl);
    auto bl = controller();
    // These cameras need only the cloud-storage query from the maker server, one each, so 120 is
    // the full number to wait for.
    refreshAndSettle(*bl, 120);
    const QStringList ids = topLevelIds();
    EXPECT_EQ(ids.size(), 120);
    EXPECT_EQ(QSet<QString>(ids.begin(), ids.end()).size(), 120);
    // The last device of page two must also be last in the model, so pages are appended in order.
    EXPECT_EQ(ids.last(), "bulk-119");
    const Json::Value list = requests("gateway", kList);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0]["json"]["params"]["pageNo"].asInt(), 1);
    EXPECT_EQ(list[1]["json"]["params"]["pageNo"].asInt(), 2);
    EXPECT_EQ(list[1]["json"]["params"]["pageSize"].asInt(), 100);
    EXPECT_EQ(requests("gateway", kStatus).size(), 120u);
    EXPECT_EQ(requests("gateway", kProps).size(), 120u);
    EXPECT_EQ(requests("account", kCloudState).size(), 120u);
    for (const Iot_DeviceInfo& d : model()->GetDeviceList())
        EXPECT_TRUE(d.bPropertyReady) << d.sIotId.toStdString();
}

// A list page of Carl's generated cameras, by number, in the given order (repeats allowed).
Json::Value bulkPage(const std::vector<int>& numbers)
{
    Json::Value page;
    // Set explicitly so that an empty number list gives an empty array instead of a null.
    page["data"] = Json::arrayValue;
    for (int n : numbers) {
        Json::Value d;
        char id[16];
        // Zero padding makes the ids match the cloud's own, such as bulk-119. For 7 the id is
        // "bulk-007", and skipping the five characters of "bulk-" below leaves "007" for the
        // device name.
        std::snprintf(id, sizeof id, "bulk-%03d", n);
        d["iotId"] = id;
        d["productKey"] = "pkCam";
        d["categoryKey"] = "Camera";
        d["deviceName"] = std::string("bulkCam") + (id + 5);
        d["status"] = 1;
        d["owned"] = 1;
        page["data"].append(d);
    }
    return page;
}

// count numbers from first on, then nPadding times number 0 (a page filled up with a repeat).
std::vector<int> numbersFrom(int first, int count, int nPadding = 0)
{
    std::vector<int> out;
    for (int n = 0; n < count; ++n)
        out.push_back(first + n);
    // The padding brings a page up to full size without adding new ids: numbersFrom(60, 60, 40)
    // gives 60 to 119 and then forty zeros, 100 entries in all.
    out.insert(out.end(), nPadding, 0);
    return out;
}

// Paging that looked only at page size would go on for as long as full pages came back. These
// cases show that a page must also bring an id not seen before.
TEST_F(IotRefreshTest, pagingStopsAtAPageWithNothingNewAndListsEveryIdOnce)
{
    struct Case {
        const char* what;
        std::vector<std::vector<int>> pages;  // scripted pages, in order; the cloud's own after them
        int nRequests;                        // list requests the refresh sends
        int nListed;                          // distinct devices in the end
    };
    // In the first case page two brings nothing new, so 2 requests and 100 devices. In the second,
    // page two adds 100 to 119 and page three nothing: 3 requests, 120 devices. In the third, page
    // one holds only id 7, which is new, so paging goes on; the cloud's second page adds 20 and is
    // short: 2 requests, 21 devices.
    const std::vector<Case> cases = {
        {"a full page answered again", {numbersFrom(0, 100), numbersFrom(0, 100)}, 2, 100},
        {"a page with some new ids, then the same page again",
         {numbersFrom(0, 100), numbersFrom(60, 60, 40), numbersFrom(60, 60, 40)}, 3, 120},
        {"one id a hundred times, then the cloud's own second page",
         {std::vector<int>(100, 7)}, 2, 21},
    };
    signInOnce(kCarl);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // SetUp runs once for the whole test, so each case has to clear the model and the request
        // record itself.
        model()->ClearAccount();
        cloud().clearRequests();
        // The cloud uses the newest scripted answer first: the last page goes in first.
        Json::Value answers(Json::arrayValue);
        for (auto numbers = c.pages.rbegin(); numbers != c.pages.rend(); ++numbers) {
            Json::Value a;
            a["path"] = kList;
            a["code"] = 200;
            a["data"] = bulkPage(*numbers);
            // Each scripted page answers a single request and then makes way for the next one.
            // Once they are used up, the cloud answers from its own data, which the third case
            // relies on.
            a["times"] = 1;
            answers.append(a);
        }
        cloud().control("/control/gateway/answer", answers);
        auto bl = controller();
        QSignalSpy announced(bl.get(), &BL_IotManage::sig_UpdateDeviceList);
        bl->UpdateDeviceList();
        ASSERT_TRUE(announced.wait(15000));
        const QStringList ids = topLevelIds();
        EXPECT_EQ(ids.size(), c.nListed);
        EXPECT_EQ(QSet<QString>(ids.begin(), ids.end()).size(), c.nListed);
        EXPECT_EQ(int(requests("gateway", kList).size()), c.nRequests);
        // Ids repeated within or across pages must be dropped before the per-device queries go
        // out, not just when the list is shown.
        const Json::Value props = requests("gateway", kProps);
        EXPECT_EQ(int(props.size()), c.nListed) << "one properties request per device";
    }
}

TEST_F(IotRefreshTest, refreshWritesItsLogLinesInTheirOwnWords)
{
    signInOnce(kAnn);
    auto bl = controller();
    // One failed transfer of each kind (an HTTP error), so every failure line is written.
    const std::pair<const char*, const char*> failing[] = {
        {"gateway", kStatus}, {"gateway", kProps}, {"account", kHideOwn}, {"account", kShare}};
    // Each script breaks only one request of its path. The others still succeed, so a single
    // refresh writes both the success and the failure lines.
    for (const auto& [listener, path] : failing) {
        Json::Value broken;
        broken["listener"] = listener;
        broken["path"] = path;
        broken["status"] = 503;
        broken["body"] = "";
        broken["times"] = 1;
        cloud().script(broken);
    }
    // A refusal is an answer carrying an error code, while the 503 above is a failed transfer. The
    // two take different paths and log different lines, so properties need one of each.
    refuseGateway(kProps, 500, 1);
    // The broken queries still reach the cloud and count towards the 23. Even if missing
    // properties hold the wait to its cap, that is 100 ticks of 20 ms, or 2 seconds, well within
    // the helper's limit.
    refreshAndSettle(*bl, 23);

    struct Line {
        const char* what;
        const char* text;
    };
    // Entries such as the first stop just before the part that varies, so they stay valid whatever
    // body or error code follows.
    const Line lines[] = {
        {"status answer", "I queryDevOfflineTime response: {"},
        {"status transfer failed", "I queryDevOfflineTime Failed code="},
        {"properties answer", "I getIotProperties cam-own Response: {"},
        {"properties refused", "I getThingProperties error, response code :500"},
        {"properties transfer failed", "E POST FAIL getIotProperties Failed code="},
        {"visibility query failed", "W slot_CheckHide startRequest error for checkNVRHideState :"},
        {"permission query failed", "W startRequest error occurred for updateSharedPermissions: "},
        {"permission answer code", "I startRequest for updateSharedPermissions : resp_code = 0"},
        {"cloud-storage answer code", "I startRequest for GetCloudStorageStatus resp_code = 0 sIotId:cam-own"},
        {"channel naming", "I       Update DeviceName [child] PhotoName:"},
        {"all nine permissions", "I Permission IotId: nvr-shared, cloud_storage: 1, nightVision: 0, shelter: 0, "
                                 "osd: 0, dev_manage: 0, light: 0, voice: 0, playback: 0, video_control: 1"},
    };
    for (const Line& line : lines) {
        EXPECT_TRUE(waitUntil([&] { return testsupport::logContains(line.text); }, 5000))
            << line.what << ": " << line.text;
    }
}

TEST_F(IotRefreshTest, secondRequestWhileLoadingSendsNothing)
{
    signInOnce(kAnn);
    auto bl = controller();
    QSignalSpy announced(bl.get(), &BL_IotManage::sig_UpdateDeviceList);
    bl->UpdateDeviceList();
    bl->UpdateDeviceList();
    // A bind notice starts a refresh when the controller is idle, so it has to be ignored during a
    // load just like a direct second call.
    bl->slot_BindNotify("cam-own", 1, "Bind");
    ASSERT_TRUE(announced.wait(15000));
    // wait() reports only signals that arrive after it is called, so this checks that no second
    // announcement follows the first.
    EXPECT_FALSE(announced.wait(300));
    EXPECT_EQ(requests("gateway", kList).size(), 1u);
    EXPECT_EQ(announced.size(), 1);
}

TEST_F(IotRefreshTest, listAnswerAfterLogoutIsDropped)
{
    signInOnce(kAnn);
    auto bl = controller();
    delayAnswers("gateway", kList, 400, 1);
    QSignalSpy announced(bl.get(), &BL_IotManage::sig_UpdateDeviceList);
    bl->UpdateDeviceList();
    // The logout must fall between sending and answering. Without this wait it could come before
    // the request had left, and no late answer would be tested.
    ASSERT_TRUE(waitUntil([] { return requests("gateway", kList).size() == 1; }, 5000));
    bl->slot_Logout();
    // The wait is longer than the 400 ms delay, so the late answer has had time to arrive. That no
    // status query follows shows it was not processed.
    EXPECT_FALSE(announced.wait(1500));
    EXPECT_TRUE(model()->GetDeviceList().isEmpty());
    EXPECT_EQ(requests("gateway", kStatus).size(), 0u);

    // A logout also ends the wait: a new refresh is accepted at once and fills the list once.
    bl->UpdateDeviceList();
    ASSERT_TRUE(announced.wait(15000));
    EXPECT_EQ(topLevelIds().size(), 7);
}

TEST_F(IotRefreshTest, aLogoutMidRefreshSendsNoneOfTheQueriesStillWaitingForAConnection)
{
    signInOnce(kAnn);
    auto bl = controller();
    // Slow cloud-storage answers keep the account server's connections busy, so most of the
    // refresh's queries wait in the client for one.
    delayAnswers("account", kCloudState, 1000, 15);
    // The delay above covers all 15 cloud-storage queries of the account, so no connection is
    // freed early by a quick one.
    bl->UpdateDeviceList();
    ASSERT_TRUE(waitUntil([] { return !requests("account", kCloudState).empty(); }, 15000));
    bl->slot_Logout();
    // The cloud records request times in seconds, so the milliseconds are converted before
    // comparing.
    const double loggedOut = QDateTime::currentMSecsSinceEpoch() / 1000.0;

    // This outlasts the 1000 ms delay, so the held connections become free and any query still
    // queued would go out and be recorded.
    waitUntil([] { return false; }, 2500);
    // The 50 ms margin allows for requests already on their way when the logout came.
    for (const Json::Value& request : requests("account", ""))
        EXPECT_LT(request["time"].asDouble(), loggedOut + 0.05) << request["path"].asString() << " sent after the logout";
}

TEST_F(IotRefreshTest, lateListAnswerOfAnEarlierRefreshAddsNothingToTheNewerOne)
{
    signInOnce(kAnn);
    // A cap of 5 ticks ends the first refresh long before its list answer comes: no list
    // within the wait, so nothing is announced.
    auto bl = controller(IotRefreshTiming{20, 5, 50});
    // Only the first list request is delayed. The second refresh gets its list at once and
    // finishes before the older answer turns up.
    delayAnswers("gateway", kList, 1200, 1);
    QSignalSpy announced(bl.get(), &BL_IotManage::sig_UpdateDeviceList);
    bl->UpdateDeviceList();
    EXPECT_FALSE(announced.wait(600));
    EXPECT_TRUE(model()->GetDeviceList().isEmpty());

    auto settled = controller();  // normal cap for the second refresh
    QSignalSpy second(settled.get(), &BL_IotManage::sig_UpdateDeviceList);
    settled->UpdateDeviceList();
    ASSERT_TRUE(second.wait(15000));
    // Let the first answer arrive and be handled.
    ASSERT_TRUE(waitUntil([] { return requests("gateway", kStatus).size() >= 15; }, 5000));
    waitUntil([] { return false; }, 1500);
    EXPECT_EQ(topLevelIds().size(), 7);
    // Had the late answer been taken up, it would have sent another status query per device,
    // giving 30 instead of 15.
    EXPECT_EQ(requests("gateway", kStatus).size(), 15u);
}

// A failed refresh must leave the user with the previous list, sub-devices included, and must end
// the loading state so that later requests are not ignored.
TEST_F(IotRefreshTest, failedOrRefusedListKeepsTheLastListAnnouncesNothingAndFreesTheController)
{
    signInOnce(kAnn);
    // A cap of 800 ms: an announcement, had there been one, would follow by 950 ms.
    auto bl = controller(IotRefreshTiming{20, 40, 150});
    refreshAndSettle(*bl, 23);
    const QStringList before = topLevelIds();
    ASSERT_EQ(before.size(), 7);

    // Each fault is a function because it is scripted inside the loop, just before its own
    // refresh. It breaks one request only, so the final refresh gets a good answer.
    const struct {
        const char* what;
        std::function<void()> fault;
    } faults[] = {
        {"refused request", [] { refuseGateway(kList, 460, 1); }},
        {"refused token", [] { refuseGateway(kList, 401, 1); }},
        {"HTTP 500", [] { failHttp("gateway", kList, 500, 1); }},
    };
    // Created after the first refresh, so that refresh's announcement is not in it.
    QSignalSpy announced(bl.get(), &BL_IotManage::sig_UpdateDeviceList);
    for (const auto& f : faults) {
        SCOPED_TRACE(f.what);
        cloud().clearRequests();
        f.fault();
        bl->UpdateDeviceList();
        // Confirms that the refresh was really sent. Otherwise a controller still stuck from the
        // previous fault would also announce nothing and pass the checks below.
        ASSERT_TRUE(waitUntil([] { return requests("gateway", kList).size() == 1; }, 5000));
        EXPECT_FALSE(announced.wait(1200));
        EXPECT_EQ(topLevelIds(), before);
        EXPECT_EQ(subIds("nvr-own"), QStringList({"nvr-own-c1", "nvr-own-c2", "nvr-own-c5", "nvr-own-c12"}));
        EXPECT_EQ(requests("gateway", kStatus).size(), 0u);
    }
    // The controller is free again, and a good answer replaces the list.
    bl->UpdateDeviceList();
    ASSERT_TRUE(announced.wait(15000));
    EXPECT_EQ(topLevelIds(), before);
}

TEST_F(IotRefreshTest, lookupsAnswerFromTheLastListWhileARefreshFills)
{
    signInOnce(kAnn);
    auto bl = controller();
    refreshAndSettle(*bl, 23);
    // Holding the list back for 700 ms leaves time to look at the model before the new list
    // arrives.
    delayAnswers("gateway", kList, 700, 1);
    QSignalSpy announced(bl.get(), &BL_IotManage::sig_UpdateDeviceList);
    // The old and new lists hold the same data, so these checks catch a model that is emptied or
    // half filled during a refresh. The empty spy proves they ran before the announcement.
    const auto expectTheLastList = [&] {
        EXPECT_TRUE(announced.isEmpty());
        EXPECT_EQ(topLevelIds().size(), 7);
        EXPECT_EQ(model()->GetDeviceInfo("cam-off").nStatus, 3);
        EXPECT_EQ(model()->GetDeviceInfo("nvr-own-c12").sParentIotId, "nvr-own");
        EXPECT_EQ(model()->GetDeviceShowName("duo-l1"), "Porch-PT Lens");
    };
    bl->UpdateDeviceList();
    expectTheLastList();  // the list answer is still on its way
    ASSERT_TRUE(waitUntil([] { return requests("gateway", kProps).size() >= 1; }, 5000));
    expectTheLastList();  // the properties are coming in
    ASSERT_TRUE(announced.wait(15000));
    EXPECT_EQ(topLevelIds().size(), 7);
    EXPECT_EQ(subIds("nvr-own"), QStringList({"nvr-own-c1", "nvr-own-c2", "nvr-own-c5", "nvr-own-c12"}));
    // Visibility answers may come after the announcement, so this value is polled instead of read
    // at once.
    EXPECT_TRUE(waitUntil([] { return model()->GetDeviceInfo("nvr-own-c2").bHide; }, 5000));
}

TEST_F(IotRefreshTest, propertiesThatNeverComeHoldTheWaitToItsCap)
{
    signInOnce(kAnn);
    // 20 ms ticks and a cap of 25: the cap ends the wait after about half a second.
    auto bl = controller(IotRefreshTiming{20, 25, 50});
    refuseGateway(kProps, 500, 15);  // every device of the account
    QSignalSpy announced(bl.get(), &BL_IotManage::sig_UpdateDeviceList);
    QElapsedTimer clock;
    clock.start();
    bl->UpdateDeviceList();
    ASSERT_TRUE(announced.wait(15000));
    // With no properties arriving, the announcement may not come before the cap of 25 * 20 = 500
    // ms. The clock starts before the refresh, so the time for the list request is included.
    EXPECT_GE(clock.elapsed(), 25 * 20);
    const QVector<Iot_DeviceInfo> list = model()->GetDeviceList();
    EXPECT_EQ(list.size(), 7);
    for (const Iot_DeviceInfo& d : list)
        EXPECT_FALSE(d.bPropertyReady) << d.sIotId.toStdString();
    // The finishing rules still ran, on default records: no channel list, so no channel exists.
    EXPECT_FALSE(model()->GetDeviceInfo("nvr-own-c1").bChannelExist);
    // A record whose properties never came still has a time zone, this default.
    EXPECT_EQ(model()->GetPropertyById("nvr-own").sTimeZone, "+08:00");
}

// The answer is well formed and successful but names a recorder other than the one asked about. It
// must change neither that recorder nor the one queried.
TEST_F(IotRefreshTest, visibilityAnswerNamingAnotherRecorderChangesNothing)
{
    signInOnce(kAnn);
    auto bl = controller();
    Json::Value wrong;
    wrong["listener"] = "account";
    wrong["path"] = kHideOwn;
    wrong["json"]["resp_code"] = 0;
    wrong["json"]["nvrId"] = "nvr-shared";
    wrong["json"]["channels"][0]["channelNumber"] = 1;
    wrong["json"]["channels"][0]["hide"] = 0;
    wrong["times"] = 2;  // both own recorders get it
    cloud().script(wrong);
    refreshAndSettle(*bl, 23);
    EXPECT_FALSE(model()->GetDeviceInfo("nvr-shared-c1").bHide);
    // The regular answer hides this channel, so the value staying false shows that the mismatched
    // answer was dropped and that channels count as visible until a valid one arrives.
    EXPECT_FALSE(model()->GetDeviceInfo("nvr-own-c2").bHide);
    EXPECT_FALSE(model()->GetDeviceInfo("duo-l1").bHide);
}

TEST_F(IotRefreshTest, statusPushesUpdateTheModelAndAreAnnouncedInOrder)
{
    signInOnce(kAnn);
    auto bl = controller();
    refreshAndSettle(*bl, 23);
    QSignalSpy status(bl.get(), &BL_IotManage::sig_UpdateIotStatus);
    bl->slot_UpdateDeviceState("nvr-own-c1", 3, 111);
    bl->slot_UpdateDeviceState("nvr-own-c1", 1, 222);
    bl->slot_UpdateDeviceState("unknown", 3, 333);
    // There is no wait here: the slot updates the model and emits the signal before it returns. A
    // push for an unknown device is announced as well.
    ASSERT_EQ(status.size(), 3);
    EXPECT_EQ(status.at(0).at(1).toInt(), 3);
    EXPECT_EQ(status.at(1).at(1).toInt(), 1);
    EXPECT_EQ(status.at(2).at(0).toString(), "unknown");
    EXPECT_EQ(status.at(1).at(2).toLongLong(), 222);
    EXPECT_EQ(model()->GetDeviceInfo("nvr-own-c1").nStatus, 1);
    EXPECT_EQ(model()->GetDeviceInfo("nvr-own-c1").nStatusTime, 222);
    // A lookup that finds nothing gives a record with an empty id, and the push has not added the
    // device to the model.
    EXPECT_TRUE(model()->GetDeviceInfo("unknown").sIotId.isEmpty());
}

TEST_F(IotRefreshTest, bindNoticeWhileIdleRunsAFullRefresh)
{
    signInOnce(kAnn);
    auto bl = controller();
    QSignalSpy announced(bl.get(), &BL_IotManage::sig_UpdateDeviceList);
    bl->slot_BindNotify("cam-own", 1, "Bind");
    ASSERT_TRUE(announced.wait(15000));
    EXPECT_EQ(topLevelIds().size(), 7);
    EXPECT_EQ(requests("gateway", kList).size(), 1u);
}

// A property record mixes values from the device with values from the maker server and from the
// running program. A fresh device answer may replace only the first kind.
TEST_F(IotRefreshTest, propertyRequestReplacesDeviceDataButKeepsServerState)
{
    signInOnce(kAnn);
    auto bl = controller();
    refreshAndSettle(*bl, 23);
    Iot_DeviceProperty watched = model()->GetPropertyById("cam-own");
    ASSERT_EQ(watched.nCloudServiceStatus, 1);
    // The device reports 1 here, so setting 0 leaves a mark that vanishes when the new answer has
    // been stored; the wait below watches for that.
    watched.nRebootStatus = 0;  // the reboot progress waits for the device to report back
    watched.bInterCom = true;
    // The record was changed as a local copy and takes effect only once it is stored back.
    model()->SetDeviceProperty("cam-own", watched);
    cloud().clearRequests();

    bl->slot_ReqIotPro("cam-own");
    ASSERT_TRUE(waitUntil([] { return model()->GetPropertyById("cam-own").nRebootStatus == 1; }));
    const Iot_DeviceProperty p = model()->GetPropertyById("cam-own");
    // The request goes to the gateway alone, so these values can only have been carried over from
    // the old record.
    EXPECT_EQ(p.nCloudServiceStatus, 1);
    EXPECT_EQ(p.nCloudRemainTime, 86400);
    EXPECT_TRUE(p.bInterCom);
    const Json::Value sent = requests("gateway", kProps);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0]["json"]["params"]["iotId"].asString(), "cam-own");
    EXPECT_EQ(sent[0]["json"]["request"]["apiVer"].asString(), "1.0.2");
}

}  // namespace
