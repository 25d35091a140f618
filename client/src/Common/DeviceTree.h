#pragma once

// One node of the device list as the main window and the pages see it, made from the
// device model's records after every refresh. A plain value; nobody writes a node after
// it is made.

#include <QMetaType>
#include <QString>
#include <QVector>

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
    bool bChannelExist = true;
    bool bHide = false;
    QVector<DeviceTree_t> vecChildren;
};

Q_DECLARE_METATYPE(DeviceTree_t)
