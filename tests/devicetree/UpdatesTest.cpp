// The lists later refreshes bring to a device tree that already shows one: each equals a
// fresh build (folds, scroll, highlight and a kept search included), an empty list, failed
// list requests, gestures while a refresh fills, and no row widget left behind.

#include <algorithm>
#include <functional>

#include <QScrollBar>
#include <QSignalSpy>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include "Common/IotModel.h"
#include "QtPrinters.h"
#include "TreeRig.h"
#include "UI/MainWindow/DeviceTree/UI_DeviceTreeEmpty.h"
#include "UI/MainWindow/DeviceTree/UI_DeviceTreeLabel.h"
#include "UI/MainWindow/DeviceTree/UI_Equipment.h"
#include "UI/MainWindow/DeviceTree/UI_EquipmentLineEdit.h"
#include "UiKit.h"

using namespace treetest;

namespace {

// The request path on which the tests below arm their failures and delays.
const char kList[] = "/uc/listBindingByAccount";

// Finds a device or channel to edit in place. The pointer leads into the list's own storage, so
// adding to or removing from that list may leave it dangling: look the node up again afterwards.
DeviceTree_t* nodeOf(QVector<DeviceTree_t>& list, const QString& id)
{
    for (DeviceTree_t& node : list) {
        if (node.sIotId == id)
            return &node;
        for (DeviceTree_t& ch : node.vecChildren) {
            if (ch.sIotId == id)
                return &ch;
        }
    }
    ADD_FAILURE() << "no node " << id.toStdString();
    // A missing id is already a test failure; this spare node gives the caller something to write
    // to, so the run goes on instead of crashing.
    static DeviceTree_t none;
    return &none;
}

// Removes the id at both levels. Removing a recorder takes its channels along, since they are
// stored inside it.
void removeNode(QVector<DeviceTree_t>& list, const QString& id)
{
    const auto gone = [&](const DeviceTree_t& n) { return n.sIotId == id; };
    list.erase(std::remove_if(list.begin(), list.end(), gone), list.end());
    for (DeviceTree_t& node : list)
        node.vecChildren.erase(std::remove_if(node.vecChildren.begin(), node.vecChildren.end(), gone),
                               node.vecChildren.end());
}

// Leaves every other field at its default, with no channels.
DeviceTree_t camera(const QString& id, const QString& name)
{
    DeviceTree_t node;
    node.sIotId = id;
    node.sCategoryKey = "Camera";
    node.sNickName = name;
    return node;
}

// One edit of the account's list, with the page the panel is on while it receives the result. The
// edit works in place on a list of the caller's own.
struct Change {
    const char* what;
    std::function<void(QVector<DeviceTree_t>&)> apply;
    DisplayWidgetStyle page = DISPLAY_LIVE;
};

// Built once and shared by two tests. The order matters to the one that walks through it by index,
// where each list replaces the one before it.
const std::vector<Change>& changes()
{
    static const std::vector<Change> all = {
        {"the same list", [](QVector<DeviceTree_t>&) {}},
        {"devices and a channel added",
         [](QVector<DeviceTree_t>& l) {
             l.insert(1, camera("cam-new", "Garden"));
             l.append(camera("cam-last", "Gate house"));
             // A copy, not a pointer: it is changed into a new channel and appended to the very
             // vector it was taken from.
             DeviceTree_t ch = *nodeOf(l, "office-c1");
             ch.sIotId = "office-c3";
             ch.nChannelNum = 3;
             nodeOf(l, "office")->vecChildren.append(ch);
         }},
        {"a device and a channel removed",
         [](QVector<DeviceTree_t>& l) {
             removeNode(l, "cam-off");
             removeNode(l, "nvr-c3");
         }},
        {"renamed",
         [](QVector<DeviceTree_t>& l) {
             nodeOf(l, "cam-on")->sNickName = "Kitchen 2";
             nodeOf(l, "nvr-c12")->sNickName = "Back door";
             nodeOf(l, "vault")->sNickName.clear();  // the fallback name
         }},
        {"states and shares changed",
         [](QVector<DeviceTree_t>& l) {
             nodeOf(l, "cam-on")->nStatus = 3;
             nodeOf(l, "cam-off")->nStatus = 1;
             nodeOf(l, "nvr-c1")->nStatus = 3;
             nodeOf(l, "cam-shared")->nOwned = 1;
             nodeOf(l, "nvr-c5")->bChannelExist = true;
         }},
        {"a channel hidden, another shown",
         [](QVector<DeviceTree_t>& l) {
             // Changes in both directions within one recorder, so rows have to go and appear in
             // the same update.
             nodeOf(l, "nvr-c3")->bHide = true;
             nodeOf(l, "nvr-c2")->bHide = false;
             nodeOf(l, "vault-c2")->bHide = false;
         }},
        {"a recorder losing its channels", [](QVector<DeviceTree_t>& l) { nodeOf(l, "nvr")->vecChildren.clear(); }},
        {"reordered",
         [](QVector<DeviceTree_t>& l) {
             // Devices and one recorder's channels are both turned round, so a row has to move at
             // either level while its id stays the same.
             std::reverse(l.begin(), l.end());
             QVector<DeviceTree_t>& ch = nodeOf(l, "nvr")->vecChildren;
             std::reverse(ch.begin(), ch.end());
         }},
        {"on the device-management page", [](QVector<DeviceTree_t>& l) { nodeOf(l, "cam-on")->nOwned = 0; },
         DISPLAY_DEVICE_MANAGE},
    };
    return all;
}

class UpdatesTest : public ::testing::Test {
protected:
    // The edit is made on a detached copy, so the list kept by listOf() stays as refreshed and
    // each change starts from the same state.
    static QVector<DeviceTree_t> changed(const Change& change)
    {
        QVector<DeviceTree_t> list = listOf(kTree);
        change.apply(list);
        return list;
    }

