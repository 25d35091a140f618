// Paging through real accounts of 120 and 1,000 cameras: the switcher names the page
// shown, a new list keeps it where it can, and a single device goes back to page 1.

#include <functional>

#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

#include "PageFixture.h"

using namespace devicemanagetest;
using namespace uikit;

namespace {

QStringList idaIds(int first, int count)
{
    QStringList ids;
    for (int i = first; i < first + count; ++i)
        ids << QStringLiteral("ida-%1").arg(i, 3, 10, QLatin1Char('0'));
    return ids;
}

QStringList withBlanks(QStringList ids)
{
    while (ids.size() < 9)
        ids << QString();
    return ids;
}

TEST(DevicePaging, theSwitcherMovesThroughTheListAndNamesThePageShown)
{
    REFRESH(kIda);
    PageUnderTest p;
    p.takeModelList();
    ASSERT_EQ(p.shownIds(), idaIds(0, 9));
    auto* field = child<QLineEdit>(p.switcher(), "lineEdit");
    auto* left = child<QPushButton>(p.switcher(), "pushButton_Left");
    auto* right = child<QPushButton>(p.switcher(), "pushButton_Right");
    const auto typePage = [&](const QString& page) {
        field->selectAll();
        typeText(field, page);
        pressKey(field, Qt::Key_Return);
    };

    struct Row {
        const char* shows;
        std::function<void()> act;
        int page;
    };
    const Row rows[] = {
        {"right: the next page", [&] { click(right); }, 2},
        {"a typed page", [&] { typePage("14"); }, 14},
        {"typed past the end: the last page", [&] { typePage("15"); }, 14},
        {"typed far past the end: the last page", [&] { typePage("999999"); }, 14},
        {"right on the last page stays there", [&] { click(right); }, 14},
        {"typed 0: the first page", [&] { typePage("0"); }, 1},
        {"left on the first page stays there", [&] { click(left); }, 1},
        {"the page from the switcher's own signal", [&] { p.page.ShowPage(7); }, 7},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.shows);
        row.act();
        EXPECT_EQ(p.shownPage(), row.page);
        EXPECT_EQ(p.shownIds(), withBlanks(idaIds((row.page - 1) * 9, std::min(9, 120 - (row.page - 1) * 9))));
    }
    // The last page: three cards and six black cells.
    p.page.ShowPage(14);
    EXPECT_EQ(p.shownIds(), withBlanks(idaIds(117, 3)));
    // Return and then the focus leaving the field both end editing: the page stays.
    typePage("3");
    EXPECT_NE(focusIn(&p.page), field);
    EXPECT_EQ(p.shownPage(), 3);
    EXPECT_EQ(p.shownIds(), idaIds(18, 9));
}

TEST(DevicePaging, aNewListKeepsThePageShownClampedToItsPages)
{
    REFRESH(kIda);
    PageUnderTest p;
    p.takeModelList();
    p.page.ShowPage(14);
    REFRESH(kIda);
    p.takeModelList();
    EXPECT_EQ(p.shownPage(), 14);
    EXPECT_EQ(p.shownIds(), withBlanks(idaIds(117, 3)));

    // Ten devices fewer: 110 devices, 13 pages.
    QVector<DeviceTree_t> fewer = deviceList();
    fewer.remove(0, 10);
    p.page.SetDeviceList(fewer);
    p.page.RefreshPage();
    EXPECT_EQ(p.shownPage(), 13);
    EXPECT_EQ(p.shownIds(), withBlanks(idaIds(118, 2)));

    // No own device left: nine black cells and page 0, not the cards of before.
    p.page.SetDeviceList({});
    p.page.RefreshPage();
    EXPECT_EQ(p.shownIds(), nineOf(QString()));
    EXPECT_EQ(p.shownPage(), 0);
    p.page.ShowPage(3);
    EXPECT_EQ(p.shownPage(), 0);
}

TEST(DevicePaging, aSingleDeviceIsShownOnPageOne)
{
    REFRESH(kIda);
    PageUnderTest p;
    p.takeModelList();
    p.page.ShowPage(2);
    p.page.SetDevice("ida-100");
    EXPECT_EQ(p.shownIds(), withBlanks({"ida-100"}));
    EXPECT_EQ(p.shownPage(), 1);
    // The next list shows the whole account again, from page 1.
    p.takeModelList();
    EXPECT_EQ(p.shownPage(), 1);
    EXPECT_EQ(p.shownIds(), idaIds(0, 9));
}

TEST(DevicePaging, aThousandDevicesPageToTheLast)
{
    REFRESH(kKim);
    PageUnderTest p;
    p.takeModelList();
    p.page.ShowPage(999999);
    EXPECT_EQ(p.shownPage(), 112);
    EXPECT_EQ(p.shownIds(), withBlanks({"kim-999"}));
    EXPECT_EQ(viewOf(p.card(0)).uuid.endsWith("KIM-UID-00999"), true);
}

TEST(DevicePaging, signOutEmptiesThePageAndClosesItsConfirmation)
{
    REFRESH(kIda);
    PageUnderTest p;
    p.takeModelList();
    p.page.ShowPage(4);
    ASSERT_TRUE(p.openConfirmation(2));
    p.page.ClearDeviceList();
    EXPECT_EQ(shownWindow("UI_RebootPopupWindow"), nullptr);
    EXPECT_EQ(p.shownIds(), nineOf("-"));
    EXPECT_EQ(p.shownPage(), 0);
}

}  // namespace
