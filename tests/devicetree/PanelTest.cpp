// The device tree panel on real refreshes of the test cloud's accounts: the node and its
// converter, the rows of every kind of device in both languages, names as sent, drags and
// double clicks sent through the window, highlights, pushed states, permission notices,
// the buttons, the search and the empty placeholder.

#include <algorithm>
#include <functional>

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include "Common/IotModel.h"
#include "Common/IotRecords.h"
#include "Common/Translate.h"
#include "QtPrinters.h"
#include "TreeRig.h"
#include "UI/MainWindow/DeviceTree/UI_DeviceTreeEmpty.h"
#include "UI/MainWindow/DeviceTree/UI_DeviceTreeLabel.h"
#include "UI/MainWindow/DeviceTree/UI_Equipment.h"
#include "UI/MainWindow/DeviceTree/UI_EquipmentLineEdit.h"
#include "UiKit.h"

using namespace treetest;

namespace {

// Flattens a list into one std::string for the message streamed after a failed assertion.
std::string joined(const QStringList& list)
{
    return list.join(" | ").toStdString();
}

// ---- the node and its converter ---------------------------------------------------------

Iot_DeviceInfo channel(const QString& id, int number, bool hidden)
{
    Iot_DeviceInfo ch;
    ch.sIotId = id;
    ch.sCategoryKey = "Camera";
    ch.sParentIotId = "rec";
    ch.nChannelNum = number;
    ch.bHide = hidden;
    // Channel 3 gets status 3 and the others 1, so the converter test can tell a status copied per
    // channel from a default of 1.
    ch.nStatus = number == 3 ? 3 : 1;
    return ch;
}

// Fills a recorder by hand, converts it and checks the node field by field, then its four
// channels, then the display name and the defaults of a bare node.
TEST(DeviceTreeNode, converterCopiesEveryFieldAndKeepsHiddenChannels)
{
    Iot_DeviceInfo rec;
    rec.sIotId = "rec";
    rec.sProductKey = "pkNvr";  // not carried
    rec.sProductModel = "N4";
    rec.sCategoryKey = "NVR";
    rec.sDeviceName = "HallNVR";
    rec.sNickName = "Hall";
    // Status 3, owned 0, a channel that does not exist and the hidden flag all differ from the
    // defaults checked on the bare node further down. A field left out of the conversion therefore
    // fails here instead of passing by luck.
    rec.nStatus = 3;
    rec.nStatusTime = 99;
    rec.nOwned = 0;
    rec.sPhotoName = "NR4";
    rec.sPhotoUUID = "lNVR";
    rec.bChannelExist = false;
    rec.bHide = true;
    // The four channels mix the flags: c1 is plain, c2 is hidden, c3 is hidden with status 3, and
    // c4 is shown but marked as not existing by the next line. A flag taken from the wrong channel
    // or from the recorder shows up.
    rec.vecSubDev = {channel("c1", 1, false), channel("c2", 2, true), channel("c3", 3, true), channel("c4", 4, false)};
    rec.vecSubDev[3].bChannelExist = false;

    const DeviceTree_t node = MakeDeviceTree(rec);
    EXPECT_EQ(node.sIotId, "rec");
    EXPECT_EQ(node.sCategoryKey, "NVR");
    EXPECT_EQ(node.sProductModel, "N4");
    EXPECT_EQ(node.sPhotoName, "NR4");
    EXPECT_EQ(node.sPhotoUUID, "lNVR");
    EXPECT_EQ(node.sDeviceName, "HallNVR");
    EXPECT_EQ(node.sNickName, "Hall");
    EXPECT_EQ(node.nStatus, 3);
    EXPECT_EQ(node.nOwned, 0);
    EXPECT_TRUE(node.sParentIotId.isEmpty());
    // The recorder's channel number was not set, and -1 is what a node that is no channel carries.
    // Real channels in this test count from 1.
    EXPECT_EQ(node.nChannelNum, -1);
    EXPECT_FALSE(node.bChannelExist);
    EXPECT_TRUE(node.bHide);
    // This has to be an ASSERT, because the loop below indexes four children and would read past
    // the end of a shorter vector.
    ASSERT_EQ(node.vecChildren.size(), 4);
    const char* const ids[] = {"c1", "c2", "c3", "c4"};
    for (int i = 0; i < 4; ++i) {
        const DeviceTree_t& ch = node.vecChildren[i];
        EXPECT_EQ(ch.sIotId, ids[i]);
        EXPECT_EQ(ch.sParentIotId, "rec");
        EXPECT_EQ(ch.nChannelNum, i + 1);
        // Hidden channels are kept in the node with their flag set. Leaving them out of the rows
        // is up to the panel, so the converter must not drop them.
        EXPECT_EQ(ch.bHide, i == 1 || i == 2) << ids[i];
        EXPECT_EQ(ch.bChannelExist, i != 3) << ids[i];
        EXPECT_EQ(ch.nStatus, i == 2 ? 3 : 1) << ids[i];
        EXPECT_TRUE(ch.vecChildren.isEmpty());
    }
    // The nickname wins. Once it is cleared, the name is built from photo name and photo UUID,
    // "NR4" and "lNVR" giving "NR4-lNVR", and the device name "HallNVR" is not used.
    EXPECT_EQ(DisplayName(node), "Hall");
    DeviceTree_t unnamed = node;
    unnamed.sNickName.clear();
    EXPECT_EQ(DisplayName(unnamed), "NR4-lNVR");

    const DeviceTree_t plain;  // what the device-management page makes from an id alone
    EXPECT_EQ(plain.nStatus, 1);
    EXPECT_EQ(plain.nOwned, 1);
    EXPECT_EQ(plain.nChannelNum, -1);
    EXPECT_TRUE(plain.bChannelExist);
    EXPECT_FALSE(plain.bHide);
    EXPECT_TRUE(plain.vecChildren.isEmpty());
    // A default record without an id still gives a node, so the result has as many entries as the
    // input and keeps their positions.
    const QVector<DeviceTree_t> list = MakeDeviceTreeList({rec, Iot_DeviceInfo()});
    ASSERT_EQ(list.size(), 2);
    EXPECT_TRUE(list[1].vecChildren.isEmpty());
}

// The node holds a vector of its own type, and Qt containers share their data until one side
// writes. The test writes through a copy at both levels and checks that the original keeps its
// size, child id and own id.
TEST(DeviceTreeNode, aCopyAppendedToLeavesTheOriginal)
{
    DeviceTree_t original;
    original.sIotId = "rec";
    original.vecChildren.resize(2);
    original.vecChildren[0].sIotId = "c1";
    DeviceTree_t copy = original;
    // The append makes the copy's vector separate from the original's, so the write to element 0
    // that follows lands in the copy alone.
    copy.vecChildren.append(DeviceTree_t());
    copy.vecChildren[0].sIotId = "changed";
    copy.sIotId = "other";
    EXPECT_EQ(original.vecChildren.size(), 2);
    EXPECT_EQ(original.vecChildren[0].sIotId, "c1");
    EXPECT_EQ(original.sIotId, "rec");
    // The moved node has the two resized children plus the appended one, which makes 3. The source
    // of the move is not read again.
    DeviceTree_t moved = std::move(copy);
    EXPECT_EQ(moved.vecChildren.size(), 3);
}

// ---- the panel --------------------------------------------------------------------------

// Records what reaches the main window from the panel.
struct Signals {
    // The spies connect here, so they record what the panel emits from now on. The panel must
    // exist before this object and outlive its use.
    explicit Signals(UI_Equipment& panel)
        : drags(&panel, &UI_Equipment::sig_DragList),
          opened(&panel, &UI_Equipment::sig_TreeDoubleClick),
          cards(&panel, &UI_Equipment::sig_ShowDevInfoCard),
          refreshes(&panel, &UI_Equipment::sig_Refresh)
    {
    }
    // The drag signal carries the drop position, then the filtered list, then the full list. An
    // empty result can also mean that no drag was recorded, so tests assert the number of drags
    // before they compare lists.
    QStringList lastList() const { return drags.isEmpty() ? QStringList() : drags.last().at(1).toStringList(); }
    QStringList lastFullList() const { return drags.isEmpty() ? QStringList() : drags.last().at(2).toStringList(); }
    QPoint lastPos() const { return drags.isEmpty() ? QPoint() : drags.last().at(0).toPoint(); }
    QStringList ids(const QSignalSpy& spy) const
    {
        // Collects the first argument of each recorded emission, in order, so a signal sent twice
        // shows as two entries.
        QStringList out;
        for (const QList<QVariant>& args : spy)
            out << args.at(0).toString();
        return out;
    }
    // Called just before an action, so that the counts and lists checked afterwards belong to that
    // action alone.
    void clear()
    {
        drags.clear();
        opened.clear();
        cards.clear();
        refreshes.clear();
    }

