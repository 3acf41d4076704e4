/*
 * Runs a real System on simulated time and makes audio for it to play. Start gives the host a
 * clock that reads m_Seconds and attaches a recorder whose write callback appends to the vector
 * behind g_Recording. Advance moves that clock and updates; Mixed waits for the mixer, after which
 * the recording can be read. SetUp must come before Start, since the callback uses g_Recording
 * without a check. The encoders turn interleaved floats into file bytes, and VorbisfileLeft
 * decodes Vorbis bytes without the kit, as a reference.
 */
#include "Platform/FMOD/TestSupport/FMODTestSupport.h"

#include <sndfile.h>
#include <vorbis/vorbisenc.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

namespace FMOD::test
{
namespace
{
// Global because the recorder callback isn't handed the fixture; only one fixture can record at a
// time in a process.
std::vector<float>* g_Recording = nullptr;

FMOD_RESULT RecordBlock(FMOD_OUTPUT_STATE*, const float* buffer, unsigned int frames, int channels)
{
    g_Recording->insert(g_Recording->end(), buffer, buffer + size_t(frames) * size_t(channels));
    return FMOD_OK;
}

// Deletes the file after reading it. A file that can't be opened gives an empty vector.
std::vector<unsigned char> ReadFile(const std::string& path)
{
    std::vector<unsigned char> bytes;
    if (std::FILE* f = std::fopen(path.c_str(), "rb"))
    {
        unsigned char buf[4096];
        size_t n;
        while ((n = std::fread(buf, 1, sizeof(buf), f)) > 0)
            bytes.insert(bytes.end(), buf, buf + n);
        std::fclose(f);
    }
    std::remove(path.c_str());
    return bytes;
}
} // namespace

// Named by process too: ctest runs the kit's tests as parallel processes sharing one folder.
std::string TempPath(const char* suffix)
{
    static int s_Count = 0;
    // The third ".wav" path of process 412 ends in "fmod-test-412-3.wav"; the counter keeps paths
    // within one process apart.
    return std::string(::testing::TempDir()) + "/fmod-test-" + std::to_string(::getpid()) + "-" +
           std::to_string(++s_Count) + suffix;
}

void KitFixture::SetUp() { g_Recording = &m_Recorded; }

void KitFixture::TearDown()
{
    // The system goes first: until it is released it may still read the clock, which captures
    // this, and append to the recording.
    if (m_System)
        m_System->release();
    SetHostSettings(HostSettings());
    g_Recording = nullptr;
}

void KitFixture::Start(FMOD_OUTPUTTYPE output, int channels, const HostSettings* host, int softwareChannels)
{
    HostSettings settings = host ? *host : HostSettings();
    settings.clock = [this] { return m_Seconds; };
    SetHostSettings(settings);
    // A failed ASSERT leaves Start but not the test that called it, which goes on with whatever
    // was set up.
    ASSERT_EQ(System_Create(&m_System), FMOD_OK);
    ASSERT_EQ(m_System->setOutput(output), FMOD_OK);
    ASSERT_EQ(m_System->setDSPBufferSize(kBlock, 4), FMOD_OK);
    ASSERT_EQ(m_System->setSoftwareChannels(softwareChannels), FMOD_OK);
    ASSERT_EQ(m_System->setSoftwareFormat(kRate, FMOD_SOUND_FORMAT_PCMFLOAT, 0, 8, FMOD_DSP_RESAMPLER_LINEAR), FMOD_OK);
    ASSERT_EQ(m_System->init(channels, 0, nullptr), FMOD_OK);
    static FMOD_OUTPUT_DESCRIPTION s_Recorder = {"TestRecorder", 0x10000, nullptr,    nullptr,
                                                 nullptr,        nullptr, RecordBlock};
    unsigned int handle = 0;
    ASSERT_EQ(m_System->registerOutput(&s_Recorder, &handle), FMOD_OK);
    OutputRecorder* recorder = nullptr;
    ASSERT_EQ(m_System->createOutputRecorder(handle, nullptr, &recorder), FMOD_OK);
}

void KitFixture::Advance(unsigned int blocks)
{
    // Three blocks are 3 * 256 / 48000 = 0.016 seconds. Converting to double first avoids an
    // integer division.
    m_Seconds += double(blocks) * kBlock / kRate;
    ASSERT_EQ(m_System->update(), FMOD_OK);
}

const std::vector<float>& KitFixture::Mixed()
{
    // An update with the clock unchanged waits for the mixer and adds nothing.
    EXPECT_EQ(m_System->update(), FMOD_OK);
    // The reference is to the live recording, which a later Advance can make longer.
    return m_Recorded;
}

std::vector<float> KitFixture::PlayLeft(Sound* sound, unsigned int blocks)
{
    Channel* channel = nullptr;
    EXPECT_EQ(m_System->playSound(FMOD_CHANNEL_FREE, sound, false, &channel), FMOD_OK);
    if (!channel)
        return {};
    channel->setPan(-1.0f);
    // Marks where the recording stands, so that the loop below takes only what is mixed from here.
    // Samples are interleaved stereo, hence its step of 2 to stay on the left.
    size_t from = Mixed().size();
    Advance(blocks);
    Mixed();
    std::vector<float> left;
    for (size_t i = from; i < m_Recorded.size(); i += 2)
        left.push_back(m_Recorded[i]);
    channel->stop();
    Advance(0);
    return left;
}

Sound* KitFixture::MakePcmSound(const std::vector<float>& frames, int channels, FMOD_MODE extra, int frequency)
{
    FMOD_CREATESOUNDEXINFO ex = {};
    ex.cbsize = sizeof(ex);
    // Bytes, not frames: 100 stereo frames are 200 floats, so 800.
    ex.length = static_cast<unsigned int>(frames.size() * sizeof(float));
    ex.numchannels = channels;
    ex.defaultfrequency = frequency;
    ex.format = FMOD_SOUND_FORMAT_PCMFLOAT;
    Sound* sound = nullptr;
    EXPECT_EQ(m_System->createSound(reinterpret_cast<const char*>(frames.data()),
                                    FMOD_OPENMEMORY | FMOD_OPENRAW | FMOD_SOFTWARE | extra, &ex, &sound),
              FMOD_OK);
    return sound;
}

std::vector<float> Ramp(size_t frames, int channels, float scale)
{
    std::vector<float> out(frames * size_t(channels));
    // Odd channels are negated, so swapped channels show. With the default scale frame 1024 is
    // 0.25 on the left and -0.25 on the right; the ramp restarts at frame 4096, just before it
    // would reach 1.
    for (size_t i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c)
            out[i * size_t(channels) + size_t(c)] = (c % 2 ? -1.0f : 1.0f) * float(i % 4096) * scale;
    return out;
}

std::vector<unsigned char> EncodeWav(const std::vector<float>& frames, int channels, int rate, int format)
{
    std::string path = TempPath(format & SF_FORMAT_FLAC ? ".flac" : ".wav");
    SF_INFO info = {};
    info.channels = channels;
    info.samplerate = rate;
    info.format = format;
    SNDFILE* f = sf_open(path.c_str(), SFM_WRITE, &info);
    EXPECT_NE(f, nullptr) << sf_strerror(nullptr);
    if (!f)
        return {};
    sf_writef_float(f, frames.data(), static_cast<sf_count_t>(frames.size() / size_t(channels)));
    // Closing writes the buffered data and the final header, so it must precede ReadFile.
    sf_close(f);
    std::vector<unsigned char> bytes = ReadFile(path);
    std::remove(path.c_str());
    return bytes;
}

std::vector<unsigned char> EncodeMp3(const std::vector<float>& frames, int channels, int rate)
{
    // Needs a libsndfile built with MP3 support; otherwise sf_open fails, the expectation with it,
    // and the result is empty.
    return EncodeWav(frames, channels, rate, SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III);
}

std::vector<unsigned char> EncodeVorbis(const std::vector<float>& frames, int channels, int rate)
{
    vorbis_info vi;
    vorbis_info_init(&vi);
    EXPECT_EQ(vorbis_encode_init_vbr(&vi, channels, rate, 0.5f), 0);
    vorbis_comment vc;
    vorbis_comment_init(&vc);
    vorbis_dsp_state vd;
    vorbis_block vb;
    vorbis_analysis_init(&vd, &vi);
    vorbis_block_init(&vd, &vb);
    ogg_stream_state os;
    ogg_stream_init(&os, 1);
    std::vector<unsigned char> out;
    auto put = [&](const ogg_page& page)
    {
        out.insert(out.end(), page.header, page.header + page.header_len);
        out.insert(out.end(), page.body, page.body + page.body_len);
    };
    ogg_packet header, comments, codebooks;
    vorbis_analysis_headerout(&vd, &vc, &header, &comments, &codebooks);
    ogg_stream_packetin(&os, &header);
    ogg_stream_packetin(&os, &comments);
    ogg_stream_packetin(&os, &codebooks);
    ogg_page page;
    // Flushing ends the page after the headers, since Vorbis audio has to begin on a fresh one.
    while (ogg_stream_flush(&os, &page))
        put(page);
    size_t total = frames.size() / size_t(channels);
    // 2500 frames go in as 1024, 1024, 452 and then 0. The pass with 0 tells the encoder that the
    // stream is over, and its last blocks are drained before the loop ends.
    for (size_t at = 0;; at += 1024)
    {
        size_t n = at < total ? std::min<size_t>(1024, total - at) : 0;
        if (n)
        {
            float** buffer = vorbis_analysis_buffer(&vd, static_cast<int>(n));
            for (size_t i = 0; i < n; ++i)
                for (int c = 0; c < channels; ++c)
                    buffer[c][i] = frames[(at + i) * size_t(channels) + size_t(c)];
        }
        vorbis_analysis_wrote(&vd, static_cast<int>(n));
        while (vorbis_analysis_blockout(&vd, &vb) == 1)
        {
            vorbis_analysis(&vb, nullptr);
            vorbis_bitrate_addblock(&vb);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&vd, &packet))
            {
                ogg_stream_packetin(&os, &packet);
                while (ogg_stream_pageout(&os, &page))
                    put(page);
            }
        }
        if (n == 0)
            break;
    }
    while (ogg_stream_flush(&os, &page))
        put(page);
    ogg_stream_clear(&os);
    vorbis_block_clear(&vb);
    vorbis_dsp_clear(&vd);
    vorbis_comment_clear(&vc);
    // Last, because vd refers to vi until it is cleared.
    vorbis_info_clear(&vi);
    return out;
}
std::vector<float> VorbisfileLeft(const std::vector<unsigned char>& bytes)
{
    struct Cursor
    {
        const std::vector<unsigned char>* bytes;
        size_t at;
    } cursor{&bytes, 0};
    // Without a seek callback the library treats the data as a plain stream and reads it straight
    // through.
    ov_callbacks callbacks = {[](void* out, size_t size, size_t count, void* user) -> size_t
                              {
                                  auto* c = static_cast<Cursor*>(user);
                                  size_t n = std::min(size * count, c->bytes->size() - c->at);
                                  std::memcpy(out, c->bytes->data() + c->at, n);
                                  c->at += n;
                                  return n / size;
                              },
                              nullptr, nullptr, nullptr};
    OggVorbis_File file;
    std::vector<float> left;
    if (ov_open_callbacks(&cursor, &file, nullptr, 0, callbacks) != 0)
        return left;
    for (;;)
    {
        float** pcm = nullptr;
        int section = 0;
        long n = ov_read_float(&file, &pcm, 1024, &section);
        // Errors and gaps end the loop just as the end of the data does.
        if (n <= 0)
            break;
        left.insert(left.end(), pcm[0], pcm[0] + n);
    }
    ov_clear(&file);
    return left;
}
} // namespace FMOD::test
