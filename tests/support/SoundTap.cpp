/*
 * Makes a null sink of its own with pactl, moves this process's streams onto it and measures what
 * reaches the sink's monitor through a parec child process. The constructor keeps the number of
 * the loaded module, which doubles as the ready flag and which the destructor needs to unload it.
 * Only capture() moves streams, so it runs before loudness() and again after new streams appear.
 */
#include "SoundTap.h"

#include <cctype>
#include <cmath>
#include <cstdint>
#include <sstream>
#include <unistd.h>

#include <QProcess>

#include "ChildProcess.h"
#include "QtWait.h"
#include "SoundServer.h"

namespace testsupport {

namespace {

std::string sinkIndex(const std::string& name)
{
    std::istringstream lines(commandOutput("pactl list short sinks"));
    for (std::string line; std::getline(lines, line);) {
        std::istringstream fields(line);
        std::string index, sinkName;
        fields >> index >> sinkName;
        if (sinkName == name)
            return index;
    }
    return {};
}

}  // namespace

SoundTap::SoundTap() : m_sSink("tap" + std::to_string(getpid()))
{
    const std::string module =
        commandOutput("pactl load-module module-null-sink sink_name=" + m_sSink + " 2>/dev/null");
    // On success pactl prints the module's number, so a leading digit marks success; otherwise
    // m_nModule stays -1.
    if (!module.empty() && std::isdigit(static_cast<unsigned char>(module[0])))
        m_nModule = std::stoi(module);
}

SoundTap::~SoundTap()
{
    if (m_nModule >= 0)
        commandOutput("pactl unload-module " + std::to_string(m_nModule));
}

int SoundTap::capture()
{
    if (!ready())
        return 0;
    // Streams name their sink by number, so the tap's name is turned into its index to compare.
    const std::string tap = sinkIndex(m_sSink);
    int n = 0;
    for (const SoundInput& input : soundInputsOf(getpid())) {
        if (input.sink != tap)
            commandOutput("pactl move-sink-input " + input.index + " " + m_sSink);
        ++n;
    }
    return n;
}

double SoundTap::loudness(int ms)
{
    if (!ready())
        return -1;
    QProcess recorder;
    recorder.start("parec", {"--raw", "--format=s16le", "--rate=16000", "--channels=1", "--latency-msec=20",
                             "-d", QString::fromStdString(m_sSink + ".monitor")});
    if (!recorder.waitForStarted(5000))
        return -1;
    // The sink hands sound on in blocks as long as its streams' latency (half a second for a
    // player's output), so the samples of the window are read as they come, with room for
    // a block more.
    const int nBytes = 16000 * 2 * ms / 1000;
    QByteArray pcm;
    waitUntil(
        [&] {
            pcm += recorder.readAllStandardOutput();
            return pcm.size() >= nBytes;
        },
        ms + 3000);
    recorder.kill();
    recorder.waitForFinished(5000);
    // The last read can overshoot the window; after a timeout, whatever came is measured.
    pcm.truncate(nBytes);
    const int n = pcm.size() / 2;
    if (n == 0)
        return -1;
    double sum = 0;
    for (int i = 0; i < n; ++i) {
        // Samples are little-endian; the uint8_t casts prevent sign extension, so bytes 0xFF 0xFF
        // give -1.
        const auto sample = static_cast<int16_t>(static_cast<uint8_t>(pcm[2 * i]) | (static_cast<uint8_t>(pcm[2 * i + 1]) << 8));
        sum += double(sample) * sample;
    }
    return std::sqrt(sum / n);
}

}  // namespace testsupport
