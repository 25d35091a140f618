#pragma once

// Readers of the answers that fill the device model: the cloud's status and properties
// answers and the maker server's visibility, share-permission and cloud-storage answers.
// Pure functions of the answer text, so they may run on any thread.

#include <optional>

#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <QVector>

#include "IotRecords.h"

namespace IotAnswers {

// "data" of "/thing/status/get".
struct StatusAnswer {
    int nStatus = 1;
    qint64 nTime = 0;
};
StatusAnswer ParseStatus(const QByteArray& data);

// Live values a properties answer carries; the model keeps them apart from the record.
struct LiveValues {
    std::optional<int> nOneClickMasking;
    std::optional<int> nPtzStatus;
    std::optional<int> nPtzSpeed;
};

// "data" of "/thing/properties/get": a record that starts from the defaults.
struct PropertyAnswer {
    Iot_DeviceProperty prop;
    LiveValues live;
};
PropertyAnswer ParseProperties(const QByteArray& data);
void ParseIotProperties(const QJsonObject& data, Iot_DeviceProperty& prop, LiveValues& live);

// A whole list page of "/uc/listBindingByAccount": its device records and the "total"
// the cloud reports (-1 when it does not say).
struct DevicePage {
    QVector<Iot_DeviceInfo> devices;
    int nListed = 0;  // elements of the page, objects or not
    int nTotal = -1;
};
DevicePage ParseDevicePage(const QByteArray& data);

// One answer element of the visibility query.
struct ChannelVisibility {
    int nChannelNumber = 0;
    bool bHide = true;
};
struct VisibilityAnswer {
    bool bValid = false;  // the answer names a recorder
    QString sNvrId;
    QVector<ChannelVisibility> channels;
};
VisibilityAnswer ParseVisibility(const QByteArray& body);
// The body of the visibility query: the channel numbers above 0, in the order given.
QByteArray VisibilityQueryBody(const QString& sNvrId, const QVector<int>& channels);

// True only for a JSON object whose "resp_code" is the whole number 0: a code that cannot
// be read is a failure.
bool IsServerSuccess(const QJsonObject& answer);
std::optional<QJsonObject> ParseObject(const QByteArray& body);

// Share permissions: empty unless the answer succeeded and holds "data"."permissions".
std::optional<SharePermission_t> ParseSharePermission(const QByteArray& body);

struct CloudStorageAnswer {
    int nServiceStatus = 0;
    QString sCommodityCode;
    qint64 nRemainTime = 0;
};
// Empty unless the answer succeeded and holds "data".
std::optional<CloudStorageAnswer> ParseCloudStorage(const QByteArray& body);

}  // namespace IotAnswers
