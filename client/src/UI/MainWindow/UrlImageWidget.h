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

    // The picture may appear inside this call (empty address, cached picture) or later;
    // after two quick calls the label shows whichever answer came last.
    void setUrl(const QString& url);
};
