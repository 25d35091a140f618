#include "LocalRecording.h"

#include <QFile>
#include <QFileInfo>

#include "zymedia/ZyTypes.h"

namespace LocalRecording {

namespace {

void removeBoth(const QString& sRecordFile)
{
    QFile::remove(sRecordFile);
    QFile::remove(ThumbnailPath(sRecordFile));
}

}  // namespace

QString ThumbnailPath(const QString& sRecordFile)
{
    return sRecordFile.left(sRecordFile.size() - 3) + QStringLiteral("jpg");
}

int Begin(const Player_t& player, const QString& sRecordFile)
{
    const QByteArray path = sRecordFile.toUtf8();
    const int nStarted = player.startRecord(path.constData());
    if (nStarted != 0) {
        removeBoth(sRecordFile);
        return nStarted;
    }
    const QByteArray thumbnail = ThumbnailPath(sRecordFile).toUtf8();
    const int nThumbnail = player.snapshot(thumbnail.constData());
    if (nThumbnail != 0) {
        // Nobody would ever stop a recording that is not reported as running.
        player.stopRecord();
        removeBoth(sRecordFile);
    }
    return nThumbnail;
}

Outcome_t End(const Player_t& player, const QString& sRecordFile, qint64 nElapsedMs, bool bShortRule)
{
    Outcome_t outcome;
    outcome.nDuration = player.recordDuration();
    outcome.nStopResult = player.stopRecord();
    if (bShortRule && nElapsedMs / 1000 <= kShortestKeptSeconds) {
        outcome.bRemovedShort = QFile::exists(sRecordFile);
        removeBoth(sRecordFile);
        outcome.nStatus = kRecordTooShort;
        return outcome;
    }
    if (QFileInfo(sRecordFile).size() <= 0) {
        // Nothing was recorded (the library answers -1 then, which a page would take for
        // an interrupted recording whose file is kept).
        removeBoth(sRecordFile);
        outcome.nStatus = outcome.nStopResult != 0 ? outcome.nStopResult : kZyFailed;
        outcome.nDuration = 0;
        return outcome;
    }
    outcome.nStatus = outcome.nStopResult;
    outcome.sFile = sRecordFile;
    return outcome;
}

}  // namespace LocalRecording
