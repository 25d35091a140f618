// The video views in the gallery (render/): the picture in a view of another shape
// (bars above and below, bars at the sides), filling a view of its own shape, an odd
// size, and the 5 x 5 live grid. The views show no text, so each screen is made once.

#include <algorithm>
#include <array>
#include <cmath>

#include <QGridLayout>
#include <QWidget>

#include "CRenderYuv420p.h"
#include "Gallery.h"
#include "RenderViewMgr.h"
#include "ScriptedPlayer.h"
#include "UiKit.h"

using testsupport::I420Picture;

namespace {

// {Y, U, V} whose shader colour is the given RGB (0-1): the shader's formula inverted.
std::array<uint8_t, 3> yuvOf(double r, double g, double b)
{
    const double y = 0.299 * r + 0.587 * g + 0.114 * b;
    auto byte = [](double value) { return static_cast<uint8_t>(std::lround(std::clamp(value, 0.0, 1.0) * 255)); };
    return {byte(y), byte(0.492 * (b - y) + 0.5), byte(0.877 * (r - y) + 0.5)};
}

// Colour bars over a grey ramp, the bars turned by `shift` places.
I420Picture bars(int width, int height, int shift = 0)
{
    static const double kBars[8][3] = {{0.75, 0.75, 0.75}, {0.75, 0.75, 0}, {0, 0.75, 0.75}, {0, 0.75, 0},
                                       {0.75, 0, 0.75},    {0.75, 0, 0},    {0, 0, 0.75},    {0.1, 0.1, 0.1}};
    return I420Picture::make(width, height, [&](int x, int y) {
        if (y >= height * 3 / 4) {
            const double grey = static_cast<double>(x) / std::max(1, width - 1);
            return yuvOf(grey, grey, grey);
        }
        const double* c = kBars[(x * 8 / width + shift) % 8];
        return yuvOf(c[0], c[1], c[2]);
    });
}

QImage inView(const I420Picture& picture, QSize viewSize)
{
    testsupport::ScriptedLivePlayer player;
    player.setPicture(picture);
    IZyLivePlayer* slot = &player;
    CRenderYuv420p view;
    view.SetLivePlayer(&slot);
    view.setFixedSize(viewSize);
    view.RequestRepaint();
    return gallery::shot(view, 150);
}

QImage quadrants()
{
    const uint8_t colours[4][3] = {{120, 100, 180}, {140, 170, 90}, {90, 130, 110}, {180, 80, 150}};
    return inView(I420Picture::quadrants(321, 241, colours), QSize(321, 241));
}

// The live grid as the live page fills it: the manager's 25 views in a 5 x 5 layout.
QImage liveGrid()
{
    RenderViewMgr* manager = RenderViewMgr::getInstance();
    std::vector<std::unique_ptr<testsupport::ScriptedLivePlayer>> players;
    std::vector<IZyLivePlayer*> playerSlots(25);
    QWidget page;
    page.setObjectName("page");
    page.setStyleSheet("#page{background-color:#1F1F1F;}");
    page.setFixedSize(5 * 192 + 6 * 2, 5 * 108 + 6 * 2);
    auto* grid = new QGridLayout(&page);
    grid->setContentsMargins(2, 2, 2, 2);
    grid->setSpacing(2);
    for (int i = 0; i < 25; ++i) {
        players.push_back(std::make_unique<testsupport::ScriptedLivePlayer>());
        players.back()->setPicture(i % 6 == 5 ? bars(640, 480, i) : bars(640, 360, i));
        playerSlots[i] = players.back().get();
        manager->ResetLiveView(i);
        CRenderYuv420p* view = manager->GetLiveView(i);
        view->SetLivePlayer(&playerSlots[i]);
        grid->addWidget(view, i / 5, i % 5);
        view->RequestRepaint();
    }
    const QImage image = gallery::shot(page, 300);
    // Handed back as a page does: the manager owns its views.
    for (int i = 0; i < 25; ++i) {
        CRenderYuv420p* view = manager->GetLiveView(i);
        grid->removeWidget(view);
        view->setParent(nullptr);
        manager->ResetLiveView(i);
    }
    return image;
}

const int registered = gallery::add({
    {"render", "letterbox", [] { return inView(bars(1280, 720), QSize(400, 300)); }, false},
    {"render", "pillarbox", [] { return inView(bars(640, 480), QSize(480, 270)); }, false},
    {"render", "full", [] { return inView(bars(1280, 720), QSize(480, 270)); }, false},
    {"render", "odd_321x241", quadrants, false},
    {"render", "live_grid_5x5", liveGrid, false},
});

}  // namespace
