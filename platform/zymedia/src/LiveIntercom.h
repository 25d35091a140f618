#pragma once

#include <memory>
#include <mutex>
#include <vector>

#include "TalkSession.h"
#include "zymedia/IZyLiveIntercom.h"

namespace zymedia {

// IZyLiveIntercom: one talk at a time. Any thread, also from inside its callbacks.
class LiveIntercom final : public IZyLiveIntercom {
public:
    explicit LiveIntercom(const ZyIntercomConfig& format);
    ~LiveIntercom() override;

    int startTalk(const char* deviceId) override;
    int stopTalk() override;
    void setCallback(IZyLiveIntercomCallback* callback, int index) override;

private:
    void reap(bool all);

    const ZyIntercomConfig m_format;
    std::mutex m_mutex;  // guards the members below
    IZyLiveIntercomCallback* m_callback = nullptr;
    int m_index = 0;
    std::unique_ptr<TalkSession> m_talk;
    std::vector<std::unique_ptr<TalkSession>> m_retired;
};

}  // namespace zymedia
