/*
 * Loads the country table from two JSON resources into one vector and answers lookups with copies
 * of its entries. GetAreaListForLogin is the method that starts a load, so a lookup made before
 * its first call finds an empty table and returns the record of a miss. Phone codes have to be
 * read before regions, because LoadRegions fills in rows that already exist, joining them by
 * locale. The public list and lookup methods take the mutex themselves, and the loaders run under
 * the lock their caller took.
 */
#include "CountryCodeConfig.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <glog/logging.h>

#include "SharedTexts.h"

namespace {

// On false, *content is left as it was.
bool readResource(const char* path, QByteArray* content)
{
    QFile file(QString::fromLatin1(path));
    if (!file.open(QIODevice::ReadOnly))
        return false;
    *content = file.readAll();
    return true;
}

// The searched text goes into locale whichever field was searched, so a failed name search carries
// the name there.
AreaInfo_t missedArea(int nCode, const QString& sLocale)
{
    AreaInfo_t area;
    area.code = nCode;
    area.locale = sLocale;
    return area;
}

}  // namespace

CountryCodeConfig* CountryCodeConfig::getInstance()
{
    // Magic-static initialisation is the process-wide creation lock; the object is
    // deliberately leaked so no caller ever sees it destroyed. The tables are compiled
    // into a static library: naming their initialiser keeps the linker from dropping them.
    static CountryCodeConfig* const instance = [] {
        Q_INIT_RESOURCE(area);
        return new CountryCodeConfig;
    }();
    return instance;
}

bool CountryCodeConfig::LoadPhoneCodes()
{
    QByteArray content;
    if (!readResource(shared_text::AREA_PHONE_CODE_FILE, &content)) {
        LOG(ERROR) << "Can't find Json, Please check file location! :" << shared_text::AREA_PHONE_CODE_FILE;
        return false;
    }
    // Malformed text gives a null document whose array() is empty, so broken JSON, a root that is
    // not an array and a plain [] all reach the branch below.
    const QJsonArray rows = QJsonDocument::fromJson(content).array();
    if (rows.isEmpty()) {
        LOG(ERROR) << "Parsing area_phone_code.json failed";
        return true;
    }
    for (const QJsonValue& row : rows) {
        if (!row.isObject()) {
            LOG(ERROR) << "Parsing a single node failed";
            continue;
        }
        const QJsonObject object = row.toObject();
        AreaInfo_t area;
        // toInt() gives 0 when the field is missing or holds a string such as "86"; the row is
        // kept all the same.
        area.code = object.value("code").toInt();
        area.zh = object.value("zh").toString();
        area.tw = object.value("tw").toString();
        area.en = object.value("en").toString();
        area.locale = object.value("locale").toString();
        m_vecAreaInfo.push_back(area);
    }
    return true;
}

void CountryCodeConfig::LoadRegions()
{
    QByteArray content;
    if (!readResource(shared_text::AREA_REGION_FILE, &content)) {
        LOG(ERROR) << "Can't find RegionJson, Please check file location! :" << shared_text::AREA_REGION_FILE;
        return;
    }
    const QJsonObject regions = QJsonDocument::fromJson(content).object();
    for (AreaInfo_t& area : m_vecAreaInfo) {
        // A locale that is not a key of the object gives an undefined value, whose toString() is
        // empty; the area stays in the table without a region.
        area.region = regions.value(area.locale).toString();
        if (area.region.isEmpty()) {
            LOG(ERROR) << "No shorthand is found for the country:[" << area.locale.toStdString()
                       << "], check region.json." << " code:" << area.code
                       << " zh:" << area.zh.toStdString() << " en:" << area.en.toStdString();
        }
    }
}

void CountryCodeConfig::LoadAreaInfo()
{
    // Loading appends, so without this a second load would double every row. It also means a
    // failed open leaves the table empty rather than stale.
    m_vecAreaInfo.clear();
    if (LoadPhoneCodes())
        LoadRegions();
}

std::vector<AreaInfo_t> CountryCodeConfig::GetAreaListForLogin()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    LoadAreaInfo();
    // pop_back() on an empty vector is undefined, hence the check. Since the table was just
    // reloaded, repeated calls drop the same entry: with 3 rows, each call returns the first 2.
    if (!m_vecAreaInfo.empty())
        m_vecAreaInfo.pop_back();
    return m_vecAreaInfo;
}

AreaInfo_t CountryCodeConfig::FindAreaByCodeAndRegion(const QString& sCode, const QString& sRegion)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        for (const AreaInfo_t& area : m_vecAreaInfo) {
            // The codes are compared as text, so "86" matches code 86 but "086" and "+86" do not.
            if (QString::number(area.code) == sCode && area.region == sRegion)
                return area;
        }
    }
    LOG(ERROR) << "find region error, no such code:" << sCode.toStdString() << " region"
               << sRegion.toStdString();
    AreaInfo_t area;
    area.code = sCode.toInt();
    return area;
}

AreaInfo_t CountryCodeConfig::FindAreaByLocale(const QString& sLocale)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        for (const AreaInfo_t& area : m_vecAreaInfo) {
            if (area.locale == sLocale)
                return area;
        }
    }
    LOG(ERROR) << "find locale error, no such area:" << sLocale.toStdString();
    return missedArea(-1, sLocale);
}

AreaInfo_t CountryCodeConfig::FindAreaByName(const QString& sName)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        for (const AreaInfo_t& area : m_vecAreaInfo) {
            if (area.zh == sName || area.en == sName)
                return area;
        }
    }
    LOG(ERROR) << "find zh error, no such area:" << sName.toStdString();
    return missedArea(-1, sName);
}

AreaInfo_t CountryCodeConfig::DefaultAreaInfo()
{
    AreaInfo_t area;
    area.code = 1;
    area.zh = QString::fromUtf8("美国");
    area.tw = QString::fromUtf8("美國");
    area.en = QStringLiteral("United States of America");
    area.locale = QStringLiteral("US");
    area.region = QStringLiteral("na");
    return area;
}
