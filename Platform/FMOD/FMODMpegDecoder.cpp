// MPEG audio (layers 1-3) through libmpg123, read through its reader handle from a byte range.
#include "Platform/FMOD/FMODDecoder.h"

#include <mpg123.h>

#include <algorithm>
#include <cstdio>
#include <mutex>

namespace FMOD
{
namespace
{
// The user pointer is the cursor that Open hands to mpg123_open_handle. This and the seek function
// only adapt the types between the library and the cursor.
mpg123_ssize_t MpegCursorRead(void* user, void* buffer, size_t count)
{
    return static_cast<mpg123_ssize_t>(static_cast<ByteCursor*>(user)->Read(buffer, count));
}

off_t MpegCursorSeek(void* user, off_t offset, int whence)
{
    return static_cast<off_t>(static_cast<ByteCursor*>(user)->Seek(offset, whence));
}

// Open has to succeed before Read or Seek is called. The library's handle keeps the address of
// m_Cursor, so the object must stay where it is while the handle is open.
class MpegDecoder final : public Decoder
{
  public:
    explicit MpegDecoder(const ByteRange& range) { m_Cursor.range = range; }
    ~MpegDecoder() override
    {
        if (m_Handle)
        {
            mpg123_close(m_Handle);
            mpg123_delete(m_Handle);
        }
    }

    FMOD_RESULT Open(bool accurateLength)
    {
        // The library is initialised once per process, even when several threads open their first
        // decoder together.
        static std::once_flag s_Init;
        std::call_once(s_Init, [] { mpg123_init(); });
        int error = MPG123_OK;
        m_Handle = mpg123_new(nullptr, &error);
        if (!m_Handle)
            return FMOD_ERR_MEMORY;
        mpg123_param(m_Handle, MPG123_ADD_FLAGS, MPG123_QUIET | MPG123_FORCE_FLOAT, 0.0);
        // Limits how many bytes are searched for a valid frame header, so data that is not MPEG is
        // given up early.
        mpg123_param(m_Handle, MPG123_RESYNC_LIMIT, 4096, 0.0);
        if (mpg123_replace_reader_handle(m_Handle, MpegCursorRead, MpegCursorSeek, nullptr) != MPG123_OK ||
            mpg123_open_handle(m_Handle, &m_Cursor) != MPG123_OK)
            return FMOD_ERR_FORMAT;
        long rate = 0;
        int channels = 0;
        int encoding = 0;
        // Getting the format makes the library read up to the first audio frame, so unreadable
        // data fails here.
        if (mpg123_getformat(m_Handle, &rate, &channels, &encoding) != MPG123_OK || channels < 1 || channels > 2 ||
            rate < 1 || rate > kMaxSoundFrequency)
            return FMOD_ERR_FORMAT;
        // All output formats are cleared and only the stream's own rate and channel count as
        // 32-bit float is allowed, so Read can count on one fixed frame size.
        mpg123_format_none(m_Handle);
        if (mpg123_format(m_Handle, rate, channels, MPG123_ENC_FLOAT_32) != MPG123_OK)
            return FMOD_ERR_FORMAT;
        // The scan walks the whole stream to count its samples. Without it the length may be an
        // estimate.
        if (accurateLength)
            mpg123_scan(m_Handle);
        off_t length = mpg123_length(m_Handle);
        m_Channels = channels;
        m_Frequency = static_cast<int>(rate);
        // The library reports an unknown length as a negative number, which is stored as 0.
        m_Length = length > 0 ? static_cast<uint64_t>(length) : 0;
        m_Type = FMOD_SOUND_TYPE_MPEG;
        return FMOD_OK;
    }

    FMOD_RESULT Read(float* out, unsigned int frames, unsigned int* got) override
    {
        *got = 0;
        // For stereo a frame is 2 * 4 = 8 bytes, so 4096 bytes decoded count as 512 frames.
        size_t frameBytes = sizeof(float) * static_cast<size_t>(m_Channels);
        int stalls = 0;
        while (*got < frames && !m_AtEnd)
        {
            size_t done = 0;
            int r = mpg123_read(m_Handle, out + static_cast<size_t>(*got) * static_cast<size_t>(m_Channels),
                                static_cast<size_t>(frames - *got) * frameBytes, &done);
            *got += static_cast<unsigned int>(done / frameBytes);
            if (r == MPG123_NEW_FORMAT)
            {
                // A stream that changes its layout midway ends there.
                long rate = 0;
                int channels = 0;
                int encoding = 0;
                mpg123_getformat(m_Handle, &rate, &channels, &encoding);
                // A format report with the same channels and rate is no change of layout, and
                // reading goes on. Frames delivered along with the report are already counted.
                if (channels != m_Channels || rate != m_Frequency)
                    m_AtEnd = true;
                continue;
            }
            if (r == MPG123_DONE)
                m_AtEnd = true;
            else if (r != MPG123_OK)
            {
                // Frames decoded before the error stay counted in *got, and later reads return
                // none until a seek succeeds.
                m_AtEnd = true;
                return FMOD_ERR_FILE_BAD;
            }
            else if (done == 0 && ++stalls > 16)
                m_AtEnd = true;
        }
        return FMOD_OK;
    }

    FMOD_RESULT Seek(uint64_t frame) override
    {
        // A seek revives a decoder that has reached its end. If it fails, the end is set again, so
        // that Read does not go on from an uncertain position.
        m_AtEnd = false;
        if (mpg123_seek(m_Handle, static_cast<off_t>(frame), SEEK_SET) < 0)
        {
            m_AtEnd = true;
            return FMOD_ERR_FILE_COULDNOTSEEK;
        }
        return FMOD_OK;
    }

  private:
    ByteCursor m_Cursor;
    mpg123_handle* m_Handle = nullptr;
    bool m_AtEnd = false;
};
} // namespace

FMOD_RESULT OpenMpegDecoder(const ByteRange& range, bool accurateLength, std::unique_ptr<Decoder>* out)
{
    return OpenDecoderOf<MpegDecoder>(range, out, accurateLength);
}
} // namespace FMOD
