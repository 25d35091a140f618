/*
 * Runs one talk on two threads that share the byte queue m_pcm: captureLoop decodes and resamples
 * microphone sound into it, and uploadLoop lets libcurl drain it through takeBody as the body of
 * one POST. m_mutex guards the queue, and m_wake signals new sound, a stop or the end of either
 * side. Each side watches the other's done flag, so when one ends the other winds down too. A talk
 * is launched once, may be ended early by cancel, and is then joined; both threads report to the
 * owner through emit.
 */
#include "TalkSession.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include <curl/curl.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavdevice/avdevice.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libswresample/swresample.h>
}

#include "MediaClock.h"
#include "MediaConfig.h"
#include "MediaLog.h"

namespace zymedia {

namespace {

// What is captured but not yet sent is kept up to this long; older sound is dropped.
constexpr int kBacklogMs = 2000;
// One second, counted by progress() from the first cancel.
constexpr int64_t kFinishNs = 1000000000;

}  // namespace

TalkSession::TalkSession(std::string url, ZyMediaConfig config, ZyIntercomConfig format,
                         IZyLiveIntercomCallback* callback, int index)
    : m_url(std::move(url)), m_config(std::move(config)), m_format(format), m_callback(callback), m_index(index)
{
}

// Must not run on one of the talk's own threads: join() skips them there, and destroying a
// std::thread that is still joinable ends the process.
TalkSession::~TalkSession()
{
    cancel();
    join();
}

void TalkSession::launch()
{
    m_capture = std::thread([this] { captureLoop(); });
    m_upload = std::thread([this] { uploadLoop(); });
}

void TalkSession::cancel()
{
    int64_t none = 0;
    // The exchange succeeds only while the value is 0, so the first stop sets the time. A later
    // cancel, such as the destructor's, does not extend the second that progress() grants.
    m_cancelledAtNs.compare_exchange_strong(none, steadyNowNs());
    m_cancel = true;
    m_wake.notify_all();
}

void TalkSession::join()
{
    for (std::thread* thread : {&m_capture, &m_upload}) {
        // A thread cannot join itself, so a call from either of the two threads waits for neither.
        if (thread->joinable() && thread->get_id() != std::this_thread::get_id() && !ownsThisThread())
            thread->join();
    }
}

// Each loop stores its own id as its first step. Until then the id is the default one, which
// equals that of no running thread.
bool TalkSession::ownsThisThread() const
{
    auto self = std::this_thread::get_id();
    return m_captureId.load() == self || m_uploadId.load() == self;
}

bool TalkSession::finished() const
{
    return m_captureDone.load() && m_uploadDone.load();
}

void TalkSession::error(int code, int subCode, const std::string& message)
{
    logLine(LogLevel::Warning, "talk " + redactUrl(m_url) + ": error " + std::to_string(code) + "/"
                                   + std::to_string(subCode) + " " + message);
    ZyPlayerError e;
    e.code = code;
    e.subCode = subCode;
    e.message = message;
    emit([&e](IZyLiveIntercomCallback* cb, int index) { cb->onIntercomError(e, index); });
}

bool TalkSession::waitUntil(std::chrono::steady_clock::time_point when)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    // True means the time was reached, false that the talk is ending. A wake-up without either
    // reason waits again, and a time already past returns true at once.
    while (!m_cancel.load() && !m_uploadDone.load()) {
        if (m_wake.wait_until(lock, when) == std::cv_status::timeout)
            return true;
    }
    return false;
}

// FFmpeg polls this during blocking calls; 1 makes avformat_open_input or av_read_frame give up,
// so a silent device cannot hold the capture thread after a stop.
int TalkSession::interrupted(void* self)
{
    auto* talk = static_cast<TalkSession*>(self);
    return talk->m_cancel.load() || talk->m_uploadDone.load() ? 1 : 0;
}

// ---- capture thread ---------------------------------------------------------------------

