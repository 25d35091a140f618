#pragma once

#include <cstdint>
#include <string>

#define ZYMEDIA_API __attribute__((visibility("default")))

// Records, states and codes shared by every zymedia interface.

// Player states as every player reports them through onPlayerStateChange and getState.
enum PlayerState {
    kZyStateIdle = 0,       // no session: never started, or stopped
    kZyStateBuffering = 1,  // started, waiting for the first picture
    kZyStatePlaying = 2,    // pictures are being delivered
    kZyStateEnded = 3,      // the stream ended or was lost; stop() gives idle again
};

// Results of the calls that return an int: 0 is success.
enum ZyResult {
    kZyOk = 0,
    kZyFailed = -1,          // the operation failed part-way (e.g. a recording without media)
    kZyNoFrame = -2,         // no picture decoded yet in this session
    kZyBadArgument = -3,     // missing device id, path or an out-of-range value
    kZyFileError = -5,       // the file could not be written
    kZyNotConfigured = -6,   // zyMediaConfigure has not given the address for this kind
    kZyNotRecording = -7,    // stopRecord without a running recording
    kZyNotPlaying = -8,      // the call needs a running session
};

// ZyPlayerError::code values. (6, 1005) and (8, 1100) are losses worth retrying;
// the others do not get better by trying again.
enum ZyErrorCode {
    kZyErrorHttp = 3,         // subCode: the HTTP status (401, 403, 404, ...)
    kZyErrorTls = 5,          // subCode kZySubTlsVerify: the peer's certificate is not trusted
    kZyErrorStreamLost = 6,   // subCode kZySubStreamLost
    kZyErrorUnsupported = 7,  // subCode kZySubCodec or kZySubBadData
    kZyErrorConnect = 8,      // subCode kZySubConnect: no connection or no answer in time
    kZyErrorCapture = 9,      // subCode kZySubCapture: the microphone could not be opened
};

enum ZyErrorSubCode {
    kZySubStreamLost = 1005,
    kZySubConnect = 1100,
    kZySubTlsVerify = 1200,
    kZySubCodec = 1300,
    kZySubBadData = 1301,
    kZySubCapture = 1400,
};

struct ZyPlayerError {
    int code = 0;
    int subCode = 0;
    std::string message;
};

// One decoded picture, I420: the Y plane (width x height bytes) at data, the U plane at
// data + width * height, the V plane at data + width * height * 5 / 4, each chroma plane
// (width / 2) x (height / 2) bytes. data is null when there is no picture.
struct ZyYuvFrame {
    int width = 0;
    int height = 0;
    int64_t timestampMs = 0;  // the picture's time in the stream
    uint8_t* data = nullptr;
};

// What the intercom captures and sends. encoding 1 is raw little-endian PCM (the only one).
struct ZyIntercomConfig {
    int bitsPerSample = 16;
    int sampleRate = 8000;
    int channels = 1;
    int encoding = 1;
};
