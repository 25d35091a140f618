// The country and region table as compiled into the program.
#include <map>
#include <set>
#include <string>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include "CountryCodeConfig.h"

namespace {

// Checks the area table both through the shared CountryCodeConfig instance and by parsing the
// compiled-in JSON directly. Lookups find nothing until GetAreaListForLogin has filled the
// instance, and that call leaves out the last row, so 249 rows in the resource become 248 in the
// list. The filled table stays for later tests, which is why the test of the empty state depends
// on running first.
CountryCodeConfig* table() { return CountryCodeConfig::getInstance(); }

// Leaves the zh, tw and en names unchecked; tests that care about them compare them separately.
void expectArea(const AreaInfo_t& area, int code, const char* locale, const char* region)
{
    EXPECT_EQ(area.code, code);
    EXPECT_EQ(area.locale.toStdString(), locale);
    EXPECT_EQ(area.region.toStdString(), region);
}

}  // namespace

// Runs first: the table is empty until the login list has been asked for.
TEST(CountryCodeConfigTest, lookupsMissBeforeTheLoginListIsBuilt)
{
    // A miss is not a blank record. The locale lookup answers -1 with the requested text as
    // locale, while the code lookup answers the code as a number with empty locale and region.
    expectArea(table()->FindAreaByLocale("US"), -1, "US", "");
    expectArea(table()->FindAreaByCodeAndRegion("1", "na"), 1, "", "");
}

TEST(CountryCodeConfigTest, loginListHoldsEveryRowButTheLastInTableOrder)
{
    const std::vector<AreaInfo_t> list = table()->GetAreaListForLogin();
    // Stops the test on a wrong size, since front() and back() below need a list that is not
    // empty.
    ASSERT_EQ(list.size(), 248u);
    expectArea(list.front(), 297, "AW", "na");
    expectArea(list.back(), 7, "RU", "eu");
    EXPECT_EQ(table()->GetAreaListForLogin().size(), 248u) << "each call reloads first";

    std::set<std::string> locales;
    for (const AreaInfo_t& area : list) {
        SCOPED_TRACE(area.locale.toStdString());
        // The set drops duplicates, so 248 entries at the end mean that no locale occurs twice.
        locales.insert(area.locale.toStdString());
        EXPECT_TRUE(area.region == "cn" || area.region == "eu" || area.region == "sa" || area.region == "na");
        EXPECT_FALSE(area.zh.isEmpty() || area.tw.isEmpty() || area.en.isEmpty());
        EXPECT_GT(area.code, 0);
    }
    EXPECT_EQ(locales.size(), 248u);
    EXPECT_EQ(locales.count("CN"), 0u) << "the dropped last row";
}