    QSignalSpy drags;
    QSignalSpy opened;
    QSignalSpy cards;
    QSignalSpy refreshes;
};

// Counts the mouse releases a widget gets itself.
class ReleaseCounter final : public QObject {
public:
    // The counter has no parent and lives on the test's stack. Qt drops an event filter when the
    // filter object is destroyed, so nothing has to be removed by hand.
    explicit ReleaseCounter(QWidget* w) { w->installEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::MouseButtonRelease)
            ++count;
        // Returning false lets the event go on to the widget. Returning true would swallow it and
        // change the behaviour under test.
        return false;
    }
};

class PanelTest : public ::testing::Test {
protected:
    // The page is set before the list because the rows are chosen for the page in force when a
    // list arrives; changing the page afterwards leaves them as they are. Settling lets layout and
    // queued work finish before the mouse is used.
    void show(const devicestest::Account& account, DisplayWidgetStyle page = DISPLAY_LIVE)
    {
        rig.panel().slot_ChangeDisplay(page);
        rig.panel().UpdateDeviceTree(listOf(account));
        uikit::settle(20);
    }

    // Presses the row, moves over the page and releases there.
    void dropOnPage(const QString& id)
    {
        UI_DeviceTreeLabel* row = rig.reveal(id);
        // A failed ASSERT here leaves this helper and not the calling test, so callers check the
        // recorded drags themselves.
        ASSERT_TRUE(row);
        uikit::dragInWindow(row, &rig.page());
    }

    // The order of these members matters. The language is set before the panel is built and
    // restored after it is gone, and the spies need the panel, so they come last and are destroyed
    // first.
    uikit::LanguageScope english{"en-US"};
    TreeRig rig;
    Signals seen{rig.panel()};
};

// What one row must show. The name is a function, so its translated part is looked up when the row
// is compared, under the language then set. The drag list is the full one, offline channels
// included.
struct ExpectedRow {
    const char* id;
    int depth;
    std::function<QString()> name;
    bool online;
    const char* icon;
    bool isFriend;
    bool valid;
    bool folds;
    QStringList drag;
};

