#include "Gallery.h"

#include <QApplication>
#include <QEventLoop>
#include <QRect>
#include <QTimer>
#include <QWidget>

#include "UiKit.h"

namespace gallery {

namespace {

std::vector<Screen>& registry()
{
    static std::vector<Screen>* all = new std::vector<Screen>;
    return *all;
}

}  // namespace

int add(std::vector<Screen> screens)
{
    for (Screen& screen : screens)
        registry().push_back(std::move(screen));
    return static_cast<int>(registry().size());
}

const std::vector<Screen>& screens()
{
    return registry();
}

QImage shot(QWidget& widget, int settleMs)
{
    widget.show();
    uikit::settle(settleMs);
    return widget.grab().toImage();
}

QImage shotOfScreen(QWidget& window, const QRect& globalRect, int settleMs)
{
    window.show();
    window.raise();
    uikit::settle(settleMs);
    const QRect area = globalRect.isEmpty() ? window.frameGeometry() : globalRect;
    return uikit::grabScreen(area);
}

}  // namespace gallery
