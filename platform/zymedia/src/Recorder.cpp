/*
 * Writes the compressed packets of one session to a file without decoding them. start arms the
 * recorder, the stream parameters come with it or later through setStreams, and write opens the
 * file, moves timestamps onto a timeline that begins at zero and hands copies to the muxer.
 * Methods ending in Locked expect the caller to hold m_mutex, which is not recursive.
 */
#include "Recorder.h"

#include <algorithm>
#include <cstring>
#include <tuple>

#include "MediaLog.h"
#include "zymedia/ZyTypes.h"

namespace zymedia {

namespace {
const AVRational kMicros{1, 1000000};
// The step placed between the last picture before a jump and the first after it: 40 ms, one frame
// at 25 per second.
constexpr int64_t kFrameUs = 40000;
// A jump of the source's timeline (a seek, a new loop) larger than this is closed up.
constexpr int64_t kJumpUs = 2000000;
}  // namespace

// stop takes and releases the lock itself, so it has to run before the lock here. It leaves the
// track parameters allocated, which is why they are freed separately.
Recorder::~Recorder()
{
    stop();
    std::lock_guard<std::mutex> lock(m_mutex);
    resetTracksLocked();
}

int Recorder::start(const std::string& path, uint64_t session, const StreamParams* streams)
{
    if (path.empty())
        return kZyBadArgument;
    std::lock_guard<std::mutex> lock(m_mutex);
    // A recording still in progress is finished first, and its tracks are dropped before the new
    // ones are copied.
    closeLocked();
    resetTracksLocked();
    if (streams)
        copyTracksLocked(*streams);
    m_armed = true;
    m_failed = false;
    m_path = path;
    m_session = session;
    m_offsetUs = INT64_MIN;
    m_endUs = 0;
    return kZyOk;
}

void Recorder::setStreams(uint64_t session, const StreamParams& streams)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_armed && m_session == session && !m_video.params)
        copyTracksLocked(streams);
}

// Makes its own copies, so the tracks outlive the session's parameters. Existing ones must have
// been freed before, or they would leak.
void Recorder::copyTracksLocked(const StreamParams& streams)
{
    for (auto [track, params, timeBase] :
         {std::make_tuple(&m_video, streams.video, streams.videoTimeBase),
          std::make_tuple(&m_audio, streams.audio, streams.audioTimeBase)}) {
        if (!params)
            continue;
        track->params = avcodec_parameters_alloc();
        avcodec_parameters_copy(track->params, params);
        track->timeBase = timeBase;
    }
}

