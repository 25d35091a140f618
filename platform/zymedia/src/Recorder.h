#pragma once

#include <cstdint>
#include <mutex>
#include <string>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

namespace zymedia {

// Local recording of one session by remuxing its packets into a fragmented MP4 (a fragment
// per key frame, so a file cut off by a crash still plays). Media starts at the first video
// key frame; the file is opened then. Writes come from the session's decoder thread, the
// rest from any thread; every call takes the recorder's own lock only.
// The streams of a session as the recorder copies them.
struct StreamParams {
    const AVCodecParameters* video = nullptr;
    AVRational videoTimeBase{1, 1000};
    const AVCodecParameters* audio = nullptr;
    AVRational audioTimeBase{1, 1000};
};

class Recorder final {
public:
    ~Recorder();

    // Arms a recording for a session; streams null when the session has not opened yet
    // (it hands them over through setStreams once it has).
    int start(const std::string& path, uint64_t session, const StreamParams* streams);
    void setStreams(uint64_t session, const StreamParams& streams);
    // False when the file could not be written (once; the recording then stays idle).
    bool write(uint64_t session, const AVPacket* packet, bool video);
    // Closes the file: 0, kZyNotRecording, or kZyFailed when no media was written.
    int stop();
    int durationMs() const;

private:
    struct Track {
        AVCodecParameters* params = nullptr;
        AVRational timeBase{1, 1000};
        int out = -1;
        int64_t lastUs = INT64_MIN;
    };

    bool openLocked();
    void closeLocked();
    void resetTracksLocked();
    void copyTracksLocked(const StreamParams& streams);

    mutable std::mutex m_mutex;
    bool m_armed = false;
    bool m_failed = false;
    std::string m_path;
    uint64_t m_session = 0;
    AVFormatContext* m_out = nullptr;
    Track m_video;
    Track m_audio;
    int64_t m_offsetUs = INT64_MIN;
    int64_t m_endUs = 0;
};

}  // namespace zymedia
