#pragma once

// The device records of IotModel: plain values, copied freely and registered as Qt
// meta-types so they can travel in queued signals.

#include <QMetaType>
#include <QString>
#include <QVector>

// One entry of a recorder's channel list.
struct ChannelInfo_t {
    QString sDeviceName;
    int nChannelNumber = 0;
};

// One device of the account, or one recorder channel or lens when it is a sub-device.
struct Iot_DeviceInfo {
    QString sIotId;
    QString sProductKey;
    QString sProductModel;
    QString sCategoryKey;  // "NVR" for a recorder, "Camera" for a camera
    QString sDeviceName;
    QString sNickName;
    int nStatus = 1;       // 1 online, 3 offline
    qint64 nStatusTime = 0;  // milliseconds since the epoch of the last status
    int nOwned = 1;        // 1 owned by the account, 0 shared to it
    QString sPhotoName;    // model word cut from the device type; picks pictures
    QString sPhotoUUID;    // last four characters of the device name
    bool bPropertyReady = false;
    QString sParentIotId;  // the recorder holding this sub-device; empty at top level
    int nChannelNum = -1;
    bool bChannelExist = true;  // the recorder's channel list holds this channel number
    bool bHide = false;         // the channel is withheld from this account
    bool bSDVod = true;         // playback from the device's SD card is offered
    QVector<Iot_DeviceInfo> vecSubDev;  // ascending channel number
};

// The thing-model properties of one device. Defaults stand where an answer lacks a property.
struct Iot_DeviceProperty {
    int nSDPlayBackVersion = 3;
    int nSDPlayFirst = 1;
    int nSDSeekPlayUseMS = 1;
    int nSupportSpeedPlayBack = 1;
    int nSingleTalk = 0;
    int nOneKeyAlarm = 0;
    int nReboot = 0;
    int nSDSeek = 1;
    int nSdPlayerV2 = 0;
    int nHasOneClickMasking = 0;
    int nHasPtzStatus = 0;
    int nPtzSpeedEnable = 0;
    int nSupportTalkBack = 0;
    int nSupportPTZ = 0;
    int nTimeZoneID = 86;
    QString sTimeZone = QStringLiteral("+08:00");  // sign, hh, colon, mm
    int nDSTEnable = -1;
    QString sDSTBeginTime;
    QString sDSTEndTime;
    int nDSTOffset = 60;  // minutes
    int nRebootStatus = 1;
    QString sDeviceType;
    QString sDeviceUid;
    QString sMacAddress;
    QString sIPAddress;
    QString sSoftVersion;
    qint64 nRunTime = 0;
    qint64 nStorageRemainCapacity = 0;
    int nStorageStatus = 0;
    int nCloudServiceStatus = 0;  // from the maker's server, not from the device
    qint64 nCloudRemainTime = 0;  // from the maker's server, not from the device
    int nDiskState = 0;
    bool bInterCom = false;  // set and cleared by the live play controller
    int nMaxChannelNumber = 16;
    QVector<ChannelInfo_t> vecChannel;
};

// The rights the owner granted on a device shared to this account; all 0 when none are stored.
struct SharePermission_t {
    int nVideoControl = 0;
    int nCloudStorage = 0;
    int nPlayback = 0;
    int nVoice = 0;
    int nOsd = 0;
    int nShelter = 0;
    int nDevManage = 0;
    int nNightVision = 0;
    int nLight = 0;
};

// Live values that pushes and the live controls change.
struct DeviceLiveState_t {
    int nOneClickMasking = 0;
    int nPtzStatus = 0;
    int nPtzSpeed = 0;
    int nRemainConnNum = -1;
};

Q_DECLARE_METATYPE(Iot_DeviceInfo)
Q_DECLARE_METATYPE(Iot_DeviceProperty)
Q_DECLARE_METATYPE(SharePermission_t)
