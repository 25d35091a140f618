#pragma once

// The product type codes that keep a live control off a device although its properties
// offer it: one list of codes that neither talks nor turns, one code more that has no lens
// shutter either, and per control a set of code fragments that rule a type out wherever
// they appear in it. They are the maker's codes, so they come with the installation
// (deployment values "live.device_types.*"); a missing value rules nothing out.
// Comparisons are exact and case-sensitive. Read-only once made, so any thread.

#include <QString>
#include <QStringList>

struct LiveDeviceTypes {
    QStringList excluded;           // live.device_types.excluded
    QStringList maskingExtra;       // live.device_types.masking_extra
    QStringList intercomFragments;  // live.device_types.fragments.intercom
    QStringList maskingFragments;   // live.device_types.fragments.masking
    QStringList ptzFragments;       // live.device_types.fragments.ptz

    // The installation's lists, read through the deployment settings.
    static LiveDeviceTypes FromDeployment();

    bool IsIntercomDeviceType(const QString& sDeviceType) const;
    bool IsMaskingDeviceType(const QString& sDeviceType) const;
    bool IsPTZDeviceType(const QString& sDeviceType) const;
};