void TalkSession::captureLoop()
{
    m_captureId.store(std::this_thread::get_id());
    const AVInputFormat* input = av_find_input_format(m_config.captureFormat.c_str());
    AVFormatContext* format = avformat_alloc_context();
    format->interrupt_callback.callback = &TalkSession::interrupted;
    format->interrupt_callback.opaque = this;
    if (!input || avformat_open_input(&format, m_config.captureDevice.c_str(), input, nullptr) < 0) {
        // A failed avformat_open_input frees the context itself, so it is freed here only when the
        // missing input format kept that call from running.
        if (!input)
            avformat_free_context(format);
        if (!m_cancel.load())
            error(kZyErrorCapture, kZySubCapture, "cannot open the microphone");
        // Marks the capture as over, so that takeBody ends the upload instead of waiting for sound
        // that will not come.
        captureEnded();
        return;
    }
    AVCodecContext* decoder = nullptr;
    SwrContext* swr = nullptr;
    int stream = av_find_best_stream(format, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
    const AVCodec* codec = stream >= 0 ? avcodec_find_decoder(format->streams[stream]->codecpar->codec_id) : nullptr;
    if (codec) {
        decoder = avcodec_alloc_context3(codec);
        decoder->thread_count = 1;
        if (avcodec_parameters_to_context(decoder, format->streams[stream]->codecpar) < 0
            || avcodec_open2(decoder, codec, nullptr) < 0)
            avcodec_free_context(&decoder);
    }
    // Null when there is no audio stream, no decoder for it, or the decoder did not open, since
    // avcodec_free_context also clears the pointer.
    if (!decoder) {
        error(kZyErrorCapture, kZySubCapture, "the microphone gives no usable sound");
        avformat_close_input(&format);
        captureEnded();
        return;
    }
    // The start is told before its half is marked; the other way round, readyHalf could tell
    // onTalkReady first.
    emit([](IZyLiveIntercomCallback* cb, int index) { cb->onRecorderStart(index); });
    readyHalf(m_recorderStarted);
    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    const auto started = std::chrono::steady_clock::now();
    int64_t firstMs = INT64_MIN;
    // Two bytes per 16-bit sample: 8000 Hz mono gives 8000 * 1 * 2 / 1000 = 16 bytes per
    // millisecond.
    const size_t bytesPerMs = static_cast<size_t>(m_format.sampleRate) * m_format.channels * 2 / 1000;
    while (!m_cancel.load() && !m_uploadDone.load() && av_read_frame(format, packet) >= 0) {
        if (packet->stream_index == stream && avcodec_send_packet(decoder, packet) >= 0) {
            while (avcodec_receive_frame(decoder, frame) >= 0) {
                // Made at the first decoded frame, whose layout, format and rate are the
                // resampler's input side. If it cannot be set up, swr stays null and the next
                // frame tries again.
                if (!swr) {
                    AVChannelLayout out;
                    av_channel_layout_default(&out, m_format.channels);
                    swr_alloc_set_opts2(&swr, &out, AV_SAMPLE_FMT_S16, m_format.sampleRate, &frame->ch_layout,
                                        static_cast<AVSampleFormat>(frame->format), frame->sample_rate, 0, nullptr);
                    if (swr && swr_init(swr) < 0)
                        swr_free(&swr);
                }
                if (!swr)
                    break;
                // A file or generated source runs faster than real time: send it at its pace.
                if (frame->pts != AV_NOPTS_VALUE) {
                    // Times count from the first stamped frame. With a time base of 1/48000 and a
                    // first pts of 0, pts 48000 becomes 1000 ms, so that frame waits until one
                    // second after the start.
                    int64_t ms = av_rescale_q(frame->pts, format->streams[stream]->time_base, AVRational{1, 1000});
                    if (firstMs == INT64_MIN)
                        firstMs = ms;
                    waitUntil(started + std::chrono::milliseconds(ms - firstMs));
                }
                // An upper bound that includes samples still held in the resampler. The buffer may
                // be larger than what gets filled, so only the converted part is queued: 160 mono
                // samples add 320 bytes.
                int capacity = swr_get_out_samples(swr, frame->nb_samples);
                std::vector<uint8_t> pcm(static_cast<size_t>(std::max(capacity, 0)) * m_format.channels * 2);
                uint8_t* outData = pcm.data();
                int samples = swr_convert(swr, &outData, capacity, const_cast<const uint8_t**>(frame->extended_data),
                                          frame->nb_samples);
                if (samples > 0) {
                    std::lock_guard<std::mutex> lock(m_mutex);
                    m_pcm.insert(m_pcm.end(), pcm.begin(), pcm.begin() + samples * m_format.channels * 2);
                    size_t limit = bytesPerMs * kBacklogMs;
                    // Cuts from the front, so the newest sound survives. At 16 bytes per
                    // millisecond the limit is 32000 bytes; a queue of 32320 loses its oldest 320.
                    if (m_pcm.size() > limit)
                        m_pcm.erase(m_pcm.begin(), m_pcm.begin() + static_cast<long>(m_pcm.size() - limit));
                }
                m_wake.notify_all();
                av_frame_unref(frame);
            }
        }
        av_packet_unref(packet);
    }
    av_frame_free(&frame);
    av_packet_free(&packet);
    swr_free(&swr);
    avcodec_free_context(&decoder);
    avformat_close_input(&format);
    emit([](IZyLiveIntercomCallback* cb, int index) { cb->onRecorderEnd(index); });
    // Comes after onRecorderEnd, so once the capture counts as done its callbacks have been made.
    captureEnded();
}

void TalkSession::captureEnded()
{
    m_captureDone = true;
    m_wake.notify_all();
}

// ---- upload thread ----------------------------------------------------------------------

size_t TalkSession::takeBody(char* buffer, size_t size)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    // Blocks the transfer until there is something to send or the talk is ending.
    m_wake.wait(lock, [this] { return !m_pcm.empty() || m_cancel.load() || m_captureDone.load(); });
    // Tests the queue and not the flags, so sound still waiting at a stop is sent first. Returning
    // 0 tells libcurl that the body is complete.
    if (m_pcm.empty())
        return 0;  // the end of the talk ends the upload
    size_t n = std::min(size, m_pcm.size());
    std::copy(m_pcm.begin(), m_pcm.begin() + static_cast<long>(n), buffer);
    m_pcm.erase(m_pcm.begin(), m_pcm.begin() + static_cast<long>(n));
    return n;
}

