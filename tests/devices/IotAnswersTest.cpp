// The readers of the cloud's status and properties answers and of the maker server's
// device answers, on answer texts as the peers send them.

#include <functional>

#include <gtest/gtest.h>

#include "IotAnswers.h"

using namespace IotAnswers;

namespace {

// Each field falls back by itself: a missing or mistyped status reads 1 and a time reads 0, while
// the other field is still taken. Fractions are cut, as 12.9 to 12. The status 1.5 expects 1,
// which cutting and the default would both give, so the time beside it is what proves the cutting.
// The first row's time does not fit in 32 bits.
TEST(IotAnswers, statusAnswer)
{
    struct Row {
        const char* data;
        int status;
        qint64 time;
    } rows[] = {
        {R"({"status":3,"time":1700000000123})", 3, 1700000000123LL},
        {R"({"time":5})", 1, 5},
        {R"({"status":"3","time":"9"})", 1, 0},  // wrong types read as the defaults
        {R"({"status":1.5,"time":12.9})", 1, 12},
        {"", 1, 0},
        {"not json", 1, 0},
    };
    for (const Row& row : rows) {
        const StatusAnswer a = ParseStatus(row.data);
        EXPECT_EQ(a.nStatus, row.status) << row.data;
        EXPECT_EQ(a.nTime, row.time) << row.data;
    }
}

// One answer text with its checks. The text in what names the row in a failure, and check gets the
// parsed answer. A failing ASSERT inside a check leaves that lambda only, so the rows after it
// still run.
struct PropertyRow {
    const char* what;
    const char* data;
    std::function<void(const PropertyAnswer&)> check;
};

// Tells three cases apart for a value: its key is absent and the record default stays, the key is
// present but unusable and a reading default replaces the record default, or the value is read.
// Where the two defaults differ, as 1 and 0 for the reboot status, the rows show which of them
// applied.
TEST(IotAnswers, propertiesAnswer)
{
    const PropertyRow rows[] = {
        {"no FunctionSet keeps the playback defaults", R"({})",
         [](const PropertyAnswer& a) {
             EXPECT_EQ(a.prop.nSDPlayBackVersion, 3);
             EXPECT_EQ(a.prop.nSDPlayFirst, 1);
             EXPECT_EQ(a.prop.nSDSeekPlayUseMS, 1);
             EXPECT_EQ(a.prop.nSupportSpeedPlayBack, 1);
             EXPECT_EQ(a.prop.nSDSeek, 1);
             EXPECT_EQ(a.prop.nRebootStatus, 1);
             EXPECT_EQ(a.prop.sTimeZone, "+08:00");
             EXPECT_EQ(a.prop.nTimeZoneID, 86);
             // Without an answer the daylight-saving switch is -1, which differs from the 0 that a
             // device sends for off.
             EXPECT_EQ(a.prop.nDSTEnable, -1);
             EXPECT_EQ(a.prop.nDSTOffset, 60);
             // The live values are optionals, so this tests that none of the three is present, not
             // that they are zero.
             EXPECT_FALSE(a.live.nOneClickMasking || a.live.nPtzStatus || a.live.nPtzSpeed);
         }},
        {"a FunctionSet sets all ten fields, 0 where missing",
         R"({"FunctionSet":{"value":{"SDPlayFirst":0,"sdPlayerV2":1,"PtzSpeedEnable":1,"reboot":1,
             "oneKeyAlarm":1,"singleTalk":1}}})",
         [](const PropertyAnswer& a) {
             EXPECT_EQ(a.prop.nSDPlayFirst, 0);
             // Neither of these two keys is in the text. The record defaults 3 and 1 give way to 0
             // as soon as a FunctionSet is there.
             EXPECT_EQ(a.prop.nSDPlayBackVersion, 0);
             EXPECT_EQ(a.prop.nSDSeek, 0);
             EXPECT_EQ(a.prop.nSdPlayerV2, 1);
             EXPECT_EQ(a.prop.nPtzSpeedEnable, 1);
             EXPECT_EQ(a.prop.nReboot, 1);
             EXPECT_EQ(a.prop.nOneKeyAlarm, 1);
             EXPECT_EQ(a.prop.nSingleTalk, 1);
         }},
        {"channel list needs MaxChannelNumber",
         R"({"ChannelList":{"value":[{"DeviceName":"a","ChannelNumber":1}]}})",
         [](const PropertyAnswer& a) {
             // The list is dropped although its one entry is well formed, and the limit stays at
             // the record default 16.
             EXPECT_TRUE(a.prop.vecChannel.isEmpty());
             EXPECT_EQ(a.prop.nMaxChannelNumber, 16);
         }},
        {"channel list with MaxChannelNumber, non-objects skipped",
         R"({"MaxChannelNumber":{"value":8},"ChannelList":{"value":[{"DeviceName":"a","ChannelNumber":1},
             7,{"DeviceName":"b","ChannelNumber":12}]}})",
         [](const PropertyAnswer& a) {
             EXPECT_EQ(a.prop.nMaxChannelNumber, 8);
             // The bare 7 is skipped and leaves no gap, so "b" is at index 1. The ASSERT keeps the
             // index below within the list.
             ASSERT_EQ(a.prop.vecChannel.size(), 2);
             EXPECT_EQ(a.prop.vecChannel[1].sDeviceName, "b");
             // Channel 12 is kept although the maximum is 8: the limit does not filter the
             // entries.
             EXPECT_EQ(a.prop.vecChannel[1].nChannelNumber, 12);
         }},
        {"MaxChannelNumber as a bare number reads 0", R"({"MaxChannelNumber":8})",
         [](const PropertyAnswer& a) { EXPECT_EQ(a.prop.nMaxChannelNumber, 0); }},
        {"DeviceInformation wins over the single keys, even when it lacks one",
         R"({"DeviceInformation":{"value":{"device_uid":"U1","mac_address":"M","system_version":"S",
             "device_type":"T"}},"IPAddress":{"value":"10.0.0.9"},"DeviceType":{"value":"other"}})",
         [](const PropertyAnswer& a) {
             EXPECT_EQ(a.prop.sDeviceUid, "U1");
             EXPECT_EQ(a.prop.sMacAddress, "M");
             EXPECT_EQ(a.prop.sSoftVersion, "S");
             EXPECT_EQ(a.prop.sDeviceType, "T");
             EXPECT_TRUE(a.prop.sIPAddress.isEmpty());
         }},
        {"single identity keys without DeviceInformation",
         R"({"MacAddress":{"value":"M2"},"SoftVersion":{"value":"S2"},"DeviceType":{"value":"T2"},
             "IPAddress":{"value":"1.2.3.4"}})",
         [](const PropertyAnswer& a) {
             EXPECT_EQ(a.prop.sMacAddress, "M2");
             EXPECT_EQ(a.prop.sSoftVersion, "S2");
             EXPECT_EQ(a.prop.sDeviceType, "T2");
             EXPECT_EQ(a.prop.sIPAddress, "1.2.3.4");
             EXPECT_TRUE(a.prop.sDeviceUid.isEmpty());
         }},
        {"SRunTime wins over DynamicInformation",
         R"({"DynamicInformation":{"value":{"RunTime":100,"StorageRemainCapacity":5000000000}},
             "SRunTime":{"value":200}})",
         [](const PropertyAnswer& a) {
             // The separate key gives 200 and beats the 100 inside DynamicInformation, whose other
             // values are still used. The capacity needs 64 bits, since 5000000000 is above the
             // 32-bit range.
             EXPECT_EQ(a.prop.nRunTime, 200);
             EXPECT_EQ(a.prop.nStorageRemainCapacity, 5000000000LL);
         }},
        {"reboot, storage and disk states",
         R"({"RebootStatus":{"value":0},"StorageStatus":{"value":2},"DiskState":{"value":4}})",
         [](const PropertyAnswer& a) {
             // The record default is 1, so the 0 proves that the key was read.
             EXPECT_EQ(a.prop.nRebootStatus, 0);
             EXPECT_EQ(a.prop.nStorageStatus, 2);
             EXPECT_EQ(a.prop.nDiskState, 4);
         }},
        {"masking and PTZ items become live values",
         R"({"OneClickMasking":{"value":1},"Get_PTZ_Status":{"value":2},"PtzSpeed":{"value":1}})",
         [](const PropertyAnswer& a) {
             EXPECT_EQ(a.prop.nHasOneClickMasking, 1);
             // The record only notes that the device has the item: a PTZ status of 2 gives 1 here
             // and 2 in the live value.
             EXPECT_EQ(a.prop.nHasPtzStatus, 1);
             // The fallback -9 is in none of the texts, so a missing live value fails the
             // comparison instead of matching by chance.
             EXPECT_EQ(a.live.nOneClickMasking.value_or(-9), 1);
             EXPECT_EQ(a.live.nPtzStatus.value_or(-9), 2);
             EXPECT_EQ(a.live.nPtzSpeed.value_or(-9), 1);
         }},
        {"SupportPTZ alone marks PTZ without a live value",
         R"({"AbilityMap":{"value":{"SupportPTZ":1,"SupportTalkBack":1}}})",
         [](const PropertyAnswer& a) {
             EXPECT_EQ(a.prop.nHasPtzStatus, 1);
             EXPECT_EQ(a.prop.nSupportPTZ, 1);
             EXPECT_EQ(a.prop.nSupportTalkBack, 1);
             // The ability tells that the device can do PTZ but not its present state, so the live
             // value must stay absent and not become 0.
             EXPECT_FALSE(a.live.nPtzStatus.has_value());
         }},
        {"TimeZoneSetting with the device's own key spellings",
         R"({"TimeZoneSetting":{"value":{"TimeZoneID":12,"TimeZone":"-05:30","DSTEnable":1,
             "DSTBeginTime":"M3.2.0/02","DSTEndTime":"M11.1.0/02","DSTOffest":30}}})",
         [](const PropertyAnswer& a) {
             EXPECT_EQ(a.prop.nTimeZoneID, 12);
             EXPECT_EQ(a.prop.sTimeZone, "-05:30");
             EXPECT_EQ(a.prop.nDSTEnable, 1);
             EXPECT_EQ(a.prop.sDSTBeginTime, "M3.2.0/02");
             EXPECT_EQ(a.prop.sDSTEndTime, "M11.1.0/02");
             // The key is matched as spelled in the text, "DSTOffest". The 30 differs from both
             // the record default 60 and the 0 of a missing key.
             EXPECT_EQ(a.prop.nDSTOffset, 30);
         }},
        {"an empty TimeZoneSetting lets TimeZone's key set in",
         R"({"TimeZoneSetting":{},"TimeZone":{"value":{"timezoneID":3,"time_zone":"+01:00","dstEnable":0,
             "dstBegin":"b","dstEnd":"e","dstOffset":45}}})",
         [](const PropertyAnswer& a) {
             // This object has its own spellings, such as timezoneID and time_zone, so the two key
             // sets cannot share one reader.
             EXPECT_EQ(a.prop.nTimeZoneID, 3);
             EXPECT_EQ(a.prop.sTimeZone, "+01:00");
             EXPECT_EQ(a.prop.nDSTEnable, 0);
             EXPECT_EQ(a.prop.sDSTBeginTime, "b");
             EXPECT_EQ(a.prop.nDSTOffset, 45);
         }},
        {"a non-empty TimeZoneSetting is read alone",
         R"({"TimeZoneSetting":{"value":{"TimeZone":"+02:00"}},"TimeZone":{"value":{"time_zone":"+09:00"}}})",
         [](const PropertyAnswer& a) {
             EXPECT_EQ(a.prop.sTimeZone, "+02:00");
             // The missing id and offset read 0, not the record defaults 86 and 60, and are not
             // filled from the second object either.
             EXPECT_EQ(a.prop.nTimeZoneID, 0);
             EXPECT_EQ(a.prop.nDSTOffset, 0);
         }},
        {"values of the wrong type read as the reading defaults",
         R"({"RebootStatus":{"value":"1"},"StorageStatus":5,"DeviceType":{"value":7}})",
         [](const PropertyAnswer& a) {
             // The text "1" is not converted. It reads 0, while an absent key would have kept 1.
             EXPECT_EQ(a.prop.nRebootStatus, 0);
             // A bare 5 without the "value" wrapper counts as no value.
             EXPECT_EQ(a.prop.nStorageStatus, 0);
             EXPECT_TRUE(a.prop.sDeviceType.isEmpty());
         }},
        {"not JSON gives the default record", "<html>",
         [](const PropertyAnswer& a) { EXPECT_EQ(a.prop.nSDPlayBackVersion, 3); }},
    };
    for (const PropertyRow& row : rows) {
        SCOPED_TRACE(row.what);
        row.check(ParseProperties(row.data));
    }
}