    // Types and presses Return as a user would. The box is cleared first, or the text would be
    // added to an earlier search.
    static void search(UI_Equipment& panel, const QString& text)
    {
        auto* box = panel.findChild<UI_EquipmentLineEdit*>("lineEdit");
        box->clear();
        uikit::typeText(box, text);
        uikit::pressKey(box, Qt::Key_Return);
    }

    // A fixture member, so it is in place before the test body builds its panels and outlives
    // them. The state words are part of the compared rows.
    uikit::LanguageScope english{"en-US"};
};

// Builds the same end state twice, once by updating a panel that has been used and once from
// scratch, then compares row by row. With 9 changes, each without and with a search, that makes 18
// pairs of panels.
TEST_F(UpdatesTest, everyUpdateEqualsAFreshBuildOfTheNewList)
{
    for (const Change& change : changes()) {
        for (const QString& searched : {QString(), QString("a")}) {
            SCOPED_TRACE(std::string(change.what) + (searched.isEmpty() ? "" : ", searching"));
            const QVector<DeviceTree_t> next = changed(change);

            // A panel that shows the account's list, unfolded, scrolled, highlighted, searched.
            TreeRig updated;
            UI_Equipment& a = updated.panel();
            a.slot_ChangeDisplay(change.page);
            a.UpdateDeviceTree(listOf(kTree));
            if (change.page == DISPLAY_DEVICE_MANAGE)
                a.UpdateCurDeviceIot("nvr-c1");
            else
                a.UpdateLiveFocusIot("nvr-c1");
            for (int i = 0; i < updated.tree().topLevelItemCount(); ++i)
                updated.tree().topLevelItem(i)->setExpanded(true);
            // The layout has to catch up with the unfolding first, as the bar's maximum is only
            // right afterwards.
            uikit::settle(20);
            // At the far end on purpose: the check for 0 below would prove little on a tree that
            // had never been scrolled.
            updated.tree().verticalScrollBar()->setValue(updated.tree().verticalScrollBar()->maximum());
            if (!searched.isEmpty())
                search(a, searched);
            a.UpdateDeviceTree(next);
            uikit::settle(20);

            // A fresh panel given the new list.
            TreeRig fresh;
            UI_Equipment& f = fresh.panel();
            f.slot_ChangeDisplay(change.page);
            // On the device-management page the fresh panel is told of no current device, though
            // the updated one was. Equal rows then mean that the update leaves no highlight from
            // before.
            if (change.page != DISPLAY_DEVICE_MANAGE)
                f.UpdateLiveFocusIot("nvr-c1");
            f.UpdateDeviceTree(next);
            if (!searched.isEmpty())
                search(f, searched);
            uikit::settle(20);

            // Checked before rows() is called, which scrolls through the tree while it reads.
            EXPECT_EQ(updated.tree().verticalScrollBar()->value(), 0);
            EXPECT_EQ(updated.tree().horizontalScrollBar()->value(), 0);
            EXPECT_EQ(updated.tree().columnWidth(0), fresh.tree().columnWidth(0));
            EXPECT_EQ(a.findChild<UI_EquipmentLineEdit*>("lineEdit")->text(), searched);
            const QVector<RowState> got = updated.rows();
            const QVector<RowState> want = fresh.rows();
            EXPECT_TRUE(got == want) << describeDifference(got, want).toStdString();
            // Not an exact count: a row hidden by the search is in the list of rows but is never
            // scrolled into view, so it may have no widget.
            EXPECT_LE(updated.rowWidgetsAlive(), got.size());  // none of a removed row left
        }
    }
}

// The search is made first, so that the empty list has a filter to clear. If "Ga" stayed in force,
// the list given afterwards would come up with hidden rows.
TEST_F(UpdatesTest, anEmptyListRemovesEveryRowAndTheSearch)
{
    TreeRig rig;
    rig.panel().UpdateDeviceTree(listOf(kTree));
    search(rig.panel(), "Ga");
    rig.panel().UpdateDeviceTree({});
    EXPECT_EQ(rig.tree().topLevelItemCount(), 0);
    EXPECT_EQ(rig.rowWidgetsAlive(), 0);
    EXPECT_TRUE(rig.panel().findChild<UI_DeviceTreeEmpty*>()->isVisible());
    EXPECT_TRUE(rig.panel().findChild<UI_EquipmentLineEdit*>("lineEdit")->text().isEmpty());
    // The next account's list shows whole.
    rig.panel().UpdateDeviceTree(listOf(kTree));
    for (const RowState& r : rig.rows())
        EXPECT_FALSE(r.bHidden) << r.sIotId.toStdString();
    EXPECT_FALSE(rig.panel().findChild<UI_DeviceTreeEmpty*>()->isVisible());
}

TEST_F(UpdatesTest, aFailedListRequestKeepsTheTreeAndTheModel)
{
    TreeRig rig;
    listOf(kTree);  // signed in
    // An 800 ms cap: an announcement, had there been one, would come within 1.5 s.
    BL_IotManage& bl = rig.controller(IotRefreshTiming{20, 40, 600});
    QSignalSpy announced(&bl, &BL_IotManage::sig_UpdateDeviceList);
    bl.UpdateDeviceList();
    ASSERT_TRUE(announced.wait(15000));
    // The signal reaches the panel through a queued connection, so the tree may still be empty
    // when the spy has seen it.
    ASSERT_TRUE(uikit::waitFor([&] { return rig.tree().topLevelItemCount() == 7; }));
    // The state to compare with, taken after a good refresh through the same controller that is
    // about to fail.
    const QVector<RowState> rows = rig.rows();
    const int nModel = IotModel::getInstance()->GetDeviceList().size();

    const struct {
        const char* what;
        std::function<void()> fault;
    } faults[] = {
        {"HTTP 500", [] { devicestest::failHttp("gateway", kList, 500, 1); }},
        {"refused token", [] { devicestest::refuseGateway(kList, 401, 1); }},
    };
    // The second fault runs on what the first one left, so the tree and the model have to come
    // through both in turn.
    for (const auto& f : faults) {
        SCOPED_TRACE(f.what);
        announced.clear();
        f.fault();
        bl.UpdateDeviceList();
        EXPECT_FALSE(announced.wait(1500));
        EXPECT_TRUE(rig.rows() == rows) << describeDifference(rig.rows(), rows).toStdString();
        EXPECT_EQ(IotModel::getInstance()->GetDeviceList().size(), nModel);
        // The size alone would not show a channel that had lost its link to its recorder.
        EXPECT_EQ(IotModel::getInstance()->GetDeviceInfo("nvr-c3").sParentIotId, "nvr");
    }
}

// Holds back the list answer so that both gestures fall inside a running refresh, and checks that
// the model can still answer for the devices touched.
TEST_F(UpdatesTest, aDoubleClickAndADropWhileARefreshFillsFindTheDevice)
{
    TreeRig rig;
    listOf(kTree);
    BL_IotManage& bl = rig.controller();
    QSignalSpy announced(&bl, &BL_IotManage::sig_UpdateDeviceList);
    bl.UpdateDeviceList();
    ASSERT_TRUE(announced.wait(15000));
    ASSERT_TRUE(uikit::waitFor([&] { return rig.tree().topLevelItemCount() == 7; }));

    // What the main window looks up: the live page refuses an offline device, the
    // device-management page highlights a channel's recorder.
    Iot_DeviceInfo opened;
    Iot_DeviceInfo dropped;
    // The lookup happens inside the signal, at the moment of the gesture. Looking the device up
    // after the refresh would find it even if the model had been empty in between.
    QObject::connect(&rig.panel(), &UI_Equipment::sig_TreeDoubleClick, &rig.panel(),
                     [&](QString id) { opened = IotModel::getInstance()->GetDeviceInfo(id); });
    QObject::connect(&rig.panel(), &UI_Equipment::sig_DragList, &rig.panel(),
                     [&](QPoint, QStringList list, QStringList) {
                         if (!list.isEmpty())
                             dropped = IotModel::getInstance()->GetDeviceInfo(list.first());
                     });
    devicestest::delayAnswers("gateway", kList, 1500, 1);
    // Drops the announcement of the first refresh, so that an empty spy further down speaks for
    // the second one alone.
    announced.clear();
    bl.UpdateDeviceList();

    uikit::doubleClickInWindow(rig.reveal("cam-off"));
    uikit::dragInWindow(rig.reveal("nvr-c1"), &rig.page());
    // Guards the test itself: had the refresh ended before the gestures, the lookups would have
    // met a filled model and shown nothing.
    EXPECT_TRUE(announced.isEmpty());  // still refreshing
    EXPECT_EQ(opened.sIotId, "cam-off");
    EXPECT_EQ(opened.nStatus, 3);
    EXPECT_EQ(dropped.sIotId, "nvr-c1");
    EXPECT_EQ(dropped.sParentIotId, "nvr");
    // The refresh has to finish in spite of the gestures, and does so while the controller and the
    // panel still exist.
    ASSERT_TRUE(announced.wait(15000));
}

// Applies list after list to one panel, so widgets left over from any update would add up.
TEST_F(UpdatesTest, rowWidgetsAliveEqualTheRowsAfterTwentyUpdates)
{
    TreeRig rig;
    for (int i = 0; i < 20; ++i) {
        // The index wraps round: with 9 changes, 20 updates run the table twice and then its first
        // two entries again.
        const Change& change = changes()[size_t(i) % changes().size()];
        SCOPED_TRACE(std::to_string(i) + " " + change.what);
        rig.panel().slot_ChangeDisplay(change.page);
        rig.panel().UpdateDeviceTree(changed(change));
        uikit::settle(5);
        // Has to come before the count: reading the rows brings each one into view and so makes
        // its widget. Counted earlier, rows not yet scrolled to would be missing.
        const int rows = rig.rows().size();
        EXPECT_EQ(rig.rowWidgetsAlive(), rows);
    }
}

}  // namespace
