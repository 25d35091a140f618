#pragma once

// How the page's tiles look to a user: the tiles shown, a tile's picture label, and whether it
// shows the placeholder (the tiles scale it to their size).

#include <QGridLayout>
#include <QImage>
#include <QLabel>
#include <QList>
#include <QPixmap>

#include "Common/SharedConstants.h"
#include "UI/MainWindow/DisplayWidget/Message/UI_MsgStackWidget.h"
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

// The tiles of the page shown, in grid order (the fillers left out).
inline QList<UI_MsgView*> tilesShown(const UI_MsgStackWidget* page)
{
    QList<UI_MsgView*> tiles;
    auto* grid = qobject_cast<QGridLayout*>(uikit::child<QWidget>(page, "widget_SplitMsg")->layout());
    for (int k = 0; k < grid->count(); ++k)
        if (QLayoutItem* item = grid->itemAtPosition(k / 5, k % 5))
            if (auto* tile = qobject_cast<UI_MsgView*>(item->widget()))
                tiles << tile;
    return tiles;
}

}  // namespace messagetest
