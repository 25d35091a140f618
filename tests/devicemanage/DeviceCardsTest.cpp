// The cards from real refreshes of the scenario's accounts: what each kind of device shows
// in both languages, who may reboot what, markup shown as sent, which devices the page
// lists, and how cards follow pushes and list changes while they are shown.

#include <QPushButton>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include "BL_IotManage.h"
#include "Common/SharedConstants.h"
#include "IotModel.h"
#include "PageFixture.h"
#include "UI/MainWindow/DisplayWidget/DeviceManage/UI_RebootPopupWindow.h"

using namespace devicemanagetest;
using namespace uikit;

namespace {

// Tests refresh a scenario account into the shared device model, hand its list to a page of nine
// cards, and read the cards back as plain values to compare. The model, the controller and the
// test cloud outlive a single test, so each test starts with its own refresh, and one that alters
// the cloud's devices puts them back. The order of this list matters: a device's index in it is
// also the index of its card.
const QStringList kEvePage{"eve-door", "eve-garage", "eve-attic", "eve-nvr", "eve-nvr2",
                           "eve-duo",  "eve-lab",    "eve-shed",  "eve-gate"};

// Both images are brought to one pixel format, so a difference in storage alone does not count. A
// null first image never matches, otherwise two icons that failed to load would pass as equal.
bool sameImage(const QImage& a, const QImage& b)
{
    return !a.isNull() && a.convertToFormat(QImage::Format_ARGB32) == b.convertToFormat(QImage::Format_ARGB32);
}

TEST(DeviceCards, eachKindOfDeviceShowsItsNameTypeStateAndValuesInBothLanguages)
{
    REFRESH(kEve);
    // The reboot field says whether the button is shown, which is separate from being online: the
    // garage is offline and still has its button, the attic is online and has none.
    struct Row {
        const char* id;
        QString name;
        QString type;
        QString uuidValue;
        bool online;
        const QString* icon;
        bool reboot;
    };
    const Row rows[] = {
        {"eve-door", "Front Door", "C6V2", "EVE-UID-0001", true, &IMG_DEVMANAGE_IPC_ONLINE, true},
        {"eve-garage", "Garage", "C6V2", "EVE-UID-0002", false, &IMG_DEVMANAGE_IPC_OFFLINE, true},
        {"eve-attic", "Attic", "C6V2", "EVE-UID-0003", true, &IMG_DEVMANAGE_IPC_ONLINE, false},
        // A recorder's id line names the recorder as registered.
        {"eve-nvr", "Office NVR", "NR8-L", "StoreNVR", true, &IMG_DEVMANAGE_NVR_ONLINE, true},
        {"eve-nvr2", "NR4-kNVR", "NR4V1", "BackNVR", false, &IMG_DEVMANAGE_NVR_OFFLINE, true},
        // A dual-lens camera is listed as a recorder of its lenses, and shown as a camera.
        {"eve-duo", "Porch", "DC2V1", "DuoCam", true, &IMG_DEVMANAGE_IPC_ONLINE, true},
        {"eve-lab", "<b>Lab</b> & Co", "C6V2", "EVE-UID-0004", true, &IMG_DEVMANAGE_IPC_ONLINE, true},
    };
    struct Language {
        const char* code;
        QString online, offline, uid, ip, mac, runTime;
    };
    const Language languages[] = {
        {"en-US", "Online", "Offline", "UID: ", "IP Address: ", "MAC Address: ", "Running Time: 1d 1h 1min"},
        {"zh-CN", "在线", "离线", "UID: ", "IP地址: ", "MAC地址: ", "运行时长: 1天1小时1分钟"},
    };
    for (const Language& language : languages) {
        SCOPED_TRACE(language.code);
        LanguageScope scope(language.code);
        // The page is built inside the language scope, so its texts are made in that language from
        // the start.
        PageUnderTest p;
        p.takeModelList();
        // The rows below find their cards by position, so a wrong order must stop the test here.
        ASSERT_EQ(p.shownIds(), kEvePage);
        for (const Row& row : rows) {
            SCOPED_TRACE(row.id);
            const CardView v = viewOf(p.card(kEvePage.indexOf(row.id)));
            EXPECT_EQ(v.name, row.name);
            EXPECT_TRUE(v.nameIsPlainText);
            EXPECT_EQ(v.type, row.type);
            EXPECT_EQ(v.state, row.online ? language.online : language.offline);
            EXPECT_EQ(v.uuid, language.uid + row.uuidValue);
            EXPECT_TRUE(sameImage(v.icon, imageOf(*row.icon)));
            EXPECT_EQ(v.rebootShown, row.reboot);
            // Whether the button is enabled follows the online state alone, even on the attic's
            // card, where it is hidden.
            EXPECT_EQ(v.rebootEnabled, row.online);
        }
        const CardView door = viewOf(p.card(0));
        EXPECT_EQ(door.ip, language.ip + "192.168.1.21");
        EXPECT_EQ(door.mac, language.mac + "A4:5E:60:01:02:03");
        // 90061 s: one day, one hour, one minute and one second.
        EXPECT_EQ(door.runTime, language.runTime);
        // English texts that equal their keys cannot be told from raw keys.
        if (!scope.english()) {
            EXPECT_TRUE(rawKeysShown(&p.page).isEmpty()) << rawKeysShown(&p.page).join(", ").toStdString();
        }
    }
}

TEST(DeviceCards, uptimeReadsWholeDaysHoursAndMinutes)
{
    REFRESH(kEve);
    LanguageScope scope("en-US");
    PageUnderTest p;
    p.takeModelList();
    // Seconds are dropped, not rounded: 3725 s is 1 h, 2 min and 5 s, and 59 s counts as no minute
    // at all. The garage is offline and still shows its running time.
    EXPECT_EQ(viewOf(p.card(1)).runTime, "Running Time: 0d 1h 2min");   // 3725 s
    EXPECT_EQ(viewOf(p.card(2)).runTime, "Running Time: 0d 0h 0min");   // 59 s
    EXPECT_EQ(viewOf(p.card(3)).runTime, "Running Time: 10d 0h 0min");  // 864000 s
}

TEST(DeviceCards, markupFromTheCloudIsShownAsSent)
{
    REFRESH(kMia);
    LanguageScope scope("en-US");
    PageUnderTest p;
    p.takeModelList();
    ASSERT_EQ(p.shownIds().mid(0, 2), (QStringList{"mia-cam", "mia-nvr"}));
    const CardView cam = viewOf(p.card(0));
    EXPECT_EQ(cam.name, "<b>bold</b>");
    EXPECT_TRUE(cam.nameIsPlainText);
    EXPECT_EQ(cam.type, "<i>T</i>V1");
    EXPECT_EQ(cam.ip, "IP Address: <img src=x>");
    EXPECT_EQ(cam.mac, "MAC Address: a&b<br>c");
    EXPECT_EQ(cam.uuid, "UID: <u>uid</u>");
    const CardView nvr = viewOf(p.card(1));
    EXPECT_EQ(nvr.uuid, "UID: <b>NVR</b>");
    // The expected name fits the type without its V1, a dash, and the last four characters of the
    // registered name: "<b>NVR</b>" ends in "</b>", just as BackNVR gives NR4-kNVR. The cut goes
    // through the markup, which must still show literally.
    EXPECT_EQ(nvr.name, "<s>R</s>-</b>");
    EXPECT_EQ(nvr.type, "<s>R</s>V1");
}

TEST(DeviceCards, rebootIsOfferedOnlyWhereTheAccountMayManageTheDevice)
{
    REFRESH(kEve);
    struct Row {
        const char* shows;
        const char* id;
        bool shown;
    };
    const Row rows[] = {
        {"own device", "eve-door", true},
        {"shared without the right", "eve-friend", false},
        {"shared with the right", "eve-helper", true},
        {"a device the model does not know", "nobody", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.shows);
        // The page is new for each row and never receives a list, so SetDevice has to rely on what
        // the model knows about the id.
        PageUnderTest p;
        p.page.SetDevice(row.id);
        // Even an unknown id takes the first cell; the other eight stay blank.
        EXPECT_EQ(p.shownIds(), (QStringList{row.id, "", "", "", "", "", "", "", ""}));
        EXPECT_EQ(viewOf(p.card(0)).rebootShown, row.shown);
    }

    // A device that left the list keeps its property record (reboot flag 1): known to
    // nobody, it offers no reboot.
    IotModel::getInstance()->ClearDeviceList();
    PageUnderTest p;
    p.page.SetDevice("eve-door");
    EXPECT_FALSE(viewOf(p.card(0)).rebootShown);
    EXPECT_EQ(viewOf(p.card(0)).name, "-");
}

TEST(DeviceCards, aRefreshUnderWayShowsTheNamesAndStatesOfThePagesOwnList)
{
    REFRESH(kEve);
    LanguageScope scope("en-US");
    PageUnderTest p;
    p.takeModelList();
    // The list answer is held back while the refresh builds its new list; whatever the
    // model answers meanwhile, the cards show the page's own nodes.
    Json::Value slow;
    slow["listener"] = "gateway";
    slow["path"] = "/uc/listBindingByAccount";
    slow["action"] = "pass";
    slow["delay_ms"] = 500;
    // The delay applies to one answer only, so later refreshes run at normal speed.
    slow["times"] = 1;
    devicestest::cloud().script(slow);
    BL_IotManage& controller = deviceController();
    // The spy is attached before the refresh starts, so the announcement cannot slip past it.
    QSignalSpy announced(&controller, &BL_IotManage::sig_UpdateDeviceList);
    controller.UpdateDeviceList();
    // Showing the page again redraws the cards while the list answer is still outstanding, which
    // is the moment under test.
    p.page.ShowPage(1);
    EXPECT_EQ(viewOf(p.card(3)).name, "Office NVR");
    EXPECT_EQ(viewOf(p.card(3)).uuid, "UID: StoreNVR");
    p.page.SetDevice("eve-garage");
    const CardView garage = viewOf(p.card(0));
    EXPECT_EQ(garage.name, "Garage");
    EXPECT_EQ(garage.state, "Offline");
    EXPECT_EQ(garage.type, "C6V2");
    EXPECT_TRUE(garage.rebootShown);
    EXPECT_FALSE(garage.rebootEnabled);
    // Waiting for the announcement lets this refresh finish here; otherwise it could change the
    // shared model during a later test.
    EXPECT_TRUE(waitForSignal(announced, 1, 30000));
}

TEST(DeviceCards, thePageListsOnlyTheAccountsOwnDevices)
{
    REFRESH(kEve);
    {
        // The block ends this page's life before the next account is refreshed.
        PageUnderTest p;
        p.takeModelList();
        // Out: a shared camera, one shared with the right, a recorder with a shared channel.
        EXPECT_EQ(p.shownIds(), kEvePage);
        EXPECT_EQ(p.shownPage(), 1);
    }
    REFRESH(kSue);
    PageUnderTest p;
    p.takeModelList();
    // Every device of this account is shared to it, so nothing is left to list: nine empty cells,
    // and page 0 rather than 1.
    EXPECT_EQ(p.shownIds(), nineOf(QString()));
    EXPECT_EQ(p.shownPage(), 0);
}

TEST(DeviceCards, aStatusPushChangesOnlyThatDevicesCard)
{
    REFRESH(kEve);
    LanguageScope scope("en-US");
    PageUnderTest p;
    p.takeModelList();
    // Gives one entry per card, the state text with "+" added when reboot is enabled. Comparing
    // all nine at once shows both the intended change and that no other card moved.
    const auto states = [&] {
        QStringList s;
        for (int k = 0; k < 9; ++k) {
            const CardView v = viewOf(p.card(k));
            s << v.state + (v.rebootEnabled ? "+" : "");
        }
        return s;
    };
    const QStringList before = states();
    p.page.setUpdateIotStatus("eve-door", 3);
    QStringList expected = before;
    expected[0] = "Offline";
    EXPECT_EQ(states(), expected);
    EXPECT_TRUE(sameImage(viewOf(p.card(0)).icon, imageOf(IMG_DEVMANAGE_IPC_OFFLINE)));
    // Status 2 leaves the card offline just as 3 did, and a push for an id that is not on the page
    // changes nothing.
    p.page.setUpdateIotStatus("eve-door", 2);
    p.page.setUpdateIotStatus("not-shown", 1);
    EXPECT_EQ(states(), expected);
    p.page.setUpdateIotStatus("eve-door", 1);
    p.page.setUpdateIotStatus("eve-nvr2", 1);
    expected[0] = "Online+";
    // Index 4 is eve-nvr2, which was offline from the start, so this push also proves the change
    // from offline to online for a recorder.
    expected[4] = "Online+";
    EXPECT_EQ(states(), expected);
    EXPECT_TRUE(sameImage(viewOf(p.card(4)).icon, imageOf(IMG_DEVMANAGE_NVR_ONLINE)));
}

TEST(DeviceCards, aDeviceUnboundInTheCloudLeavesWithTheNextList)
{
    REFRESH(kEve);
    PageUnderTest p;
    p.takeModelList();
    // The full device table is kept, both as the base for the shortened one and to restore the
    // cloud at the end.
    const Json::Value devices = scenario()["devices"];
    Json::Value kept(Json::arrayValue);
    for (const Json::Value& d : devices["acc-eve"])
        if (d["iotId"].asString() != "eve-attic")
            kept.append(d);
    Json::Value changed;
    changed["devices"] = devices;
    changed["devices"]["acc-eve"] = kept;
    devicestest::cloud().loadScenario(changed);
    REFRESH(kEve);
    // The page keeps its old nodes until it is handed the refreshed list.
    p.takeModelList();
    QStringList expected = kEvePage;
    expected.removeAll("eve-attic");
    // Eight devices remain, so a blank entry fills the ninth cell.
    expected << "";
    EXPECT_EQ(p.shownIds(), expected);

    Json::Value restored;
    restored["devices"] = devices;
    // Later tests use the same cloud and expect the attic camera to be there; their own refresh
    // brings it back into the model.
    devicestest::cloud().loadScenario(restored);
}

TEST(DeviceCards, aConfirmationWhoseCardTakesAnotherDeviceClosesAndSendsNothing)
{
    REFRESH(kEve);
    PageUnderTest p;
    p.takeModelList();
    QSignalSpy sent(&p.page, &UI_DeviceManageStackWidget::sig_RebootDevice);
    // The confirmation belongs to card 0, which holds eve-door at this point.
    QWidget* popup = p.openConfirmation(0);
    ASSERT_TRUE(popup);
    // The same list again leaves it open; another device in the card closes it.
    p.takeModelList();
    EXPECT_TRUE(popup->isVisible());
    // This puts the garage into card 0. If the pop-up stayed open, confirming it could concern a
    // different device from the one the user chose.
    p.page.SetDevice("eve-garage");
    EXPECT_FALSE(popup->isVisible());
    EXPECT_TRUE(sent.isEmpty());
    // The progress window is reached through a static accessor, not through this page, so it is
    // checked separately: no reboot may have started.
    EXPECT_EQ(PageUnderTest::progress()->isVisible(), false);
}

}  // namespace
