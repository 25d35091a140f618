/*
 * Plays one source from opening to end on a decoder thread, where run goes through openInput,
 * publishStreams, readLoop and closeAll. A packet of a chosen stream goes to the owner's recorder
 * first and then to its decoder. Pictures wait for m_clock and land in the owner's FrameRing;
 * sound goes as PCM to the AudioPump, which shares that clock. Control calls from other threads
 * leave a request or change the clock, then notify m_wake, and the decoder thread reacts. Fields
 * used by both sides are atomic or guarded by m_controlMutex.
 */
#include "PlaybackSession.h"

#include <algorithm>
#include <cstring>
#include <sstream>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/imgutils.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include "FrameRing.h"
#include "MediaConfig.h"
#include "MediaLog.h"

namespace zymedia {

namespace {

const AVRational kMs{1, 1000};
// A picture this late is shown at once and the clock restarts from it, so a stall is not
// followed by a burst of pictures played too fast.
constexpr int64_t kLateMs = 700;
// Up to this long the last sound of a recording is let out before its completion.
constexpr int kDrainMs = 1000;

}  // namespace

PlaybackSession::PlaybackSession(SessionOwner& owner, SessionSpec spec)
    : m_owner(owner), m_spec(std::move(spec))
{
    // A start position is simply a seek that is already pending: readLoop applies it before the
    // first read, and it ends in onSeekComplete like any other. No lock is needed, as the decoder
    // thread does not exist yet.
    m_seekPending = m_spec.startMs > 0;
    m_seekTarget = m_spec.startMs;
    // Without a pump handleAudio drops its packets, but the recorder still receives them.
    if (m_spec.targets.audio && m_spec.targets.render)
        m_pump = std::make_unique<AudioPump>(m_clock, *this);
}

// Must not run on the session's own threads: join does nothing there, and destroying a std::thread
// that is still joinable ends the process.
PlaybackSession::~PlaybackSession()
{
    cancel();
    join();
    avcodec_parameters_free(&m_videoParams);
    avcodec_parameters_free(&m_audioParams);
}

void PlaybackSession::launch()
{
    // Stopped before it ran: nothing to wait for, so it may be reaped at once.
    if (m_cancel.load()) {
        m_finished = true;
        return;
    }
    m_thread = std::thread([this] { run(); });
}

// Asks for the end without waiting for it. A blocking FFmpeg call notices through interrupted. The
// flag is set without m_controlMutex, so a waiter can miss the notify; the waits on m_wake are
// therefore timed, at most 100 ms.
void PlaybackSession::cancel()
{
    m_cancel = true;
    m_wake.notify_all();
    if (m_pump)
        m_pump->requestStop();
}

void PlaybackSession::join()
{
    // A callback may stop its own session, and a thread that joined itself would never return, so
    // the join is left to a later call from outside.
    if (m_thread.joinable() && !ownsThisThread())
        m_thread.join();
}

bool PlaybackSession::ownsThisThread() const
{
    auto self = std::this_thread::get_id();
    return m_threadId.load() == self || (m_pump && m_pump->onThisThread());
}

// Only records the target, in milliseconds from the start of the media. A second seek before the
// first is applied replaces it, so just the latest one is carried out.
void PlaybackSession::seek(int64_t positionMs)
{
    {
        std::lock_guard<std::mutex> lock(m_controlMutex);
        m_seekPending = true;
        m_seekTarget = positionMs;
    }
    m_wake.notify_all();
}

void PlaybackSession::setPaused(bool paused)
{
    // Reading has no pause switch of its own: a stopped clock keeps the decoder thread in waitDue,
    // and with it the reading of further packets.
    m_clock.setPaused(paused);
    m_wake.notify_all();
}

void PlaybackSession::setSpeed(double speed)
{
    {
        std::lock_guard<std::mutex> lock(m_controlMutex);
        m_speed = speed;
    }
    m_clock.setSpeed(speed);
    // Sound is only played at normal speed.
    bool audio = speed == 1.0;
    // exchange makes the flush happen once, on leaving normal speed: going from 1 to 2 drops the
    // queued sound, going on from 2 to 4 finds the flag already false.
    if (!audio && m_audioOn.exchange(false) && m_pump)
        m_pump->flush();
    m_audioOn = audio;
    m_wake.notify_all();
}

bool PlaybackSession::streamParams(StreamParams* params) const
{
    std::lock_guard<std::mutex> lock(m_controlMutex);
    if (!m_paramsReady)
        return false;
    // The pointers are lent, not copied. They belong to the session and are freed in its
    // destructor, so they must not be used after that.
    params->video = m_videoParams;
    params->videoTimeBase = m_videoTimeBase;
    params->audio = m_audioParams;
    params->audioTimeBase = m_audioTimeBase;
    return true;
}

std::string PlaybackSession::statistics() const
{
    std::ostringstream out;
    double seconds = 0;
    int64_t first = m_firstShownNs.load();
    if (first > 0)
        seconds = static_cast<double>(steadyNowNs() - first) / 1e9;
    int64_t frames = m_framesShown.load();
    std::string codecs;
    double speed;
    {
        std::lock_guard<std::mutex> lock(m_controlMutex);
        codecs = m_codecText;
        speed = m_speed;
    }
    out.setf(std::ios::fixed);
    // Rates are left at 0.0 during the first half second, when the divisor is too small to mean
    // much. The frame rate counts the gaps between pictures: 51 pictures in 2.0 s give 25.0.
    out.precision(1);
    out << (codecs.empty() ? "opening" : codecs) << " frames=" << frames << " dropped=" << m_framesDropped.load()
        << " fps=" << (seconds > 0.5 ? static_cast<double>(frames - 1) / seconds : 0.0)
        << " kbps=" << (seconds > 0.5 ? static_cast<double>(m_bytesRead.load()) * 8 / 1000 / seconds : 0.0)
        << " speed=" << speed;
    return out.str();
}

void PlaybackSession::emitState(int state)
{
    emitPlayer([state](IZyPlayerCallback* cb, int index) { cb->onPlayerStateChange(state, index); });
}

// ---- decoder thread ---------------------------------------------------------------------

void PlaybackSession::run()
{
    // Stored before the first callback, so that a stop from inside one is recognised by
    // ownsThisThread.
    m_threadId.store(std::this_thread::get_id());
    logLine(LogLevel::Info, "session " + std::to_string(m_spec.id) + " opens " + redactUrl(m_spec.url));
    emitPlayer([](IZyPlayerCallback* cb, int index) { cb->onBufferingUpdate(0, index); });
    m_frame = av_frame_alloc();
    m_packet = av_packet_alloc();
    if (openInput()) {
        publishStreams();
        if (m_audio && m_pump)
            m_pump->start();
        readLoop();
    }
    if (m_pump)
        m_pump->stop();
    closeAll();
    logLine(LogLevel::Info, "session " + std::to_string(m_spec.id) + " ends after "
                                + std::to_string(m_framesShown.load()) + " pictures");
    // Comes last, because from here on the session may be reaped; nothing after it may touch
    // members.
    m_finished = true;
}

// FFmpeg polls this during blocking I/O, and a nonzero answer aborts the call. Cancel is checked
// first, so a cancelled call is not recorded as a timeout.
int PlaybackSession::interrupted(void* opaque)
{
    auto* self = static_cast<PlaybackSession*>(opaque);
    if (self->m_cancel.load())
        return 1;
    int64_t deadline = self->m_deadlineNs.load();
    if (deadline > 0 && steadyNowNs() > deadline) {
        self->m_timedOut = true;
        return 1;
    }
    return 0;
}

// Zero or less means no limit. Clearing m_timedOut ties the flag to the operation that follows.
// The cast comes before the multiplication because 5000 ms is already 5000000000 ns, too much for
// 32 bits.
void PlaybackSession::setDeadline(int ms)
{
    m_timedOut = false;
    m_deadlineNs = ms > 0 ? steadyNowNs() + static_cast<int64_t>(ms) * 1000000 : 0;
}

bool PlaybackSession::openInput()
{
    m_format = avformat_alloc_context();
    m_format->interrupt_callback.callback = &PlaybackSession::interrupted;
    m_format->interrupt_callback.opaque = this;
    AVDictionary* options = nullptr;
    // FFmpeg leaves TLS peers unverified unless told otherwise.
    av_dict_set(&options, "tls_verify", "1", 0);
    // A request names the device: it goes over TLS or not at all. The protocol list keeps
    // every address to https; a redirect is not followed, since FFmpeg's https follows one
    // to plain http over a bare connection that the list does not see. A refused redirect
    // fails like a failed handshake.
    av_dict_set(&options, "protocol_whitelist", "https,tls,tcp", 0);
    av_dict_set(&options, "max_redirects", "0", 0);
    if (!m_spec.config.caFile.empty())
        av_dict_set(&options, "ca_file", m_spec.config.caFile.c_str(), 0);
    // A recording is picked up again where its connection broke (a long pause outlasts the
    // server's idle limit); a live stream's loss is reported, its owner decides on retries.
    av_dict_set(&options, "reconnect", m_spec.live ? "0" : "1", 0);
    av_dict_set(&options, "reconnect_delay_max", "4", 0);
    av_dict_set(&options, "icy", "0", 0);
    av_dict_set(&options, "user_agent", "zymedia", 0);
    if (m_spec.live) {
        // A live stream has no end to probe: look only as far as the first pictures.
        m_format->probesize = 256 * 1024;
        m_format->max_analyze_duration = 500000;
    }
    // One deadline covers both connecting and probing; it is lifted once the streams are known.
    setDeadline(m_spec.config.openTimeoutMs);
    int rc = avformat_open_input(&m_format, m_spec.url.c_str(), nullptr, &options);
    av_dict_free(&options);
    if (rc < 0) {
        // avformat_open_input has already freed the context on failure.
        m_format = nullptr;
        reportOpenFailure(rc);
        return false;
    }
    rc = avformat_find_stream_info(m_format, nullptr);
    if (rc < 0) {
        // The connection stood by now, so a failure that is neither timeout nor cancel is reported
        // as unreadable data, not as a connection error.
        reportOpenFailure(m_timedOut.load() || m_cancel.load() ? rc : AVERROR_INVALIDDATA);
        return false;
    }
    m_deadlineNs = 0;
    m_videoIndex = av_find_best_stream(m_format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (m_videoIndex < 0) {
        fail(kZyErrorUnsupported, kZySubBadData, "no video in the stream");
        return false;
    }
    AVCodecID codec = m_format->streams[m_videoIndex]->codecpar->codec_id;
    if (codec != AV_CODEC_ID_H264 && codec != AV_CODEC_ID_HEVC) {
        fail(kZyErrorUnsupported, kZySubCodec, std::string("unsupported video codec ") + avcodec_get_name(codec));
        return false;
    }
    if (!openDecoder(m_videoIndex, &m_video)) {
        fail(kZyErrorUnsupported, kZySubCodec, "cannot decode the video");
        return false;
    }
    // The video index asks for sound of the same programme. Sound is optional: if its decoder
    // cannot be opened the index goes back to -1, and the session plays and records the picture
    // alone.
    m_audioIndex = av_find_best_stream(m_format, AVMEDIA_TYPE_AUDIO, -1, m_videoIndex, nullptr, 0);
    if (m_audioIndex >= 0 && !openDecoder(m_audioIndex, &m_audio))
        m_audioIndex = -1;
    // Positions count from the origin. A recording that starts at 1400 ms has its packet at 1900
    // ms reported as 500. A live stream keeps INT64_MIN here and takes its origin from the first
    // packet with a dts.
    if (!m_spec.live && m_format->start_time != AV_NOPTS_VALUE)
        m_originMs = av_rescale_q(m_format->start_time, AV_TIME_BASE_Q, kMs);
    else if (!m_spec.live)
        m_originMs = 0;
    return true;
}

bool PlaybackSession::openDecoder(int streamIndex, AVCodecContext** context)
{
    const AVCodecParameters* params = m_format->streams[streamIndex]->codecpar;
    const AVCodec* decoder = avcodec_find_decoder(params->codec_id);
    if (!decoder)
        return false;
    *context = avcodec_alloc_context3(decoder);
    // One decoding thread per stream keeps 28 players at a bounded thread count.
    (*context)->thread_count = 1;
    if (avcodec_parameters_to_context(*context, params) < 0 || avcodec_open2(*context, decoder, nullptr) < 0) {
        // This also sets the pointer back to null, which is how run knows not to start the pump
        // without a sound decoder.
        avcodec_free_context(context);
        return false;
    }
    (*context)->pkt_timebase = m_format->streams[streamIndex]->time_base;
    return true;
}

void PlaybackSession::publishStreams()
{
    StreamParams params;
    {
        // The parameters are copied so that they outlive m_format, which closeAll frees at the end
        // of run. m_paramsReady is set under the same lock, so streamParams sees the full set or
        // nothing.
        std::lock_guard<std::mutex> lock(m_controlMutex);
        const AVStream* video = m_format->streams[m_videoIndex];
        m_videoParams = avcodec_parameters_alloc();
        avcodec_parameters_copy(m_videoParams, video->codecpar);
        m_videoTimeBase = video->time_base;
        std::ostringstream text;
        text << "video=" << avcodec_get_name(video->codecpar->codec_id) << " " << video->codecpar->width << "x"
             << video->codecpar->height;
        if (m_audioIndex >= 0) {
            const AVStream* audio = m_format->streams[m_audioIndex];
            m_audioParams = avcodec_parameters_alloc();
            avcodec_parameters_copy(m_audioParams, audio->codecpar);
            m_audioTimeBase = audio->time_base;
            text << " audio=" << avcodec_get_name(audio->codecpar->codec_id) << " "
                 << audio->codecpar->sample_rate << "Hz " << audio->codecpar->ch_layout.nb_channels << "ch";
        }
        m_codecText = text.str();
        m_paramsReady = true;
        params = StreamParams{m_videoParams, m_videoTimeBase, m_audioParams, m_audioTimeBase};
    }
    // Called after the lock is released, so the recorder never runs under m_controlMutex.
    m_owner.recorder().setStreams(m_spec.id, params);
}

void PlaybackSession::reportOpenFailure(int error)
{
    // A cancelled open is not an error and is not reported.
    if (m_cancel.load())
        return;
    if (m_timedOut.load()) {
        fail(kZyErrorConnect, kZySubConnect, "no answer in time");
        return;
    }
    struct Row {
        int error;
        int code;
        int subCode;
        const char* message;
    };
    constexpr Row rows[] = {
        {AVERROR_HTTP_NOT_FOUND, kZyErrorHttp, 404, "not found"},
        {AVERROR_HTTP_UNAUTHORIZED, kZyErrorHttp, 401, "not authorised"},
        {AVERROR_HTTP_FORBIDDEN, kZyErrorHttp, 403, "forbidden"},
        {AVERROR_HTTP_BAD_REQUEST, kZyErrorHttp, 400, "bad request"},
        {AVERROR_HTTP_OTHER_4XX, kZyErrorHttp, 499, "refused"},
        {AVERROR_INVALIDDATA, kZyErrorUnsupported, kZySubBadData, "unreadable stream"},
        // FFmpeg's TLS layer reports a failed handshake or an untrusted certificate as EIO.
        {AVERROR(EIO), kZyErrorTls, kZySubTlsVerify, "secure connection failed"},
    };
    // FFmpeg's error picks the row: a 404 answer arrives as AVERROR_HTTP_NOT_FOUND and leaves as
    // kZyErrorHttp with sub-code 404.
    for (const Row& row : rows) {
        if (row.error == error) {
            fail(row.code, row.subCode, row.message);
            return;
        }
    }
    // Refused or reset connections and server errors: worth another try later.
    fail(kZyErrorConnect, kZySubConnect, "cannot connect");
}

void PlaybackSession::fail(int code, int subCode, const std::string& message)
{
    logLine(LogLevel::Warning, "session " + std::to_string(m_spec.id) + " " + redactUrl(m_spec.url) + ": error "
                                   + std::to_string(code) + "/" + std::to_string(subCode) + " " + message);
    ZyPlayerError error;
    error.code = code;
    error.subCode = subCode;
    error.message = message;
    emitPlayer([&error](IZyPlayerCallback* cb, int index) { cb->onError(error, index); });
    // The error goes out before the ended state, and the state is announced only if the owner
    // accepts it for this session.
    if (m_owner.sessionState(this, kZyStateEnded))
        emitState(kZyStateEnded);
}

int64_t PlaybackSession::toMs(int64_t ts, int streamIndex) const
{
    // With a time base of 1/90000, a timestamp of 180000 is 2000 ms; an origin of 1400 ms makes it
    // 600.
    return av_rescale_q(ts, m_format->streams[streamIndex]->time_base, kMs) - m_originMs;
}

void PlaybackSession::readLoop()
{
    while (!m_cancel.load()) {
        if (seekPending())
            applySeek();
        setDeadline(m_spec.config.stallTimeoutMs);
        int rc = av_read_frame(m_format, m_packet);
        m_deadlineNs = 0;
        if (m_cancel.load())
            break;
        if (rc < 0) {
            // A seek makes the failed read irrelevant, the end of the file included: the next
            // round moves to the new position first.
            if (seekPending())
                continue;
            if (!m_spec.live && rc == AVERROR_EOF) {
                if (drainAndComplete())
                    return;
                continue;
            }
            fail(kZyErrorStreamLost, kZySubStreamLost, m_timedOut.load() ? "no data in time" : "stream lost");
            return;
        }
        m_bytesRead += m_packet->size;
        // Must happen before the packet is decoded, since toMs subtracts the origin.
        if (m_originMs == INT64_MIN && m_packet->dts != AV_NOPTS_VALUE)
            m_originMs = av_rescale_q(m_packet->dts, m_format->streams[m_packet->stream_index]->time_base, kMs);
        bool video = m_packet->stream_index == m_videoIndex;
        if (video || m_packet->stream_index == m_audioIndex) {
            // The packet is recorded before it is decoded, so a recording does not depend on
            // decoding, playing speed or the sound being on. A false answer is reported and
            // playback goes on.
            if (!m_owner.recorder().write(m_spec.id, m_packet, video))
                emitPlayer([](IZyPlayerCallback* cb, int index) { cb->onRecordInterrupted(kZyFileError, index); });
        }
        if (video)
            handleVideo(m_packet);
        else if (m_packet->stream_index == m_audioIndex)
            handleAudio(m_packet);
        av_packet_unref(m_packet);
    }
}

// Feeds one packet and presents the pictures it yields; a null packet makes the decoder give out
// those it still holds. Since present waits until a picture is due, this call also sets the pace
// of the whole read loop.
bool PlaybackSession::handleVideo(const AVPacket* packet)
{
    if (avcodec_send_packet(m_video, packet) < 0 && packet)
        return true;  // a damaged packet: the next key frame repairs the picture
    while (!m_cancel.load()) {
        int rc = avcodec_receive_frame(m_video, m_frame);
        if (rc < 0)
            return rc == AVERROR_EOF;
        // While a seek waits, pictures are still taken from the decoder but thrown away, so the
        // loop gets back to applySeek quickly.
        if (!seekPending())
            present(m_frame);
        av_frame_unref(m_frame);
    }
    return false;
}

void PlaybackSession::handleAudio(const AVPacket* packet)
{
    if (!m_pump || !m_pump->running() || !m_audioOn.load())
        return;
    if (avcodec_send_packet(m_audio, packet) < 0)
        return;
    while (avcodec_receive_frame(m_audio, m_frame) >= 0) {
        convertAudio(m_frame);
        av_frame_unref(m_frame);
    }
}

void PlaybackSession::convertAudio(const AVFrame* frame)
{
    int channels = frame->ch_layout.nb_channels;
    // The converter is built for one input format and rebuilt when rate, channel count or sample
    // format changes. Rate and layout are the same on both sides, so only the samples change, to
    // interleaved 16 bit.
    if (frame->sample_rate != m_swrRate || channels != m_swrChannels || frame->format != m_swrFormat) {
        swr_free(&m_swr);
        AVChannelLayout layout;
        av_channel_layout_default(&layout, channels);
        if (swr_alloc_set_opts2(&m_swr, &layout, AV_SAMPLE_FMT_S16, frame->sample_rate, &layout,
                                static_cast<AVSampleFormat>(frame->format), frame->sample_rate, 0, nullptr)
                < 0
            || swr_init(m_swr) < 0) {
            swr_free(&m_swr);
            // No real frame has rate 0, so the next one tries to build the converter again.
            m_swrRate = 0;
            return;
        }
        m_swrRate = frame->sample_rate;
        m_swrChannels = channels;
        m_swrFormat = frame->format;
        // The format is queued ahead of the first samples that use it.
        m_pump->pushFormat(m_swrRate, m_swrChannels);
    }
    int64_t ts = frame->best_effort_timestamp != AV_NOPTS_VALUE ? frame->best_effort_timestamp : frame->pts;
    if (ts == AV_NOPTS_VALUE)
        return;
    int64_t ms = toMs(ts, m_audioIndex);
    if (m_skipUntilMs >= 0 && ms < m_skipUntilMs)
        return;
    int capacity = swr_get_out_samples(m_swr, frame->nb_samples);
    // Two bytes per sample and channel: 1024 stereo samples take 4096 bytes. The capacity is an
    // upper bound, so the length pushed below comes from what swr_convert returned.
    std::vector<uint8_t> pcm(static_cast<size_t>(std::max(capacity, 0)) * channels * 2);
    uint8_t* out = pcm.data();
    int samples = swr_convert(m_swr, &out, capacity, const_cast<const uint8_t**>(frame->extended_data),
                              frame->nb_samples);
    if (samples > 0)
        m_pump->pushPcm(pcm.data(), static_cast<size_t>(samples) * channels * 2, ms);
}

void PlaybackSession::present(const AVFrame* frame)
{
    int64_t ts = frame->best_effort_timestamp != AV_NOPTS_VALUE ? frame->best_effort_timestamp : frame->pts;
    // A picture without a timestamp is placed 40 ms after the previous one, as at 25 pictures a
    // second.
    int64_t ms = ts != AV_NOPTS_VALUE ? toMs(ts, m_videoIndex) : m_lastVideoMs + 40;
    m_lastVideoMs = ms;
    // A value of -1 means nothing is being skipped. The 20 ms allow for rounded timestamps: with a
    // target of 5000 a picture at 4979 is skipped and one at 4980 ends the seek.
    if (m_skipUntilMs >= 0) {
        // After a seek the pictures before the target are decoded but not shown.
        if (ms + 20 < m_skipUntilMs)
            return;
        m_skipUntilMs = -1;
        m_seekLanded = true;
    }
    // The wait comes before a buffer is taken, so none is tied up meanwhile and readers keep the
    // previous picture until this one is due. A false answer means cancel or a new seek, and the
    // picture is not counted as dropped.
    if (!waitDue(ms))
        return;
    const int width = frame->width;
    const int height = frame->height;
    int slot = -1;
    uint8_t* out = m_owner.frames().beginWrite(width, height, &slot);
    if (!out || !copyPicture(frame, out)) {
        if (out)
            m_owner.frames().commit(slot, ms);
        ++m_framesDropped;
        return;
    }
    // Committed before the callbacks below, so that one of them can already fetch this picture
    // with getVideoFrame.
    m_owner.frames().commit(slot, ms);
    ++m_framesShown;
    bool resized = width != m_width || height != m_height;
    m_width = width;
    m_height = height;
    if (resized) {
        m_owner.sessionVideoSize(this, width, height);
        emitPlayer([=](IZyPlayerCallback* cb, int index) { cb->onVideoSizeChanged(width, height, index); });
    }
    if (m_spec.targets.video)
        emitRender([=](IZyPlayerExternalRenderCallback* cb, int index) {
            cb->onVideoFrameUpdate(width, height, ms, index);
        });
    // Runs once per session, at its first shown picture: time to first picture, buffering at 100,
    // then the playing state if the owner accepted it.
    if (!m_firstShown) {
        m_firstShown = true;
        m_firstShownNs = steadyNowNs();
        bool current = m_owner.sessionState(this, kZyStatePlaying);
        int elapsed = static_cast<int>(
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - m_spec.startedAt)
                .count());
        emitPlayer([=](IZyPlayerCallback* cb, int index) { cb->onRenderedFirstFrame(elapsed, index); });
        emitPlayer([](IZyPlayerCallback* cb, int index) { cb->onBufferingUpdate(100, index); });
        if (current)
            emitState(kZyStatePlaying);
    }
    if (m_seekLanded) {
        m_seekLanded = false;
        // Reports the position of the picture actually shown, which can differ from the one asked
        // for.
        emitPlayer([=](IZyPlayerCallback* cb, int index) { cb->onSeekComplete(ms, index); });
    }
}

bool PlaybackSession::copyPicture(const AVFrame* frame, uint8_t* out)
{
    const AVFrame* source = frame;
    // Both accepted formats have the same plane layout and are copied directly; anything else,
    // such as 10-bit video, is converted to 8-bit 4:2:0 first.
    if (frame->format != AV_PIX_FMT_YUV420P && frame->format != AV_PIX_FMT_YUVJ420P) {
        m_sws = sws_getCachedContext(m_sws, frame->width, frame->height, static_cast<AVPixelFormat>(frame->format),
                                     frame->width, frame->height, AV_PIX_FMT_YUV420P, SWS_BILINEAR, nullptr, nullptr,
                                     nullptr);
        if (!m_sws)
            return false;
        if (!m_converted || m_converted->width != frame->width || m_converted->height != frame->height) {
            av_frame_free(&m_converted);
            m_converted = av_frame_alloc();
            m_converted->format = AV_PIX_FMT_YUV420P;
            m_converted->width = frame->width;
            m_converted->height = frame->height;
            if (av_frame_get_buffer(m_converted, 0) < 0)
                return false;
        }
        sws_scale(m_sws, frame->data, frame->linesize, 0, frame->height, m_converted->data, m_converted->linesize);
        source = m_converted;
    }
    const int w = frame->width;
    const int h = frame->height;
    const size_t luma = static_cast<size_t>(w) * h;
    // For 1920 x 1080, U starts at 2073600 and V at 2592000. With an odd width a gap remains: 5 x
    // 4 puts U at 20 and V at 25, though U fills just 4 bytes. Readers compute the same offsets,
    // so the planes must not be packed closer.
    uint8_t* planes[3] = {out, out + luma, out + luma * 5 / 4};
    const int widths[3] = {w, w / 2, w / 2};
    const int heights[3] = {h, h / 2, h / 2};
    for (int p = 0; p < 3; ++p) {
        // Copied row by row because FFmpeg's rows may be padded, while the target has none.
        for (int row = 0; row < heights[p]; ++row)
            std::memcpy(planes[p] + static_cast<size_t>(row) * widths[p],
                        source->data[p] + static_cast<ptrdiff_t>(row) * source->linesize[p],
                        static_cast<size_t>(widths[p]));
    }
    return true;
}

bool PlaybackSession::waitDue(int64_t ms)
{
    // The first picture after the start or a seek sets the clock and is therefore due at once,
    // however long opening or seeking took.
    if (!m_clock.anchored())
        m_clock.anchor(ms);
    // The clock's mutex is taken while this one is held, so code holding the clock's mutex must
    // not ask for m_controlMutex.
    std::unique_lock<std::mutex> lock(m_controlMutex);
    while (!m_cancel.load() && !m_seekPending) {
        int64_t wait = m_clock.msUntil(ms);
        if (wait <= 0) {
            if (wait < -kLateMs)
                m_clock.anchor(ms);
            return true;
        }
        // Woken early by a control call, and otherwise after at most 100 ms, to work out the
        // remaining time afresh: 250 ms are waited as 100, 100 and 50.
        m_wake.wait_for(lock, std::chrono::milliseconds(std::min<int64_t>(wait, 100)));
    }
    return false;
}

bool PlaybackSession::seekPending()
{
    std::lock_guard<std::mutex> lock(m_controlMutex);
    return m_seekPending;
}

void PlaybackSession::applySeek()
{
    int64_t target;
    {
        std::lock_guard<std::mutex> lock(m_controlMutex);
        target = m_seekTarget;
        // Cleared together with reading the target, so a seek that arrives during the work below
        // stays pending for the next round.
        m_seekPending = false;
    }
    int64_t origin = m_originMs == INT64_MIN ? 0 : m_originMs;
    // Back to the container's own time in microseconds: target 5000 with origin 1400 gives
    // 6400000.
    int64_t ts = av_rescale_q(target + origin, kMs, AV_TIME_BASE_Q);
    setDeadline(m_spec.config.openTimeoutMs);
    // The target is also the upper limit, so reading resumes at or before it; present then skips
    // forward to the exact place.
    int rc = avformat_seek_file(m_format, -1, INT64_MIN, ts, ts, 0);
    m_deadlineNs = 0;
    if (rc < 0 && !m_cancel.load())
        logLine(LogLevel::Warning, "session " + std::to_string(m_spec.id) + ": seek to " + std::to_string(target)
                                       + " ms not possible, reading on");
    // The decoders must forget the old position, or pictures and sound from before the seek would
    // still come out.
    if (m_video)
        avcodec_flush_buffers(m_video);
    if (m_audio)
        avcodec_flush_buffers(m_audio);
    if (m_pump)
        m_pump->flush();
    // The next picture to be shown sets the clock anew; with the old anchor it would seem far too
    // early or too late.
    m_clock.unanchor();
    m_skipUntilMs = target;
}

bool PlaybackSession::drainAndComplete()
{
    handleVideo(nullptr);
    // A drained decoder refuses further packets until it is flushed, and a seek arriving now would
    // send it more.
    avcodec_flush_buffers(m_video);
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(kDrainMs);
    {
        std::unique_lock<std::mutex> lock(m_controlMutex);
        // Waits for the pump to run empty, looking every 20 ms. A sound track that is paused or
        // stuck holds up the completion by no more than kDrainMs.
        while (!m_cancel.load() && !m_seekPending && m_pump && !m_pump->idle()
               && std::chrono::steady_clock::now() < until)
            m_wake.wait_for(lock, std::chrono::milliseconds(20));
        if (m_seekPending)
            return false;  // a seek came in at the end: play on from there
    }
    if (m_cancel.load())
        return true;
    emitPlayer([](IZyPlayerCallback* cb, int index) { cb->onVodCompletion(index); });
    if (m_owner.sessionState(this, kZyStateEnded))
        emitState(kZyStateEnded);
    return true;
}

// Also serves a session whose opening failed halfway, as the free functions accept null. The
// copied stream parameters stay, because streamParams may still lend them out.
void PlaybackSession::closeAll()
{
    avcodec_free_context(&m_video);
    avcodec_free_context(&m_audio);
    if (m_format)
        avformat_close_input(&m_format);
    swr_free(&m_swr);
    sws_freeContext(m_sws);
    // sws_freeContext takes the pointer by value and cannot clear it, unlike the calls around it.
    m_sws = nullptr;
    av_frame_free(&m_frame);
    av_frame_free(&m_converted);
    av_packet_free(&m_packet);
}

// ---- sound thread -----------------------------------------------------------------------

void PlaybackSession::audioHeader(int sampleRate, int channels)
{
    // The 16 is the sample size in bits and has to match the format convertAudio produces.
    emitRender([=](IZyPlayerExternalRenderCallback* cb, int index) { cb->onAudioHeader(16, sampleRate, channels, index); });
}

void PlaybackSession::audioData(const uint8_t* data, int length, int64_t ms)
{
    // Checked again on the sound thread, because sound may already be on its way when setSpeed
    // turns it off.
    if (!m_audioOn.load())
        return;
    emitRender([=](IZyPlayerExternalRenderCallback* cb, int index) { cb->onAudioData(data, length, ms, index); });
}

}  // namespace zymedia