QString tr(const char* key)
{
    return trKey(key);
}

// The rows of the kTree account from top to bottom, each device followed by its channels. Hidden
// channels have no entry: the recorder "nvr" goes from channel 1 to 3, and "vault" has neither a
// fold nor anything to drag. Recorder channels are named by number, lenses by the device's name
// and the kind of lens.
std::vector<ExpectedRow> expectedTreeRows()
{
    return {
        {"cam-on", 0, [] { return QString("Kitchen"); }, true, "camera on", false, true, false, {"cam-on"}},
        {"nvr", 0, [] { return QString("Hall"); }, true, "recorder on", false, true, true,
         {"nvr-c1", "nvr-c3", "nvr-c5", "nvr-c12"}},
        {"nvr-c1", 1, [] { return tr("Channel") + "1-NR16-lNVR-IPC1"; }, true, "camera on", false, true, false, {"nvr-c1"}},
        {"nvr-c3", 1, [] { return tr("Channel") + "3-Yard"; }, false, "camera off", false, true, false, {"nvr-c3"}},
        {"nvr-c5", 1, [] { return tr("Channel") + "5-" + tr("No Device2"); }, true, "camera on", false, false, false,
         {"nvr-c5"}},
        {"nvr-c12", 1, [] { return tr("Channel") + "12-Side door"; }, true, "camera on", false, true, false, {"nvr-c12"}},
        {"cam-off", 0, [] { return QString("Garage"); }, false, "camera off", false, true, false, {"cam-off"}},
        {"cam-shared", 0, [] { return QString("Neighbour"); }, true, "camera on", true, true, false, {"cam-shared"}},
        {"vault", 0, [] { return QString("Vault"); }, true, "recorder on", false, true, false, {}},
        {"office", 0, [] { return QString("Office"); }, true, "recorder on", false, true, true, {"office-c1", "office-c2"}},
        {"office-c1", 1, [] { return tr("Channel") + "1-Desk"; }, true, "camera on", false, true, false, {"office-c1"}},
        {"office-c2", 1, [] { return tr("Channel") + "2-Lent"; }, true, "camera on", true, true, false, {"office-c2"}},
        {"duo", 0, [] { return QString("Porch"); }, true, "camera on", false, true, true, {"duo-l1", "duo-l2"}},
        {"duo-l1", 1, [] { return "Porch-" + tr("PT Lens"); }, true, "camera on", false, true, false, {"duo-l1"}},
        {"duo-l2", 1, [] { return "Porch-" + tr("Fixed Lens"); }, true, "camera on", false, true, false, {"duo-l2"}},
    };
}

TEST_F(PanelTest, rowsShowEveryKindOfDeviceInBothLanguagesOnEveryPage)
{
    for (const QString& language : uikit::languages()) {
        uikit::LanguageScope scope(language);
        for (const DisplayWidgetStyle page : {DISPLAY_LIVE, DISPLAY_DEVICE_MANAGE}) {
            SCOPED_TRACE(language.toStdString() + " page " + std::to_string(page));
            // A new rig for each language and page, built inside the language scope, so that no
            // text or row is left over from the round before.
            TreeRig local;
            local.panel().slot_ChangeDisplay(page);
            local.panel().UpdateDeviceTree(listOf(kTree));
            uikit::settle(20);
            std::vector<ExpectedRow> expected = expectedTreeRows();
            if (page == DISPLAY_DEVICE_MANAGE) {
                // Only what the account owns whole: no shared camera, no recorder lending a channel.
                expected.erase(std::remove_if(expected.begin(), expected.end(),
                                              [](const ExpectedRow& r) {
                                                  return QString(r.id).startsWith("office") ||
                                                         QString(r.id) == "cam-shared";
                                              }),
                               expected.end());
            }
            const QVector<RowState> rows = local.rows();
            // The live page has all 15 expected rows. The device management page has 11, as the
            // shared camera and the three "office" rows are taken out. The size is asserted first
            // because the loop indexes the rows by the expected position.
            ASSERT_EQ(rows.size(), int(expected.size())) << describeDifference(rows, {}).toStdString();
            for (size_t i = 0; i < expected.size(); ++i) {
                const ExpectedRow& e = expected[i];
                const RowState& r = rows[int(i)];
                SCOPED_TRACE(e.id);
                EXPECT_EQ(r.sIotId, e.id);
                EXPECT_EQ(r.nDepth, e.depth);
                EXPECT_EQ(r.sName, e.name());
                EXPECT_EQ(r.sStateText, tr(e.online ? "Online" : "Offline"));
                EXPECT_EQ(r.bOnlineLook, e.online);
                EXPECT_EQ(r.sIcon, e.icon);
                EXPECT_EQ(r.bFriend, e.isFriend);
                EXPECT_EQ(r.bValid, e.valid);
                EXPECT_EQ(r.bHaveChild, e.folds);
                // The drag list belongs to the row and is not filtered by status: "nvr" lists its
                // offline channel 3 here, which a drop on the page leaves out of the online list.
                EXPECT_EQ(r.dragList, e.drag);
                EXPECT_FALSE(r.bExpanded);
            }
            if (!scope.english()) {  // English texts that equal their keys would count as raw
                EXPECT_TRUE(uikit::rawKeysShown(&local.panel()).isEmpty())
                    << joined(uikit::rawKeysShown(&local.panel()));
            }
            // The page alone changes nothing; the next list does.
            local.panel().slot_ChangeDisplay(page == DISPLAY_LIVE ? DISPLAY_DEVICE_MANAGE : DISPLAY_LIVE);
            // After the switch from live to device management there are still 15 rows, although a
            // list arriving now would give 11.
            EXPECT_EQ(local.rows().size(), rows.size());
        }
    }
}

