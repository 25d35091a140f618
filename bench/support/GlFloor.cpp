#include "GlFloor.h"

#include <memory>

#include <QTimer>

#include "CRenderYuv420p.h"
#include "QtWait.h"
#include "ScriptedPlayer.h"

namespace benchsupport {

ViewsMeasure measureGlFloor(const std::vector<CRenderYuv420p*>& views, QSize picture, double seconds)
{
    const int n = static_cast<int>(views.size());
    const testsupport::I420Picture synthetic =
        testsupport::I420Picture::solid(picture.width(), picture.height(), 120, 100, 180);
    std::vector<std::unique_ptr<testsupport::ScriptedLivePlayer>> players;
    std::vector<IZyLivePlayer*> bound(n, nullptr);
    for (int i = 0; i < n; ++i) {
        players.push_back(std::make_unique<testsupport::ScriptedLivePlayer>());
        players.back()->setPicture(synthetic);
        bound[i] = players.back().get();
        views[i]->SetLivePlayer(&bound[i]);
    }
    std::vector<char> ready(n, 0);
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, [&] {
        for (int i = 0; i < n; ++i)
            if (ready[i]) {
                ready[i] = 0;
                views[i]->RequestRepaint();
            }
    });
    std::vector<std::unique_ptr<QTimer>> feeds;
    for (int i = 0; i < n; ++i) {
        feeds.push_back(std::make_unique<QTimer>());
        QTimer* feed = feeds.back().get();
        QObject::connect(feed, &QTimer::timeout, [&ready, i] { ready[i] = 1; });
        QTimer::singleShot(40 * i / n, feed, [feed] { feed->start(40); });
    }
    int compositions = 0;
    QMetaObject::Connection counting;
    if (n > 0)
        counting = QObject::connect(views[0], &QOpenGLWidget::frameSwapped, [&compositions] { ++compositions; });
    tick.start(30);
    testsupport::waitUntil([] { return false; }, 1000);

    const auto shownNow = [&] {
        qint64 shown = 0;
        for (CRenderYuv420p* view : views)
            shown += view->framesShown();
        return shown;
    };
    const qint64 shownBefore = shownNow();
    const int compositionsBefore = compositions;
    const ThreadSpan span = runEventLoopFor(seconds);
    ViewsMeasure result;
    result.cpu = span.cpu();
    result.shown = n > 0 ? (shownNow() - shownBefore) / span.seconds / n : 0.0;
    result.compositions = (compositions - compositionsBefore) / span.seconds;

    tick.stop();
    feeds.clear();
    QObject::disconnect(counting);
    for (CRenderYuv420p* view : views) {
        view->ClearFrameFlag();
        view->SetLivePlayer(nullptr);
    }
    return result;
}

}  // namespace benchsupport
