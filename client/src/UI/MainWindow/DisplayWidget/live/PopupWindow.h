#pragma once

// Window settings shared by the live and playback pages' pop-ups. An owner makes each
// pop-up once without parent, and only then is it a window of its own: it takes the given
// flags and modality. A pop-up given a parent stays an ordinary child widget, because
// window flags and modality mean nothing inside another widget. GUI thread.

#include <QWidget>

inline void makePopupWindow(QWidget* popup, Qt::WindowFlags flags, Qt::WindowModality modality = Qt::NonModal)
{
    if (popup->parentWidget())
        return;
    popup->setWindowFlags(flags);
    popup->setWindowModality(modality);
}

// The floating banners: sub-window, frameless, above other windows.
inline constexpr Qt::WindowFlags kBannerFlags =
    Qt::SubWindow | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint;
