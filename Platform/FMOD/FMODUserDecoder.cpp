// Sounds whose data the caller produces through its PCM read callback.
#include "Platform/FMOD/FMODDecoder.h"

#include <algorithm>
#include <vector>

namespace FMOD
{
namespace
{
// Turns the caller's PCM bytes into float samples, a chunk at a time through m_Bytes. m_Frame is
// the next frame to ask for. A length of 0 counts as unknown, and the callback then decides where
// the data ends.
class UserDecoder final : public Decoder
{
  public:
    UserDecoder(FMOD_SOUND* sound, FMOD_SOUND_PCMREADCALLBACK read, FMOD_SOUND_PCMSETPOSCALLBACK setPosition,
                const RawFormat& format, uint64_t lengthFrames, unsigned int chunkBytes, int frameBytes)
        : m_Sound(sound), m_ReadCallback(read), m_SetPosition(setPosition), m_Format(format.format),
          m_FrameBytes(frameBytes)
    {
        m_Channels = format.channels;
        m_Frequency = format.frequency;
        m_Length = lengthFrames;
        m_Type = FMOD_SOUND_TYPE_USER;
        // Rounds down to whole frames: 4096 bytes of 6-byte frames give 682, or 4092 bytes. The
        // minimum of one frame keeps Read moving when the chunk is smaller than a frame.
        unsigned int frames = std::max(1u, chunkBytes / static_cast<unsigned int>(frameBytes));
        m_Bytes.resize(static_cast<size_t>(frames) * static_cast<size_t>(frameBytes));
    }

    FMOD_RESULT Read(float* out, unsigned int frames, unsigned int* got) override
    {
        *got = 0;
        unsigned int chunkFrames = static_cast<unsigned int>(m_Bytes.size() / static_cast<size_t>(m_FrameBytes));
        while (*got < frames)
        {
            // After a seek past the end m_Frame can exceed m_Length; taking the smaller of the two
            // yields 0 left instead of an unsigned wrap.
            uint64_t left = m_Length ? m_Length - std::min(m_Length, m_Frame) : ~uint64_t(0);
            unsigned int step =
                static_cast<unsigned int>(std::min<uint64_t>({uint64_t(frames - *got), chunkFrames, left}));
            if (step == 0)
                break;
            unsigned int bytes = step * static_cast<unsigned int>(m_FrameBytes);
            // A callback that fills only part of the buffer leaves zeros behind, not bytes of the
            // previous chunk.
            std::fill(m_Bytes.begin(), m_Bytes.begin() + bytes, 0);
            FMOD_RESULT r = m_ReadCallback ? m_ReadCallback(m_Sound, m_Bytes.data(), bytes) : FMOD_ERR_FILE_EOF;
            if (r != FMOD_OK)
            {
                m_Length = m_Frame;
                // Reaching the end is no error: the caller sees it as a *got smaller than frames.
                // Chunks converted earlier in this call stay counted.
                return r == FMOD_ERR_FILE_EOF ? FMOD_OK : r;
            }
            ConvertToFloat(m_Bytes.data(), m_Format, static_cast<size_t>(step) * static_cast<size_t>(m_Channels),
                           out + static_cast<size_t>(*got) * static_cast<size_t>(m_Channels));
            *got += step;
            m_Frame += step;
        }
        return FMOD_OK;
    }

    FMOD_RESULT Seek(uint64_t frame) override
    {
        if (m_SetPosition)
        {
            // The caller is asked first, so a refusal leaves m_Frame as it was. Without a callback
            // only the counter moves.
            FMOD_RESULT r = m_SetPosition(m_Sound, 0, static_cast<unsigned int>(frame), FMOD_TIMEUNIT_PCM);
            if (r != FMOD_OK)
                return r;
        }
        m_Frame = frame;
        return FMOD_OK;
    }

  private:
    FMOD_SOUND* m_Sound;
    FMOD_SOUND_PCMREADCALLBACK m_ReadCallback;
    FMOD_SOUND_PCMSETPOSCALLBACK m_SetPosition;
    FMOD_SOUND_FORMAT m_Format;
    int m_FrameBytes;
    uint64_t m_Frame = 0;
    std::vector<unsigned char> m_Bytes;
};
} // namespace

FMOD_RESULT OpenUserDecoder(FMOD_SOUND* sound, FMOD_SOUND_PCMREADCALLBACK read,
                            FMOD_SOUND_PCMSETPOSCALLBACK setPosition, const RawFormat& format, uint64_t lengthFrames,
                            unsigned int chunkBytes, std::unique_ptr<Decoder>* out)
{
    // Checked before the decoder is built, because its constructor and Read divide by frameBytes.
    // On refusal *out is left alone.
    int frameBytes = RawFrameBytes(format.format, format.channels);
    if (frameBytes == 0 || format.channels < 1 || format.channels > kMaxSoundChannels || format.frequency < 1 ||
        format.frequency > kMaxSoundFrequency)
        return FMOD_ERR_INVALID_PARAM;
    *out = std::make_unique<UserDecoder>(sound, read, setPosition, format, lengthFrames, chunkBytes, frameBytes);
    return FMOD_OK;
}
} // namespace FMOD
