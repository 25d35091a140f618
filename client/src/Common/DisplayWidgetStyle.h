#pragma once

#include <QMetaType>

// The page of the main window; also its index in the window's page stack.
enum DisplayWidgetStyle {
    DISPLAY_LIVE = 0,
    DISPLAY_PLAYBACK = 1,
    DISPLAY_MESSAGE = 2,
    DISPLAY_DEVICE_MANAGE = 3,
};

Q_DECLARE_METATYPE(DisplayWidgetStyle)
