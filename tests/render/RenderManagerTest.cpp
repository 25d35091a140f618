// The owner of the views: its slots, when old views die, many resets while pictures
// arrive, and a program that ends while it still holds views.

#include <sys/wait.h>

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include "ChildProcess.h"
#include "CRenderYuv420p.h"
#include "RenderViewMgr.h"
#include "ScriptedPlayer.h"
#include "TempHome.h"
#include "UiKit.h"

using testsupport::I420Picture;

namespace {

// One manager serves the whole process, so a view that one test leaves in a slot is still there
// for the next. Live slot 20 is used by no other test here, because the first one expects it never
// to have been filled.
RenderViewMgr* manager()
{
    return RenderViewMgr::getInstance();
}

// Delivers the pending deleteLater() requests of every object at once. Processing events by hand
// would not be enough, since Qt holds such deletions back until control returns to the right event
// loop level.
void runDeferredDeletes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

}  // namespace

// The valid indexes are 0 to 24 for live views, 0 and 1 for playback and 0 for messages. Each kind
// is probed just past its end and at -1.
TEST(RenderViewMgr, slotsOutOfRangeAreEmptyAndResetsThereChangeNothing)
{
    EXPECT_EQ(manager()->GetLiveView(20), nullptr) << "no view before the slot's first reset";
    manager()->ResetLiveView(24);
    manager()->ResetPlaybackView(1);
    manager()->ResetMsgView(0);
    CRenderYuv420p* const live = manager()->GetLiveView(24);
    CRenderYuv420p* const playback = manager()->GetPlaybackView(1);
    CRenderYuv420p* const message = manager()->GetMsgView(0);
    ASSERT_TRUE(live && playback && message);
    // A fresh view has no parent: it belongs to the manager until a page borrows it through a
    // layout.
    EXPECT_EQ(live->parent(), nullptr);

    for (int index : {25, -1, 1000})
        EXPECT_EQ(manager()->GetLiveView(index), nullptr) << index;
    for (int index : {2, -1})
        EXPECT_EQ(manager()->GetPlaybackView(index), nullptr) << index;
    for (int index : {1, -1})
        EXPECT_EQ(manager()->GetMsgView(index), nullptr) << index;
    manager()->ResetLiveView(25);
    manager()->ResetLiveView(-1);
    manager()->ResetPlaybackView(2);
    manager()->ResetPlaybackView(-1);
    manager()->ResetMsgView(1);
    // Comparing pointers shows that the resets out of range neither replaced the last valid view
    // of each kind nor wrapped round to it.
    EXPECT_EQ(manager()->GetLiveView(24), live);
    EXPECT_EQ(manager()->GetPlaybackView(1), playback);
    EXPECT_EQ(manager()->GetMsgView(0), message);
    EXPECT_EQ(manager()->GetLiveView(20), nullptr);
}

// The QPointers turn null when their view is destroyed, so the test can tell when a deletion
// happened without touching freed memory.
TEST(RenderViewMgr, liveResetLeavesTheOldViewToTheEventLoopAndTheOthersDeleteAtOnce)
{
    manager()->ResetLiveView(3);
    QPointer<CRenderYuv420p> oldLive = manager()->GetLiveView(3);
    manager()->ResetLiveView(3);
    EXPECT_FALSE(oldLive.isNull()) << "a live view may still be inside an event of its own";
    EXPECT_NE(manager()->GetLiveView(3), oldLive.data());
    runDeferredDeletes();
    EXPECT_TRUE(oldLive.isNull());

    QWidget page;
    auto* layout = new QVBoxLayout(&page);
    manager()->ResetPlaybackView(0);
    QPointer<CRenderYuv420p> oldPlayback = manager()->GetPlaybackView(0);
    // Adding the view to the layout makes the page its parent, so the reset that follows deletes a
    // widget a page is still using.
    layout->addWidget(oldPlayback);
    manager()->ResetPlaybackView(0);
    EXPECT_TRUE(oldPlayback.isNull());
    EXPECT_EQ(layout->count(), 0) << "deleting the view took it out of the page's layout";
    // The replacement does not inherit the page: whoever wants it shown has to add it again.
    EXPECT_EQ(manager()->GetPlaybackView(0)->parent(), nullptr);

    manager()->ResetMsgView(0);
    QPointer<CRenderYuv420p> oldMessage = manager()->GetMsgView(0);
    manager()->ResetMsgView(0);
    EXPECT_TRUE(oldMessage.isNull());
}

