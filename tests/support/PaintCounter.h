#pragma once

// Counts the paint events a widget receives, so a test or benchmark can tell how often
// it painted and time a frame until it is on screen. GUI thread.

#include <QEvent>
#include <QObject>
#include <QWidget>

class PaintCounter final : public QObject {
public:
    explicit PaintCounter(QWidget* widget) { widget->installEventFilter(this); }
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};
