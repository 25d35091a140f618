#include "UI/MainWindow/WebAddress.h"

#include <QDesktopServices>
#include <QUrl>

#include <glog/logging.h>

bool OpenWebAddress(const QString& sAddress)
{
    const QUrl url(sAddress, QUrl::TolerantMode);
    const QString scheme = url.scheme();
    if (!url.isValid() || url.host().isEmpty()
        || (scheme != QLatin1String("http") && scheme != QLatin1String("https"))) {
        // The address itself may carry a key of the service: only its scheme is logged.
        LOG(WARNING) << "Not a web address, not opened. scheme:" << scheme.toStdString();
        return false;
    }
    return QDesktopServices::openUrl(url);
}
