#pragma once

// Window settings shared by the live and playback pages' pop-ups. An owner makes each
// pop-up once without parent, and only then is it a window of its own: it takes the given
// flags and modality. A pop-up given a parent stays an ordinary child widget, because
// window flags and modality mean nothing inside another widget. GUI thread.

#include <QString>
#include <QTimer>
#include <QWidget>

#include "Common/SharedConstants.h"

inline void makePopupWindow(QWidget* popup, Qt::WindowFlags flags, Qt::WindowModality modality = Qt::NonModal)
{
    if (popup->parentWidget())
        return;
    popup->setWindowFlags(flags);
    popup->setWindowModality(modality);
}

// A floating banner: sub-window, frameless, above other windows, translucent, in the
// shared banner frame.
inline void makeBanner(QWidget* banner)
{
    makePopupWindow(banner, Qt::SubWindow | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    banner->setAttribute(Qt::WA_TranslucentBackground);
    banner->setStyleSheet(STYLE_VIDEO_OVERLAY_TIP);
}

// A one-shot hide timer of the banner, a child named "m_pHideTimer": when it fires it
// hides the banner if that is shown.
inline QTimer* makeHideTimer(QWidget* banner)
{
    auto* timer = new QTimer(banner);
    timer->setObjectName(QStringLiteral("m_pHideTimer"));
    timer->setSingleShot(true);
    QObject::connect(timer, &QTimer::timeout, banner, [banner] {
        if (banner->isVisible())
            banner->hide();
    });
    return timer;
}
