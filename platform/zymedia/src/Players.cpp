/*
 * Turns the source arguments of the live and recorded players into a SourceSpec for their core,
 * which reads it at the next start. Null strings become empty ones, since a std::string must not
 * be built from a null pointer.
 */
#include "LivePlayer.h"
#include "VodPlayer.h"

namespace zymedia {

void LivePlayer::setDataSource(const char* deviceId, int streamType)
{
    SourceSpec source;
    source.kind = SourceSpec::Live;
    source.device = deviceId ? deviceId : "";
    source.streamType = streamType;
    m_core.setSource(source);
}

std::string LivePlayer::getStatisticsInfo()
{
    return m_core.statistics() + " options=" + std::to_string(m_optionA.load()) + "/" + std::to_string(m_optionB.load());
}

// Only the offset is adjusted: -500 becomes 0 and 500 stays. beginSec and endSec are passed on
// unchecked.
void VodPlayer::setSDSource(const char* deviceId, uint32_t beginSec, uint32_t endSec, int offsetMs, int type)
{
    SourceSpec source;
    source.kind = SourceSpec::SdCard;
    source.device = deviceId ? deviceId : "";
    source.beginSec = beginSec;
    source.endSec = endSec;
    source.startMs = offsetMs > 0 ? offsetMs : 0;
    m_core.setSource(source);
}

void VodPlayer::setCloudSource(const char* deviceId, const char* fileName, int startMs)
{
    SourceSpec source;
    source.kind = SourceSpec::Cloud;
    source.device = deviceId ? deviceId : "";
    source.file = fileName ? fileName : "";
    source.startMs = startMs > 0 ? startMs : 0;
    m_core.setSource(source);
}

}  // namespace zymedia
