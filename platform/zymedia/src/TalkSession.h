#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <thread>

#include "CallbackGate.h"
#include "zymedia/ZyMedia.h"

namespace zymedia {

// One talk: a capture thread reads the microphone through libavdevice and turns it into the
// configured PCM; an upload thread sends it as a chunked HTTPS POST to the device's talk
// address, whose answer (200) means the far end listens. Control from any thread.
class TalkSession final {
public:
    TalkSession(std::string url, ZyMediaConfig config, ZyIntercomConfig format, IZyLiveIntercomCallback* callback,
                int index);
    ~TalkSession();
    TalkSession(const TalkSession&) = delete;
    TalkSession& operator=(const TalkSession&) = delete;

    void launch();
    // Ends the upload after what was captured so far; both threads finish within a second.
    void cancel();
    void join();
    bool ownsThisThread() const;
    bool finished() const;

private:
    template <class F>
    void emit(F&& f)
    {
        if (m_callback)
            m_gate.run([&] { f(m_callback, m_index); });
    }

    void captureLoop();
    void uploadLoop();
    void captureEnded();
    void error(int code, int subCode, const std::string& message);
    bool waitUntil(std::chrono::steady_clock::time_point when);
    size_t takeBody(char* buffer, size_t size);
    void onStatusLine(const std::string& line);

    static size_t readBody(char* buffer, size_t size, size_t count, void* self);
    static size_t readHeader(char* buffer, size_t size, size_t count, void* self);
    static size_t readAnswer(char* buffer, size_t size, size_t count, void* self);
    static int progress(void* self, int64_t, int64_t, int64_t, int64_t);
    static int interrupted(void* self);
    // Marks one of the two halves of "ready to talk" and tells it once both are there.
    void readyHalf(bool& half);

    const std::string m_url;
    const ZyMediaConfig m_config;
    const ZyIntercomConfig m_format;
    IZyLiveIntercomCallback* const m_callback;
    const int m_index;
    CallbackGate m_gate;

    std::atomic<bool> m_cancel{false};
    std::atomic<int64_t> m_cancelledAtNs{0};
    std::atomic<bool> m_uploadDone{false};
    std::atomic<bool> m_captureDone{false};
    // "Ready to talk" is told once, after "recorder started", whichever of the capture and
    // upload threads gets there last.
    std::mutex m_readyMutex;
    bool m_recorderStarted = false;
    bool m_answered = false;
    bool m_readyTold = false;
    std::atomic<int> m_status{0};
    std::string m_answer;  // upload thread only

    std::mutex m_mutex;  // guards m_pcm
    std::condition_variable m_wake;
    std::deque<uint8_t> m_pcm;

    std::thread m_capture;
    std::thread m_upload;
    std::atomic<std::thread::id> m_captureId{};
    std::atomic<std::thread::id> m_uploadId{};
};

}  // namespace zymedia
