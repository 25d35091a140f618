/*
 * Supplies the audio tests with sound to send, counts of captured log lines and a view of the
 * sound server's streams. SmoothSink keeps a pacat child playing for as long as it lives, and its
 * constructor polls streamsOf(), the same count the tests take of their own process.
 */
#include "AudioTestSupport.h"

#include <cmath>
#include <unistd.h>

#include <QProcess>
#include <QThread>

#include "ChildProcess.h"
#include "LogCapture.h"
#include "SoundServer.h"

namespace audiotest {

// The wait for the stream is at most 100 rounds of 20 ms and reports no failure, so callers check
// running().
SmoothSink::SmoothSink() : m_process(std::make_unique<QProcess>())
{
    m_process->start(QStringLiteral("pacat"), {QStringLiteral("--playback"), QStringLiteral("--raw"),
                                               QStringLiteral("--latency-msec=10"), QStringLiteral("/dev/zero")});
    m_process->waitForStarted(5000);
    // Until its stream is on the server.
    for (int i = 0; i < 100 && running() && streamsOf(m_process->processId()) == 0; ++i)
        QThread::msleep(20);
}

SmoothSink::~SmoothSink()
{
    m_process->kill();
    m_process->waitForFinished(5000);
}

bool SmoothSink::running() const
{
    return m_process->state() == QProcess::Running;
}

std::vector<char> tone(int ms, int rate, int channels)
{
    const int frames = rate * ms / 1000;
    std::vector<char> pcm(static_cast<size_t>(frames) * channels * 2);
    for (int i = 0; i < frames; ++i) {
        const auto sample = static_cast<int16_t>(8000 * std::sin(2 * M_PI * 440.0 * i / rate));
        for (int c = 0; c < channels; ++c) {
            // Samples are interleaved, low byte first: in stereo, frame 1 of channel 1 starts at
            // (1 * 2 + 1) * 2 = 6.
            const size_t at = (static_cast<size_t>(i) * channels + c) * 2;
            pcm[at] = static_cast<char>(sample & 0xFF);
            pcm[at + 1] = static_cast<char>((sample >> 8) & 0xFF);
        }
    }
    return pcm;
}

size_t logCount(const std::string& text)
{
    size_t n = 0;
    for (const std::string& line : testsupport::logLines())
        n += line.find(text) != std::string::npos;
    return n;
}

int streamsOfThisProcess()
{
    return streamsOf(getpid());
}

int streamsOf(long long pid)
{
    return static_cast<int>(testsupport::soundInputsOf(pid).size());
}

}  // namespace audiotest