size_t TalkSession::readBody(char* buffer, size_t size, size_t count, void* self)
{
    return static_cast<TalkSession*>(self)->takeBody(buffer, size * count);
}

void TalkSession::onStatusLine(const std::string& line)
{
    if (line.compare(0, 5, "HTTP/") != 0)
        return;
    size_t space = line.find(' ');
    // For "HTTP/1.1 200 OK" the space is at 8 and atoi reads "200 OK" as 200. A line without a
    // space counts as 0 and is ignored below.
    int status = space == std::string::npos ? 0 : std::atoi(line.c_str() + space + 1);
    // Interim answers such as 100 are not the far end's decision and must not be stored.
    if (status < 200)
        return;
    m_status = status;
    if (status == 200)
        readyHalf(m_answered);
}

void TalkSession::readyHalf(bool& half)
{
    {
        // half refers to m_recorderStarted or m_answered, so it is written under the same lock
        // that reads both. The callback runs after the lock is released.
        std::lock_guard<std::mutex> lock(m_readyMutex);
        half = true;
        if (!m_recorderStarted || !m_answered || m_readyTold)
            return;
        m_readyTold = true;
    }
    emit([](IZyLiveIntercomCallback* cb, int index) { cb->onTalkReady(index); });
}

size_t TalkSession::readHeader(char* buffer, size_t size, size_t count, void* self)
{
    // The header data is not null-terminated, so the string is built from its length.
    static_cast<TalkSession*>(self)->onStatusLine(std::string(buffer, size * count));
    return size * count;
}

size_t TalkSession::readAnswer(char* buffer, size_t size, size_t count, void* self)
{
    auto* talk = static_cast<TalkSession*>(self);
    // The size is checked before appending, so the text can pass 4096 by one block: 4000 bytes
    // plus 1000 gives 5000, and later blocks are dropped.
    if (talk->m_answer.size() < 4096)
        talk->m_answer.append(buffer, size * count);
    // Dropped bytes are reported as taken too, because libcurl fails a transfer whose write
    // callback returns less.
    return size * count;
}

