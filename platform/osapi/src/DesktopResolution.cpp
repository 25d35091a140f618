#include "osapi/DesktopResolution.h"

#include <QGuiApplication>
#include <QScreen>
#include <QString>

namespace osapi {

namespace {

// Without a display the xcb and wayland platforms abort the process instead of failing,
// so ask first whether there is one to connect to.
bool platformHasDisplay()
{
    const QString platform = qEnvironmentVariable("QT_QPA_PLATFORM");
    if (platform.isEmpty() || platform.startsWith(QLatin1String("xcb")))
        return !qEnvironmentVariableIsEmpty("DISPLAY");
    if (platform.startsWith(QLatin1String("wayland")))
        return !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
    return true;
}

QSize primaryScreenPixels()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return QSize();
    return screen->size() * screen->devicePixelRatio();
}

}  // namespace

QSize desktopResolution()
{
    if (QCoreApplication::instance())
        return primaryScreenPixels();
    if (!platformHasDisplay())
        return QSize();
    int argc = 1;
    char name[] = "ombrel";
    char* argv[] = {name, nullptr};
    QGuiApplication probe(argc, argv);
    return primaryScreenPixels();
}

}  // namespace osapi
