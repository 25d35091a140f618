/*
 * Scales a picture and paints it through an elliptical clip onto a transparent canvas.
 */
#include "UI/MainWindow/RoundPicture.h"

#include <QPainter>
#include <QPainterPath>
#include <QRectF>

QPixmap RoundPicture(const QImage& picture, int nSide)
{
    // With nSide 100, a 400 x 200 picture becomes 100 x 50, and so does the canvas.
    const QImage scaled = picture.scaled(nSide, nSide, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    QPixmap canvas(scaled.size());
    // A new pixmap's content is undefined, so the corners need this.
    canvas.fill(Qt::transparent);
    QPainter painter(&canvas);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    QPainterPath ellipse;
    ellipse.addEllipse(QRectF(canvas.rect()));
    painter.setClipPath(ellipse);
    painter.drawImage(0, 0, scaled);
    return canvas;
}
