#include "decodedaudio.h"

#include <QFile>

#include <algorithm>
#include <cstring>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
}

namespace drives {

namespace {

constexpr AVRational kCdRate{1, kCdSampleRate};
// A read this far past what is decoded decodes on to it; farther, it seeks.
constexpr std::int64_t kDecodeOnFrames = 10 * kCdSampleRate;
// Decoded sound is kept this far behind the furthest read: a track cued
// ahead of the end of the one playing reads on from where that one will
// end, and the playing one then still finds its last seconds decoded. A
// seek would not do: in many formats (MP3 among them) it lands only near
// the place asked for, and the join would be heard.
constexpr std::int64_t kKeepFrames = 12 * kCdSampleRate;

} // namespace

struct DecodedAudio::Impl
{
    AVFormatContext *format = nullptr;
    AVCodecContext *codec = nullptr;
    SwrContext *convert = nullptr;
    AVPacket *packet = nullptr;
    AVFrame *frame = nullptr;
    int stream = -1;
    std::int64_t frames = 0;
    std::int64_t startPts = 0; // the stream's first time stamp
    // Decoded frames not yet read, interleaved, and the position of the first.
    std::vector<std::int16_t> pending;
    std::int64_t pendingAt = 0;
    bool placeFromPts = false; // after a seek: the next decoded frame tells where it is
    bool ended = false;

    ~Impl()
    {
        av_frame_free(&frame);
        av_packet_free(&packet);
        swr_free(&convert);
        avcodec_free_context(&codec);
        avformat_close_input(&format);
    }

    std::int64_t pendingFrames() const { return std::int64_t(pending.size() / 2); }

    // Lets go of what lies more than kKeepFrames behind the decoded end,
    // in steps, so that it costs little.
    void trim()
    {
        const std::int64_t excess = pendingFrames() - kKeepFrames;
        if (excess < kCdSampleRate)
            return;
        pending.erase(pending.begin(), pending.begin() + excess * 2);
        pendingAt += excess;
    }

    bool makeConverter()
    {
        swr_free(&convert);
        AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
        AVChannelLayout in;
        if (codec->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC || codec->ch_layout.nb_channels == 0)
            av_channel_layout_default(&in, std::max(1, codec->ch_layout.nb_channels));
        else
            av_channel_layout_copy(&in, &codec->ch_layout);
        const int made =
            swr_alloc_set_opts2(&convert, &stereo, AV_SAMPLE_FMT_S16, kCdSampleRate, &in,
                                codec->sample_fmt, codec->sample_rate, 0, nullptr);
        av_channel_layout_uninit(&in);
        return made >= 0 && swr_init(convert) >= 0;
    }

    // Appends the frame's sound, as CD samples, to pending.
    void take(const AVFrame *decoded)
    {
        if (placeFromPts) {
            placeFromPts = false;
            const std::int64_t pts = decoded->best_effort_timestamp;
            if (pts != AV_NOPTS_VALUE)
                pendingAt =
                    av_rescale_q(pts - startPts, format->streams[stream]->time_base, kCdRate);
        }
        const int room = swr_get_out_samples(convert, decoded->nb_samples);
        if (room <= 0)
            return;
        const std::size_t old = pending.size();
        pending.resize(old + std::size_t(room) * 2);
        auto *out = reinterpret_cast<std::uint8_t *>(pending.data() + old);
        const int made = swr_convert(convert, &out, room,
                                     const_cast<const std::uint8_t **>(decoded->extended_data),
                                     decoded->nb_samples);
        pending.resize(old + std::size_t(std::max(made, 0)) * 2);
    }

    // Decodes one more packet's sound; false at the end of the file.
    bool decodeMore()
    {
        while (!ended) {
            const int got = avcodec_receive_frame(codec, frame);
            if (got == 0) {
                take(frame);
                av_frame_unref(frame);
                return true;
            }
            if (got == AVERROR_EOF) {
                ended = true;
                break;
            }
            // The decoder wants another packet.
            const int read = av_read_frame(format, packet);
            if (read < 0) {
                avcodec_send_packet(codec, nullptr); // drains what the decoder holds
                continue;
            }
            if (packet->stream_index == stream)
                avcodec_send_packet(codec, packet);
            av_packet_unref(packet);
        }
        return false;
    }