// A page that dies without handing its views back deletes them as its children. The slots must
// then read as null instead of dangling, and a later reset must be able to fill them again.
TEST(RenderViewMgr, aPageDestroyedWithBorrowedViewsLeavesTheirSlotsEmpty)
{
    manager()->ResetLiveView(11);
    manager()->ResetPlaybackView(0);
    {
        QWidget page;
        auto* layout = new QVBoxLayout(&page);
        layout->addWidget(manager()->GetLiveView(11));
        layout->addWidget(manager()->GetPlaybackView(0));
    }
    EXPECT_EQ(manager()->GetLiveView(11), nullptr);
    EXPECT_EQ(manager()->GetPlaybackView(0), nullptr);
    manager()->ResetLiveView(11);
    manager()->ResetPlaybackView(0);
    EXPECT_NE(manager()->GetLiveView(11), nullptr);
    EXPECT_NE(manager()->GetPlaybackView(0), nullptr);
}

// Replaces a live and a playback view 50 times under a running render tick, to show that no view
// outlives its replacement and that the frames asked for and given back stay balanced.
TEST(RenderViewMgr, fiftyResetsWhilePicturesArriveLeaveNoViewBehind)
{
    QWidget page;
    page.setFixedSize(640, 240);
    auto* layout = new QHBoxLayout(&page);
    page.show();
    testsupport::ScriptedLivePlayer player;
    player.setPicture(I420Picture::solid(320, 240, 120, 100, 180));
    // Views take the address of a player pointer, not the player itself. Both views share this
    // one, so every round adds at least one frame from each.
    IZyLivePlayer* slot = &player;
    // A render tick like a play controller's, on every view it finds.
    QTimer tick;
    // The views are looked up again on each tick, because a pointer captured here would dangle
    // after the next reset.
    QObject::connect(&tick, &QTimer::timeout, [] {
        for (CRenderYuv420p* view : {manager()->GetLiveView(5), manager()->GetPlaybackView(1)})
            if (view)
                view->RequestRepaint();
    });
    tick.start(5);
    QVector<QPointer<CRenderYuv420p>> oldViews;
    for (int round = 0; round < 50; ++round) {
        // What a page does: hand the live view back, take a fresh one, ask for playback.
        if (CRenderYuv420p* old = manager()->GetLiveView(5)) {
            // removeWidget() alone leaves the page as parent, so the view is also detached.
            // Otherwise it would stay a child of the page while it waits for its deferred
            // deletion.
            layout->removeWidget(old);
            old->setParent(nullptr);
            oldViews << old;
        }
        manager()->ResetLiveView(5);
        manager()->GetLiveView(5)->SetLivePlayer(&slot);
        layout->addWidget(manager()->GetLiveView(5));
        // The old playback view is not detached first, since its reset deletes it at once and so
        // takes it out of the layout. In the first round this may be a view left by an earlier
        // test.
        if (CRenderYuv420p* old = manager()->GetPlaybackView(1))
            oldViews << old;
        manager()->ResetPlaybackView(1);
        manager()->GetPlaybackView(1)->SetLivePlayer(&slot);
        layout->addWidget(manager()->GetPlaybackView(1));
        // Both new views draw before the next round replaces them.
        EXPECT_TRUE(uikit::waitFor([&] { return player.framesTaken() >= 2 * (round + 1); }, 5000));
    }
    tick.stop();
    // Old live views may still be waiting for deletion here; the old playback views went during
    // their resets.
    runDeferredDeletes();
    for (const QPointer<CRenderYuv420p>& old : oldViews)
        EXPECT_TRUE(old.isNull());
    // Two views drawing once in each of 50 rounds make 100 frames; extra ticks can only add to
    // that.
    EXPECT_GE(player.framesTaken(), 100);
    EXPECT_EQ(player.frameRequests(), player.releases());

    // Never shown: deleted the same way, without ever having had a context.
    QVector<QPointer<CRenderYuv420p>> unseen;
    for (int i = 0; i < 5; ++i) {
        manager()->ResetLiveView(7);
        unseen << manager()->GetLiveView(7);
        // A QOpenGLWidget gets its context when it is first shown, so these views must be
        // destroyed without any GL resources to free.
        EXPECT_EQ(unseen.last()->context(), nullptr);
    }
    runDeferredDeletes();
    // Five resets retire only four of the listed views: the fifth is still in slot 7 and must stay
    // alive.
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(unseen[i].isNull()) << i;

    // Both views are taken back before the page goes out of scope, or its destructor would delete
    // them as children.
    for (CRenderYuv420p* view : {manager()->GetLiveView(5), manager()->GetPlaybackView(1)}) {
        layout->removeWidget(view);
        view->setParent(nullptr);
    }
}

