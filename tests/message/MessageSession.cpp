/*
 * Prepares what the message tests share: a signed-in account with its device list filled, one
 * alarm-message controller, and a JSON map of events per device that grows as tests run.
 * startSession comes first; a test then takes an id from freshDevice, gives it events through
 * setEvents and queries them through a page joined to the controller by wire. The marks are read
 * back from the SQLite file itself, past the model, so a test sees what was really stored.
 */
#include "MessageSession.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QVariant>

#include <gtest/gtest.h>

#include "BL_EventMsg.h"
#include "BL_IotManage.h"
#include "EventMsgModel.h"
#include "IotModel.h"
#include "ParvexMgr.h"
#include "UI/MainWindow/DisplayWidget/Message/UI_MsgStackWidget.h"

namespace messagetest {

const devicestest::Account kMay{"may@example.com", "May#pass-2024", "acc-may"};
const char* const kUserId = "u-may";

namespace {

// Short waits, so the refresh of the account takes well under a second.
const IotRefreshTiming kFast{20, 1500, 150};
// Upper limit for freshDevice, whose ids run from may-000 to may-039; the scenario has to generate
// at least this many cameras.
constexpr int kGeneratedDevices = 40;

Json::Value& scenarioEvents()
{
    static Json::Value events(Json::objectValue);
    return events;
}

bool refreshDevices(std::string* error)
{
    // Never freed: completions of its requests may still arrive while the program ends.
    static BL_IotManage* controller = new BL_IotManage(ParvexMgr::getInstance()->getClient(), kFast);
    // The spy is attached before the update starts, so an announcement emitted during the call
    // itself is counted too.
    QSignalSpy announced(controller, &BL_IotManage::sig_UpdateDeviceList);
    controller->UpdateDeviceList();
    if (!devicestest::waitUntil([&] { return !announced.isEmpty(); }, 60000)) {
        *error = "no device list announced";
        return false;
    }
    // The cloud-service and permission answers come after the announcement under load.
    if (!devicestest::waitUntilAnswered(*controller)) {
        *error = "the refresh's queries were not answered";
        return false;
    }
    return true;
}

}  // namespace

bool startSession(std::string* error)
{
    static bool started = false;
    if (started)
        return true;
    // The steps depend on each other, and && stops at the first that fails. A failure leaves
    // started false, so the next call runs the whole chain again.
    started = devicestest::startSession(MESSAGE_SCENARIO, error) && devicestest::signIn(kMay, error)
        && refreshDevices(error);
    return started;
}

testsupport::TestCloud& cloud()
{
    return devicestest::cloud();
}

BL_EventMsg& eventController()
{
    // Never freed: answers of its queries may still arrive while the program ends.
    static BL_EventMsg* controller = new BL_EventMsg();
    return *controller;
}

void wire(UI_MsgStackWidget& page)
{
    // Each call adds four connections, so wiring the same page twice would deliver every request
    // and every refresh twice. Qt drops them when the page is destroyed, while the controller
    // lives on.
    BL_EventMsg* controller = &eventController();
    QObject::connect(&page, &UI_MsgStackWidget::sig_QueryEventMsg, controller, &BL_EventMsg::slot_QueryEventMsg);
    QObject::connect(&page, &UI_MsgStackWidget::sig_ReadMsg, controller, &BL_EventMsg::slot_ReadEventMsg);
    QObject::connect(&page, &UI_MsgStackWidget::sig_DeleteMsg, controller, &BL_EventMsg::slot_DeleteEventMsg);
    QObject::connect(controller, &BL_EventMsg::sig_RefreshEventMsgPage, &page,
                     &UI_MsgStackWidget::RefreshEventMsgPage, Qt::QueuedConnection);
}

QString freshDevice()
{
    static int next = 0;
    // ADD_FAILURE marks the test as failed but does not leave the function: a 41st call still
    // returns "may-040".
    if (next >= kGeneratedDevices)
        ADD_FAILURE() << "every generated camera of the scenario is used; raise their count";
    return QStringLiteral("may-%1").arg(next++, 3, 10, QLatin1Char('0'));
}

void setEvents(const QString& iotId, const Json::Value& events)
{
    // Only this device's entry is replaced, but the whole map is sent, so the events given to
    // earlier devices are part of each load.
    scenarioEvents()[iotId.toStdString()] = events;
    Json::Value scenario;
    scenario["events"] = scenarioEvents();
    cloud().loadScenario(scenario);
}

QStringList ids(const std::string& prefix, int first, int count)
{
    QStringList out;
    // For example, prefix "m", first 15 and count 15 give m15 to m29; a count of 0 gives an empty
    // list.
    for (int i = first; i < first + count; ++i)
        out << QString::fromStdString(prefix + std::to_string(i));
    return out;
}

QString pictureUrl(const std::string& look, const std::string& size, const std::string& name, int delayMs)
{
    std::string path = "/event-pictures/" + look + "/" + size + "/" + name + ".jpg";
    if (delayMs > 0)
        path += "?delay_ms=" + std::to_string(delayMs);
    return QString::fromStdString(cloud().url("media", path));
}

Json::Value eventQueries()
{
    return devicestest::requests("gateway", "/vision/customer/event/query");
}

void holdBackQuery(const QString& bodyText, int ms)
{
    Json::Value script;
    script["listener"] = "gateway";
    script["path"] = "/vision/customer/event/query";
    script["action"] = "pass";
    script["delay_ms"] = ms;
    script["times"] = 1;
    script["body_contains"] = bodyText.toStdString();
    cloud().script(script);
}

std::map<QString, StoredMark> storedMarks(const QString& key)
{
    std::map<QString, StoredMark> rows;
    const QString name = QStringLiteral("marks-reader");
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", name);
        db.setDatabaseName(EventMsgModel::getInstance()->DatabasePath());
        if (!db.open()) {
            ADD_FAILURE() << "cannot open " << db.databaseName().toStdString();
        } else {
            QSqlQuery query(db);
            query.prepare("SELECT event_id, user_id, is_read, is_delete FROM tEventMsg WHERE iot_id = ?");
            query.addBindValue(key);
            if (!query.exec())
                ADD_FAILURE() << "the rows of " << key.toStdString() << " cannot be read";
            // After a failed exec there is no row to step to, so the loop is skipped and the map
            // stays empty.
            while (query.next())
                rows[query.value(0).toString()] = {query.value(1).toString(), query.value(2).toInt(),
                                                   query.value(3).toInt()};
        }
    }
    QSqlDatabase::removeDatabase(name);
    return rows;
}

}  // namespace messagetest