// Builds the expected row ids from the same list that the panel gets, then checks the totals
// against fixed numbers.
TEST_F(PanelTest, aHundredAndTwentyDevicesGiveTheirRowsInListOrder)
{
    const QVector<DeviceTree_t> list = listOf(kMid);
    ASSERT_EQ(list.size(), 120);
    rig.panel().UpdateDeviceTree(list);
    QStringList expected;
    int offline = 0, shared = 0;
    for (const DeviceTree_t& node : list) {
        expected << node.sIotId;
        for (const DeviceTree_t& ch : node.vecChildren) {
            // Hidden channels give no row. The two spaces in front of an id mark depth one, the
            // form in which the rig lists its rows.
            if (!ch.bHide)
                expected << "  " + ch.sIotId;
        }
    }
    EXPECT_EQ(rig.rowIds(), expected);
    // 120 devices plus 36 and 16 rows below them make 172. This fixed sum catches a change of the
    // test account that the list built above would simply follow.
    EXPECT_EQ(expected.size(), 120 + 12 * 3 + 8 * 2);
    for (const RowState& r : rig.rows()) {
        offline += r.bOnlineLook ? 0 : 1;
        shared += r.bFriend ? 1 : 0;
    }
    EXPECT_EQ(offline, 10);
    EXPECT_EQ(shared, 5);
    EXPECT_EQ(rig.row("mid-duo000")->IsNvr(), false);
    EXPECT_EQ(rig.row("mid-nvr000")->IsNvr(), true);
    // A long list scrolls on the tree's own thin bars.
    EXPECT_TRUE(rig.tree().verticalScrollBar()->isVisible());
    EXPECT_EQ(rig.tree().verticalScrollBar()->width(), 2);
    EXPECT_EQ(rig.tree().horizontalScrollBar()->height(), 8);
}

TEST_F(PanelTest, namesThatLookLikeMarkupShowAsSentAndAreSearchedAsText)
{
    show(kMarkup);
    const struct {
        const char* id;
        QString literal;
    } names[] = {
        {"mk-cam", "<b>x</b>"},
        {"mk-nvr-c1", tr("Channel") + "1-<img src=\"https://example.invalid/x.png\">"},
        {"mk-duo", "a&b"},
        {"mk-duo-l1", "a&b-" + tr("PT Lens")},
    };
    for (const auto& n : names) {
        SCOPED_TRACE(n.id);
        const QLabel* label = rig.row(n.id)->findChild<QLabel*>("label_nickName");
        ASSERT_TRUE(label);
        // A QLabel left on its automatic format guesses whether a text is markup, and a name such
        // as "<b>x</b>" would then be rendered as such.
        EXPECT_EQ(label->textFormat(), Qt::PlainText);
        EXPECT_EQ(label->text(), n.literal);
        // What it renders is the literal text: as markup "<b>x</b>" would be one bold letter
        // and the image no text at all.
        EXPECT_GE(label->sizeHint().width(), label->fontMetrics().horizontalAdvance(n.literal));
    }
    // A match on a channel also shows its recorder, so "<img" gives two rows. "a&b" gives three,
    // because the lens names begin with the device's name.
    const struct {
        const char* text;
        QStringList visible;
    } searches[] = {
        {"<b>", {"mk-cam"}},
        {"<img", {"mk-nvr", "  mk-nvr-c1"}},
        {"a&b", {"mk-duo", "  mk-duo-l1", "  mk-duo-l2"}},
    };
    auto* box = rig.panel().findChild<UI_EquipmentLineEdit*>("lineEdit");
    for (const auto& s : searches) {
        SCOPED_TRACE(s.text);
        // All searches share one box, which still holds the text of the round before. Without this
        // the next text would not stand alone.
        box->clear();
        uikit::typeText(box, s.text);
        uikit::pressKey(box, Qt::Key_Return);
        QStringList visible;
        for (const RowState& r : rig.rows()) {
            if (!r.bHidden)
                visible << QString(r.nDepth * 2, ' ') + r.sIotId;
        }
        EXPECT_EQ(visible, s.visible);
    }
}

