/*
 * Turns a byte range into a decoder that yields float frames, and holds the decoder for raw PCM.
 * OpenDecoder takes the type it is given or has DetectSoundType look at the first bytes, then
 * hands the range to the opener for that format. ByteCursor offers file-style reads and seeks on
 * top of ByteRange, which clips each request to the range and adds its offset in the source.
 * RawDecoder reads its range directly in whole frames and lets ConvertToFloat scale the samples.
 * At each of these levels the end of the data is a short count, not an error.
 */
#include "Platform/FMOD/FMODDecoder.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>

namespace FMOD
{
FMOD_RESULT ByteRange::Read(uint64_t at, void* buffer, size_t count, size_t* got) const
{
    *got = 0;
    // A read at or past the end succeeds with zero bytes. The test also keeps the subtraction
    // below from wrapping round.
    if (at >= size)
        return FMOD_OK;
    // With size 100 and at 90, a request for 64 bytes is cut to 10, so a read does not run into
    // whatever follows the range in the shared source.
    count = static_cast<size_t>(std::min<uint64_t>(count, size - at));
    return source->Read(offset + at, buffer, count, got);
}

int64_t ByteCursor::Read(void* buffer, size_t count)
{
    size_t got = 0;
    // A zero count does not touch the source and returns 0, the same answer as at the end of the
    // data.
    if (count && range.Read(static_cast<uint64_t>(position), buffer, count, &got) != FMOD_OK)
        return -1;
    position += static_cast<int64_t>(got);
    return static_cast<int64_t>(got);
}

int64_t ByteCursor::Seek(int64_t offset, int whence)
{
    // Any whence other than SEEK_SET and SEEK_CUR counts from the end of the range.
    int64_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? position : static_cast<int64_t>(range.size);
    int64_t to = base + offset;
    // A position past the end is accepted; the next Read there returns 0.
    if (to < 0)
        return -1;
    position = to;
    return to;
}

FMOD_SOUND_TYPE DetectSoundType(const ByteRange& range)
{
    // 1084 bytes reach just past the four-character tags at offset 1080, the farthest ones tested
    // below.
    unsigned char head[1084] = {};
    size_t got = 0;
    if (range.Read(0, head, sizeof(head), &got) != FMOD_OK || got < 4)
        return FMOD_SOUND_TYPE_UNKNOWN;
    auto at = [&](size_t offset, const char* text)
    {
        size_t n = std::strlen(text);
        // A tag counts only if it lies wholly within the bytes really read, so a short file cannot
        // match through the rest of the buffer.
        return got >= offset + n && std::memcmp(head + offset, text, n) == 0;
    };
    if (at(0, "VSB1"))
        return FMOD_SOUND_TYPE_SAMPLEBANK;
    if ((at(0, "RIFF") || at(0, "RIFX") || at(0, "RF64")) && at(8, "WAVE"))
        return FMOD_SOUND_TYPE_WAV;
    if (at(0, "FORM") && (at(8, "AIFF") || at(8, "AIFC")))
        return FMOD_SOUND_TYPE_AIFF;
    if (at(0, "fLaC"))
        return FMOD_SOUND_TYPE_FLAC;
    if (at(0, "OggS"))
        return FMOD_SOUND_TYPE_OGGVORBIS;
    if (at(0, "Extended Module:"))
        return FMOD_SOUND_TYPE_XM;
    if (at(0, "IMPM"))
        return FMOD_SOUND_TYPE_IT;
    if (at(44, "SCRM"))
        return FMOD_SOUND_TYPE_S3M;
    if (at(1080, "M.K.") || at(1080, "M!K!") || at(1080, "FLT4") || at(1080, "4CHN") || at(1080, "8CHN"))
        return FMOD_SOUND_TYPE_MOD;
    // The loosest test comes last, since eleven set bits can turn up by chance in other data. The
    // bytes 0xff 0xfb pass, because 0xfb & 0xe0 is 0xe0.
    if (at(0, "ID3") || (head[0] == 0xff && (head[1] & 0xe0) == 0xe0))
        return FMOD_SOUND_TYPE_MPEG;
    return FMOD_SOUND_TYPE_UNKNOWN;
}

bool IsTrackerType(FMOD_SOUND_TYPE type)
{
    return type == FMOD_SOUND_TYPE_IT || type == FMOD_SOUND_TYPE_MOD || type == FMOD_SOUND_TYPE_S3M ||
           type == FMOD_SOUND_TYPE_XM;
}

int RawFrameBytes(FMOD_SOUND_FORMAT format, int channels)
{
    switch (format)
    {
    case FMOD_SOUND_FORMAT_PCM8: return channels;
    case FMOD_SOUND_FORMAT_PCM16: return 2 * channels;
    case FMOD_SOUND_FORMAT_PCM24: return 3 * channels;
    case FMOD_SOUND_FORMAT_PCM32:
    case FMOD_SOUND_FORMAT_PCMFLOAT: return 4 * channels;
    default: return 0;
    }
}

// count is in samples, not frames, so callers multiply by the channel count. Integer formats are
// divided by half their range: the lowest value becomes exactly -1.0 and the highest stays at or
// just below 1.0.
void ConvertToFloat(const unsigned char* in, FMOD_SOUND_FORMAT format, size_t count, float* out)
{
    for (size_t i = 0; i < count; ++i)
    {
        switch (format)
        {
        case FMOD_SOUND_FORMAT_PCM8: out[i] = static_cast<float>(static_cast<int8_t>(in[i])) / 128.0f; break;
        case FMOD_SOUND_FORMAT_PCM16:
        {
            int16_t v = static_cast<int16_t>(in[2 * i] | (in[2 * i + 1] << 8));
            out[i] = static_cast<float>(v) / 32768.0f;
            break;
        }
        case FMOD_SOUND_FORMAT_PCM24:
        {
            const unsigned char* p = in + 3 * i;
            // The three little-endian bytes go into the top of the word so that the sign lands in
            // bit 31; dividing by 256 then gives the signed 24-bit value exactly. Bytes 00 00 80
            // become -8388608 and so -1.0.
            int32_t v = static_cast<int32_t>(static_cast<uint32_t>(p[0]) << 8 | static_cast<uint32_t>(p[1]) << 16 |
                                             static_cast<uint32_t>(p[2]) << 24);
            out[i] = static_cast<float>(v / 256) / 8388608.0f;
            break;
        }
        case FMOD_SOUND_FORMAT_PCM32:
        {
            int32_t v;
            std::memcpy(&v, in + 4 * i, 4);
            out[i] = static_cast<float>(static_cast<double>(v) / 2147483648.0);
            break;
        }
        case FMOD_SOUND_FORMAT_PCMFLOAT: std::memcpy(&out[i], in + 4 * i, 4); break;
        default: out[i] = 0.0f; break;
        }
    }
}

namespace
{
class RawDecoder final : public Decoder
{
  public:
    RawDecoder(const ByteRange& range, const RawFormat& format, int frameBytes)
        : m_Range(range), m_Format(format.format), m_FrameBytes(frameBytes)
    {
        m_Channels = format.channels;
        m_Frequency = format.frequency;
        // Trailing bytes that do not fill a frame are left out: 10 bytes at 4 per frame make 2
        // frames.
        m_Length = range.size / static_cast<uint64_t>(frameBytes);
        m_Type = FMOD_SOUND_TYPE_RAW;
    }
    FMOD_RESULT Read(float* out, unsigned int frames, unsigned int* got) override
    {
        *got = 0;
        unsigned char bytes[4096];
        // OpenRawDecoder limits a frame to 8 channels of 4 bytes, so at least 128 frames fit and a
        // step is never zero.
        unsigned int perStep = static_cast<unsigned int>(sizeof(bytes) / static_cast<size_t>(m_FrameBytes));
        while (*got < frames && m_Frame < m_Length)
        {
            unsigned int step = static_cast<unsigned int>(
                std::min<uint64_t>({static_cast<uint64_t>(frames - *got), perStep, m_Length - m_Frame}));
            size_t read = 0;
            FMOD_RESULT r = m_Range.Read(m_Frame * static_cast<uint64_t>(m_FrameBytes), bytes,
                                         static_cast<size_t>(step) * static_cast<size_t>(m_FrameBytes), &read);
            if (r != FMOD_OK)
            {
                // Jumping to the end makes later reads return no frames until a Seek, instead of
                // trying the failing place again.
                m_Frame = m_Length;
                return r;
            }
            unsigned int whole = static_cast<unsigned int>(read / static_cast<size_t>(m_FrameBytes));
            ConvertToFloat(bytes, m_Format, static_cast<size_t>(whole) * static_cast<size_t>(m_Channels),
                           out + static_cast<size_t>(*got) * static_cast<size_t>(m_Channels));
            *got += whole;
            m_Frame += whole;
            if (whole < step)
            {
                // The source held less than the range promised. The frames converted so far are
                // still returned, with FMOD_OK.
                m_Frame = m_Length;
                break;
            }
        }
        return FMOD_OK;
    }
    FMOD_RESULT Seek(uint64_t frame) override
    {
        m_Frame = std::min(frame, m_Length);
        return FMOD_OK;
    }

