#pragma once

// One node of the device list as the main window, the device tree and the pages see it,
// made from the device model's records after every refresh. A plain value: copies share
// the child vector until one of them writes it. Nobody writes a node after it is made.

#include <QMetaType>
#include <QString>
#include <QVector>

struct Iot_DeviceInfo;

struct DeviceTree_t {
    QString sIotId;
    QString sCategoryKey;   // exactly "NVR" marks a recorder (dual-lens cameras too)
    QString sProductModel;
    QString sPhotoName;     // model name of the fallback display name
    QString sPhotoUUID;     // short device tag of the fallback display name
    QString sDeviceName;
    QString sNickName;      // the name the user gave; empty = none
    int nStatus = 1;        // 1 online, 3 offline
    int nOwned = 1;         // 1 owned by the account, 0 shared to it
    QString sParentIotId;   // a channel's (lens's) recorder; empty at top level
    int nChannelNum = -1;   // counted from 1; -1 = not a channel
    bool bChannelExist = true;  // the recorder's channel list holds this channel
    bool bHide = false;         // withheld from this account; pages neither show nor drag it
    QVector<DeviceTree_t> vecChildren;  // ascending channel number, hidden ones included
};

// The node of one device record, its sub-devices as children in the model's order.
DeviceTree_t MakeDeviceTree(const Iot_DeviceInfo& info);
// One node per top-level device, in the model's order.
QVector<DeviceTree_t> MakeDeviceTreeList(const QVector<Iot_DeviceInfo>& devices);

// The name a top-level node shows: its nickname, else model name "-" device tag.
QString DisplayName(const DeviceTree_t& node);

Q_DECLARE_METATYPE(DeviceTree_t)
