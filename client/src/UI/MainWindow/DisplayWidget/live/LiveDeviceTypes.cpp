/*
 * Decides from a device's type string whether a live control stays available. FromDeployment fills
 * five lists from the deployment settings; the three queries pass the shared excluded list and
 * their own lists to one common test. That test tries whole codes first and substrings second, and
 * a single hit answers false.
 */
#include "UI/MainWindow/DisplayWidget/live/LiveDeviceTypes.h"

#include <string>
#include <vector>

#include <glog/logging.h>

#include "deployment/Deployment.h"

namespace {

// A missing list is reported once by the settings and rules nothing out.
QStringList deploymentList(const deployment::Settings& settings, const std::string& key)
{
    QStringList list;
    for (const std::string& value : settings.strings(key))
        list.append(QString::fromStdString(value));
    return list;
}

// False when the type is one of the codes or holds one of the fragments.
bool accepts(const QString& sDeviceType, const QStringList& codes, const QStringList& extra,
             const QStringList& fragments)
{
    LOG(INFO) << "iotProperties.device_type:" << sDeviceType.toStdString();
    if (codes.contains(sDeviceType) || extra.contains(sDeviceType))
        return false;
    // A blank fragment is skipped because every string contains the empty string: one blank entry
    // would rule out every type.
    for (const QString& fragment : fragments)
        if (!fragment.isEmpty() && sDeviceType.contains(fragment))
            return false;
    return true;
}

}  // namespace

LiveDeviceTypes LiveDeviceTypes::FromDeployment()
{
    const auto settings = deployment::current();
    LiveDeviceTypes types;
    types.excluded = deploymentList(*settings, "live.device_types.excluded");
    types.maskingExtra = deploymentList(*settings, "live.device_types.masking_extra");
    types.intercomFragments = deploymentList(*settings, "live.device_types.fragments.intercom");
    types.maskingFragments = deploymentList(*settings, "live.device_types.fragments.masking");
    types.ptzFragments = deploymentList(*settings, "live.device_types.fragments.ptz");
    return types;
}

// True means only that no list rules the type out, not that the device has the feature.
bool LiveDeviceTypes::IsIntercomDeviceType(const QString& sDeviceType) const
{
    return accepts(sDeviceType, excluded, {}, intercomFragments);
}

bool LiveDeviceTypes::IsMaskingDeviceType(const QString& sDeviceType) const
{
    // maskingExtra is used only here, so a code listed just there loses masking but keeps intercom
    // and PTZ.
    return accepts(sDeviceType, excluded, maskingExtra, maskingFragments);
}

bool LiveDeviceTypes::IsPTZDeviceType(const QString& sDeviceType) const
{
    return accepts(sDeviceType, excluded, {}, ptzFragments);
}
