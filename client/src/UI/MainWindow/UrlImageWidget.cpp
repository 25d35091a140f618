/*
 * Each request clears the label, takes a new number and hands the cache a callback that carries
 * it; the callback compares numbers before it draws.
 */
#include "UI/MainWindow/UrlImageWidget.h"

#include <QPixmap>
#include <QPointer>

#include "Common/NetworkImageCache.h"
#include "Common/SharedConstants.h"

UrlImageWidget::UrlImageWidget(QWidget* parent) : QLabel(parent)
{
}

UrlImageWidget::~UrlImageWidget() = default;

void UrlImageWidget::setUrl(const QString& url)
{
    clearPicture();
    const quint64 nLoad = m_nLoad;
    // A download may finish after the label is gone.
    QPointer<UrlImageWidget> self(this);
    NetworkImageCache::instance()->load(
        url,
        [self, nLoad](QPixmap picture) {
            // The null test must come first. After requests 1 and 2, the answer carrying 1 finds
            // m_nLoad at 2 and is dropped.
            if (self.isNull() || self->m_nLoad != nLoad)
                return;
            if (picture.isNull())
                self->setPixmap(QPixmap(IMG_MSG_PIX_ERROR));
            else
                self->setPixmap(picture.scaled(self->size(), Qt::KeepAspectRatio, Qt::FastTransformation));
        },
        QSize());
}

void UrlImageWidget::clearPicture()
{
    ++m_nLoad;
    clear();
}