bool Recorder::write(uint64_t session, const AVPacket* packet, bool video)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // True also covers packets that are merely skipped; false is kept for a failure to open or
    // write.
    if (!m_armed || m_failed || session != m_session || !m_video.params)
        return true;
    Track& track = video ? m_video : m_audio;
    if (!track.params || packet->dts == AV_NOPTS_VALUE)
        return true;
    if (!m_out) {
        if (!video || !(packet->flags & AV_PKT_FLAG_KEY))
            return true;
        if (!openLocked()) {
            m_failed = true;
            return false;
        }
    }
    int64_t dtsUs = av_rescale_q(packet->dts, track.timeBase, kMicros);
    int64_t ptsUs = packet->pts == AV_NOPTS_VALUE ? dtsUs : av_rescale_q(packet->pts, track.timeBase, kMicros);
    if (m_offsetUs == INT64_MIN)
        m_offsetUs = dtsUs;
    // Only video moves the offset, and audio follows it. With the last picture at 5,000,000 and an
    // offset of 1,000,000, a packet at 10,000,000 would land at 9,000,000, beyond the 7,000,000
    // limit. The offset becomes 4,960,000 and the packet lands at 5,040,000. A step backwards or a
    // repeated timestamp is handled the same way.
    if (video && m_video.lastUs != INT64_MIN) {
        int64_t at = dtsUs - m_offsetUs;
        if (at <= m_video.lastUs || at > m_video.lastUs + kJumpUs)
            m_offsetUs = dtsUs - (m_video.lastUs + kFrameUs);
    }
    dtsUs -= m_offsetUs;
    ptsUs -= m_offsetUs;
    // Decode times must rise strictly within a track, so audio that falls behind after an offset
    // change is dropped.
    if (dtsUs < 0 || (track.lastUs != INT64_MIN && dtsUs <= track.lastUs))
        return true;
    track.lastUs = dtsUs;
    // A copy of its own: the muxer may keep packets queued past this call, and the
    // source's buffers belong to the decoder thread.
    AVPacket* copy = av_packet_alloc();
    if (av_new_packet(copy, packet->size) < 0 || av_packet_copy_props(copy, packet) < 0) {
        av_packet_free(&copy);
        return true;
    }
    std::memcpy(copy->data, packet->data, static_cast<size_t>(packet->size));
    AVStream* out = m_out->streams[track.out];
    copy->stream_index = track.out;
    copy->dts = av_rescale_q(dtsUs, kMicros, out->time_base);
    // The muxer refuses a presentation time earlier than the decode time.
    copy->pts = av_rescale_q(std::max(ptsUs, dtsUs), kMicros, out->time_base);
    copy->duration = av_rescale_q(packet->duration, track.timeBase, out->time_base);
    copy->pos = -1;
    int64_t endUs = dtsUs + av_rescale_q(packet->duration, track.timeBase, kMicros);
    // Takes over the packet's data even on failure, so the free below releases just the emptied
    // packet.
    int rc = av_interleaved_write_frame(m_out, copy);
    av_packet_free(&copy);
    if (rc < 0) {
        logLine(LogLevel::Error, "recording: write failed");
        m_failed = true;
        return false;
    }
    if (video)
        m_endUs = std::max(m_endUs, endUs);
    return true;
}

int Recorder::stop()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_armed)
        return kZyNotRecording;
    // Read before closeLocked, which clears m_out.
    bool wrote = m_out != nullptr && m_endUs > 0;
    bool failed = m_failed;
    closeLocked();
    m_armed = false;
    if (failed)
        return kZyFileError;
    return wrote ? kZyOk : kZyFailed;
}

int Recorder::durationMs() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_armed ? static_cast<int>(m_endUs / 1000) : 0;
}

bool Recorder::openLocked()
{
    if (avformat_alloc_output_context2(&m_out, nullptr, "mp4", m_path.c_str()) < 0 || !m_out)
        return false;
    for (Track* track : {&m_video, &m_audio}) {
        if (!track->params)
            continue;
        AVStream* stream = avformat_new_stream(m_out, nullptr);
        avcodec_parameters_copy(stream->codecpar, track->params);
        // The source container's tag may not be valid in MP4; zero lets the muxer choose one.
        stream->codecpar->codec_tag = 0;
        // Only a hint: writing the header may change it, so write rescales to the stream's actual
        // time base.
        stream->time_base = track->timeBase;
        track->out = stream->index;
    }
    // Every fragment goes to the file at once, so a crash loses at most the last second.
    m_out->flush_packets = 1;
    AVDictionary* options = nullptr;
    av_dict_set(&options, "movflags", "frag_keyframe+empty_moov+default_base_moof", 0);
    bool ok = avio_open(&m_out->pb, m_path.c_str(), AVIO_FLAG_WRITE) >= 0
              && avformat_write_header(m_out, &options) >= 0;
    av_dict_free(&options);
    // m_out must return to null, or closeLocked would write a trailer to a file that has no
    // header.
    if (!ok) {
        logLine(LogLevel::Error, "recording: cannot open the file");
        if (m_out->pb)
            avio_closep(&m_out->pb);
        avformat_free_context(m_out);
        m_out = nullptr;
    }
    return ok;
}

void Recorder::closeLocked()
{
    if (!m_out)
        return;
    av_write_trailer(m_out);
    avio_closep(&m_out->pb);
    avformat_free_context(m_out);
    m_out = nullptr;
}

void Recorder::resetTracksLocked()
{
    for (Track* track : {&m_video, &m_audio}) {
        avcodec_parameters_free(&track->params);
        track->out = -1;
        track->lastUs = INT64_MIN;
    }
}

}  // namespace zymedia
