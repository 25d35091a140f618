#pragma once

// The set-up of the message programs: the device session of tests/devices against a private
// test cloud with this folder's scenario, its account signed in and the device model filled
// by a real refresh, the alarm-message controller on the cloud API, and helpers that give a
// device its events of a day in the cloud's scenario (the days themselves in EventDays.h).

#include <map>
#include <ostream>
#include <string>

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <json/json.h>

#include "DevicesCloud.h"
#include "EventDays.h"

class BL_EventMsg;
class UI_MsgStackWidget;

namespace messagetest {

extern const devicestest::Account kMay;
extern const char* const kUserId;  // kMay's user id, the rows' user_id in "Wex.db"

// Starts the session once per program; true once the account is signed in and its devices
// are in the model.
bool startSession(std::string* error);
testsupport::TestCloud& cloud();

// The process's alarm-message controller.
BL_EventMsg& eventController();
// The page's requests reach the controller and the controller's answers the page as the
// main window relays them: requests by direct calls, the first-page notice queued.
void wire(UI_MsgStackWidget& page);

// A camera of the account that no test of this program has used yet ("may-000", ...), so
// no two tests share a day's read and deleted marks.
QString freshDevice();

// Replaces the device's events in the cloud; other devices keep theirs.
void setEvents(const QString& iotId, const Json::Value& events);

// The ids `prefix + 0` .. `prefix + (count - 1)`.
QStringList ids(const std::string& prefix, int first, int count);

// The address of an event picture of the cloud ("thumb" or "full").
QString pictureUrl(const std::string& look, const std::string& size, const std::string& name,
                   int delayMs = 0);

// Gateway requests of the event query logged so far, each body parsed into "json".
Json::Value eventQueries();

// Holds back the answer to the next event query whose body holds `bodyText` (a device id in
// quotes, a day's "beginTime") by `ms`.
void holdBackQuery(const QString& bodyText, int ms);

// A row of tEventMsg as another program reads "Wex.db": through a connection of its own.
struct StoredMark {
    QString userId;
    int read = 0;
    int deleted = 0;
    bool operator==(const StoredMark& o) const { return userId == o.userId && read == o.read && deleted == o.deleted; }
};
inline void PrintTo(const StoredMark& m, std::ostream* os)
{
    *os << "{" << m.userId.toStdString() << " read " << m.read << " deleted " << m.deleted << "}";
}
// The rows of a message key by event id.
std::map<QString, StoredMark> storedMarks(const QString& key);

}  // namespace messagetest
