/*
 * Encodes one I420 picture as a JPEG with FFmpeg and writes it to disk. The picture is cropped to
 * even dimensions, scaled from video to full range into an AVFrame, encoded to a single packet and
 * written with stdio. The result starts as kZyFailed and changes only once a packet exists, so the
 * FFmpeg failures before that share one cleanup path and one code.
 */
#include "JpegWriter.h"

#include <cstdio>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libswscale/swscale.h>
}

#include "zymedia/ZyTypes.h"

namespace zymedia {

int writeJpeg(const std::string& path, const uint8_t* i420, int frameWidth, int frameHeight)
{
    // The chroma planes of the layout are (w / 2) x (h / 2): an odd last column or row has
    // no chroma of its own, so the picture is written without it.
    const int width = frameWidth & ~1;
    // A 641 x 481 picture is written as 640 x 480. A width or height of 1 becomes 0 and is
    // answered as no frame.
    const int height = frameHeight & ~1;
    if (width <= 0 || height <= 0)
        return kZyNoFrame;
    const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_MJPEG);
    if (!codec || path.empty())
        return codec ? kZyBadArgument : kZyFailed;
    AVCodecContext* ctx = avcodec_alloc_context3(codec);
    AVFrame* frame = av_frame_alloc();
    AVPacket* packet = av_packet_alloc();
    int result = kZyFailed;
    ctx->width = width;
    ctx->height = height;
    ctx->pix_fmt = AV_PIX_FMT_YUVJ420P;
    ctx->time_base = AVRational{1, 25};
    // With this flag the encoder takes its quantiser from frame->quality, here 3 in lambda units,
    // instead of aiming at a bit rate.
    ctx->flags |= AV_CODEC_FLAG_QSCALE;
    frame->format = AV_PIX_FMT_YUVJ420P;
    frame->width = width;
    frame->height = height;
    frame->quality = FF_QP2LAMBDA * 3;
    // The decoder's pictures are in video range; JPEG wants full range, so scale once.
    SwsContext* sws = sws_getContext(width, height, AV_PIX_FMT_YUV420P, width, height, AV_PIX_FMT_YUVJ420P,
                                     SWS_POINT, nullptr, nullptr, nullptr);
    if (sws && avcodec_open2(ctx, codec, nullptr) >= 0 && av_frame_get_buffer(frame, 0) >= 0) {
        // Offsets and strides use the uncropped size, because that is how the source lies in
        // memory: 641 x 481 puts U at 308321 and V at 385401, with strides 641 and 320.
        const size_t luma = static_cast<size_t>(frameWidth) * frameHeight;
        const uint8_t* src[3] = {i420, i420 + luma, i420 + luma * 5 / 4};
        int srcStride[3] = {frameWidth, frameWidth / 2, frameWidth / 2};
        sws_scale(sws, src, srcStride, 0, height, frame->data, frame->linesize);
        if (avcodec_send_frame(ctx, frame) >= 0 && avcodec_receive_packet(ctx, packet) >= 0) {
            FILE* file = std::fopen(path.c_str(), "wb");
            if (!file) {
                result = kZyFileError;
            } else {
                bool ok = std::fwrite(packet->data, 1, static_cast<size_t>(packet->size), file)
                          == static_cast<size_t>(packet->size);
                // The file is closed even after a short write, and a failed close counts as
                // failure too, since buffered bytes may reach the disk only then. A file that
                // failed is removed, so no partial JPEG stays behind.
                ok = std::fclose(file) == 0 && ok;
                result = ok ? kZyOk : kZyFileError;
                if (!ok)
                    std::remove(path.c_str());
            }
        }
    }
    sws_freeContext(sws);
    av_packet_free(&packet);
    av_frame_free(&frame);
    avcodec_free_context(&ctx);
    return result;
}

}  // namespace zymedia
