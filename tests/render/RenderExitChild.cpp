// A program that ends with every view slot filled, some shown and painting, one old live
// view still waiting for its deferred deletion: the views must go with the application,
// in slot order, before the manager itself. Prints "destroyed <slot>" as each goes.

#include <cstdio>

#include <QApplication>
#include <QTimer>

#include <glog/logging.h>

#include "CRenderYuv420p.h"
#include "RenderViewMgr.h"
#include "ScriptedPlayer.h"

namespace {

QMetaObject::Connection watch(CRenderYuv420p* view, const char* name, int slot)
{
    return QObject::connect(view, &QObject::destroyed, [name, slot] {
        std::printf("%s %d\n", name, slot);
        std::fflush(stdout);
    });
}

}  // namespace

int main(int argc, char** argv)
{
    google::InitGoogleLogging(argv[0]);
    FLAGS_logtostderr = true;
    FLAGS_minloglevel = 0;
    testsupport::ScriptedLivePlayer player;
    player.setPicture(testsupport::I420Picture::solid(160, 120, 120, 100, 180));
    IZyLivePlayer* slot = &player;

    QApplication app(argc, argv);
    RenderViewMgr* manager = RenderViewMgr::getInstance();
    for (int i = 0; i < 25; ++i)
        manager->ResetLiveView(i);
    for (int i = 0; i < 2; ++i)
        manager->ResetPlaybackView(i);
    manager->ResetMsgView(0);
    manager->ResetLiveView(0);
    for (int i = 0; i < 28; ++i) {
        CRenderYuv420p* view = i < 25 ? manager->GetLiveView(i)
                                      : (i < 27 ? manager->GetPlaybackView(i - 25) : manager->GetMsgView(0));
        watch(view, "destroyed", i);
        view->SetLivePlayer(&slot);
        if (i % 9 == 0) {
            view->resize(160, 120);
            view->show();
        }
    }
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, [manager] {
        for (int i = 0; i < 25; i += 9)
            manager->GetLiveView(i)->RequestRepaint();
    });
    tick.start(20);
    QTimer::singleShot(400, &app, &QCoreApplication::quit);
    app.exec();
    // One more old view whose deferred deletion no event loop will run.
    CRenderYuv420p* old = manager->GetLiveView(9);
    QObject::disconnect(old, &QObject::destroyed, nullptr, nullptr);
    watch(old, "retired", 9);
    manager->ResetLiveView(9);
    watch(manager->GetLiveView(9), "destroyed", 9);
    return 0;
}