    void seek(std::int64_t at)
    {
        const AVStream *s = format->streams[stream];
        const std::int64_t ts = startPts + av_rescale_q(at, kCdRate, s->time_base);
        pending.clear();
        ended = false;
        if (av_seek_frame(format, stream, ts, AVSEEK_FLAG_BACKWARD) < 0)
            av_seek_frame(format, stream, startPts, AVSEEK_FLAG_BACKWARD);
        avcodec_flush_buffers(codec);
        makeConverter();
        pendingAt = 0;
        placeFromPts = true;
    }
};

DecodedAudio::DecodedAudio(std::unique_ptr<Impl> impl) : m_impl(std::move(impl)) {}
DecodedAudio::~DecodedAudio() = default;

std::unique_ptr<DecodedAudio> DecodedAudio::Open(const QString &path)
{
    av_log_set_level(AV_LOG_QUIET);
    auto d = std::make_unique<Impl>();
    if (avformat_open_input(&d->format, QFile::encodeName(path).constData(), nullptr, nullptr) < 0)
        return nullptr;
    if (avformat_find_stream_info(d->format, nullptr) < 0)
        return nullptr;
    const AVCodec *decoder = nullptr;
    d->stream = av_find_best_stream(d->format, AVMEDIA_TYPE_AUDIO, -1, -1, &decoder, 0);
    if (d->stream < 0 || !decoder)
        return nullptr;
    const AVStream *s = d->format->streams[d->stream];
    d->codec = avcodec_alloc_context3(decoder);
    if (!d->codec || avcodec_parameters_to_context(d->codec, s->codecpar) < 0 ||
        avcodec_open2(d->codec, decoder, nullptr) < 0 || d->codec->sample_rate <= 0 ||
        !d->makeConverter())
        return nullptr;
    d->packet = av_packet_alloc();
    d->frame = av_frame_alloc();
    if (!d->packet || !d->frame)
        return nullptr;
    d->startPts = s->start_time != AV_NOPTS_VALUE ? s->start_time : 0;
    if (s->duration != AV_NOPTS_VALUE && s->duration > 0)
        d->frames = av_rescale_q(s->duration, s->time_base, kCdRate);
    else if (d->format->duration > 0)
        d->frames = av_rescale_q(d->format->duration, AVRational{1, AV_TIME_BASE}, kCdRate);
    if (d->frames <= 0)
        return nullptr;
    return std::unique_ptr<DecodedAudio>(new DecodedAudio(std::move(d)));
}

std::int64_t DecodedAudio::Frames() const
{
    return m_impl->frames;
}

std::int64_t DecodedAudio::Next() const
{
    return m_impl->pendingAt + m_impl->pendingFrames();
}

bool DecodedAudio::Reaches(std::int64_t at) const
{
    return at >= m_impl->pendingAt && at <= Next() + kDecodeOnFrames;
}

bool DecodedAudio::Read(std::int64_t at, std::int64_t count, unsigned char *out)
{
    Impl &d = *m_impl;
    std::memset(out, 0, std::size_t(count) * kCdFrameBytes);
    if (!Reaches(at))
        d.seek(at);
    while (Next() < at + count && d.decodeMore())
        d.trim();
    // A seek can land a little after the place asked for: that part stays silent.
    const std::int64_t lead = std::max<std::int64_t>(0, d.pendingAt - at);
    const std::int64_t from = std::max<std::int64_t>(0, at - d.pendingAt);
    const std::int64_t copied =
        std::clamp<std::int64_t>(std::min(d.pendingFrames() - from, count - lead), 0, count);
    if (lead < count && copied > 0)
        std::memcpy(out + lead * kCdFrameBytes, d.pending.data() + from * 2,
                    std::size_t(copied) * kCdFrameBytes);
    d.trim();
    // Past the file's last sound, silence is what there is.
    return copied > 0 || d.ended;
}

} // namespace drives