TEST(CountryCodeConfigTest, lookupsCompareWholeTextsExactly)
{
    // Fills the table here, so this test does not depend on another having asked for the list.
    table()->GetAreaListForLogin();
    struct Row {
        const char* what;
        AreaInfo_t found;
        int code;
        const char* locale;
        const char* region;
    };
    // The lookups run while this array is built, so the table must be filled by then. Where
    // several rows share a code and region, the first in table order wins. A missed code is still
    // converted to a number: "086" gives 86 and "one" gives 0.
    const Row rows[] = {
        {"code 1 in na is CA, the first such row", table()->FindAreaByCodeAndRegion("1", "na"), 1, "CA", "na"},
        {"590 in na is MF before GP and BL", table()->FindAreaByCodeAndRegion("590", "na"), 590, "MF", "na"},
        {"7 in eu is KZ before RU", table()->FindAreaByCodeAndRegion("7", "eu"), 7, "KZ", "eu"},
        {"six-digit code", table()->FindAreaByCodeAndRegion("441481", "eu"), 441481, "GG", "eu"},
        {"86 in cn is gone with the dropped row", table()->FindAreaByCodeAndRegion("86", "cn"), 86, "", ""},
        {"086 is compared as text", table()->FindAreaByCodeAndRegion("086", "sa"), 86, "", ""},
        {"a code in another region", table()->FindAreaByCodeAndRegion("1", "eu"), 1, "", ""},
        {"a code that is no number", table()->FindAreaByCodeAndRegion("one", "na"), 0, "", ""},
        {"locale US", table()->FindAreaByLocale("US"), 1, "US", "na"},
        {"locales are upper case", table()->FindAreaByLocale("us"), -1, "us", ""},
        {"CN is not found after the list", table()->FindAreaByLocale("CN"), -1, "CN", ""},
        {"simplified Chinese name", table()->FindAreaByName(QString::fromUtf8("美国")), 1, "US", "na"},
        {"English name", table()->FindAreaByName("United States of America"), 1, "US", "na"},
        {"traditional Chinese is not compared", table()->FindAreaByName(QString::fromUtf8("美國")), -1, "美國", ""},
        {"names are case-sensitive", table()->FindAreaByName("united states of america"), -1,
         "united states of america", ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        expectArea(row.found, row.code, row.locale, row.region);
    }
    const AreaInfo_t us = table()->FindAreaByLocale("US");
    EXPECT_EQ(us.en, "United States of America");
    EXPECT_EQ(us.zh, QString::fromUtf8("美国"));
    EXPECT_EQ(us.tw, QString::fromUtf8("美國"));
    // The searched name comes back in locale, as the rows above show, and never in one of the
    // three name fields.
    const AreaInfo_t missed = table()->FindAreaByName("Atlantis");
    EXPECT_TRUE(missed.zh.isEmpty() && missed.tw.isEmpty() && missed.en.isEmpty());
}

TEST(CountryCodeConfigTest, defaultAreaIsTheUnitedStates)
{
    // A static call that takes no row from the instance's lookups, so the test does not ask for
    // the list first.
    const AreaInfo_t area = CountryCodeConfig::DefaultAreaInfo();
    expectArea(area, 1, "US", "na");
    EXPECT_EQ(area.zh, QString::fromUtf8("美国"));
    EXPECT_EQ(area.tw, QString::fromUtf8("美國"));
    EXPECT_EQ(area.en, "United States of America");
}

TEST(CountryCodeConfigTest, compiledInTablesHoldTheFullRowsAndRegions)
{
    // The ":/" prefix names a Qt resource, so the file is read from inside the program and not
    // from disk.
    QFile rows(":/area/Country/area_phone_code.json");
    ASSERT_TRUE(rows.open(QIODevice::ReadOnly));
    const QJsonArray array = QJsonDocument::fromJson(rows.readAll()).array();
    // One more than the login list: the last row, CN, is present here.
    ASSERT_EQ(array.size(), 249);
    const QJsonObject last = array.last().toObject();
    EXPECT_EQ(last.value("locale").toString(), "CN");
    EXPECT_EQ(last.value("en").toString(), "China");
    EXPECT_EQ(last.value("zh").toString(), QString::fromUtf8("中国大陆"));
    EXPECT_EQ(last.value("tw").toString(), QString::fromUtf8("中國大陸"));

    QFile regions(":/area/Country/Region.json");
    ASSERT_TRUE(regions.open(QIODevice::ReadOnly));
    const QJsonObject object = QJsonDocument::fromJson(regions.readAll()).object();
    EXPECT_EQ(object.size(), 251);
    EXPECT_EQ(object.value("CN").toString(), "cn");
    EXPECT_EQ(object.value("CNTEST").toString(), "test");
    EXPECT_EQ(object.value("UNTEST").toString(), "utest");
    // The three counts below add up to 52 + 64 + 132 = 248; with the single entries for "cn",
    // "test" and "utest" that makes the 251 keys.
    std::map<QString, int> perRegion;
    for (const QString& key : object.keys())
        ++perRegion[object.value(key).toString()];
    EXPECT_EQ(perRegion["sa"], 52);
    EXPECT_EQ(perRegion["na"], 64);
    EXPECT_EQ(perRegion["eu"], 132);
}
