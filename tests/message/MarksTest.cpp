// Selection, mark as read and deletion on the page: what the buttons show, what reaches the
// controller, and what "Wex.db" holds afterwards, read through a connection of the test's
// own and shown again after a new query of the day.

#include <QVariant>

#include <gtest/gtest.h>

#include "EventMsgModel.h"
#include "PageFixture.h"

using namespace messagetest;

namespace {

// Each test gets its own page in m, and fills a device through dayOf before choosing it, because
// choosing is what brings the day's messages onto the tiles.
class MarksTest : public ::testing::Test {
protected:
    QString dayOf(int count)
    {
        const QString id = freshDevice();
        setEvents(id, minuteEvents(noonOf(m.day()), "m", count));
        return id;
    }
    // The label is the unread dot, so true means not yet read. isHidden reports the label's own
    // hide state, so a parent that is not on screen does not change the result.
    bool readDot(int k) const { return !uikit::child<QLabel>(m.tile(k), "label_Read")->isHidden(); }
    QWidget* confirmation() const { return uikit::shownWindow("UI_DeleteMsgWidget"); }
    // Needs the confirmation on screen, since the button is looked up inside it.
    void confirm() const { uikit::click(uikit::child<QPushButton>(confirmation(), "pushButton_Delete")); }

    MessagePage m;
};

// A page holds 15 tiles, so 20 messages give a full page and a second one of 5. The button has
// style 63 and the cancel text only while the whole page is selected, and 62 otherwise.
TEST_F(MarksTest, selectAllNamesTheButtonByTheSelectionOfThePageShown)
{
    CHOOSE(m, dayOf(20));
    uikit::click(m.chooseAll());
    for (int k = 0; k < 15; ++k)
        EXPECT_TRUE(m.tile(k)->IsChecked()) << k;
    EXPECT_EQ(m.chooseAll()->buttonStyle(), 63);
    EXPECT_EQ(m.chooseAll()->text(), trKey("Msg CancelAll"));

    // One tile of 15 unchecked is enough to turn the button back; checking it again restores it.
    m.check(7);
    EXPECT_EQ(m.chooseAll()->buttonStyle(), 62);
    EXPECT_EQ(m.chooseAll()->text(), trKey("Msg ChooseAll"));
    m.check(7);
    EXPECT_EQ(m.chooseAll()->buttonStyle(), 63);

    // A page change starts without a selection.
    m.right();
    EXPECT_FALSE(m.tile(0)->IsChecked());
    EXPECT_EQ(m.chooseAll()->buttonStyle(), 62);
    m.left();
    for (int k = 0; k < 15; ++k)
        EXPECT_FALSE(m.tile(k)->IsChecked()) << k;

    uikit::click(m.chooseAll());
    uikit::click(m.chooseAll());
    EXPECT_FALSE(m.tile(0)->IsChecked());
    EXPECT_EQ(m.chooseAll()->text(), trKey("Msg ChooseAll"));
}

TEST_F(MarksTest, deleteAsksOnlyForASelectionAndConfirmSendsEachCollectedMessageOnce)
{
    const QString id = dayOf(20);
    CHOOSE(m, id);
    QSignalSpy deleted(&m.page, &UI_MsgStackWidget::sig_DeleteMsg);

    uikit::click(m.button("pushButton_Delete"));
    EXPECT_FALSE(confirmation()) << "nothing is selected";

    m.check(1);
    m.check(3);
    uikit::click(m.button("pushButton_Delete"));
    ASSERT_TRUE(confirmation());
    uikit::click(uikit::child<QPushButton>(confirmation(), "pushButton_Cancel"));
    EXPECT_FALSE(confirmation());
    EXPECT_EQ(deleted.size(), 0);
    EXPECT_EQ(m.tileIds(), ids("m", 0, 15));

    // No tile is checked again here: the selection has to outlive the cancelled confirmation.
    uikit::click(m.button("pushButton_Delete"));
    ASSERT_TRUE(confirmation()) << "the same selection asks again";
    uikit::click(uikit::child<QPushButton>(confirmation(), "pushButton_close"));
    uikit::click(m.button("pushButton_Delete"));
    confirm();
    // Counted from the start of the test, so the rounds ended by cancel and close must have added
    // nothing. The assertion stops the test before at() would read past the end.
    ASSERT_EQ(deleted.size(), 2);
    EXPECT_EQ(deleted.at(0), (QList<QVariant>{m.keyOf(id), "m1"}));
    EXPECT_EQ(deleted.at(1), (QList<QVariant>{m.keyOf(id), "m3"}));
    // The page refills from the next one: m0 to m16 are 17 ids, and without m1 and m3 exactly 15
    // remain.
    QStringList expected = ids("m", 0, 17);
    expected.removeAll("m1");
    expected.removeAll("m3");
    EXPECT_EQ(m.tileIds(), expected);
}

TEST_F(MarksTest, readAndDeletedMarksAreRowsOfWexDbAndShowAgainAfterANewQuery)
{
    const QString id = dayOf(18);
    CHOOSE(m, id);
    for (int k : {0, 2, 4})
        m.check(k);
    uikit::click(m.button("pushButton_Read"));
    EXPECT_FALSE(readDot(0));
    EXPECT_TRUE(readDot(1));
    EXPECT_FALSE(readDot(2));
    // Refilling drops the selection, so the deletion below takes only m5 and m6 and not the three
    // messages just read.
    EXPECT_EQ(m.chooseAll()->buttonStyle(), 62) << "the page is filled again";
    m.check(5);
    m.check(6);
    uikit::click(m.button("pushButton_Delete"));
    confirm();

    // Another connection, as another program would read the file.
    const auto rows = storedMarks(m.keyOf(id));
    // Every message of the day has a row, including unmarked ones and those beyond the first page.
    // A deleted message keeps its row, with the last number of its mark set to 1.
    EXPECT_EQ(rows.size(), 18u);
    for (const auto& [event, mark] : {std::pair<const char*, StoredMark>{"m0", {kUserId, 1, 0}},
                                      {"m2", {kUserId, 1, 0}}, {"m4", {kUserId, 1, 0}}, {"m5", {kUserId, 0, 1}},
                                      {"m6", {kUserId, 0, 1}}, {"m1", {kUserId, 0, 0}}, {"m17", {kUserId, 0, 0}}}) {
        ASSERT_EQ(rows.count(event), 1u) << event;
        EXPECT_EQ(rows.at(event), mark) << event;
    }

    // The day asked for again, as the refresh button does.
    QSignalSpy refreshed(&eventController(), &BL_EventMsg::sig_RefreshEventMsgPage);
    uikit::click(m.button("pushButton_Fresh"));
    ASSERT_TRUE(uikit::waitForSignal(refreshed, 1, 15000));
    // The spy sees the signal as it is emitted, while a queued slot call to the page may still be
    // waiting; this delivers it before the tiles are compared.
    QCoreApplication::sendPostedEvents(&m.page, QEvent::MetaCall);
    QStringList expected = ids("m", 0, 17);
    expected.removeAll("m5");
    expected.removeAll("m6");
    EXPECT_EQ(m.tileIds(), expected);
    EXPECT_FALSE(readDot(0));
    EXPECT_TRUE(readDot(1));
    EXPECT_FALSE(readDot(2));
    // The deleted m5 and m6 came after this tile, so positions 0 to 4 still match the ids.
    EXPECT_FALSE(readDot(4)) << "m4";
}

TEST_F(MarksTest, openingATileMarksItReadEvenWhenItWasReadAlready)
{
    const QString id = dayOf(3);
    CHOOSE(m, id);
    QSignalSpy read(&m.page, &UI_MsgStackWidget::sig_ReadMsg);
    ASSERT_TRUE(readDot(1));
    uikit::click(m.tile(1), Qt::RightButton);
    EXPECT_FALSE(readDot(1)) << "the dot goes at once";
    // The right click has already marked the message; the left click must send the signal a second
    // time.
    uikit::click(m.tile(1));
    ASSERT_EQ(read.size(), 2);
    EXPECT_EQ(read.at(1), (QList<QVariant>{m.keyOf(id), "m1"}));
    uikit::hideModalWindows();
    // Two signals for m1 still leave a single read entry.
    EXPECT_EQ(EventMsgModel::getInstance()->GetReadEventMsgs(m.keyOf(id)).size(), 1);
}

TEST_F(MarksTest, refreshClickedTwiceWithinHalfASecondSendsOneQuery)
{
    const QString id = dayOf(3);
    CHOOSE(m, id);
    // Created after the device is chosen, so a query sent by choosing is not counted.
    QSignalSpy queried(&m.page, &UI_MsgStackWidget::sig_QueryEventMsg);
    uikit::click(m.button("pushButton_Fresh"));
    uikit::click(m.button("pushButton_Fresh"));
    EXPECT_EQ(queried.size(), 1);
    // Firing the timer by hand ends the pause without waiting, and the next click sends a query
    // again.
    uikit::fire(m.page.findChild<QTimer*>("m_pFreshTimer"));
    uikit::click(m.button("pushButton_Fresh"));
    ASSERT_EQ(queried.size(), 2);
    EXPECT_EQ(queried.at(1), (QList<QVariant>{id, m.day()}));
}

}  // namespace
