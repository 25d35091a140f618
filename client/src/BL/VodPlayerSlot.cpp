/*
 * Builds, stops and frees one recorded player with its sound output, and drops queued results
 * whose session is over. Create fills the entries; Stop and Destroy join the player's session and
 * then raise the session number, which PostForSession compares just before it runs a queued
 * function. Sound passes from StartSound, which stores the announced format, to WriteSound, which
 * sends the data with it.
 */
#include "VodPlayerSlot.h"

#include <chrono>

#include <QMetaObject>
#include <QObject>

#include "AudioPlay.h"
#include "zymedia/ZyMedia.h"

VodMediaSeams_t VodMediaSeams_t::Zymedia()
{
    VodMediaSeams_t seams;
    seams.createPlayer = [] { return createZyVodPlayer(); };
    seams.destroyPlayer = [](IZyVodPlayer** player) { destroyZyVodPlayer(player); };
    seams.monotonicMs = [] {
        return qint64(std::chrono::duration_cast<std::chrono::milliseconds>(
                          std::chrono::steady_clock::now().time_since_epoch())
                          .count());
    };
    return seams;
}

void VodPlayerSlot::Create(const VodMediaSeams_t& seams, IZyPlayerCallback* events,
                           IZyPlayerExternalRenderCallback* render, int index)
{
    IZyVodPlayer* player = seams.createPlayer();
    player->setCallback(events, index);
    player->setExternalRender(true, true, render, index);
    m_player = player;
    m_audio = new AudioPlay;
    m_bFrameReady = false;
    m_bMuted = true;
}

void VodPlayerSlot::Destroy(const VodMediaSeams_t& seams)
{
    if (m_player == nullptr)
        return;
    // Joined before the entries go: no callback of this player runs after this.
    m_player->stop();
    m_player->finishStop();
    // destroyPlayer gets a copy because the entry is emptied first: a view that reads
    // PlayerEntry() finds null, not a player being freed.
    IZyVodPlayer* player = m_player;
    m_player = nullptr;
    seams.destroyPlayer(&player);
    delete m_audio;
    m_audio = nullptr;
    m_bFrameReady = false;
    m_bMuted = true;
    ++m_nSession;
}

void VodPlayerSlot::Stop()
{
    if (m_player == nullptr)
        return;
    if (m_player->getState() != kZyStateIdle)
        m_player->stop();
    // Also when the player stopped itself (its span ended): its session is joined before
    // anything new starts.
    m_player->finishStop();
    // After the stop: what the stopped session reported still carries its own number.
    ++m_nSession;
}

void VodPlayerSlot::StartSound(int bitsPerSample, int samplesPerSec, int channels)
{
    if (m_audio == nullptr)
        return;
    const AudioFormat_t format{channels, bitsPerSample, samplesPerSec};
    {
        std::lock_guard<std::mutex> lock(m_formatMutex);
        m_format = format;
    }
    m_audio->Stop();
    m_audio->Start(format);
}

bool VodPlayerSlot::WriteSound(const uint8_t* data, int length)
{
    if (m_audio == nullptr)
        return false;
    // Muted data counts as handled: true says that an output exists, not that sound was written.
    if (m_bMuted.load(std::memory_order_relaxed))
        return true;
    // Copied under the lock so that SendAudioFrame runs without holding m_formatMutex.
    AudioFormat_t format;
    {
        std::lock_guard<std::mutex> lock(m_formatMutex);
        format = m_format;
    }
    m_audio->SendAudioFrame(reinterpret_cast<const char*>(data), length, format);
    return true;
}

void PostForSession(QObject* context, const VodPlayerSlot& slot, quint64 nSession, std::function<void()> fn)
{
    // The slot is captured by reference and read only on delivery, so it must outlive whatever is
    // still queued on the context.
    QMetaObject::invokeMethod(
        context,
        [&slot, nSession, fn = std::move(fn)] {
            if (slot.Session() == nSession)
                fn();
        },
        Qt::QueuedConnection);
}
