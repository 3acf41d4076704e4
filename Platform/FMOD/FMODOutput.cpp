/*
 * Provides two destinations for mixed blocks, one that drops them and one that stores them as a
 * float WAV file. The file output is opened with a rate and channel count, takes interleaved
 * frames block by block and rewrites its header after each, using a running frame count. Once
 * closed, or if opening failed, it ignores further writes.
 */
#include "Platform/FMOD/FMODOutput.h"

#include <cstdint>
#include <cstdio>

namespace FMOD
{
namespace
{
class NullOutput final : public Output
{
  public:
    FMOD_RESULT Open(int, int) override { return FMOD_OK; }
    void Write(const float*, unsigned int) override {}
    void Close() override {}
};

class WavFileOutput final : public Output
{
  public:
    explicit WavFileOutput(std::string path) : m_Path(std::move(path)) {}
    ~WavFileOutput() override { Close(); }

    FMOD_RESULT Open(int rate, int channels) override
    {
        m_File = std::fopen(m_Path.c_str(), "wb");
        if (!m_File)
            return FMOD_ERR_OUTPUT_INIT;
        m_Rate = rate;
        m_Channels = channels;
        m_Frames = 0;
        // With no frames yet this writes zero sizes, and it leaves the file position just behind
        // the header, where the first block belongs.
        WriteHeader();
        return FMOD_OK;
    }

    void Write(const float* frames, unsigned int count) override
    {
        if (!m_File)
            return;
        // fwrite answers in whole frames because a frame is its item size, so a short write adds
        // only the frames that were stored.
        m_Frames += std::fwrite(frames, sizeof(float) * static_cast<size_t>(m_Channels), count, m_File);
        // The header follows every block, so the file reads whole however the process ends.
        WriteHeader();
    }

    void Close() override
    {
        if (!m_File)
            return;
        WriteHeader();
        std::fclose(m_File);
        // The null handle makes a second Close do nothing, which the destructor relies on after an
        // explicit one.
        m_File = nullptr;
    }

  private:
    void Put32(unsigned char*& p, uint32_t v)
    {
        // Lowest byte first, as RIFF requires, whatever the byte order of the machine.
        for (int i = 0; i < 4; ++i)
            *p++ = static_cast<unsigned char>(v >> (8 * i));
    }
    void Put16(unsigned char*& p, uint32_t v)
    {
        *p++ = static_cast<unsigned char>(v);
        *p++ = static_cast<unsigned char>(v >> 8);
    }

    // The RIFF header of IEEE float data with the sizes of the frames written so far; the file is
    // flushed after it.
    void WriteHeader()
    {
        // Four bytes per sample: 1024 stereo frames make 1024 * 4 * 2 = 8192 bytes.
        uint32_t dataBytes = static_cast<uint32_t>(m_Frames * 4u * static_cast<uint64_t>(m_Channels));
        unsigned char header[44];
        unsigned char* p = header;
        for (char c : {'R', 'I', 'F', 'F'})
            *p++ = static_cast<unsigned char>(c);
        // The RIFF size leaves out its own first 8 bytes, so the 44-byte header counts as 36.
        Put32(p, 36 + dataBytes);
        for (char c : {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '})
            *p++ = static_cast<unsigned char>(c);
        Put32(p, 16);
        // Format tag 3 marks IEEE float samples; 1 would be integer PCM.
        Put16(p, 3);
        Put16(p, static_cast<uint32_t>(m_Channels));
        Put32(p, static_cast<uint32_t>(m_Rate));
        Put32(p, static_cast<uint32_t>(m_Rate * m_Channels * 4));
        Put16(p, static_cast<uint32_t>(m_Channels * 4));
        Put16(p, 32);
        for (char c : {'d', 'a', 't', 'a'})
            *p++ = static_cast<unsigned char>(c);
        Put32(p, dataBytes);
        long at = std::ftell(m_File);
        std::fseek(m_File, 0, SEEK_SET);
        std::fwrite(header, 1, sizeof(header), m_File);
        // Returns to the end of the audio so that the next block is appended. On the first call
        // the position was 0, and staying behind the new header is right.
        if (at > 44)
            std::fseek(m_File, at, SEEK_SET);
        std::fflush(m_File);
    }

    std::string m_Path;
    std::FILE* m_File = nullptr;
    int m_Rate = 0;
    int m_Channels = 0;
    uint64_t m_Frames = 0;
};
} // namespace

std::unique_ptr<Output> MakeNullOutput() { return std::make_unique<NullOutput>(); }
std::unique_ptr<Output> MakeWavFileOutput(const std::string& path) { return std::make_unique<WavFileOutput>(path); }
} // namespace FMOD
