// The device model's store operations and rules, on models of their own (no cloud needed).

#include <atomic>
#include <thread>
#include <vector>

#include <QTimeZone>

#include <gtest/gtest.h>

#include "IotModel.h"
#include "QtPrinters.h"

namespace {

// The product keys given to each model as its two lens kinds. A device whose key is in the first
// list counts as model A, one in the second as model B.
const QStringList kModelA{"pkA1", "pkA2"};
const QStringList kModelB{"pkB1", "pkB2"};

// Fields not named here keep the record defaults, such as status 1 and channel number -1, and
// several tests rely on them.
Iot_DeviceInfo device(const QString& id, const QString& category, const QString& name,
                      const QString& productKey = QString(), int owned = 1)
{
    Iot_DeviceInfo d;
    d.sIotId = id;
    d.sCategoryKey = category;
    d.sDeviceName = name;
    d.sProductKey = productKey;
    d.nOwned = owned;
    return d;
}

// A recorder with its channels already nested, numbered from their list position + 1.
Iot_DeviceInfo recorder(const QString& id, const QStringList& channelIds)
{
    // The recorder's id is also its name, so recorder("nvr", {"dup"}) holds a channel named
    // "nvrIPC1". Parent id and number are set by hand, so no BuildNvrTree call is needed.
    Iot_DeviceInfo nvr = device(id, "NVR", id);
    for (int i = 0; i < channelIds.size(); ++i) {
        Iot_DeviceInfo ch = device(channelIds[i], "Camera", id + "IPC" + QString::number(i + 1));
        ch.sParentIotId = id;
        ch.nChannelNum = i + 1;
        nvr.vecSubDev.append(ch);
    }
    return nvr;
}

// Takes the top-level ids in list order and leaves out nested channels, so a comparison checks
// order as well as content.
QStringList ids(const QVector<Iot_DeviceInfo>& list)
{
    QStringList out;
    for (const Iot_DeviceInfo& d : list)
        out << d.sIotId;
    return out;
}

// Each test gets a new model, so generations and tables do not carry over between tests.
class IotModelTest : public ::testing::Test {
protected:
    IotModel model{kModelA, kModelB};
};

// ---- store ----

TEST_F(IotModelTest, lookupOfUnknownIdGivesDefaultRecord)
{
    // An unknown id gives no error but a record with an empty sIotId, and that is how a caller can
    // tell. The other fields look like those of a real device, for instance owned and existing.
    const Iot_DeviceInfo d = model.GetDeviceInfo("nope");
    EXPECT_TRUE(d.sIotId.isEmpty());
    EXPECT_TRUE(model.FindDeviceInfo("nope").sIotId.isEmpty());
    EXPECT_TRUE(model.FindDeviceInfo("nope").sProductKey.isEmpty());
    EXPECT_EQ(d.nStatus, 1);
    EXPECT_EQ(d.nOwned, 1);
    EXPECT_EQ(d.nChannelNum, -1);
    EXPECT_TRUE(d.bChannelExist);
    EXPECT_FALSE(d.bHide);
    EXPECT_TRUE(d.bSDVod);
    const Iot_DeviceProperty p = model.GetPropertyById("nope");
    EXPECT_EQ(p.sTimeZone, "+08:00");
    EXPECT_EQ(p.nMaxChannelNumber, 16);
    EXPECT_EQ(p.nRebootStatus, 1);
    // Permissions default to 0, so a device without a permission record is allowed nothing.
    EXPECT_EQ(model.GetPermissionById("nope").nPlayback, 0);
}

// The same id is once a channel of the first device and once a top-level device after it. The
// search finishes a device with its channels before it goes to the next, so the channel is found.
// A status change does not stop at the first match.
TEST_F(IotModelTest, searchOrderPutsTopLevelBeforeItsSubDevicesAndStatusChangesAll)
{
    Iot_DeviceInfo top = device("dup", "Camera", "Door");
    model.AddDevice(recorder("nvr", {"dup"}));
    model.AddDevice(top);
    EXPECT_EQ(model.GetDeviceInfo("dup").sDeviceName, "nvrIPC1");  // earlier device's channel first
    EXPECT_EQ(model.FindDeviceInfo("dup").sDeviceName, "nvrIPC1");
    EXPECT_EQ(model.FindDeviceInfo("nvr").vecSubDev.size(), 1);

    model.SetDeviceStatus("dup", 3, 77);
    const QVector<Iot_DeviceInfo> list = model.GetDeviceList();
    EXPECT_EQ(list[0].vecSubDev[0].nStatus, 3);
    EXPECT_EQ(list[0].vecSubDev[0].nStatusTime, 77);
    EXPECT_EQ(list[1].nStatus, 3);
    // The recorder around the matching channel keeps its default status 1.
    EXPECT_EQ(list[0].nStatus, 1);
}

TEST_F(IotModelTest, cloudStorageNeedsAnExistingRecordAndPropertyAnswerKeepsIt)
{
    // No property record exists yet, so this answer is dropped and does not create one. The same
    // call lands once the record is there.
    model.SetCloudStorageStatus("cam", 1, "code", 86400);
    EXPECT_EQ(model.GetPropertyById("cam").nCloudServiceStatus, 0);

    model.SetDeviceProperty("cam", Iot_DeviceProperty());
    model.SetCloudStorageStatus("cam", 1, "code", 86400);
    Iot_DeviceProperty withTalk = model.GetPropertyById("cam");
    // Set by hand to stand for a value that a property answer does not carry.
    withTalk.bInterCom = true;
    model.SetDeviceProperty("cam", withTalk);

    IotAnswers::PropertyAnswer answer;
    // Both values differ from the record defaults, 1 and "+08:00", so the checks below show that
    // the answer was written.
    answer.prop.nRebootStatus = 0;
    answer.prop.sTimeZone = "-05:00";
    // The answer is merged: its own values replace the old ones, while the cloud-storage values
    // and bInterCom survive. Replacing the whole record here would lose them at each property
    // answer.
    ASSERT_TRUE(model.StorePropertyAnswer(model.ListGeneration(), "cam", answer));
    const Iot_DeviceProperty p = model.GetPropertyById("cam");
    EXPECT_EQ(p.nCloudServiceStatus, 1);
    EXPECT_EQ(p.nCloudRemainTime, 86400);
    EXPECT_TRUE(p.bInterCom);
    EXPECT_EQ(p.sTimeZone, "-05:00");
    EXPECT_EQ(p.nRebootStatus, 0);

    // A plain replacement is whole.
    model.SetDeviceProperty("cam", Iot_DeviceProperty());
    EXPECT_EQ(model.GetPropertyById("cam").nCloudServiceStatus, 0);
}

TEST_F(IotModelTest, liveStateGetterLeavesDefaultRecordBehind)
{
    EXPECT_EQ(model.GetOneClickMasking("cam"), 0);
    // The default is -1, so an unset connection count differs from a real 0.
    EXPECT_EQ(model.GetLiveState("cam").nRemainConnNum, -1);
    model.SetRemainConnNum("cam", 2);
    // Each setter touches its own field: the count of 2 set just before must survive the new
    // speed.
    model.SetPtzSpeed("cam", 1);
    EXPECT_EQ(model.GetPtzSpeed("cam"), 1);
    EXPECT_EQ(model.GetLiveState("cam").nRemainConnNum, 2);
}

// The flag chooses whose record answers: true goes to the recorder of a channel, false stays with
// the id given. The two records hold different types, so a mix-up shows.
TEST_F(IotModelTest, parentLookupsUseTheRecorderRecordAndExactLookupsTheChannelOwn)
{
    model.AddDevice(recorder("nvr", {"ch1"}));
    Iot_DeviceProperty nvrProp;
    nvrProp.sDeviceType = "recorder";
    Iot_DeviceProperty chProp;
    chProp.sDeviceType = "channel";
    model.SetDeviceProperty("nvr", nvrProp);
    model.SetDeviceProperty("ch1", chProp);
    SharePermission_t perm;
    perm.nPlayback = 1;
    model.SetSharePermission("nvr", perm);

    EXPECT_EQ(model.GetDeviceProperty("ch1", true).sDeviceType, "recorder");
    EXPECT_EQ(model.GetDeviceProperty("ch1", false).sDeviceType, "channel");
    EXPECT_EQ(model.GetPropertyById("ch1").sDeviceType, "channel");
    EXPECT_EQ(model.GetSharePermission("ch1", true).nPlayback, 1);
    // Only the recorder has a permission record, so the exact lookup gives the default 0 and does
    // not fall back to the parent.
    EXPECT_EQ(model.GetSharePermission("ch1", false).nPlayback, 0);
}

TEST_F(IotModelTest, readyFlagIsSetOnTopLevelDevicesOnly)
{
    model.AddDevice(recorder("nvr", {"ch1"}));
    // Has no effect on the channel: the flag is kept for top-level devices, and a nested id is not
    // matched.
    model.SetPropertyReady("ch1");
    model.SetPropertyReady("nvr");
    const QVector<Iot_DeviceInfo> list = model.GetDeviceList();
    EXPECT_TRUE(list[0].bPropertyReady);
    EXPECT_FALSE(list[0].vecSubDev[0].bPropertyReady);
}

TEST_F(IotModelTest, clearDeviceListKeepsTablesButClearAccountEmptiesThem)
{
    model.AddDevice(device("cam", "Camera", "Door"));
    Iot_DeviceProperty p;
    p.sDeviceType = "X";
    model.SetDeviceProperty("cam", p);
    // The nine permissions are set by position, so a new or moved field in the struct changes what
    // this line means.
    model.SetSharePermission("cam", SharePermission_t{1, 1, 1, 1, 1, 1, 1, 1, 1});
    model.SetPtzSpeed("cam", 2);

    const quint64 before = model.ListGeneration();
    // The call returns the new generation, which must be greater than the one before so that older
    // writers can be recognised.
    EXPECT_GT(model.ClearDeviceList(), before);
    EXPECT_TRUE(model.GetDeviceList().isEmpty());
    // The property table is keyed by id and not tied to the list, so a device that comes back
    // still finds its record. Only the end of the account empties the tables.
    EXPECT_EQ(model.GetPropertyById("cam").sDeviceType, "X");

    model.ClearAccount();
    EXPECT_TRUE(model.GetPropertyById("cam").sDeviceType.isEmpty());
    EXPECT_EQ(model.GetPermissionById("cam").nVoice, 0);
    EXPECT_EQ(model.GetLiveState("cam").nPtzSpeed, 0);
}

TEST_F(IotModelTest, writersOfAnEndedGenerationChangeNothing)
{
    // The first clear hands out a generation and the second ends it, which leaves a writer holding
    // an outdated number.
    const quint64 old = model.ClearDeviceList();
    model.ClearDeviceList();
    EXPECT_FALSE(model.AddDevices(old, {device("cam", "Camera", "Door")}));
    IotAnswers::PropertyAnswer answer;
    answer.live.nPtzSpeed = 2;
    EXPECT_FALSE(model.StorePropertyAnswer(old, "cam", answer));
    EXPECT_FALSE(model.SetDeviceStatus(old, "cam", 3, 1));
    EXPECT_TRUE(model.GetDeviceList().isEmpty());
    // The return value alone is not enough: the live part of the refused answer must not have been
    // stored either.
    EXPECT_EQ(model.GetLiveState("cam").nPtzSpeed, 0);
    // The same device is accepted under the current generation, so the refusal above was due to
    // the number and not to the data.
    EXPECT_TRUE(model.AddDevices(model.ListGeneration(), {device("cam", "Camera", "Door")}));
    EXPECT_EQ(model.GetDeviceList().size(), 1);
}

TEST_F(IotModelTest, aRefreshBuildsBesideTheShownListUntilPublished)
{
    model.AddDevice(device("old", "Camera", "Door"));
    model.AddDevice(device("both", "Camera", "Hall"));

    // Opens a second list for the refresh and returns the generation that its writers must pass.
    const quint64 gen = model.BeginDeviceList();
    ASSERT_TRUE(model.AddDevices(gen, {device("both", "Camera", "Hall"), device("new", "Camera", "Yard")}));
    // Lookups answer from the shown list; the refresh reads and writes its own.
    EXPECT_EQ(ids(model.GetDeviceList()), QStringList({"old", "both"}));
    EXPECT_EQ(ids(model.GetWorkingList()), QStringList({"both", "new"}));
    EXPECT_EQ(model.GetDeviceInfo("old").sIotId, "old");
    EXPECT_TRUE(model.GetDeviceInfo("new").sIotId.isEmpty());
    // A push reaches both lists; a refresh's own status answer only its list.
    model.SetDeviceStatus("both", 3, 7);
    // "new" is only in the working list, so the status can land nowhere else. It must still be
    // there after publishing.
    EXPECT_TRUE(model.SetDeviceStatus(gen, "new", 3, 8));
    EXPECT_EQ(model.GetDeviceInfo("both").nStatus, 3);

    EXPECT_TRUE(model.PublishDeviceList(gen));
    // Publishing uses the generation up, so a second call for it changes nothing and says so.
    EXPECT_FALSE(model.PublishDeviceList(gen));
    EXPECT_EQ(ids(model.GetDeviceList()), QStringList({"both", "new"}));
    // The push came before publishing and had to reach the working copy too, or the switch of
    // lists would have brought back status 1.
    EXPECT_EQ(model.GetDeviceInfo("both").nStatus, 3);
    EXPECT_EQ(model.GetDeviceInfo("new").nStatusTime, 8);
    EXPECT_TRUE(model.GetDeviceInfo("old").sIotId.isEmpty());
}

TEST_F(IotModelTest, aDiscardedRefreshLeavesTheShownListAndDropsItsLateAnswers)
{
    model.AddDevice(device("kept", "Camera", "Door"));
    const quint64 gen = model.BeginDeviceList();
    ASSERT_TRUE(model.AddDevices(gen, {device("lost", "Camera", "Yard")}));
    model.DiscardDeviceList(gen);
    EXPECT_FALSE(model.AddDevices(gen, {device("late", "Camera", "Gate")}));
    // "kept" exists in the shown list, yet the late answer must not reach it: an ended refresh has
    // no list to write to.
    EXPECT_FALSE(model.SetDeviceStatus(gen, "kept", 3, 1));
    EXPECT_FALSE(model.PublishDeviceList(gen));
    EXPECT_EQ(ids(model.GetDeviceList()), QStringList({"kept"}));
    EXPECT_EQ(model.GetDeviceInfo("kept").nStatus, 1);

    // A sign-out in the middle of a refresh empties both lists and ends the refresh.
    const quint64 next = model.BeginDeviceList();
    ASSERT_TRUE(model.AddDevices(next, {device("other", "Camera", "Gate")}));
    // Called without the refresh's generation, this still ends the refresh, so its later publish
    // cannot bring devices back after the sign-out.
    model.ClearDeviceList();
    EXPECT_FALSE(model.PublishDeviceList(next));
    EXPECT_TRUE(model.GetDeviceList().isEmpty());
    EXPECT_TRUE(model.GetWorkingList().isEmpty());
}

// Both recorders have a channel 2, so a number alone does not name a channel. Recorder id and
// number together pick "a2" and leave "b2" as it was.
TEST_F(IotModelTest, channelHiddenTouchesOnlyTheNamedRecorder)
{
    model.AddDevice(recorder("nvrA", {"a1", "a2"}));
    model.AddDevice(recorder("nvrB", {"b1", "b2"}));
    model.SetChannelHidden("nvrA", 2, true);
    EXPECT_TRUE(model.GetDeviceInfo("a2").bHide);
    EXPECT_FALSE(model.GetDeviceInfo("a1").bHide);
    EXPECT_FALSE(model.GetDeviceInfo("b2").bHide);
}

// ---- rules ----

TEST_F(IotModelTest, recorderTreeNestsChannelsByNameInChannelOrder)
{
    // The channels are added out of order, one of them before its recorder, because the cloud's
    // order must not matter to the tree.
    model.AddDevice(device("c12", "Camera", "HallIPC12"));
    model.AddDevice(device("nvr", "NVR", "Hall"));
    model.AddDevice(device("c1", "Camera", "HallIPC1"));
    model.AddDevice(device("door", "Camera", "Door"));
    model.AddDevice(device("orphan", "Camera", "IPC Garden"));
    model.BuildNvrTree();
    const QVector<Iot_DeviceInfo> list = model.GetDeviceList();
    // "Door" holds no recorder name and stays on top. "IPC Garden" belongs to no recorder either,
    // but a name with IPC in it is taken off the list.
    EXPECT_EQ(ids(list), QStringList({"nvr", "door"}));
    ASSERT_EQ(list[0].vecSubDev.size(), 2);
    // The channels are sorted by number, so "HallIPC1" comes before "HallIPC12", which was added
    // first.
    EXPECT_EQ(list[0].vecSubDev[0].sIotId, "c1");
    EXPECT_EQ(list[0].vecSubDev[0].nChannelNum, 1);
    EXPECT_EQ(list[0].vecSubDev[1].nChannelNum, 12);
    // Nesting also writes the recorder's id into the channel; the parent lookups depend on it.
    EXPECT_EQ(list[0].vecSubDev[1].sParentIotId, "nvr");
}

TEST_F(IotModelTest, recorderTreeEdgeCases)
{
    // Input devices with the tree expected from them. The last column holds the channel numbers
    // under the first device left on top, which need not be a recorder: in the third row it is the
    // camera "c" with no channels. In the last row "HallBIPC2" goes to "Hall", which comes before
    // "HallB", and gets number 0 and not 2.
    struct Row {
        const char* what;
        QVector<Iot_DeviceInfo> input;
        QStringList topLevel;
        QList<int> channelsOfFirst;
    } rows[] = {
        {"an empty recorder name collects every camera",
         {device("nvr", "NVR", ""), device("a", "Camera", "Door"), device("b", "Camera", "42")},
         {"nvr"}, {0, 42}},
        {"a short channel name yields 0 unless it is all digits",
         {device("nvr", "NVR", "Hall"), device("a", "Camera", "Hall5"), device("b", "Camera", "xHall")},
         {"nvr"}, {0, 0}},
        {"a recorder whose own name holds IPC goes with its channels",
         {device("nvr", "NVR", "IPCbox"), device("a", "Camera", "IPCboxIPC3"), device("c", "Camera", "Door")},
         {"c"}, {}},
        {"a camera joins the first recorder whose name it contains",
         {device("n1", "NVR", "Hall"), device("n2", "NVR", "HallB"), device("a", "Camera", "HallBIPC2")},
         {"n1", "n2"}, {0}},
    };
    for (const Row& row : rows) {
        // A model of its own for each row, as the devices of an earlier row would take part in the
        // matching.
        IotModel m{kModelA, kModelB};
        for (const Iot_DeviceInfo& d : row.input)
            m.AddDevice(d);
        m.BuildNvrTree();
        const QVector<Iot_DeviceInfo> list = m.GetDeviceList();
        EXPECT_EQ(ids(list), row.topLevel) << row.what;
        QList<int> channels;
        // Keeps a row whose tree came out empty from indexing into an empty list; the id
        // comparison has reported it by then.
        if (!list.isEmpty()) {
            for (const Iot_DeviceInfo& s : list[0].vecSubDev)
                channels << s.nChannelNum;
        }
        EXPECT_EQ(channels, row.channelsOfFirst) << row.what;
    }
}

TEST_F(IotModelTest, channelMarksFollowTheRecorderChannelList)
{
    model.AddDevice(device("nvr", "NVR", "Hall"));
    model.AddDevice(device("c1", "Camera", "HallIPC1"));
    model.AddDevice(device("c2", "Camera", "HallIPC2"));
    model.AddDevice(device("nvr2", "NVR", "Shed"));
    model.AddDevice(device("s1", "Camera", "ShedIPC1"));
    model.BuildNvrTree();
    Iot_DeviceProperty p;
    // The recorder reports channel 1 only, so "HallIPC1" exists and "HallIPC2" does not.
    p.vecChannel = {{"one", 1}};
    model.SetDeviceProperty("nvr", p);
    // Needs the tree and the recorder's property record first, because it compares the nested
    // channel numbers with that record's channel list.
    model.MarkNvrChannels();
    const QVector<Iot_DeviceInfo> list = model.GetDeviceList();
    EXPECT_TRUE(list[0].vecSubDev[0].bChannelExist);
    EXPECT_FALSE(list[0].vecSubDev[1].bChannelExist);
    EXPECT_FALSE(list[1].vecSubDev[0].bChannelExist);  // no answer: an empty channel list
    EXPECT_EQ(model.GetDeviceShowName("s1"), "Channel1-No Device2");  // the key, no translator here
}

// The picture name is the front part of the device type: "ABC-L1V2" ends at the dash and "K9V3-L"
// at the V, whichever comes first. A type that begins with V leaves nothing, and one with neither
// mark is kept whole.
TEST_F(IotModelTest, pictureNamesAndSdFlags)
{
    struct Row {
        const char* type;
        const char* photo;
    } rows[] = {{"ABC-L1V2", "ABC"}, {"V1X", ""}, {"K9V3-L", "K9"}, {"Plain", "Plain"}, {"", ""}};
    for (const Row& row : rows) {
        IotModel m{kModelA, kModelB};
        m.AddDevice(device("cam", "Camera", "Cam-1234abcd"));
        Iot_DeviceProperty p;
        p.sDeviceType = row.type;
        // The type is read from the property record, so it has to be stored before the names are
        // worked out.
        m.SetDeviceProperty("cam", p);
        m.UpdateDeviceNameAndSDVod();
        const Iot_DeviceInfo d = m.GetDeviceInfo("cam");
        EXPECT_EQ(d.sPhotoName, row.photo) << row.type;
        // The last four characters of the device name: "Cam-1234abcd" gives "abcd". A shorter name
        // is taken whole, as "ab" is below.
        EXPECT_EQ(d.sPhotoUUID, "abcd");
    }

    model.AddDevice(device("nvr", "NVR", "Hall"));
    model.AddDevice(device("c1", "Camera", "HallIPC1"));
    model.AddDevice(device("v2", "Camera", "ab"));
    model.BuildNvrTree();
    Iot_DeviceProperty v2;
    v2.nSdPlayerV2 = 1;
    model.SetDeviceProperty("v2", v2);
    model.UpdateDeviceNameAndSDVod();
    // The recorder itself loses the flag, while its channel and the camera with nSdPlayerV2 set
    // have it.
    EXPECT_FALSE(model.GetDeviceInfo("nvr").bSDVod);
    EXPECT_TRUE(model.GetDeviceInfo("c1").bSDVod);
    EXPECT_TRUE(model.GetDeviceInfo("v2").bSDVod);
    EXPECT_EQ(model.GetDeviceInfo("v2").sPhotoUUID, "ab");
    // Every channel has a record afterwards, so cloud-storage answers can land.
    model.SetCloudStorageStatus("c1", 1, "", 5);
    // No property record was stored for "c1" in this test, and a cloud answer without one is
    // dropped. That it lands shows that the update made the record.
    EXPECT_EQ(model.GetPropertyById("c1").nCloudServiceStatus, 1);
}

TEST_F(IotModelTest, dualLensModelsAndKinds)
{
    // A dual-lens camera arrives as a recorder with two channels. Only the lenses carry product
    // keys from the two lists; the outer device does not.
    Iot_DeviceInfo cam = device("dual", "NVR", "Duo");
    for (int lens : {1, 2}) {
        Iot_DeviceInfo l = device(QString("lens%1").arg(lens), "Camera", QString("DuoIPC%1").arg(lens),
                                  lens == 1 ? "pkA1" : "pkB2");
        l.sParentIotId = "dual";
        l.nChannelNum = lens;
        cam.vecSubDev.append(l);
    }
    cam.sNickName = "Porch";
    model.AddDevice(cam);
    model.AddDevice(recorder("nvr", {"ch1", "ch2", "ch3"}));
    Iot_DeviceInfo lone = device("lone", "Camera", "Lone", "pkA2");
    model.AddDevice(lone);

    // For each id, which lens kind it is, whether it is an ordinary recorder channel, and which
    // ids belong to the same camera. A lens is not counted as a recorder channel. "lone" has a
    // lens key but no parent, so it stands alone. Ids that are no paired lens, even an unknown
    // one, give themselves back, so the list is not empty.
    struct Row {
        const char* id;
        bool a, b, nvrSub;
        QStringList lenses;
    } rows[] = {
        {"lens1", true, false, false, {"lens1", "lens2"}},
        {"lens2", false, true, false, {"lens1", "lens2"}},
        {"ch3", false, false, true, {"ch3"}},
        {"ch1", false, false, true, {"ch1"}},
        {"dual", false, false, false, {"dual"}},
        {"lone", true, false, false, {"lone"}},
        {"unknown", false, false, false, {"unknown"}},
    };
    // A second record of the lens id after its first: the first one decides, for all.
    Iot_DeviceInfo shadow = device("lens1", "Camera", "Shadow", "pkPlain");
    model.AddDevice(shadow);
    // Taken after the second "lens1" record was added, so the set has to follow the first record
    // too.
    const QSet<QString> lensIds = model.GetDualLensIotIds();
    for (const Row& row : rows) {
        EXPECT_EQ(model.IsDualLensModelA(row.id), row.a) << row.id;
        EXPECT_EQ(model.IsDualLensModelB(row.id), row.b) << row.id;
        EXPECT_EQ(model.IsNvrSubDevice(row.id), row.nvrSub) << row.id;
        EXPECT_EQ(model.GetLensIotIds(row.id), row.lenses) << row.id;
        // The set must agree with the two single questions: an id is in it exactly when it is
        // model A or model B.
        EXPECT_EQ(lensIds.contains(row.id), row.a || row.b) << row.id;
    }
    // A lens takes its name from the parent's nickname, and its channel number picks the ending: 1
    // for PT, 2 for fixed.
    EXPECT_EQ(model.GetDeviceShowName("lens1"), "Porch-PT Lens");
    EXPECT_EQ(model.GetDeviceShowName("lens2"), "Porch-Fixed Lens");
}

TEST_F(IotModelTest, showNames)
{
    Iot_DeviceInfo nvr = device("nvr", "NVR", "Hall");
    // Picture name and suffix are filled in by hand, so the names can be tested without running
    // the update that works them out.
    auto channel = [](const char* id, int n, const char* nick, bool hide, bool exist) {
        Iot_DeviceInfo c = device(id, "Camera", "x");
        c.sParentIotId = "nvr";
        c.nChannelNum = n;
        c.sNickName = nick;
        c.sPhotoName = "K9";
        c.sPhotoUUID = "a1b2";
        c.bHide = hide;
        c.bChannelExist = exist;
        return c;
    };
    // The four channels show which rule comes first. A missing device beats hidden, hidden beats
    // the nickname, and the nickname beats the name built from picture name, suffix and number.
    // "c4" is both hidden and missing and shows as missing.
    nvr.vecSubDev = {channel("c1", 1, "", false, true), channel("c2", 2, "Gate", false, true),
                     channel("c3", 3, "Gate", true, true), channel("c4", 4, "Gate", true, false)};
    Iot_DeviceInfo lens = device("odd", "Camera", "x", "pkB1");
    lens.sParentIotId = "nvr";
    lens.nChannelNum = 7;
    nvr.vecSubDev.append(lens);
    model.AddDevice(nvr);
    Iot_DeviceInfo plain = device("cam", "Camera", "x");
    // A plain camera without a nickname shows picture name and suffix joined by a dash, here
    // "K9-zz99".
    plain.sPhotoName = "K9";
    plain.sPhotoUUID = "zz99";
    model.AddDevice(plain);
    Iot_DeviceInfo nick = device("nick", "Camera", "x");
    nick.sNickName = "Kitchen";
    model.AddDevice(nick);

    struct Row {
        const char* id;
        const char* name;
    } rows[] = {
        {"cam", "K9-zz99"},
        {"nick", "Kitchen"},
        {"c1", "Channel1-K9-a1b2-IPC1"},
        {"c2", "Channel2-Gate"},
        {"c3", "Channel3-No Permission"},
        {"c4", "Channel4-No Device2"},  // keys: no translator is installed here
        {"odd", "-IPC7"},  // a lens numbered neither 1 nor 2, parent without nickname
    };
    for (const Row& row : rows)
        EXPECT_EQ(model.GetDeviceShowName(row.id), row.name) << row.id;
}

TEST_F(IotModelTest, sdPlayFirst)
{
    Iot_DeviceInfo dual = device("dual", "NVR", "Duo");
    Iot_DeviceInfo lens = device("lens", "Camera", "DuoIPC1", "pkA1");
    lens.sParentIotId = "dual";
    lens.nChannelNum = 1;
    dual.vecSubDev.append(lens);
    model.AddDevice(dual);
    model.AddDevice(recorder("nvr", {"ch"}));
    model.AddDevice(device("lone", "Camera", "Lone", "pkB1"));
    model.AddDevice(device("cam", "Camera", "Cam"));

    // The second record stays at the default, which is 1, so the two differ in this field only.
    Iot_DeviceProperty no;
    no.nSDPlayFirst = 0;
    Iot_DeviceProperty yes;
    // Parent and lens are given opposite values, so the result shows which of the two was asked.
    model.SetDeviceProperty("dual", no);
    model.SetDeviceProperty("lens", yes);
    model.SetDeviceProperty("nvr", yes);

    EXPECT_FALSE(model.IsSDPlayFirst("lens"));  // asks its parent
    EXPECT_FALSE(model.IsSDPlayFirst("ch"));    // recorder channel, whatever the recorder says
    // It has no record, and the default would give true, so the false comes from its lens key.
    EXPECT_FALSE(model.IsSDPlayFirst("lone"));  // a lens no recorder claimed
    EXPECT_TRUE(model.IsSDPlayFirst("cam"));    // no record: the default 1
    // The same camera now has a record, and its own value decides.
    model.SetDeviceProperty("cam", no);
    EXPECT_FALSE(model.IsSDPlayFirst("cam"));
}

// The text is turned into seconds with the sign covering the minutes too: "-05:30" is -(5 * 3600 +
// 30 * 60) = -19800. Text without a usable offset, and one out of range such as "+99:00", gives a
// valid zone at 0 rather than an invalid one.
TEST_F(IotModelTest, timeZoneOffsets)
{
    struct Row {
        const char* zone;
        int seconds;
    } rows[] = {{"+08:00", 28800}, {"-05:30", -19800}, {"+00:45", 2700}, {"UTC", 0}, {"", 0},
                {"+99:00", 0}};
    for (const Row& row : rows) {
        IotModel m{kModelA, kModelB};
        Iot_DeviceProperty p;
        p.sTimeZone = row.zone;
        m.SetDeviceProperty("cam", p);
        const QTimeZone zone = m.GetDeviceTimeZone("cam");
        EXPECT_TRUE(zone.isValid()) << row.zone;
        // The current time can be used because the zones are fixed offsets; the expected seconds
        // do not depend on the date.
        EXPECT_EQ(zone.offsetFromUtc(QDateTime::currentDateTimeUtc()), row.seconds) << row.zone;
    }
    // An id without a record gets the default "+08:00", which is 28800 s, and not 0.
    EXPECT_EQ(model.GetDeviceTimeZone("none").offsetFromUtc(QDateTime::currentDateTimeUtc()), 28800);

    model.AddDevice(recorder("nvr", {"ch"}));
    Iot_DeviceProperty parent;
    parent.sTimeZone = "-03:00";
    Iot_DeviceProperty own;
    own.sTimeZone = "+01:00";
    model.SetDeviceProperty("nvr", parent);
    model.SetDeviceProperty("ch", own);
    // The recorder's zone wins over the channel's own: -3 * 3600 = -10800, not 3600.
    EXPECT_EQ(model.GetDeviceTimeZone("ch").offsetFromUtc(QDateTime::currentDateTimeUtc()), -10800);
}

// ---- concurrency ----

// Eight threads write and read at once while a "GUI" loop copies the list, the way the cloud
// answers and the pages meet. Under the thread sanitizer this shows any unguarded access;
// without it the end state shows nothing was lost.
TEST_F(IotModelTest, eightThreadsWriteAndReadConsistently)
{
    constexpr int kThreads = 8;
    constexpr int kDevicesPerThread = 40;
    // All writers share this one generation and nothing ends it while they run, so no write may be
    // refused.
    const quint64 gen = model.ClearDeviceList();
    std::atomic<bool> stop{false};
    std::atomic<int> tornReads{0};
    std::thread reader([&] {
        while (!stop) {
            const QVector<Iot_DeviceInfo> list = model.GetDeviceList();
            for (const Iot_DeviceInfo& d : list) {
                // Each device added here has an id, so an empty one means that a half-written
                // record was seen.
                if (d.sIotId.isEmpty())
                    ++tornReads;
            }
            model.GetDeviceShowName("t0-0");
            model.GetDeviceTimeZone("t1-1");
        }
    });
    std::vector<std::thread> writers;
    for (int t = 0; t < kThreads; ++t) {
        writers.emplace_back([&, t] {
            for (int i = 0; i < kDevicesPerThread; ++i) {
                // Thread and index make each id unique, for example "t7-39", so the threads never
                // write the same record and the end state can be foretold.
                const QString id = QString("t%1-%2").arg(t).arg(i);
                model.AddDevices(gen, {device(id, "Camera", id)});
                IotAnswers::PropertyAnswer answer;
                answer.prop.nSDPlayFirst = i % 2;
                answer.live.nPtzSpeed = t;
                // Also marks the device ready: the check of bPropertyReady below depends on it, as
                // no SetPropertyReady is called. The device must be in the list by then.
                model.StorePropertyAnswer(gen, id, answer);
                model.SetDeviceStatus(gen, id, 3, i);
                // Must follow the property answer, since a cloud-storage status without a property
                // record is dropped.
                model.SetCloudStorageStatus(id, 1, "", i);
                model.SetSharePermission(id, SharePermission_t{t, 0, 0, 0, 0, 0, 0, 0, 0});
                model.IsSDPlayFirst(id);
                model.GetOneClickMasking(id);
                // Each writer runs the update four times. It works on the whole list, so it meets
                // the devices other threads are adding.
                if (i % 10 == 0)
                    model.UpdateDeviceNameAndSDVod();
            }
        });
    }
    for (std::thread& w : writers)
        w.join();
    // Set only after the writers are joined, so the reader overlaps all of their work, and before
    // reader.join(), which would otherwise wait for ever.
    stop = true;
    reader.join();

    const QVector<Iot_DeviceInfo> list = model.GetDeviceList();
    // 8 * 40 = 320 devices; a smaller number means that an append was lost between threads.
    ASSERT_EQ(list.size(), kThreads * kDevicesPerThread);
    EXPECT_EQ(tornReads, 0);
    for (const Iot_DeviceInfo& d : list) {
        EXPECT_TRUE(d.bPropertyReady) << d.sIotId.toStdString();
        EXPECT_EQ(d.nStatus, 3);
    }
    // Thread 7 wrote its own number into the first permission field, and "t7-39" is its last
    // device.
    EXPECT_EQ(model.GetPermissionById("t7-39").nVideoControl, 7);
    EXPECT_EQ(model.GetLiveState("t5-3").nPtzSpeed, 5);
    EXPECT_EQ(model.GetPropertyById("t2-9").nCloudRemainTime, 9);
}

}  // namespace
