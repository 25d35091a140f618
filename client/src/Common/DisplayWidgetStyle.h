#pragma once

#include <QMetaType>

// The page the main window shows, as the windows pass it around; also its stack index.
enum DisplayWidgetStyle {
    DISPLAY_LIVE = 0,
    DISPLAY_PLAYBACK = 1,
    DISPLAY_MESSAGE = 2,
    DISPLAY_DEVICE_MANAGE = 3,
};

Q_DECLARE_METATYPE(DisplayWidgetStyle)
