#pragma once

// The set-up of the playback page programs: the device session of tests/devices against a
// private test cloud with the playback scenario (tests/cloud/scenarios/playback.json), and
// the device model filled by a real refresh of its accounts, as the composition root fills
// it. GUI thread.

#include <string>

#include <QString>
#include <QTimeZone>
#include <QVector>

#include "Common/DeviceTree.h"
#include "DevicesCloud.h"

class UI_Playback;

namespace playbacktest {

extern const devicestest::Account kPlayback;  // every kind of device the page plays or refuses
extern const devicestest::Account kOther;     // one camera of its own

// Starts the session once per program.
bool startSession(std::string* error);
testsupport::TestCloud& cloud();

// Signs the account in when it is not the one signed in and refreshes the model from the
// cloud until the list and the share permissions are in.
bool refresh(const devicestest::Account& account, std::string* error);

// The model's top-level list as the main window hands it to the page.
QVector<DeviceTree_t> deviceList();

// The fixed-offset zone of a device's clock in the scenario.
QTimeZone zoneOf(const QString& sIotId);

// Runs what is queued: the results queued as the main window queues them and the page's
// markers behind them, then the deletions they caused.
void deliver();

// What a playback window shows: "tips <title>" while its tip page is up ("tips empty" for
// the empty page, "tips offline <time line>" for the offline page), "overlay <style>" while
// its overlay is, else "video" with a device bound or "nothing".
QString shown(UI_Playback* window);

}  // namespace playbacktest
