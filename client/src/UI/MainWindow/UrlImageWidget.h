#pragma once

// A label that shows a picture loaded from a web address through the network image cache,
// or the error picture when it cannot be loaded. GUI thread only.

#include <QLabel>

class UrlImageWidget final : public QLabel {
    Q_OBJECT
    Q_DISABLE_COPY(UrlImageWidget)

public:
    explicit UrlImageWidget(QWidget* parent = nullptr);
    ~UrlImageWidget() override;

    // The picture may appear inside this call (empty address, cached picture) or later, and
    // is scaled to the label's size at that moment. Only the latest call's answer is shown:
    // a slower answer of an earlier address never replaces it.
    void setUrl(const QString& url);
    // Clears the label; an answer still on its way is dropped.
    void clearPicture();

private:
    // Counts the calls; an answer shows only while its call is the latest.
    quint64 m_nLoad = 0;
};
