// Paging through a day of messages on the page: the clamp of every request, the fillers of
// a short page, the filter, deletions at the end of the list, ties across page edges and
// fills that run inside an event of a tile.

#include <functional>

#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QPointer>
#include <QSet>

#include <gtest/gtest.h>

#include "EventMsgModel.h"
#include "PageFixture.h"

using namespace messagetest;

namespace {

class PagingTest : public ::testing::Test {
protected:
    // A fresh device with `count` events on the page's day, chosen on the page.
    QString dayOf(int count, const std::string& prefix = "m")
    {
        const QString id = freshDevice();
        setEvents(id, minuteEvents(noonOf(m.day()), prefix, count));
        return id;
    }

    MessagePage m;
};

TEST_F(PagingTest, sixteenMessagesLeaveOneTileAndFourteenFillersOnPageTwo)
{
    CHOOSE(m, dayOf(16));
    EXPECT_EQ(m.shownIds(), ids("m", 0, 15));
    EXPECT_EQ(m.shownPage(), 1);

    m.right();
    EXPECT_EQ(m.shownPage(), 2);
    QStringList expected{"m15"};
    for (int k = 1; k < 15; ++k)
        expected << QString();
    EXPECT_EQ(m.shownIds(), expected);
    for (int k = 1; k < 15; ++k) {
        auto* filler = qobject_cast<QLabel*>(m.cell(k));
        ASSERT_TRUE(filler) << "cell " << k;
        EXPECT_EQ(filler->minimumSize(), QSize(100, 100));
        EXPECT_TRUE(filler->isVisible());
    }
    // The short page keeps fifteen equal cells.
    EXPECT_EQ(m.cell(14)->width(), m.cell(0)->width());
}

TEST_F(PagingTest, everyRequestIsClampedAndTheSwitcherNamesThePageFilled)
{
    CHOOSE(m, dayOf(40));
    struct Row {
        const char* what;
        std::function<void()> ask;
        int page;
        QStringList ids;
    } rows[] = {
        {"typed 2", [&] { m.typePage("2"); }, 2, ids("m", 15, 15)},
        {"typed 0", [&] { m.typePage("0"); }, 1, ids("m", 0, 15)},
        {"left on page 1", [&] { m.left(); }, 1, ids("m", 0, 15)},
        {"typed 999999", [&] { m.typePage("999999"); }, 3, ids("m", 30, 10)},
        {"right on the last page", [&] { m.right(); }, 3, ids("m", 30, 10)},
    };
    for (const Row& row : rows) {
        row.ask();
        EXPECT_EQ(m.shownPage(), row.page) << row.what;
        EXPECT_EQ(m.tileIds(), row.ids) << row.what;
    }
}

TEST_F(PagingTest, fifteenMessagesAskedForPageTwoRefillPageOne)
{
    CHOOSE(m, dayOf(15));
    m.right();
    EXPECT_EQ(m.shownPage(), 1);
    EXPECT_EQ(m.shownIds(), ids("m", 0, 15));
}

TEST_F(PagingTest, theReadFilterOnPageThreeShowsPageOneOfTheReadMessages)
{
    CHOOSE(m, dayOf(40));
    for (int k = 0; k < 10; ++k)
        m.check(k);
    uikit::click(m.button("pushButton_Read"));
    m.typePage("3");
    ASSERT_EQ(m.shownPage(), 3);

    auto* filter = uikit::child<QComboBox>(&m.page, "comboBox_Type");
    filter->setCurrentIndex(1);
    EXPECT_EQ(m.shownPage(), 1);
    EXPECT_EQ(m.tileIds(), ids("m", 0, 10));

    filter->setCurrentIndex(2);
    EXPECT_EQ(m.shownPage(), 1);
    EXPECT_EQ(m.tileIds(), ids("m", 10, 15));
    m.right();
    EXPECT_EQ(m.tileIds(), ids("m", 25, 15));
}

TEST_F(PagingTest, deletingTheLastPageShowsTheNewLastPageAndDeletingAllTheEmptyDay)
{
    CHOOSE(m, dayOf(16));
    m.right();
    uikit::click(m.chooseAll());
    uikit::click(m.button("pushButton_Delete"));
    QWidget* confirmation = uikit::shownWindow("UI_DeleteMsgWidget");
    ASSERT_TRUE(confirmation);
    uikit::click(uikit::child<QPushButton>(confirmation, "pushButton_Delete"));
    EXPECT_EQ(m.shownPage(), 1);
    EXPECT_EQ(m.shownIds(), ids("m", 0, 15));

    uikit::click(m.chooseAll());
    uikit::click(m.button("pushButton_Delete"));
    uikit::click(uikit::child<QPushButton>(uikit::shownWindow("UI_DeleteMsgWidget"), "pushButton_Delete"));
    EXPECT_TRUE(m.tileIds().isEmpty());
    EXPECT_TRUE(m.showsTips(UI_MsgTips::kEmpty));
    EXPECT_EQ(m.shownPage(), 1);
    EXPECT_EQ(m.chooseAll()->buttonStyle(), 62);
}

// Three events a second for 300 events: the model's order of one second must not change
// when the list does, else a page edge falls between other messages after a delete.
TEST_F(PagingTest, messagesOfOneSecondKeepOneOrderAcrossPageEdgesAfterADelete)
{
    const QString id = freshDevice();
    Json::Value day;
    day["generate"]["begin_ms"] = Json::Int64(noonOf(m.day()).addSecs(-3 * 3600).toMSecsSinceEpoch());
    day["generate"]["end_ms"] = Json::Int64(noonOf(m.day()).toMSecsSinceEpoch());
    day["generate"]["count"] = 300;
    day["generate"]["per_second"] = 3;
    day["generate"]["prefix"] = "t";
    setEvents(id, day);
    CHOOSE(m, id);
    ASSERT_TRUE(devicestest::waitUntil(
        [&] { return EventMsgModel::getInstance()->GetEventMsgs(m.keyOf(id)).size() == 300; }, 15000));

    const QStringList before = m.allPages();
    EXPECT_EQ(before.size(), 300);
    EXPECT_EQ(QSet<QString>(before.begin(), before.end()).size(), 300) << "a message shows on two pages";

    m.page.ChangePage(1);
    m.check(4);
    uikit::click(m.button("pushButton_Delete"));
    uikit::click(uikit::child<QPushButton>(uikit::shownWindow("UI_DeleteMsgWidget"), "pushButton_Delete"));
    QStringList expected = before;
    expected.removeAt(4);
    EXPECT_EQ(m.allPages(), expected);
}

TEST_F(PagingTest, aHundredFillsLeaveFifteenCellsAndNoWidgetBehind)
{
    CHOOSE(m, dayOf(40));
    QWidget* area = uikit::child<QWidget>(&m.page, "widget_SplitMsg");
    for (int i = 0; i < 100; ++i)
        (i / 2) % 2 == 0 ? m.right() : m.left();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(area->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly).size(), 15);
    EXPECT_EQ(area->findChildren<UI_MsgView*>().size(), m.tileIds().size());
}

// The page field ends its editing when it loses the focus: a press on a tile's check button
// while a typed number waits in the field fills the page inside that press.
TEST_F(PagingTest, aCheckButtonPressWhileANumberWaitsInTheFieldRefillsThePageSafely)
{
    CHOOSE(m, dayOf(40));
    uikit::click(m.field());
    m.field()->selectAll();
    uikit::typeText(m.field(), "2");
    ASSERT_EQ(uikit::focusIn(&m.page), m.field());
    UI_MsgView* pressed = m.tile(3);
    QPointer<UI_MsgView> watch(pressed);
    uikit::click(uikit::child<QPushButton>(pressed, "pushButton_Check"));

    EXPECT_EQ(m.shownPage(), 2);
    EXPECT_EQ(m.tileIds(), ids("m", 15, 15));
    EXPECT_EQ(m.chooseAll()->buttonStyle(), 62);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(watch.isNull());
}

}  // namespace
