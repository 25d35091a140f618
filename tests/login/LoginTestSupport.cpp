/*
 * Supplies the login tests with areas from the shared CountryCodeConfig instance, with one-colour
 * PNG files and with the expected text of the code dialog.
 */
#include "LoginTestSupport.h"

#include <QDir>
#include <QImage>

#include "Common/CountryCodeConfig.h"

namespace logintest {

AreaInfo_t area(const QString& sLocale)
{
    CountryCodeConfig* table = CountryCodeConfig::getInstance();
    table->GetAreaListForLogin();
    return table->FindAreaByLocale(sLocale);
}

QString makePicture(const QString& sName, QSize size, QColor colour)
{
    const QString folder = QDir::homePath() + "/login-pictures";
    QDir().mkpath(folder);
    QImage image(size, QImage::Format_ARGB32);
    image.fill(colour);
    const QString path = folder + "/" + sName + ".png";
    // An empty path reports a failed write; a second picture of the same name replaces the first.
    return image.save(path, "PNG") ? path : QString();
}

QString codeTip(const QString& sMinutes, const QString& sMasked)
{
    return "For your account security, we have sent a verification code (valid " + sMinutes
           + " mins) to your account " + sMasked + ". Enter the verification code:";
}

}  // namespace logintest
