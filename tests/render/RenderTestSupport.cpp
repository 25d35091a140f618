/*
 * Binds a view to a scripted player and reads back what it drew. A picture is set on the player, a
 * repaint requested, and the frameSwapped signal awaited before the framebuffer is grabbed; the
 * remaining helpers judge that image pixel by pixel.
 */
#include "RenderTestSupport.h"

#include <cstdlib>

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include "UiKit.h"

namespace rendertest {

// With a parent the size is ignored and nothing is shown: the caller lays the view out, shows the
// window and waits.
ShownView::ShownView(QSize size, QWidget* parent) : view(std::make_unique<CRenderYuv420p>(parent))
{
    view->SetLivePlayer(&slot);
    if (!parent) {
        view->setFixedSize(size);
        view->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(view.get()));
        waitComposed(view.get());
    }
}

ShownView::~ShownView() = default;

bool ShownView::show(const testsupport::I420Picture& picture)
{
    player.setPicture(picture);
    return repaint();
}

bool ShownView::repaint()
{
    // The spy exists before the request, so the swap cannot be missed.
    QSignalSpy composed(view.get(), &QOpenGLWidget::frameSwapped);
    view->RequestRepaint();
    return uikit::waitForSignal(composed);
}

QImage ShownView::drawn()
{
    return view->grabFramebuffer();
}

bool waitComposed(CRenderYuv420p* view, int timeoutMs)
{
    QSignalSpy composed(view, &QOpenGLWidget::frameSwapped);
    view->update();
    return uikit::waitForSignal(composed, 1, timeoutMs);
}

QRect pictureBox(const QImage& image)
{
    QRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // The threshold of 40 leaves dark edge pixels out; a picture darker than that in every
            // channel gives an empty box.
            if (c.red() > 40 || c.green() > 40 || c.blue() > 40)
                box |= QRect(x, y, 1, 1);
        }
    return box;
}

bool barsBlack(const QImage& image, const QRect& box)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            // An empty box contains no point, so the whole image must then be black.
            if (box.contains(x, y))
                continue;
            const QColor c = image.pixelColor(x, y);
            if (c.red() > 2 || c.green() > 2 || c.blue() > 2)
                return false;
        }
    return true;
}

QColor at(const QImage& image, int x, int y)
{
    return image.pixelColor(x, y);
}

bool near(const QColor& a, const QColor& b, int tolerance)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance
           && std::abs(a.blue() - b.blue()) <= tolerance;
}

}  // namespace rendertest