// Drags one row after another onto the page and compares both lists in the signal. For a device
// the first list holds what is online and the second everything draggable; a row below a device
// passes its own id in both.
TEST_F(PanelTest, releasingARowOverThePageHandsOverItsDevices)
{
    show(kTree);
    ReleaseCounter pageReleases(&rig.page());
    // The signal gives the drop position in global coordinates, so the page's centre is mapped to
    // the same system before the comparison.
    const QPoint dropPoint = rig.page().mapToGlobal(rig.page().rect().center());
    const struct {
        const char* row;
        QStringList list;
        QStringList fullList;
    } cases[] = {
        {"cam-on", {"cam-on"}, {"cam-on"}},
        {"cam-off", {}, {"cam-off"}},
        {"cam-shared", {"cam-shared"}, {"cam-shared"}},
        // The hidden channel 2 is not passed; the offline channel 3 only in the full list.
        {"nvr", {"nvr-c1", "nvr-c5", "nvr-c12"}, {"nvr-c1", "nvr-c3", "nvr-c5", "nvr-c12"}},
        {"vault", {}, {}},
        {"office", {"office-c1", "office-c2"}, {"office-c1", "office-c2"}},
        {"duo", {"duo-l1", "duo-l2"}, {"duo-l1", "duo-l2"}},
        {"nvr-c1", {"nvr-c1"}, {"nvr-c1"}},
        {"nvr-c3", {"nvr-c3"}, {"nvr-c3"}},  // a channel is passed unfiltered
        {"duo-l2", {"duo-l2"}, {"duo-l2"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row);
        seen.clear();
        dropOnPage(c.row);
        // The drop of an offline camera or of a recorder without visible channels is still
        // signalled once, with an empty first list. The receiver has to cope with that.
        ASSERT_EQ(seen.drags.size(), 1);
        EXPECT_EQ(seen.lastList(), c.list);
        EXPECT_EQ(seen.lastFullList(), c.fullList);
        EXPECT_EQ(seen.lastPos(), dropPoint);
        EXPECT_TRUE(seen.opened.isEmpty());
    }
    EXPECT_EQ(pageReleases.count, 0);  // every release went to the row that got the press

    // A channel missing from its recorder's list refuses the drop; a plain click drops too.
    seen.clear();
    dropOnPage("nvr-c5");
    EXPECT_TRUE(seen.drags.isEmpty());
    UI_DeviceTreeLabel* camera = rig.reveal("cam-on");
    uikit::clickInWindow(camera);
    ASSERT_EQ(seen.drags.size(), 1);
    // A click presses and releases on the same spot, so the position reported is the middle of the
    // row itself and not a point on the page.
    EXPECT_EQ(seen.lastPos(), camera->mapToGlobal(camera->rect().center()));
}

TEST_F(PanelTest, theRightButtonDoesNothing)
{
    show(kTree);
    for (const char* id : {"cam-on", "nvr", "nvr-c1"}) {
        SCOPED_TRACE(id);
        UI_DeviceTreeLabel* row = rig.reveal(id);
        QTreeWidgetItem* item = rig.item(id);
        // Noted after the reveal, because showing a channel may unfold its recorder. What counts
        // is that the right button leaves the fold as it then stands.
        const bool expanded = item->isExpanded();
        seen.clear();
        uikit::clickInWindow(row, QPoint(), Qt::RightButton);
        uikit::doubleClickInWindow(row, QPoint(), Qt::RightButton);
        uikit::dragInWindow(row, &rig.page());  // a left drag still works afterwards
        // The one drag is that of the left button. A right click or right double click that also
        // dropped would raise the count.
        EXPECT_EQ(seen.drags.size(), 1);
        EXPECT_TRUE(seen.opened.isEmpty());
        EXPECT_TRUE(seen.cards.isEmpty());
        EXPECT_EQ(item->isExpanded(), expanded);
        // No context menu may have opened either.
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    }
}

// The cases run on one rig and build on each other. Channel 3 goes online and "nvr" passes all
// four channels; then channel 1 goes offline and three remain. The last case relies on "cam-on"
// having been set offline by the second, so the order must stay.
TEST_F(PanelTest, aDropFollowsTheStatusTheRowShows)
{
    show(kTree);
    const struct {
        const char* pushed;
        int status;
        const char* dragged;
        QStringList list;
    } cases[] = {
        {"cam-off", 1, "cam-off", {"cam-off"}},
        {"cam-on", 3, "cam-on", {}},
        {"nvr-c3", 1, "nvr", {"nvr-c1", "nvr-c3", "nvr-c5", "nvr-c12"}},
        {"nvr-c1", 3, "nvr", {"nvr-c3", "nvr-c5", "nvr-c12"}},
        {"cam-on", 2, "cam-on", {}},  // 2 is no status the row shows: it stays offline
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.pushed) + " " + std::to_string(c.status));
        rig.panel().UpdateIotStatus(c.pushed, c.status);
        seen.clear();
        dropOnPage(c.dragged);
        ASSERT_EQ(seen.drags.size(), 1);
        EXPECT_EQ(seen.lastList(), c.list);
    }
}

// Sends the press, replaces the whole list, then moves and releases. The drag must still belong to
// the device that was pressed, but with the status and name from the new list.
TEST_F(PanelTest, aListThatComesBetweenPressAndReleaseKeepsTheDrag)
{
    show(kTree);
    QVector<DeviceTree_t> next = listOf(kTree);
    // Reversing the list moves "cam-on" from the first place to the last, and "cam-off" is dropped
    // below. A drag remembered by position instead of by id would hand over another device.
    std::reverse(next.begin(), next.end());
    for (DeviceTree_t& node : next) {
        if (node.sIotId == "cam-on") {
            node.nStatus = 3;
            node.sNickName = "Kitchen (old)";
        }
    }
    next.erase(std::remove_if(next.begin(), next.end(), [](const DeviceTree_t& n) { return n.sIotId == "cam-off"; }),
               next.end());
    UI_DeviceTreeLabel* row = rig.reveal("cam-on");
    uikit::pressInWindow(row);
    // The row pointer taken above is not used after this call. Move and release go through the
    // page, and the row is looked up again by id at the end, so the test does not depend on the
    // old widget.
    rig.panel().UpdateDeviceTree(next);
    uikit::moveInWindow(&rig.page());
    uikit::releaseInWindow(&rig.page());
    ASSERT_EQ(seen.drags.size(), 1);
    EXPECT_EQ(seen.lastFullList(), QStringList({"cam-on"}));
    EXPECT_EQ(seen.lastList(), QStringList());  // offline in the new list
    EXPECT_EQ(rig.row("cam-on")->GetNickName(), "Kitchen (old)");
}