  private:
    ByteRange m_Range;
    FMOD_SOUND_FORMAT m_Format;
    int m_FrameBytes;
    uint64_t m_Frame = 0;
};
} // namespace

FMOD_RESULT OpenRawDecoder(const ByteRange& range, const RawFormat& format, std::unique_ptr<Decoder>* out)
{
    if (format.channels < 1 || format.channels > kMaxSoundChannels || format.frequency < 1 ||
        format.frequency > kMaxSoundFrequency)
        return FMOD_ERR_FORMAT;
    int frameBytes = RawFrameBytes(format.format, format.channels);
    // This must come before the decoder is built, because its constructor divides by the frame
    // size.
    if (frameBytes == 0)
        return FMOD_ERR_FORMAT;
    *out = std::make_unique<RawDecoder>(range, format, frameBytes);
    return FMOD_OK;
}

FMOD_RESULT OpenDecoder(const ByteRange& range, FMOD_SOUND_TYPE type, const RawFormat& raw, bool accurateLength,
                        std::unique_ptr<Decoder>* out)
{
    try
    {
        // Detection never answers raw, which has no signature; a caller must ask for that type and
        // supply its format.
        if (type == FMOD_SOUND_TYPE_UNKNOWN)
            type = DetectSoundType(range);
        switch (type)
        {
        case FMOD_SOUND_TYPE_RAW: return OpenRawDecoder(range, raw, out);
        case FMOD_SOUND_TYPE_WAV:
        case FMOD_SOUND_TYPE_AIFF:
        case FMOD_SOUND_TYPE_FLAC: return OpenSndfileDecoder(range, type, out);
        case FMOD_SOUND_TYPE_OGGVORBIS: return OpenVorbisDecoder(range, out);
        case FMOD_SOUND_TYPE_MPEG: return OpenMpegDecoder(range, accurateLength, out);
        // Sample banks end up here too: they are detected but have no decoder.
        default: return FMOD_ERR_FORMAT;
        }
    }
    catch (const std::bad_alloc&)
    {
        return FMOD_ERR_MEMORY;
    }
}
} // namespace FMOD
