// Ogg Vorbis through libvorbisfile, read through its callbacks from a byte range.
#include "Platform/FMOD/FMODDecoder.h"

#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cstdio>

namespace FMOD
{
namespace
{
// Follows fread: the answer counts items, not bytes. A zero size or count skips the read and
// answers 0, as a failed read does.
size_t VorbisCursorRead(void* buffer, size_t size, size_t count, void* user)
{
    int64_t got = size && count ? static_cast<ByteCursor*>(user)->Read(buffer, size * count) : 0;
    return got > 0 ? static_cast<size_t>(got) / size : 0;
}

int VorbisCursorSeek(void* user, ogg_int64_t offset, int whence)
{
    return static_cast<ByteCursor*>(user)->Seek(offset, whence) < 0 ? -1 : 0;
}

long VorbisCursorTell(void* user) { return static_cast<long>(static_cast<ByteCursor*>(user)->position); }

// Decodes on demand from m_Cursor. libvorbisfile keeps that member's address, so the object must
// not move once Open has run.
class VorbisDecoder final : public Decoder
{
  public:
    explicit VorbisDecoder(const ByteRange& range) { m_Cursor.range = range; }
    ~VorbisDecoder() override
    {
        // A failed open has already cleaned up m_File; after a successful one, ov_clear is due
        // even if Open then refuses the layout.
        if (m_Open)
            ov_clear(&m_File);
    }

    FMOD_RESULT Open()
    {
        ov_callbacks callbacks = {VorbisCursorRead, VorbisCursorSeek, nullptr, VorbisCursorTell};
        if (ov_open_callbacks(&m_Cursor, &m_File, nullptr, 0, callbacks) != 0)
            return FMOD_ERR_FORMAT;
        m_Open = true;
        vorbis_info* info = ov_info(&m_File, -1);
        if (!info || info->channels < 1 || info->channels > kMaxSoundChannels || info->rate < 1 ||
            info->rate > kMaxSoundFrequency)
            return FMOD_ERR_FORMAT;
        m_Channels = info->channels;
        m_Frequency = static_cast<int>(info->rate);
        ogg_int64_t total = ov_pcm_total(&m_File, -1);
        // A negative total is an error code and becomes 0.
        m_Length = total > 0 ? static_cast<uint64_t>(total) : 0;
        m_Type = FMOD_SOUND_TYPE_OGGVORBIS;
        return FMOD_OK;
    }

    FMOD_RESULT Read(float* out, unsigned int frames, unsigned int* got) override
    {
        *got = 0;
        int holes = 0;
        while (*got < frames && !m_AtEnd)
        {
            float** pcm = nullptr;
            int section = 0;
            // pcm points at the library's own buffers, one array per channel, valid until the next
            // call, so the samples are copied out at once.
            long n = ov_read_float(&m_File, &pcm, static_cast<int>(std::min(frames - *got, 4096u)), &section);
            // OV_HOLE marks a gap in the data. Up to 63 in one Read call are skipped; the 64th
            // ends the sound as if it were finished, which bounds the retries on damaged data.
            if (n == OV_HOLE && ++holes < 64)
                continue;
            if (n <= 0)
            {
                m_AtEnd = true;
                return n == 0 || n == OV_HOLE ? FMOD_OK : FMOD_ERR_FILE_BAD;
            }
            // A chained stream may change its layout; channels it lacks are silent.
            vorbis_info* info = ov_info(&m_File, section);
            int linkChannels = info ? info->channels : 0;
            float* to = out + static_cast<size_t>(*got) * static_cast<size_t>(m_Channels);
            // Interleaves the channel arrays: if a stereo sound meets a mono link, the right
            // samples become 0; a link's extra channels are dropped.
            for (long i = 0; i < n; ++i)
                for (int c = 0; c < m_Channels; ++c)
                    to[static_cast<size_t>(i) * static_cast<size_t>(m_Channels) + static_cast<size_t>(c)] =
                        c < linkChannels ? pcm[c][i] : 0.0f;
            *got += static_cast<unsigned int>(n);
        }
        return FMOD_OK;
    }

    FMOD_RESULT Seek(uint64_t frame) override
    {
        // Cleared first so that a sound that has ended can be rewound and read again; a failed
        // seek sets it again and Read then yields nothing.
        m_AtEnd = false;
        if (ov_pcm_seek(&m_File, static_cast<ogg_int64_t>(frame)) != 0)
        {
            m_AtEnd = true;
            return FMOD_ERR_FILE_COULDNOTSEEK;
        }
        return FMOD_OK;
    }

  private:
    ByteCursor m_Cursor;
    OggVorbis_File m_File = {};
    bool m_Open = false;
    bool m_AtEnd = false;
};
} // namespace

FMOD_RESULT OpenVorbisDecoder(const ByteRange& range, std::unique_ptr<Decoder>* out)
{
    return OpenDecoderOf<VorbisDecoder>(range, out);
}
} // namespace FMOD