// A double click on a recorder with visible channels folds or unfolds it, and on other valid rows
// it opens the device. The info card is asked for on top-level rows, while a channel opens without
// one.
TEST_F(PanelTest, doubleClickOpensADeviceOrFoldsItsChannels)
{
    show(kTree);
    const struct {
        const char* id;
        QStringList opened;
        QStringList cards;
        bool nvrOpenAfter;  // the recorder's fold: changed once by its own double click only
    } cases[] = {
        {"cam-on", {"cam-on"}, {"cam-on"}, false},
        {"nvr", {}, {"nvr"}, true},
        {"nvr", {}, {"nvr"}, false},  // the second one folds it again
        {"vault", {"vault"}, {"vault"}, false},  // its only channels are hidden: it opens
        {"nvr-c1", {"nvr-c1"}, {}, true},  // shown by unfolding the recorder first
        {"nvr-c5", {}, {}, true},  // missing from the recorder: nothing
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        // Revealing a channel unfolds its recorder, and the rig is shared by the cases. The fold
        // of "nvr" therefore goes open, closed, stays closed for "vault", and is open again from
        // "nvr-c1" on.
        UI_DeviceTreeLabel* row = rig.reveal(c.id);
        ASSERT_TRUE(row);
        seen.clear();
        uikit::doubleClickInWindow(row);
        EXPECT_EQ(seen.ids(seen.opened), c.opened);
        EXPECT_EQ(seen.ids(seen.cards), c.cards);
        EXPECT_EQ(rig.item("nvr")->isExpanded(), c.nvrOpenAfter);
        // Both releases of a double click drop, as a click does; an invalid row none.
        EXPECT_EQ(seen.drags.size(), std::string(c.id) == "nvr-c5" ? 0 : 2);
    }
}

// The ids of highlighted rows from top to bottom, so a recorder comes before its channel in the
// expected lists.
QStringList lit(const TreeRig& rig)
{
    QStringList ids;
    for (const RowState& r : rig.rows()) {
        if (r.bHighlight)
            ids << r.sIotId;
    }
    return ids;
}

TEST_F(PanelTest, aHighlightedChannelLightsItsRecorderAndAnEmptyIdClearsAll)
{
    show(kTree);
    // The calls come from different pages but act on one highlight: each of the next steps
    // replaces what the one before had lit, whichever method set it.
    rig.panel().UpdateLiveFocusIot("nvr-c12");
    EXPECT_EQ(lit(rig), QStringList({"nvr", "nvr-c12"}));
    rig.panel().UpdateCurPlaybackIot("cam-on");
    EXPECT_EQ(lit(rig), QStringList({"cam-on"}));
    rig.panel().UpdateCurDeviceIot("office");
    EXPECT_EQ(lit(rig), QStringList({"office"}));
    rig.panel().UpdateCurMsgIot("");
    EXPECT_TRUE(lit(rig).isEmpty());
    // The look: the accent name on a tinted row.
    // The look: the accent tint over the tree's ground (#42D70010 on #1C1C1E).
    UI_DeviceTreeLabel* row = rig.reveal("cam-on");
    // The sample point lies 40 pixels into the row and 2 below its top edge, mapped to the panel
    // because the pixel is read from the panel's picture. The same point is read before and after
    // the highlight.
    const QPoint ground = row->mapTo(&rig.panel(), QPoint(40, 2));
    const QColor before = uikit::pixel(&rig.panel(), ground);
    rig.panel().UpdateCurMsgIot("cam-on");
    const QColor after = uikit::pixel(&rig.panel(), ground);
    EXPECT_TRUE(uikit::sameColor(before, QColor("#1C1C1E"), 3)) << before.name().toStdString();
    // Alpha 0x42 is 66 of 255, about 0.26. Over the ground, red rises from 28 to about 76 (0x4C),
    // green falls from 28 to 21 (0x15) and blue from 30 to about 26, within the tolerance of 4.
    EXPECT_TRUE(uikit::sameColor(after, QColor("#4C1519"), 4)) << after.name().toStdString();
}

TEST_F(PanelTest, aNewListKeepsThePagesHighlightOnPagesZeroToTwoAndClearsItOnThree)
{
    const struct {
        DisplayWidgetStyle page;
        std::function<void(UI_Equipment&)> highlight;
        QStringList after;
    } cases[] = {
        {DISPLAY_LIVE, [](UI_Equipment& p) { p.UpdateLiveFocusIot("duo-l1"); }, {"duo", "duo-l1"}},
        {DISPLAY_PLAYBACK, [](UI_Equipment& p) { p.UpdateCurPlaybackIot("cam-off"); }, {"cam-off"}},
        {DISPLAY_MESSAGE, [](UI_Equipment& p) { p.UpdateCurMsgIot("nvr-c3"); }, {"nvr", "nvr-c3"}},
        {DISPLAY_DEVICE_MANAGE, [](UI_Equipment& p) { p.UpdateCurDeviceIot("vault"); }, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.page);
        TreeRig local;
        local.panel().slot_ChangeDisplay(c.page);
        local.panel().UpdateDeviceTree(listOf(kTree));
        c.highlight(local.panel());
        // Checks that the highlight was there before the second list. Otherwise the empty result
        // expected for the device management page would prove nothing.
        EXPECT_FALSE(lit(local).isEmpty());
        // The same list once more, with no new highlight call. Whatever is lit afterwards was
        // carried over by the panel.
        local.panel().UpdateDeviceTree(listOf(kTree));
        EXPECT_EQ(lit(local), c.after);
    }
}

