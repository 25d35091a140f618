/*
 * Turns device records into the value nodes that the device list shows. MakeDeviceTreeList calls
 * MakeDeviceTree for each top-level record, which copies the fields and then calls itself for the
 * sub-devices, so the nodes keep the nesting and order of the records.
 */
#include "DeviceTree.h"

#include <glog/logging.h>

#include "IotRecords.h"

DeviceTree_t MakeDeviceTree(const Iot_DeviceInfo& info)
{
    DeviceTree_t node;
    node.sIotId = info.sIotId;
    node.sCategoryKey = info.sCategoryKey;
    node.sProductModel = info.sProductModel;
    node.sPhotoName = info.sPhotoName;
    node.sPhotoUUID = info.sPhotoUUID;
    node.sDeviceName = info.sDeviceName;
    node.sNickName = info.sNickName;
    node.nStatus = info.nStatus;
    node.nOwned = info.nOwned;
    node.sParentIotId = info.sParentIotId;
    node.nChannelNum = info.nChannelNum;
    node.bChannelExist = info.bChannelExist;
    node.bHide = info.bHide;
    LOG(INFO) << " sIot:" << info.sIotId.toStdString()
              << " nickName:" << (info.sNickName.isEmpty() ? std::string("empty") : info.sNickName.toStdString())
              << " left nick:" << node.sNickName.toStdString();
    node.vecChildren.reserve(info.vecSubDev.size());
    // The recursion ends at a record whose vecSubDev is empty.
    for (const Iot_DeviceInfo& sub : info.vecSubDev)
        node.vecChildren.append(MakeDeviceTree(sub));
    return node;
}

QVector<DeviceTree_t> MakeDeviceTreeList(const QVector<Iot_DeviceInfo>& devices)
{
    QVector<DeviceTree_t> list;
    list.reserve(devices.size());
    for (const Iot_DeviceInfo& dev : devices)
        list.append(MakeDeviceTree(dev));
    return list;
}

QString DisplayName(const DeviceTree_t& node)
{
    // With no nickname, photo name "AB" and tag "12" give "AB-12"; the dash stays even when both
    // parts are empty.
    return node.sNickName.isEmpty() ? node.sPhotoName + QLatin1Char('-') + node.sPhotoUUID : node.sNickName;
}