int TalkSession::progress(void* self, int64_t, int64_t, int64_t, int64_t)
{
    auto* talk = static_cast<TalkSession*>(self);
    // 0 means no stop was asked for. A nonzero return makes curl_easy_perform end with
    // CURLE_ABORTED_BY_CALLBACK.
    int64_t cancelled = talk->m_cancelledAtNs.load();
    // After a stop the far end gets a second to answer; then the transfer is dropped.
    return cancelled > 0 && steadyNowNs() - cancelled > kFinishNs ? 1 : 0;
}

void TalkSession::uploadLoop()
{
    m_uploadId.store(std::this_thread::get_id());
    CURL* curl = curl_easy_init();
    curl_slist* headers = nullptr;
    // The length of a talk is not known in advance, so the body goes out in chunks.
    headers = curl_slist_append(headers, "Transfer-Encoding: chunked");
    // A header name without a value removes that header, so libcurl does not hold the sound back
    // for a 100 answer.
    headers = curl_slist_append(headers, "Expect:");
    // Raw PCM has no header of its own, so the type carries the rate and channel count.
    std::string type = "Content-Type: audio/L16;rate=" + std::to_string(m_format.sampleRate)
                       + ";channels=" + std::to_string(m_format.channels);
    headers = curl_slist_append(headers, type.c_str());
    curl_easy_setopt(curl, CURLOPT_URL, m_url.c_str());
    curl_easy_setopt(curl, CURLOPT_POST, 1L);
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(curl, CURLOPT_READFUNCTION, &TalkSession::readBody);
    curl_easy_setopt(curl, CURLOPT_READDATA, this);
    curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, &TalkSession::readHeader);
    curl_easy_setopt(curl, CURLOPT_HEADERDATA, this);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &TalkSession::readAnswer);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, this);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &TalkSession::progress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, this);
    // Without this libcurl does not call progress(), and a stopped talk could wait on the far end
    // without limit.
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_PROXY, "");
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!m_config.caFile.empty())
        curl_easy_setopt(curl, CURLOPT_CAINFO, m_config.caFile.c_str());
    // Limits only the connection phase; the transfer itself lasts as long as the talk.
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(m_config.openTimeoutMs));
    CURLcode rc = curl_easy_perform(curl);
    curl_slist_free_all(headers);
    curl_easy_cleanup(curl);
    // Set before the closing callbacks so that the capture stops early. finished() can therefore
    // be true while they still run; joining waits for them.
    m_uploadDone = true;
    m_wake.notify_all();
    int status = m_status.load();
    // A refusal by the far end outranks the transfer result: status 403 is reported as 403
    // whatever rc says.
    if (status >= 300) {
        error(kZyErrorHttp, status, "talk refused");
    } else if (rc == CURLE_PEER_FAILED_VERIFICATION || rc == CURLE_SSL_CACERT_BADFILE
               || rc == CURLE_SSL_CONNECT_ERROR) {
        error(kZyErrorTls, kZySubTlsVerify, "secure connection failed");
    } else if (rc == CURLE_COULDNT_CONNECT || rc == CURLE_OPERATION_TIMEDOUT || rc == CURLE_COULDNT_RESOLVE_HOST) {
        error(kZyErrorConnect, kZySubConnect, "cannot connect");
    } else if (rc != CURLE_OK && !(rc == CURLE_ABORTED_BY_CALLBACK && m_cancel.load())) {
        error(kZyErrorStreamLost, kZySubStreamLost, "talk lost");
    }
    // Stays -1 unless the transfer succeeded with 200 and the answer holds the count.
    int64_t received = -1;
    size_t at = m_answer.find("\"received\":");
    // The searched key is 11 characters long, so {"received":32000} is read from the 3 and gives
    // 32000.
    if (rc == CURLE_OK && status == 200 && at != std::string::npos)
        received = std::atoll(m_answer.c_str() + at + 11);
    emit([received](IZyLiveIntercomCallback* cb, int index) { cb->onTalkEnd(received, index); });
}

}  // namespace zymedia
