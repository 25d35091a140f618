#pragma once

// The records and codes the play controllers, the render views and the audio outputs
// share: plain values, copied freely.

#include <QMetaType>

// The sound of one player as its audio header announces it.
struct AudioFormat_t {
    int channels = 0;
    int sampleSize = 0;  // bits per sample
    int sampleRate = 0;  // samples per second
};

Q_DECLARE_METATYPE(AudioFormat_t)
