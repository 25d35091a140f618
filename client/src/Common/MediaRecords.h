#pragma once

// The records and codes the play controllers, the render views and the audio outputs
// share: plain values, copied freely.

#include <QMetaType>

// nStatus of the record-status signals: 0 saved, -4 too short (4 s or less: the recording
// and its thumbnail were deleted, the path is empty); any other value is the media
// library's non-zero result of the recording's start, thumbnail or stop (nothing kept
// when the path is empty). The pages show -1 as an interrupted recording.
enum RecordStatus { kRecordSaved = 0, kRecordTooShort = -4 };

// nStatus of the intercom-status signal.
enum IntercomStatus { kIntercomIdle = 0, kIntercomRecorderStarted = 1, kIntercomTalkReady = 2 };

// The live stream choice, handed to the player as its stream type: 0 "SQ" (high
// definition), 1 "HQ" (smooth).
enum ResolutionType { kResolutionSQ = 0, kResolutionHQ = 1 };

// The sound of one player as its audio header announces it.
struct AudioFormat_t {
    int channels = 0;
    int sampleSize = 0;  // bits per sample
    int sampleRate = 0;  // samples per second
};

Q_DECLARE_METATYPE(AudioFormat_t)
