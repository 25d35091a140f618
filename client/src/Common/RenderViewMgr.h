#pragma once

// The owner of every video view of the client, by fixed slot: 0-24 the live windows,
// 25-26 the two recorded-playback play ids, 27 the alarm-message clip. A slot stays empty
// until its first reset; a reset puts a fresh, parentless view in place (the live reset
// lets the event loop delete the old view, the others delete it at once). Pages borrow a
// view for their layout and hand it back with its parent cleared; they never delete it.
//
// GUI thread only, like the views themselves. A play controller's library threads never
// call it: its first-frame work is posted to the GUI thread.
//
// The views die while the application still exists: a routine run by the application's
// destructor deletes them, live slots first, then playback, then the message clip. What
// the manager's own destructor finds at process exit is then empty.

#include <array>

#include <QPointer>
#include <QVector>

#include "SingletonTemplate.h"

class CRenderYuv420p;

class RenderViewMgr final : public SingletonTemplate<RenderViewMgr> {
    friend class SingletonTemplate<RenderViewMgr>;

public:
    static constexpr int kLiveViews = 25;
    static constexpr int kPlaybackViews = 2;

    // Null for an index out of range or an empty slot.
    CRenderYuv420p* GetLiveView(int index) const;
    CRenderYuv420p* GetPlaybackView(int nPlayId) const;
    CRenderYuv420p* GetMsgView(int index) const;

    void ResetLiveView(int index);
    void ResetPlaybackView(int nPlayId);
    void ResetMsgView(int index);

private:
    static constexpr int kMsgSlot = kLiveViews + kPlaybackViews;
    static constexpr int kSlots = kMsgSlot + 1;

    RenderViewMgr() = default;
    ~RenderViewMgr() override;

    CRenderYuv420p* makeView();
    void DeleteViews();
    static void deleteViewsAtAppExit();

    // Guarded: a page destroyed with a borrowed view still in its layout takes the view
    // with it, and the slot is then simply empty.
    std::array<QPointer<CRenderYuv420p>, kSlots> m_views;
    // Old live views whose deferred deletion has not run yet; deleted with the rest when
    // the application ends before the event loop got to them.
    QVector<QPointer<CRenderYuv420p>> m_retired;
    bool m_bExitRoutineAdded = false;
};
