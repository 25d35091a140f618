// Answers that come late: a day query that another one followed is stored but never shown,
// whatever order the cloud answers them in, and nothing is shown after the page was reset.

#include <QCoreApplication>

#include <gtest/gtest.h>

#include "EventMsgModel.h"
#include "PageFixture.h"

using namespace messagetest;

namespace {

// Each test gives fresh devices a few events whose ids start with "a" or "b", holds back the
// cloud's answer to chosen queries, and reads from the tiles which device the page shows. Delays
// are keyed by the quoted device id. What arrived is read from the model's store and what is shown
// from the page, so an answer can be proved to have come without being displayed.
QString quoted(const QString& iotId)
{
    return "\"" + iotId + "\"";
}

int stored(const QString& key)
{
    return EventMsgModel::getInstance()->GetEventMsgs(key).size();
}

class StaleTest : public ::testing::Test {
protected:
    MessagePage m;
};

TEST_F(StaleTest, onlyTheLatestDeviceAskedForIsShownWhicheverAnswerComesFirst)
{
    // 300 and 900 ms bring A's answer while B's is awaited; 900 and 0 bring it once B is already
    // on show.
    struct Row {
        const char* order;
        int aMs;
        int bMs;
    } rows[] = {
        {"A answers between B's query and B's answer", 300, 900},
        {"A answers after B", 900, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.order);
        // New devices for each row, so events stored by the row before cannot satisfy the wait.
        const QString a = freshDevice();
        const QString b = freshDevice();
        setEvents(a, minuteEvents(noonOf(m.day()), "a", 5));
        setEvents(b, minuteEvents(noonOf(m.day()), "b", 4));
        holdBackQuery(quoted(a), row.aMs);
        holdBackQuery(quoted(b), row.bMs);
        QSignalSpy announced(&eventController(), &BL_EventMsg::sig_RefreshEventMsgPage);

        m.page.QueryEventMsg(a);
        m.page.QueryEventMsg(b);
        // Gathered on every poll, because a brief flash of A would be gone by the final check.
        bool sawOther = false;
        ASSERT_TRUE(uikit::waitFor(
            [&] {
                const QStringList shown = m.tileIds();
                sawOther = sawOther || m.showsTips(UI_MsgTips::kEmpty)
                    || std::any_of(shown.begin(), shown.end(), [](const QString& id) { return id.startsWith('a'); });
                // Both halves are needed: in the second row B's tiles are up long before A's five
                // events are stored.
                return stored(m.keyOf(a)) == 5 && m.tileIds() == ids("b", 0, 4);
            },
            10000));
        uikit::settle(100);
        EXPECT_FALSE(sawOther) << "A's tiles or an empty day showed on the way";
        EXPECT_EQ(m.tileIds(), ids("b", 0, 4));
        // Two queries but one announcement: A's answer is stored without one.
        ASSERT_EQ(announced.size(), 1);
        EXPECT_EQ(announced.at(0).at(0).toString(), b);
    }
}

TEST_F(StaleTest, aNoticeForAnotherDeviceThanTheOneAskedForLastIsDropped)
{
    const QString a = freshDevice();
    const QString b = freshDevice();
    setEvents(a, minuteEvents(noonOf(m.day()), "a", 5));
    setEvents(b, minuteEvents(noonOf(m.day()), "b", 4));
    CHOOSE(m, a);
    // Keeps B's answer away while the notice for A is handled, so the tiles checked next are still
    // A's.
    holdBackQuery(quoted(b), 600);
    m.page.QueryEventMsg(b);
    // A notice for A that the main window hands over only now.
    m.page.RefreshEventMsgPage(a);
    EXPECT_EQ(m.tileIds(), ids("a", 0, 5));
    EXPECT_EQ(m.shownPage(), 1);
    ASSERT_TRUE(uikit::waitFor([&] { return m.tileIds() == ids("b", 0, 4); }, 10000));
}

TEST_F(StaleTest, anAnswerAfterResetPageShowsNothing)
{
    const QString a = freshDevice();
    setEvents(a, minuteEvents(noonOf(m.day()), "a", 5));
    holdBackQuery(quoted(a), 400);
    QSignalSpy announced(&eventController(), &BL_EventMsg::sig_RefreshEventMsgPage);
    m.page.QueryEventMsg(a);
    m.page.ResetPage();
    // The answer is still announced after the reset; waiting for it makes the checks below run
    // after it came.
    ASSERT_TRUE(uikit::waitForSignal(announced, 1, 10000));
    uikit::settle(100);
    EXPECT_TRUE(m.tileIds().isEmpty());
    EXPECT_TRUE(m.showsTips(UI_MsgTips::kChooseDevice));
    EXPECT_FALSE(m.toolBarShown());
}

TEST_F(StaleTest, resetAndShownAgainIsTheNoDeviceState)
{
    const QString a = freshDevice();
    setEvents(a, minuteEvents(noonOf(m.day()), "a", 5));
    CHOOSE(m, a);
    ASSERT_TRUE(m.toolBarShown());
    m.right();
    m.page.ResetPage();
    // A refresh after the reset must not bring back A's events.
    m.page.RefreshCurPage();
    EXPECT_TRUE(m.tileIds().isEmpty());
    EXPECT_TRUE(m.showsTips(UI_MsgTips::kChooseDevice));
    EXPECT_FALSE(m.toolBarShown());
    EXPECT_EQ(m.shownPage(), 1);
}

}  // namespace
