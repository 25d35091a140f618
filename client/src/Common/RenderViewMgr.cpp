/*
 * Fills, hands out and deletes the video views, all held in one array. Each getter and reset
 * checks its own index range, then shifts the index to its slot. Only the resets create views,
 * through makeView, which also sees to it that DeleteViews runs when the application ends.
 */
#include "RenderViewMgr.h"

#include <algorithm>

#include <QCoreApplication>

#include "CRenderYuv420p.h"

namespace {

bool inRange(int index, int count)
{
    // The cast turns a negative index into a huge one, so a single comparison rejects both ends:
    // -1 becomes 4294967295, which is not below 25.
    return static_cast<unsigned>(index) < static_cast<unsigned>(count);
}

}  // namespace

RenderViewMgr::~RenderViewMgr()
{
    LOG(INFO) << "~RenderViewMgr()";
    DeleteViews();
}

CRenderYuv420p* RenderViewMgr::GetLiveView(int index) const
{
    return inRange(index, kLiveViews) ? m_views[index].data() : nullptr;
}

CRenderYuv420p* RenderViewMgr::GetPlaybackView(int nPlayId) const
{
    // The playback slots follow the live ones: play id 1 is slot 25 + 1 = 26.
    return inRange(nPlayId, kPlaybackViews) ? m_views[kLiveViews + nPlayId].data() : nullptr;
}

CRenderYuv420p* RenderViewMgr::GetMsgView(int index) const
{
    return index == 0 ? m_views[kMsgSlot].data() : nullptr;
}

void RenderViewMgr::ResetLiveView(int index)
{
    if (!inRange(index, kLiveViews))
        return;
    if (CRenderYuv420p* old = m_views[index].data()) {
        old->deleteLater();
        // Forgets the views the event loop has deleted since the last reset, so the list does not
        // grow with every reset.
        m_retired.erase(std::remove_if(m_retired.begin(), m_retired.end(),
                                       [](const QPointer<CRenderYuv420p>& view) { return view.isNull(); }),
                        m_retired.end());
        m_retired.append(old);
    }
    m_views[index] = makeView();
}

void RenderViewMgr::ResetPlaybackView(int nPlayId)
{
    if (!inRange(nPlayId, kPlaybackViews))
        return;
    // Gone at once, so no caller may still hold the old pointer. An empty slot gives null, and
    // deleting null does nothing.
    delete m_views[kLiveViews + nPlayId].data();
    m_views[kLiveViews + nPlayId] = makeView();
}

void RenderViewMgr::ResetMsgView(int index)
{
    if (index != 0)
        return;
    delete m_views[kMsgSlot].data();
    m_views[kMsgSlot] = makeView();
}

CRenderYuv420p* RenderViewMgr::makeView()
{
    // The application's destructor runs its routines once and forgets them, so one is
    // added for each application that gets a view.
    if (!m_bExitRoutineAdded) {
        qAddPostRoutine(&RenderViewMgr::deleteViewsAtAppExit);
        m_bExitRoutineAdded = true;
    }
    return new CRenderYuv420p(nullptr);
}

void RenderViewMgr::DeleteViews()
{
    // A view whose deleteLater is still pending may be deleted directly: Qt drops the pending
    // event with the object. One already gone reads as null here.
    for (const QPointer<CRenderYuv420p>& view : m_retired)
        delete view.data();
    m_retired.clear();
    // Live slots first, then playback, then the message clip: slot order.
    for (QPointer<CRenderYuv420p>& view : m_views) {
        delete view.data();
        view.clear();
    }
}

void RenderViewMgr::deleteViewsAtAppExit()
{
    RenderViewMgr* manager = getInstance();
    manager->DeleteViews();
    manager->m_bExitRoutineAdded = false;
}
