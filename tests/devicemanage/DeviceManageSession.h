#pragma once

// The set-up of the device-management programs: the device session of tests/devices
// against a private test cloud with this folder's scenario, and the device model filled by
// real refreshes of the scenario's accounts, handed to the page as the composition root
// hands it over.

#include <memory>
#include <string>

#include <QString>

#include <json/json.h>
#include <QVector>

#include "Common/DeviceTree.h"
#include "DevicesCloud.h"

class BL_IotManage;
class QWidget;

namespace devicemanagetest {

extern const devicestest::Account kEve;  // a page of every kind of card, shared devices, a mixed recorder
extern const devicestest::Account kIda;  // 120 cameras
extern const devicestest::Account kKim;  // 1,000 cameras
extern const devicestest::Account kMia;  // markup in names, type, addresses
extern const devicestest::Account kSue;  // only devices shared to the account
extern const devicestest::Account kZed;  // no devices

// Starts the session once per program (the scenario of this folder).
bool startSession(std::string* error);

// The device-list controller of the session, with short waits.
BL_IotManage& deviceController();

// Signs the account in when it is not the one signed in, and refreshes the model from the
// cloud until the list is announced, the share permissions are in and every query of the
// refresh is answered.
bool refreshAccount(const devicestest::Account& account, std::string* error);

// This folder's scenario as the test cloud was given it.
Json::Value scenario();

// The model's top-level list as nodes.
QVector<DeviceTree_t> deviceList();

// The text a rich-text label renders (markup taken as markup, entities resolved).
QString renderedText(const QWidget* label);

}  // namespace devicemanagetest
