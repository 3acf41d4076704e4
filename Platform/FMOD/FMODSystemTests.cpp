/*
 * Drives the system through its public calls and checks what comes out: the blocks that reach the
 * output file, the errors that host settings cause during set-up, and the callbacks that sample
 * memory goes through. Host settings are handed over before the system exists or as it starts. The
 * file tests move the clock, let the mixer catch up, then read the WAV back and delete it. The
 * memory test needs no system, but it changes allocation callbacks that outlive it, so it ends by
 * clearing them.
 */
#include "Platform/FMOD/TestSupport/FMODTestSupport.h"

#include <sndfile.h>

#include <cstdio>

namespace FMOD::test
{
namespace
{
using FMODSystemTests = KitFixture;

// The automatic output writes a 32-bit float WAV file that holds exactly the blocks the clock
// reached, whatever the clock's fraction of a block.
TEST_F(FMODSystemTests, AutomaticOutputWritesTheClocksBlocksToAFile)
{
    HostSettings host;
    host.outputFile = TempPath(".wav");
    Start(FMOD_OUTPUTTYPE_AUTODETECT, 8, &host);
    // Split over two channels, ten blocks of samples last five blocks, more than the three mixed,
    // so the sound cannot end inside the file.
    std::vector<float> source(kBlock * 10, 0.5f);
    Sound* sound = MakePcmSound(source, 2);
    ASSERT_EQ(m_System->playSound(FMOD_CHANNEL_FREE, sound, false, nullptr), FMOD_OK);
    Advance(3);
    // The clock now stands at 3.5 blocks. Only whole blocks are mixed, so this update must add
    // nothing and the file stays at three.
    m_Seconds += 0.5 * kBlock / kRate;
    ASSERT_EQ(m_System->update(), FMOD_OK);
    ASSERT_EQ(m_System->close(), FMOD_OK);
    SF_INFO info = {};
    SNDFILE* file = sf_open(host.outputFile.c_str(), SFM_READ, &info);
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(info.frames, 3 * kBlock);
    EXPECT_EQ(info.channels, 2);
    EXPECT_EQ(info.samplerate, kRate);
    EXPECT_EQ(info.format, SF_FORMAT_WAV | SF_FORMAT_FLOAT);
    std::vector<float> frames(size_t(info.frames) * 2);
    sf_readf_float(file, frames.data(), info.frames);
    sf_close(file);
    // 0.5 has an exact float form and the file stores floats, so the comparison needs no
    // tolerance.
    for (float v : frames)
        ASSERT_EQ(v, 0.5f);
    std::remove(host.outputFile.c_str());
}

// While the mix goes on, the WAV file's header already counts every block written: a process that
// ends without closing the output leaves a file that reads whole.
TEST_F(FMODSystemTests, TheOutputFilesHeaderCountsTheBlocksWrittenSoFar)
{
    HostSettings host;
    host.outputFile = TempPath(".wav");
    Start(FMOD_OUTPUTTYPE_AUTODETECT, 8, &host);
    unsigned int blocks = 0;
    // The header is checked after 2 blocks and again after 5, so one written only once would fail
    // the second pass.
    for (unsigned int step : {2u, 3u})
    {
        Advance(step);
        blocks += step;
        // Mixing runs on its own thread, so the counts below hold only once it has caught up with
        // the clock.
        Mixed();
        SF_INFO info = {};
        SNDFILE* file = sf_open(host.outputFile.c_str(), SFM_READ, &info);
        ASSERT_NE(file, nullptr) << blocks;
        EXPECT_EQ(info.frames, blocks * kBlock);
        sf_close(file);
        std::FILE* raw = std::fopen(host.outputFile.c_str(), "rb");
        ASSERT_NE(raw, nullptr);
        unsigned char header[44];
        ASSERT_EQ(std::fread(header, 1, sizeof(header), raw), sizeof(header));
        std::fseek(raw, 0, SEEK_END);
        const long size = std::ftell(raw);
        std::fclose(raw);
        // WAV sizes are little-endian: bytes 0, 1, 0, 0 give 256. The buffer is unsigned so that
        // bytes above 127 do not turn negative.
        const auto le32 = [&](int at) {
            return long(header[at]) | long(header[at + 1]) << 8 | long(header[at + 2]) << 16 |
                   long(header[at + 3]) << 24;
        };
        // The RIFF size leaves out its own 8-byte prefix, and the data size leaves out the whole
        // 44-byte header, so the two differ by 36.
        EXPECT_EQ(le32(4), size - 8) << "RIFF size";
        EXPECT_EQ(le32(40), size - 44) << "data size";
    }
    ASSERT_EQ(m_System->close(), FMOD_OK);
    std::remove(host.outputFile.c_str());
}

// The host's test settings make outputs, drivers, rates and speaker modes fail as a device
// would, before init.
TEST_F(FMODSystemTests, HostSettingsMakeTheSetUpFail)
{
    HostSettings host;
    // One bit per output type, so the no-sound output chosen further down still works.
    host.failingOutputs = 1u << FMOD_OUTPUTTYPE_AUTODETECT;
    host.refusedRates = {44100};
    host.refusedSpeakerModes = {FMOD_SPEAKERMODE_7POINT1};
    HostDriver second = HostSettings::DefaultDriver();
    second.name = "Broken";
    second.guid.data1 = 2;
    second.failsToOpen = true;
    host.drivers.push_back(second);
    SetHostSettings(host);
    ASSERT_EQ(System_Create(&m_System), FMOD_OK);
    EXPECT_EQ(m_System->setOutput(FMOD_OUTPUTTYPE_AUTODETECT), FMOD_ERR_OUTPUT_INIT);
    int drivers = 0;
    ASSERT_EQ(m_System->getNumDrivers(&drivers), FMOD_OK);
    EXPECT_EQ(drivers, 2);
    char name[64];
    FMOD_GUID guid;
    ASSERT_EQ(m_System->getDriverInfo(1, name, sizeof(name), &guid), FMOD_OK);
    EXPECT_STREQ(name, "Broken");
    EXPECT_EQ(guid.data1, 2u);
    // A driver that fails to open must leave the earlier choice, 0, in place.
    EXPECT_EQ(m_System->setDriver(1), FMOD_ERR_OUTPUT_INIT);
    int driver = -1;
    ASSERT_EQ(m_System->getDriver(&driver), FMOD_OK);
    EXPECT_EQ(driver, 0);
    EXPECT_EQ(m_System->setSoftwareFormat(44100, FMOD_SOUND_FORMAT_PCMFLOAT, 0, 8, FMOD_DSP_RESAMPLER_LINEAR),
              FMOD_ERR_OUTPUT_FORMAT);
    EXPECT_EQ(m_System->setSoftwareFormat(22050, FMOD_SOUND_FORMAT_PCMFLOAT, 0, 8, FMOD_DSP_RESAMPLER_LINEAR), FMOD_OK);
    EXPECT_EQ(m_System->setSpeakerMode(FMOD_SPEAKERMODE_7POINT1), FMOD_ERR_INVALID_SPEAKER);
    ASSERT_EQ(m_System->setOutput(FMOD_OUTPUTTYPE_NOSOUND), FMOD_OK);
    ASSERT_EQ(m_System->init(16, 0, nullptr), FMOD_OK);
    // 48000 is not among the refused rates, so the error comes from being initialized already. The
    // rate read afterwards must still be 22050.
    EXPECT_EQ(m_System->setSoftwareFormat(48000, FMOD_SOUND_FORMAT_PCMFLOAT, 0, 8, FMOD_DSP_RESAMPLER_LINEAR),
              FMOD_ERR_INITIALIZED);
    int rate = 0;
    ASSERT_EQ(m_System->getSoftwareFormat(&rate, nullptr, nullptr, nullptr, nullptr, nullptr), FMOD_OK);
    EXPECT_EQ(rate, 22050);
}

// The two failure switches cover the default output and the no-sound one. A failed init leaves the
// system uninitialized, which is why the output can still be changed and init tried again.
TEST_F(FMODSystemTests, InitFailsWhenTheHostOpensNoOutput)
{
    HostSettings host;
    host.initFails = true;
    host.noSoundInitFails = true;
    SetHostSettings(host);
    ASSERT_EQ(System_Create(&m_System), FMOD_OK);
    EXPECT_EQ(m_System->init(16, 0, nullptr), FMOD_ERR_OUTPUT_INIT);
    ASSERT_EQ(m_System->setOutput(FMOD_OUTPUTTYPE_NOSOUND), FMOD_OK);
    EXPECT_EQ(m_System->init(16, 0, nullptr), FMOD_ERR_OUTPUT_INIT);
    ChannelGroup* master = nullptr;
    EXPECT_EQ(m_System->getMasterChannelGroup(&master), FMOD_ERR_UNINITIALIZED);
}

// Memory the kit allocates goes through the installed callbacks by its type.
TEST(FMODMemoryTests, AllocatesThroughTheCallbacks)
{
    // Static, because lambdas passed as plain function pointers cannot capture locals.
    static int s_Samples = 0;
    static int s_Live = 0;
    ASSERT_EQ(Memory_Initialize(
                  nullptr, 0,
                  [](unsigned int size, FMOD_MEMORY_TYPE type, const char*) -> void*
                  {
                      s_Samples += type == FMOD_MEMORY_SAMPLEDATA;
                      ++s_Live;
                      // The size is rounded up to a multiple of the alignment, as aligned_alloc
                      // expects: 20 becomes 32.
                      return std::aligned_alloc(16, (size + 15) & ~15u);
                  },
                  nullptr,
                  [](void* p, FMOD_MEMORY_TYPE, const char*)
                  {
                      --s_Live;
                      std::free(p);
                  },
                  FMOD_MEMORY_SAMPLEDATA),
              FMOD_OK);
    {
        // The inner scope frees the samples before the live count is checked, and while the
        // matching free callback is still installed.
        SampleFloats samples(1000, 1.0f);
        EXPECT_GE(s_Samples, 1);
        EXPECT_EQ(s_Live, 1);
    }
    EXPECT_EQ(s_Live, 0);
    ASSERT_EQ(Memory_Initialize(nullptr, 0, nullptr, nullptr, nullptr, 0), FMOD_OK);
    EXPECT_EQ(Memory_Initialize(reinterpret_cast<void*>(16), 16, nullptr, nullptr, nullptr, 0), FMOD_ERR_INVALID_PARAM);
}
} // namespace
} // namespace FMOD::test
