#pragma once
// Decoders turn a sound's bytes into interleaved 32-bit float frames, one decoder per format,
// each over a range of a shared byte source. A decoder is used by one thread at a time.
#include "Platform/FMOD/FMODByteSource.h"
#include "Platform/FMOD/FMODTypes.h"

#include <cstdint>
#include <memory>

namespace FMOD
{
constexpr int kMaxSoundChannels = 8;
constexpr int kMaxSoundFrequency = 384000;

struct ByteRange
{
    std::shared_ptr<ByteSource> source;
    uint64_t offset = 0;
    uint64_t size = 0;

    FMOD_RESULT Read(uint64_t at, void* buffer, size_t count, size_t* got) const;
};

// A read position in a byte range, behind the decoding libraries' I/O callbacks.
struct ByteCursor
{
    ByteRange range;
    int64_t position = 0;

    // The bytes read, or -1 when the source failed.
    int64_t Read(void* buffer, size_t count);
    // The new position, or -1 (and no move) before the start. whence is SEEK_SET, SEEK_CUR or SEEK_END.
    int64_t Seek(int64_t offset, int whence);
};

class Decoder
{
  public:
    virtual ~Decoder() = default;
    int Channels() const { return m_Channels; }
    int Frequency() const { return m_Frequency; }
    // Frames in the sound; 0 when the format cannot tell.
    uint64_t LengthFrames() const { return m_Length; }
    FMOD_SOUND_TYPE Type() const { return m_Type; }

    // Fills up to frames frames; fewer through got means the end was reached. A failure leaves
    // the decoder at its end.
    virtual FMOD_RESULT Read(float* out, unsigned int frames, unsigned int* got) = 0;
    virtual FMOD_RESULT Seek(uint64_t frame) = 0;

  protected:
    int m_Channels = 0;
    int m_Frequency = 0;
    uint64_t m_Length = 0;
    FMOD_SOUND_TYPE m_Type = FMOD_SOUND_TYPE_UNKNOWN;
};

struct RawFormat
{
    FMOD_SOUND_FORMAT format = FMOD_SOUND_FORMAT_PCM16;
    int channels = 0;
    int frequency = 0;
};

// Makes a decoder of type D over a range and opens it with the arguments.
template <class D, class... Args>
FMOD_RESULT OpenDecoderOf(const ByteRange& range, std::unique_ptr<Decoder>* out, Args... args)
{
    auto decoder = std::make_unique<D>(range);
    if (FMOD_RESULT r = decoder->Open(args...))
        return r;
    *out = std::move(decoder);
    return FMOD_OK;
}

// The type the first bytes show, or unknown.
FMOD_SOUND_TYPE DetectSoundType(const ByteRange& range);
// Tracker module types, which the kit recognises but does not play.
bool IsTrackerType(FMOD_SOUND_TYPE type);
// Bytes per frame of a raw format; 0 when the format is not PCM.
int RawFrameBytes(FMOD_SOUND_FORMAT format, int channels);

FMOD_RESULT OpenRawDecoder(const ByteRange& range, const RawFormat& format, std::unique_ptr<Decoder>* out);
FMOD_RESULT OpenSndfileDecoder(const ByteRange& range, FMOD_SOUND_TYPE type, std::unique_ptr<Decoder>* out);
FMOD_RESULT OpenVorbisDecoder(const ByteRange& range, std::unique_ptr<Decoder>* out);
FMOD_RESULT OpenMpegDecoder(const ByteRange& range, bool accurateLength, std::unique_ptr<Decoder>* out);

// A sound fed by the caller's read callback in its raw format, in pieces of at most
// chunkBytes; lengthFrames 0 never ends. Seeking calls the set-position callback.
FMOD_RESULT OpenUserDecoder(FMOD_SOUND* sound, FMOD_SOUND_PCMREADCALLBACK read,
                            FMOD_SOUND_PCMSETPOSCALLBACK setPosition, const RawFormat& format, uint64_t lengthFrames,
                            unsigned int chunkBytes, std::unique_ptr<Decoder>* out);

// Opens the decoder of a type (WAV, AIFF, FLAC, Ogg Vorbis, MPEG, raw); unknown detects it.
// Tracker types and unrecognised data answer FMOD_ERR_FORMAT.
FMOD_RESULT OpenDecoder(const ByteRange& range, FMOD_SOUND_TYPE type, const RawFormat& raw, bool accurateLength,
                        std::unique_ptr<Decoder>* out);

// Converts count samples of a PCM format to floats.
void ConvertToFloat(const unsigned char* in, FMOD_SOUND_FORMAT format, size_t count, float* out);
} // namespace FMOD