// The order at exit can only be seen from outside, so a child program runs to its end and its
// captured output is checked.
TEST(RenderViewMgr, aProgramEndingWithViewsDeletesThemInSlotOrderWhileTheApplicationExists)
{
    testsupport::ChildOptions options;
    const std::string folder = testsupport::makeTempDir("render-exit-");
    options.output = folder + "/child.log";
    // Puts the message type in front of each Qt message, which is what the search for "warning: "
    // and the like below relies on.
    options.set["QT_MESSAGE_PATTERN"] = "%{type}: %{message}";
    testsupport::ChildProcess child;
    ASSERT_TRUE(child.start(RENDER_EXIT_CHILD, options));
    ASSERT_TRUE(child.waitForExit(std::chrono::seconds(60)));
    const std::string output = testsupport::readFile(options.output);
    // A crash during teardown ends the child by a signal, so WIFEXITED is checked before the exit
    // code is read.
    EXPECT_TRUE(WIFEXITED(child.status()) && WEXITSTATUS(child.status()) == 0) << output;
    for (const char* bad : {"warning: ", "critical: ", "fatal: "})
        EXPECT_EQ(output.find(bad), std::string::npos) << output;
    // The child numbers its views 0 to 24 for live, 25 and 26 for playback and 27 for the message
    // view.
    std::string expected;
    for (int slot = 0; slot < 28; ++slot)
        expected += "destroyed " + std::to_string(slot) + "\n";
    std::string destroyed;
    size_t lastDestroyed = 0;
    // Collects the "destroyed" lines in the order printed, skipping other log text between them.
    // The + 1 keeps the newline, so a slot number is compared whole: 1 cannot pass for 10.
    for (size_t at = output.find("destroyed "); at != std::string::npos; at = output.find("destroyed ", at + 1)) {
        destroyed += output.substr(at, output.find('\n', at) - at + 1);
        lastDestroyed = at;
    }
    EXPECT_EQ(destroyed, expected);
    const size_t managerGone = output.find("~RenderViewMgr()");
    EXPECT_NE(managerGone, std::string::npos) << output;
    EXPECT_GT(managerGone, lastDestroyed) << "the views went before the manager, with the application";
    // The live view retired just before exit must go ahead of the slots. If its line is absent,
    // find() gives npos, the largest value, and the check fails.
    EXPECT_LT(output.find("retired 9"), output.find("destroyed 0")) << output;
    testsupport::removeTree(folder);
}
