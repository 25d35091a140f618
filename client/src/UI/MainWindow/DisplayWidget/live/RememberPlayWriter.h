#pragma once

// The one lane through which the live grid writes the remembered layout: a job on Qt's
// global thread pool writes the layouts handed to it one at a time, in the order given.
// A layout handed over while another waits replaces the waiting one, so a burst of
// changes ends in one write of the last. The lane's state lives as long as its last job,
// so a grid may go while a write is under way (the program's exit waits for the pool).
//
// queue() on the GUI thread; the writes on pool threads.

#include <memory>

#include "Common/RememberPlayConfig.h"

class RememberPlayWriter final {
public:
    RememberPlayWriter();
    ~RememberPlayWriter();
    RememberPlayWriter(const RememberPlayWriter&) = delete;
    RememberPlayWriter& operator=(const RememberPlayWriter&) = delete;

    // Takes a copy of the layout; returns at once.
    void queue(const RememberPlayInfo_t& info);

private:
    struct Lane;
    static void drain(const std::shared_ptr<Lane>& lane);

    std::shared_ptr<Lane> m_lane;
};
