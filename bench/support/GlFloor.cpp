#include "GlFloor.h"

#include <memory>

#include <QElapsedTimer>
#include <QTimer>

#include "CRenderYuv420p.h"
#include "QtWait.h"
#include "ScriptedPlayer.h"

namespace benchsupport {

namespace {
constexpr qint64 kPictureNs = 40 * 1000 * 1000;  // 25 pictures a second
}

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
    // A picture comes due every 40 ms on each view's phase, on a clock as a player presents
    // them, however late the GUI thread is; a tick repaints the views with a picture due since
    // their last, as the live controller's 30 ms tick does (a view shows only the newest).
    QElapsedTimer clock;
    clock.start();
    std::vector<qint64> lastDue(n, -1);
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, [&] {
        const qint64 now = clock.nsecsElapsed();
        for (int i = 0; i < n; ++i) {
            const qint64 due = (now - kPictureNs * i / n) / kPictureNs;
            if (due > lastDue[i]) {
                lastDue[i] = due;
                views[i]->RequestRepaint();
            }
        }
    });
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
    const TickLateness lateness;
    const ThreadSpan span = runEventLoopFor(seconds);
    ViewsMeasure result;
    result.late = lateness.read();
    result.cpu = span.cpu();
    result.shown = n > 0 ? (shownNow() - shownBefore) / span.seconds / n : 0.0;
    result.compositions = (compositions - compositionsBefore) / span.seconds;

    tick.stop();
    QObject::disconnect(counting);
    for (CRenderYuv420p* view : views) {
        view->ClearFrameFlag();
        view->SetLivePlayer(nullptr);
    }
    return result;
}

}  // namespace benchsupport