TEST_F(PanelTest, aPushedStatusChangesOnlyThatDevicesRows)
{
    show(kTree);
    // The reference rows come from the fixture's rig, which gets no push until the loop is over.
    const QVector<RowState> before = rig.rows();
    const struct {
        const char* id;
        int status;
        const char* changed;  // null: nothing changes
    } cases[] = {
        {"cam-on", 2, nullptr},
        {"nobody", 3, nullptr},
        {"cam-on", 3, "cam-on"},
        {"nvr-c3", 1, "nvr-c3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.id) + " " + std::to_string(c.status));
        // Each case pushes into a new rig, so that the rows differ from the reference by this one
        // push and not by earlier ones.
        TreeRig local;
        local.panel().UpdateDeviceTree(listOf(kTree));
        local.panel().UpdateIotStatus(c.id, c.status);
        const QVector<RowState> after = local.rows();
        ASSERT_EQ(after.size(), before.size());
        for (int i = 0; i < after.size(); ++i) {
            if (c.changed && after[i].sIotId == c.changed) {
                const bool online = c.status == 1;
                EXPECT_EQ(after[i].bOnlineLook, online);
                EXPECT_EQ(after[i].sStateText, tr(online ? "Online" : "Offline"));
                EXPECT_EQ(after[i].sIcon, online ? "camera on" : "camera off");
                EXPECT_EQ(after[i].nStatus, c.status);
            } else {
                // Compares the whole row state, so a push to channel 3 must leave its recorder's
                // row as it was too. For status 2 and for the unknown id this holds for all rows.
                EXPECT_EQ(after[i], before[i]) << after[i].toString().toStdString();
            }
        }
    }

    // A push through the controller reaches the rows the same way.
    rig.controller().slot_UpdateDeviceState("nvr-c12", 3, 1700000000000LL);
    // Waits for the status, because a push through the controller need not have reached the row
    // when the slot returns.
    EXPECT_TRUE(uikit::waitFor([&] { return rig.row("nvr-c12")->GetStatus() == 3; }));
}

// Refreshes the account twice, first with permission answers at normal speed and then with delayed
// ones, and checks that the shared camera and the lent channel are still there and can be dragged.
TEST_F(PanelTest, permissionAnswersKeepSharedRowsWhetherOnTimeOrLate)
{
    BL_IotManage& bl = rig.controller();
    QSignalSpy announced(&bl, &BL_IotManage::sig_UpdateDeviceList);
    QSignalSpy permissions(&bl, &BL_IotManage::sig_IotPermissionChanged);
    listOf(kTree);  // signed in
    // Clears both spies, starts a refresh and waits for the announcement and at least the given
    // number of permission notices. An ASSERT that fails in here leaves the lambda, not the test.
    const auto refreshAndWait = [&](int nPermissions) {
        announced.clear();
        permissions.clear();
        bl.UpdateDeviceList();
        // QSignalSpy::wait reports emissions made while it is waiting, so it relies on the
        // announcement coming through the event loop after the call above has returned.
        ASSERT_TRUE(announced.wait(15000));
        ASSERT_TRUE(uikit::waitFor([&] { return permissions.size() >= nPermissions; }, 10000));
        uikit::settle(50);  // the queued notices reach the panel
    };
    // The shared camera and the lent channel each get a permission answer.
    refreshAndWait(2);
    ASSERT_TRUE(rig.item("cam-shared"));
    // The second refresh's answers come after its announcement.
    devicestest::delayAnswers("account", "/app/QueryShareDev", 900, 2);
    announced.clear();
    permissions.clear();
    bl.UpdateDeviceList();
    ASSERT_TRUE(announced.wait(15000));
    uikit::settle(50);
    // Shows that the delay worked: the list is announced and handled, and no permission notice has
    // come yet. Without this check the late case could silently become the same as the first.
    EXPECT_TRUE(permissions.isEmpty());
    ASSERT_TRUE(uikit::waitFor([&] { return permissions.size() >= 2; }, 10000));
    uikit::settle(50);
    for (const char* id : {"cam-shared", "office-c2"}) {
        SCOPED_TRACE(id);
        ASSERT_TRUE(rig.row(id));
        seen.clear();
        dropOnPage(id);
        ASSERT_EQ(seen.drags.size(), 1);
        EXPECT_EQ(seen.lastList(), QStringList({id}));
    }
}

TEST_F(PanelTest, returnSearchesEachTimeAndTheButtonsPauseAfterAClick)
{
    show(kTree);
    auto* box = rig.panel().findChild<UI_EquipmentLineEdit*>("lineEdit");
    QSignalSpy searches(box, &UI_EquipmentLineEdit::sig_Search);
    uikit::typeText(box, "Ga");
    uikit::pressKey(box, Qt::Key_Return);
    uikit::pressKey(box, Qt::Key_Return);
    // The same text searched twice gives two signals, so Return neither skips an unchanged text
    // nor falls under the pause that the buttons have.
    EXPECT_EQ(searches.size(), 2);

    const struct {
        const char* button;
        const char* timer;
        QSignalSpy* spy;
    } buttons[] = {
        {"pushButton_Search", "searchUnblockTimer", &searches},
        {"pushButton_Refresh", "refreshUnblockTimer", &seen.refreshes},
    };
    for (const auto& b : buttons) {
        SCOPED_TRACE(b.button);
        b.spy->clear();
        auto* button = rig.panel().findChild<QPushButton*>(b.button);
        auto* pause = rig.panel().findChild<QTimer*>(b.timer);
        ASSERT_TRUE(button && pause);
        uikit::clickInWindow(button);
        uikit::clickInWindow(button);
        // The second click falls into the pause started by the first and sends nothing.
        EXPECT_EQ(b.spy->size(), 1);
        EXPECT_TRUE(pause->isActive());
        // The interval has to be read before the restart below, as starting a QTimer with a value
        // also overwrites its interval.
        EXPECT_EQ(pause->interval(), 2000);
        // Restarting at 0 makes the timer fire in the next turn of the event loop, so the test
        // need not sit through two seconds for each button. Its normal timeout handling still
        // unblocks the button.
        pause->start(0);  // the pause ends now
        ASSERT_TRUE(uikit::waitFor([&] { return !pause->isActive(); }));
        uikit::clickInWindow(button);
        EXPECT_EQ(b.spy->size(), 2);
    }
    EXPECT_EQ(searches.last().at(0).toString(), "Ga");
}

// The ids of rows not hidden by the search, indented by two spaces per depth so that they compare
// directly with the rig's own row ids.
QStringList visibleIds(const TreeRig& rig)
{
    QStringList out;
    for (const RowState& r : rig.rows()) {
        if (!r.bHidden)
            out << QString(r.nDepth * 2, ' ') + r.sIotId;
    }
    return out;
}

TEST_F(PanelTest, searchIsCaseSensitiveAndShowsTheRecorderOfAMatchingChannel)
{
    show(kTree);
    auto* box = rig.panel().findChild<UI_EquipmentLineEdit*>("lineEdit");
    auto* placeholder = rig.panel().findChild<UI_DeviceTreeEmpty*>();
    const struct {
        const char* text;
        QStringList visible;
    } cases[] = {
        {"Yard", {"nvr", "  nvr-c3"}},
        {"Hall", {"nvr"}},  // the recorder matches, none of its channels
        {"PT Lens", {"duo", "  duo-l1"}},
        {"yard", {}},  // letter case counts: a blank tree, and no placeholder
        {"", rig.rowIds()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        box->clear();
        // For the last case nothing is typed, and Return on the empty box must bring all rows back
        // after the search that matched none.
        uikit::typeText(box, c.text);
        uikit::pressKey(box, Qt::Key_Return);
        EXPECT_EQ(visibleIds(rig), c.visible);
        // The placeholder stands for an account without devices. A search without a match leaves
        // the tree blank instead.
        EXPECT_FALSE(placeholder->isVisible());
    }
}

TEST_F(PanelTest, anEmptyAccountShowsThePlaceholderCentredBelowTheTitle)
{
    for (const QString& language : uikit::languages()) {
        SCOPED_TRACE(language.toStdString());
        uikit::LanguageScope scope(language);
        TreeRig local;
        local.panel().UpdateDeviceTree(listOf(kEmpty));
        auto* placeholder = local.panel().findChild<UI_DeviceTreeEmpty*>();
        ASSERT_TRUE(placeholder);
        ASSERT_TRUE(placeholder->isVisible());
        // Halves of whole pixels are rounded, so the centres may differ by one.
        EXPECT_LE(std::abs(placeholder->geometry().center().x() - local.panel().width() / 2), 1);
        EXPECT_EQ(placeholder->y(), 80);
        // On top of the tree, both texts shown and centred.
        const QPoint middle = placeholder->geometry().center();
        QWidget* top = local.panel().childAt(middle);
        // childAt returns the topmost visible child at the point. That can be a label inside the
        // placeholder, so a descendant counts as well; the tree in its place would mean that the
        // placeholder is covered.
        EXPECT_TRUE(top == placeholder || placeholder->isAncestorOf(top));
        const QStringList texts = uikit::visibleTexts(placeholder);
        EXPECT_TRUE(texts.contains(tr("No Device"))) << joined(texts);
        EXPECT_TRUE(texts.contains(tr("Add Device by App"))) << joined(texts);
        for (const char* name : {"label_NoDevice", "label_addByApp"}) {
            auto* label = placeholder->findChild<QLabel*>(name);
            // The label's centre is relative to the label itself and is mapped to the panel, so
            // that an off-centre placeholder or layout inside it would both be noticed.
            const QPoint centre = label->mapTo(&local.panel(), label->rect().center());
            EXPECT_LE(std::abs(centre.x() - local.panel().width() / 2), 1) << name;
        }
        // The first list with devices has to take the placeholder away again.
        local.panel().UpdateDeviceTree(listOf(kTree));
        EXPECT_FALSE(placeholder->isVisible());
    }

    // An empty list that comes while the window is hidden, before it has its width.
    UI_Equipment hidden;
    // The list comes before the width and before the window is shown, and this order is the point
    // of the case: a position worked out now would use the wrong width, so it has to be corrected
    // later.
    hidden.UpdateDeviceTree({});
    hidden.setFixedWidth(208);
    hidden.show();
    uikit::settle(20);
    auto* placeholder = hidden.findChild<UI_DeviceTreeEmpty*>();
    // Half of the fixed width of 208 is 104, again give or take one pixel.
    EXPECT_LE(std::abs(placeholder->geometry().center().x() - 104), 1);
}

}  // namespace
