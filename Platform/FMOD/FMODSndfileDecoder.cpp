// WAV, AIFF and FLAC through libsndfile, read through its virtual I/O from a byte range.
#include "Platform/FMOD/FMODDecoder.h"

#include <sndfile.h>

#include <algorithm>

namespace FMOD
{
namespace
{
// In this and the other callbacks the user pointer is the decoder's ByteCursor, so libsndfile sees
// the byte range as a whole file that starts at 0.
sf_count_t CursorLength(void* user) { return static_cast<sf_count_t>(static_cast<ByteCursor*>(user)->range.size); }

sf_count_t CursorSeek(sf_count_t offset, int whence, void* user)
{
    return static_cast<ByteCursor*>(user)->Seek(offset, whence);
}

// A failed read, negative from the cursor, becomes 0 bytes, which libsndfile takes as the end of
// the data. Testing the count first keeps a negative one from turning into a huge size_t.
sf_count_t CursorRead(void* buffer, sf_count_t count, void* user)
{
    return count > 0 ? std::max<sf_count_t>(0, static_cast<ByteCursor*>(user)->Read(buffer, static_cast<size_t>(count)))
                     : 0;
}

// The file is opened with SFM_READ, so this only fills its slot in the table.
sf_count_t CursorWrite(const void*, sf_count_t, void*) { return 0; }

sf_count_t CursorTell(void* user) { return static_cast<ByteCursor*>(user)->position; }

// libsndfile keeps the address of m_Cursor from open to close, so the cursor is a member and must
// stay where it is while m_File is open.
class SndfileDecoder final : public Decoder
{
  public:
    explicit SndfileDecoder(const ByteRange& range) { m_Cursor.range = range; }
    ~SndfileDecoder() override
    {
        if (m_File)
            sf_close(m_File);
    }

    FMOD_RESULT Open(FMOD_SOUND_TYPE type)
    {
        SF_VIRTUAL_IO io = {CursorLength, CursorSeek, CursorRead, CursorWrite, CursorTell};
        SF_INFO info = {};
        m_File = sf_open_virtual(&io, SFM_READ, &info, &m_Cursor);
        if (!m_File)
            return FMOD_ERR_FORMAT;
        // The mask drops the sample encoding and byte order bits, leaving the container. WAV data
        // can come back as any of three containers; a type that is neither WAV nor AIFF is held to
        // FLAC.
        int major = info.format & SF_FORMAT_TYPEMASK;
        bool wanted = type == FMOD_SOUND_TYPE_WAV
                          ? (major == SF_FORMAT_WAV || major == SF_FORMAT_WAVEX || major == SF_FORMAT_RF64)
                      : type == FMOD_SOUND_TYPE_AIFF ? major == SF_FORMAT_AIFF
                                                     : major == SF_FORMAT_FLAC;
        // A refusal here leaves m_File open, and the destructor closes it.
        if (!wanted || info.channels < 1 || info.channels > kMaxSoundChannels || info.samplerate < 1 ||
            info.samplerate > kMaxSoundFrequency || info.frames < 0)
            return FMOD_ERR_FORMAT;
        m_Channels = info.channels;
        m_Frequency = info.samplerate;
        m_Length = static_cast<uint64_t>(info.frames);
        m_Type = type;
        return FMOD_OK;
    }

    FMOD_RESULT Read(float* out, unsigned int frames, unsigned int* got) override
    {
        *got = 0;
        // Once a read has come up short, further reads answer no frames until a Seek clears the
        // flag.
        if (m_AtEnd)
            return FMOD_OK;
        sf_count_t read = sf_readf_float(m_File, out, frames);
        if (read < 0)
            read = 0;
        *got = static_cast<unsigned int>(std::min<sf_count_t>(read, frames));
        // A short read is either the end or an error, and sf_error tells them apart. With 1000
        // frames left and 4096 asked for, this call gives 1000 and FMOD_OK, the next gives 0.
        if (*got < frames)
        {
            m_AtEnd = true;
            if (sf_error(m_File) != SF_ERR_NO_ERROR)
                return FMOD_ERR_FILE_BAD;
        }
        return FMOD_OK;
    }

    FMOD_RESULT Seek(uint64_t frame) override
    {
        m_AtEnd = false;
        // A frame past the length seeks to the end. If the seek fails, the end flag goes back up,
        // so later reads give nothing rather than samples from an unknown position.
        if (sf_seek(m_File, static_cast<sf_count_t>(std::min(frame, m_Length)), SEEK_SET) < 0)
        {
            m_AtEnd = true;
            return FMOD_ERR_FILE_COULDNOTSEEK;
        }
        return FMOD_OK;
    }

  private:
    ByteCursor m_Cursor;
    SNDFILE* m_File = nullptr;
    bool m_AtEnd = false;
};
} // namespace

FMOD_RESULT OpenSndfileDecoder(const ByteRange& range, FMOD_SOUND_TYPE type, std::unique_ptr<Decoder>* out)
{
    // libsndfile reads many more formats than it is used for here, and loses memory on some
    // malformed ones (Ogg): it only sees data whose header is of the wanted type.
    if (DetectSoundType(range) != type)
        return FMOD_ERR_FORMAT;
    return OpenDecoderOf<SndfileDecoder>(range, out, type);
}
} // namespace FMOD
