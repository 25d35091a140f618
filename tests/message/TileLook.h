#pragma once

// How a message tile's picture looks to a user: its picture label, and whether it shows the
// placeholder (the tiles scale it to their size).

#include <QImage>
#include <QLabel>
#include <QPixmap>

#include "Common/SharedConstants.h"
#include "UI/MainWindow/DisplayWidget/Message/UI_MsgView.h"
#include "UiKit.h"

namespace messagetest {

inline bool showsPlaceholder(const QLabel* label)
{
    const QImage shown = label->pixmap(Qt::ReturnByValue).toImage();
    return !shown.isNull()
        && shown == QPixmap(IMG_MSG_PIX_ERROR).scaled(shown.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation).toImage();
}

inline QLabel* pictureOf(const UI_MsgView* tile)
{
    return uikit::child<QLabel>(tile, "label_Pic");
}

// A picture came and is not the placeholder.
inline bool showsItsPicture(const UI_MsgView* tile)
{
    const QLabel* label = pictureOf(tile);
    return !label->pixmap(Qt::ReturnByValue).isNull() && !showsPlaceholder(label);
}

}  // namespace messagetest
