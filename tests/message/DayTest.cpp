// Changing the day with the calendar: the query goes out for the device shown, the old
// day's tiles stay until the answer, marks made on them meanwhile go to the old day, and a
// late answer of an earlier day is never shown.

#include <gtest/gtest.h>

#include "EventMsgModel.h"
#include "PageFixture.h"

using namespace messagetest;

namespace {

// The "beginTime" of a day's query on the devices' clock (+08:00), as it travels.
QString beginOf(const QDate& day)
{
    return QString::number(QDateTime(day, QTime(0, 0), QTimeZone(8 * 3600)).toMSecsSinceEpoch());
}

// Two days of one device: "a" events today, "b" events the day before.
QString twoDays(const QDate& today, int countToday, int countYesterday)
{
    const QString id = freshDevice();
    Json::Value events = minuteEvents(noonOf(today), "a", countToday);
    for (const Json::Value& e : minuteEvents(noonOf(today.addDays(-1)), "b", countYesterday))
        events.append(e);
    setEvents(id, events);
    return id;
}

class DayTest : public ::testing::Test {
protected:
    MessagePage m;
};

TEST_F(DayTest, aDayChosenInTheCalendarIsAskedForTheDeviceShownAndReplacesTheTilesOnItsAnswer)
{
    const QDate today = m.day();
    const QString id = twoDays(today, 4, 3);
    CHOOSE(m, id);
    QSignalSpy queried(&m.page, &UI_MsgStackWidget::sig_QueryEventMsg);
    QSignalSpy announced(&eventController(), &BL_EventMsg::sig_RefreshEventMsgPage);
    holdBackQuery(beginOf(today.addDays(-1)), 500);
    m.pickDay(today.addDays(-1));

    ASSERT_EQ(queried.size(), 1);
    EXPECT_EQ(queried.at(0), (QList<QVariant>{id, today.addDays(-1)}));
    EXPECT_FALSE(m.calendar()->isVisible()) << "the calendar hides once a day is picked";
    EXPECT_EQ(uikit::child<QPushButton>(&m.page, "pushButton_DateEdit")->text(),
              today.addDays(-1).toString("yyyy.MM.dd"));
    EXPECT_EQ(m.tileIds(), ids("a", 0, 4)) << "the old day stays until the answer";
    ASSERT_TRUE(uikit::waitForSignal(announced, 1, 10000));
    QCoreApplication::sendPostedEvents(&m.page, QEvent::MetaCall);
    EXPECT_EQ(m.tileIds(), ids("b", 0, 3));

    // The date button opens the calendar on its day and closes it again.
    uikit::click(m.button("pushButton_DateEdit"));
    EXPECT_EQ(m.calendar()->selectedDate(), today.addDays(-1));
    const QPoint below = m.button("pushButton_DateEdit")->mapToGlobal(QPoint(0, 32 + 2));
    EXPECT_EQ(m.calendar()->pos(), below);
    uikit::click(m.button("pushButton_DateEdit"));
    EXPECT_FALSE(m.calendar()->isVisible());
}

// Between a new day's choice and its answer the old day's tiles still show: what is marked
// on them belongs to the old day, whatever the date button says by then.
TEST_F(DayTest, tilesMarkedWhileTheNewDaysAnswerIsHeldBackMarkTheirOwnDay)
{
    const QDate today = m.day();
    const QString id = twoDays(today, 5, 5);
    CHOOSE(m, id);
    QSignalSpy read(&m.page, &UI_MsgStackWidget::sig_ReadMsg);
    QSignalSpy deleted(&m.page, &UI_MsgStackWidget::sig_DeleteMsg);
    QSignalSpy announced(&eventController(), &BL_EventMsg::sig_RefreshEventMsgPage);
    holdBackQuery(beginOf(today.addDays(-1)), 1500);
    m.pickDay(today.addDays(-1));

    // Opened, collected for deletion, marked read: all on the old day's tiles.
    uikit::click(m.tile(3));
    uikit::hideModalWindows();
    m.check(1);
    m.check(2);
    uikit::click(m.button("pushButton_Delete"));
    QWidget* confirmation = uikit::shownWindow("UI_DeleteMsgWidget");
    ASSERT_TRUE(confirmation);
    m.check(1);
    m.check(2);
    m.check(0);
    uikit::click(m.button("pushButton_Read"));
    // Fills read the date button: the new day, not in yet.
    EXPECT_TRUE(m.tileIds().isEmpty());
    EXPECT_TRUE(m.showsTips(UI_MsgTips::kEmpty));
    uikit::click(uikit::child<QPushButton>(confirmation, "pushButton_Delete"));

    const QString todayKey = id + "+" + today.toString("yyyy.MM.dd");
    ASSERT_EQ(read.size(), 2);
    EXPECT_EQ(read.at(0), (QList<QVariant>{todayKey, "a3"}));
    EXPECT_EQ(read.at(1), (QList<QVariant>{todayKey, "a0"}));
    ASSERT_EQ(deleted.size(), 2);
    EXPECT_EQ(deleted.at(0), (QList<QVariant>{todayKey, "a1"}));
    EXPECT_EQ(deleted.at(1), (QList<QVariant>{todayKey, "a2"}));
    const auto rows = storedMarks(todayKey);
    EXPECT_EQ(rows.at("a0"), (StoredMark{kUserId, 1, 0}));
    EXPECT_EQ(rows.at("a1"), (StoredMark{kUserId, 0, 1}));
    EXPECT_EQ(rows.at("a3"), (StoredMark{kUserId, 1, 0}));
    EXPECT_EQ(rows.at("a4"), (StoredMark{kUserId, 0, 0}));

    ASSERT_TRUE(uikit::waitForSignal(announced, 1, 10000));
    QCoreApplication::sendPostedEvents(&m.page, QEvent::MetaCall);
    EXPECT_EQ(m.tileIds(), ids("b", 0, 5));
    EXPECT_TRUE(EventMsgModel::getInstance()->GetReadEventMsgs(m.keyOf(id)).isEmpty());

    // Back to the first day: its marks are there.
    m.pickDay(today);
    ASSERT_TRUE(uikit::waitForSignal(announced, 2, 10000));
    QCoreApplication::sendPostedEvents(&m.page, QEvent::MetaCall);
    EXPECT_EQ(m.tileIds(), (QStringList{"a0", "a3", "a4"}));
}

TEST(DayOrder, onlyTheLatestDayIsShownWhicheverAnswerComesFirst)
{
    struct Row {
        const char* order;
        int firstMs;
        int secondMs;
    } rows[] = {
        {"day 1 answers between day 2's query and its answer", 300, 900},
        {"day 1 answers after day 2", 900, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.order);
        MessagePage page;
        const QDate today = page.day();
        const QString id = twoDays(today, 4, 3);
        ASSERT_TRUE(page.choose(id));
        // Day 1 is yesterday, day 2 today again, picked one after the other.
        holdBackQuery(beginOf(today.addDays(-1)), row.firstMs);
        holdBackQuery(beginOf(today), row.secondMs);
        QSignalSpy announced(&eventController(), &BL_EventMsg::sig_RefreshEventMsgPage);
        page.pickDay(today.addDays(-1));
        page.pickDay(today);
        bool sawOther = false;
        const QString dayOneKey = id + "+" + today.addDays(-1).toString("yyyy.MM.dd");
        ASSERT_TRUE(uikit::waitFor(
            [&] {
                const QStringList shown = page.tileIds();
                sawOther = sawOther || page.showsTips(UI_MsgTips::kEmpty)
                    || std::any_of(shown.begin(), shown.end(), [](const QString& e) { return e.startsWith('b'); });
                return EventMsgModel::getInstance()->GetEventMsgs(dayOneKey).size() == 3 && !announced.isEmpty();
            },
            10000));
        uikit::settle(100);
        EXPECT_FALSE(sawOther) << "day 1's tiles or an empty day showed on the way";
        EXPECT_EQ(page.tileIds(), ids("a", 0, 4));
        EXPECT_EQ(announced.size(), 1);
    }
}

}  // namespace
