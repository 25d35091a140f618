#pragma once

// What the render programs share: a view shown at a size and bound to a scripted player,
// a bounded wait for its next composition, and reading back what it drew.

#include <memory>

#include <QColor>
#include <QImage>
#include <QRect>
#include <QSize>

#include "CRenderYuv420p.h"
#include "ScriptedPlayer.h"

namespace rendertest {

// A top-level view of a fixed size bound to its own scripted player.
struct ShownView {
    explicit ShownView(QSize size, QWidget* parent = nullptr);
    ~ShownView();

    // Gives the player a picture, asks for a repaint as a render tick does, and waits for
    // the composition that pulled it.
    bool show(const testsupport::I420Picture& picture);
    // Asks for a repaint and waits for the next composition.
    bool repaint();
    // What the view draws now (a render without a pull).
    QImage drawn();

    testsupport::ScriptedLivePlayer player;
    IZyLivePlayer* slot = &player;
    std::unique_ptr<CRenderYuv420p> view;
};

// Runs the event loop until the view has been composed once more; false after the bound.
bool waitComposed(CRenderYuv420p* view, int timeoutMs = 5000);

// The smallest rectangle holding every pixel brighter than the bars; empty when none.
QRect pictureBox(const QImage& image);
// The image is black outside `box`.
bool barsBlack(const QImage& image, const QRect& box);

QColor at(const QImage& image, int x, int y);
// Channel-wise within `tolerance`.
bool near(const QColor& a, const QColor& b, int tolerance = 3);

}  // namespace rendertest