TEST(IotAnswers, devicePageReadsKnownKeysAndSkipsNonObjects)
{
    const DevicePage page = ParseDevicePage(
        R"({"total":3,"data":[{"iotId":"a","productKey":"pk","productModel":"M","categoryKey":"NVR",
            "deviceName":"Hall","nickName":"N","status":3,"owned":1},"junk",
            {"iotId":"b","status":"1"}]})");
    // The total is the server's figure and is not corrected to the two devices kept after "junk"
    // is skipped.
    EXPECT_EQ(page.nTotal, 3);
    ASSERT_EQ(page.devices.size(), 2);
    EXPECT_EQ(page.devices[0].sCategoryKey, "NVR");
    EXPECT_EQ(page.devices[0].nStatus, 3);
    EXPECT_EQ(page.devices[0].nOwned, 1);
    // Missing or mistyped status and owned read as 0, not the record defaults.
    EXPECT_EQ(page.devices[1].nStatus, 0);
    EXPECT_EQ(page.devices[1].nOwned, 0);
    // A missing total is -1, so it can be told from a server that reports 0 devices.
    EXPECT_EQ(ParseDevicePage("{}").nTotal, -1);
}

TEST(IotAnswers, makerServerAnswers)
{
    const VisibilityAnswer v = ParseVisibility(
        R"({"nvrId":"n1","channels":[{"channelNumber":2,"hide":0},{"channelNumber":3,"hide":1},
            {"channelNumber":5},"x"]})");
    ASSERT_TRUE(v.bValid);
    ASSERT_EQ(v.channels.size(), 3);
    // The flag is the reverse of what its key suggests: "hide" 0 gives a hidden channel and "hide"
    // 1 a visible one. Turning this round would swap the two.
    EXPECT_TRUE(v.channels[0].bHide);
    EXPECT_FALSE(v.channels[1].bHide);
    EXPECT_TRUE(v.channels[2].bHide);  // no "hide": hidden
    EXPECT_FALSE(ParseVisibility(R"({"channels":[]})").bValid);
    // Channel number 0 is left out of the query. The body is compared as text, so key order and
    // spacing count too.
    EXPECT_EQ(VisibilityQueryBody("n1", {0, 1, 2, 5}),
              R"({"channels":[{"channelNumber":1},{"channelNumber":2},{"channelNumber":5}],"nvrId":"n1"})");

    const auto perm = ParseSharePermission(R"({"resp_code":0,"data":{"permissions":{"playback":1}}})");
    ASSERT_TRUE(perm.has_value());
    EXPECT_EQ(perm->nPlayback, 1);
    // The four permissions missing from the text must be 0; one sum checks them together.
    EXPECT_EQ(perm->nVideoControl + perm->nVoice + perm->nLight + perm->nNightVision, 0);

    // The object bodies carry the data both readers look for, so the result code alone makes them
    // fail. It must be the number 0: the text "0" is refused, and 0.5 is not cut to 0 as the times
    // are.
    struct Row {
        const char* what;
        const char* body;
    } failures[] = {
        {"code 1", R"({"resp_code":1,"data":{"permissions":{},"service_status":1}})"},
        {"code as text", R"({"resp_code":"0","data":{"permissions":{},"service_status":1}})"},
        {"code missing", R"({"data":{"permissions":{},"service_status":1}})"},
        {"code with fraction", R"({"resp_code":0.5,"data":{"permissions":{},"service_status":1}})"},
        {"not an object", "[]"},
    };
    for (const Row& row : failures) {
        EXPECT_FALSE(ParseSharePermission(row.body).has_value()) << row.what;
        EXPECT_FALSE(ParseCloudStorage(row.body).has_value()) << row.what;
    }
    // A good result code is not enough: without a permissions object there is no answer, rather
    // than one that denies everything.
    EXPECT_FALSE(ParseSharePermission(R"({"resp_code":0,"data":{}})").has_value());

    const auto cloud = ParseCloudStorage(R"({"resp_code":0,"data":{"service_status":1,"remain_time":86400.7}})");
    ASSERT_TRUE(cloud.has_value());
    EXPECT_EQ(cloud->nServiceStatus, 1);
    // The fraction of the remaining time is cut, not rounded: 86400.7 gives 86400.
    EXPECT_EQ(cloud->nRemainTime, 86400);
    EXPECT_EQ(ParseCloudStorage(R"({"resp_code":0,"data":{"service_status":1}})")->nRemainTime, 0);
}

}  // namespace
