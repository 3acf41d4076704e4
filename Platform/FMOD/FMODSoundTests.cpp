/*
 * Plays generated tones through a real system object and compares the mixed output, frame by
 * frame, with what went in. The encoders turn one tone into several file formats, OpenMemory opens
 * the bytes through createSound, and the fixture's PlayLeft, Advance and Mixed hand back what the
 * mixer produced. The expectations therefore cover the whole path from bytes to decoder to channel
 * to mix. Further tests cover refused data, non-blocking opens, user callbacks and creation from
 * two threads. Each test calls Start first, because playing and updating need an initialised
 * system.
 */
#include "Platform/FMOD/FMODSampleBank.h"
#include "Platform/FMOD/TestSupport/FMODTestSupport.h"

#include <sndfile.h>

#include <atomic>
#include <cmath>
#include <cstring>
#include <thread>

namespace FMOD::test
{
namespace
{
using FMODSoundTests = KitFixture;

// Fills interleaved frames with a sine of amplitude 0.5, which leaves headroom below clipping.
// Channel c runs at c + 1 times the base pitch, so swapped or mixed-up channels show as wrong
// values. Frame 10 of channel 1 is 0.5 * sin(10 * 0.05 * 2) = 0.5 * sin(1.0), about 0.42.
std::vector<float> Tone(size_t frames, int channels)
{
    std::vector<float> out(frames * size_t(channels));
    for (size_t i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c)
            out[i * size_t(channels) + size_t(c)] = 0.5f * std::sin(float(i) * 0.05f * float(c + 1));
    return out;
}

// Opens a block of bytes with the mode flags added to FMOD_OPENMEMORY. The result goes out through
// the pointer and the sound is the return value, which starts as null so that a refused open can
// be checked for leaving it untouched.
Sound* OpenMemory(System* system, const std::vector<unsigned char>& bytes, FMOD_MODE mode, FMOD_SOUND_TYPE type,
                  FMOD_RESULT* result)
{
    FMOD_CREATESOUNDEXINFO ex = {};
    ex.cbsize = sizeof(ex);
    // An in-memory open has no file to measure, so the byte count must be given here.
    ex.length = static_cast<unsigned int>(bytes.size());
    ex.suggestedsoundtype = type;
    Sound* sound = nullptr;
    *result = system->createSound(reinterpret_cast<const char*>(bytes.data()), FMOD_OPENMEMORY | mode, &ex, &sound);
    return sound;
}

struct FormatCase
{
    const char* name;
    int channels;
    // Takes interleaved samples and a channel count and returns a complete file image; a plain
    // function pointer, so the encoders below fit straight into the table.
    std::vector<unsigned char> (*encode)(const std::vector<float>&, int);
    FMOD_SOUND_TYPE type;
    // Largest allowed difference per sample. The 16-bit formats get 1/16384, which is two steps of
    // 1/32768; float data gets almost nothing; Vorbis is lossy and gets 0.05.
    float tolerance;
};

std::vector<unsigned char> Wav16(const std::vector<float>& f, int ch)
{
    return EncodeWav(f, ch, 48000, SF_FORMAT_WAV | SF_FORMAT_PCM_16);
}
std::vector<unsigned char> WavFloat(const std::vector<float>& f, int ch)
{
    return EncodeWav(f, ch, 48000, SF_FORMAT_WAV | SF_FORMAT_FLOAT);
}
std::vector<unsigned char> Aiff(const std::vector<float>& f, int ch)
{
    return EncodeWav(f, ch, 48000, SF_FORMAT_AIFF | SF_FORMAT_PCM_16);
}
std::vector<unsigned char> Flac(const std::vector<float>& f, int ch)
{
    return EncodeWav(f, ch, 48000, SF_FORMAT_FLAC | SF_FORMAT_PCM_16);
}
std::vector<unsigned char> Ogg(const std::vector<float>& f, int ch) { return EncodeVorbis(f, ch, 48000); }

// Each format decodes to its source in every mode: whole (sample), as played from memory
// (compressed sample) and as played from its source (stream). The type is found from the
// bytes or taken from the suggestion.
TEST_F(FMODSoundTests, DecodesEveryFormatInEveryMode)
{
    const FormatCase cases[] = {
        {"16-bit WAV", 2, Wav16, FMOD_SOUND_TYPE_UNKNOWN, 1.0f / 16384},
        {"float WAV", 1, WavFloat, FMOD_SOUND_TYPE_WAV, 1e-7f},
        {"AIFF", 1, Aiff, FMOD_SOUND_TYPE_UNKNOWN, 1.0f / 16384},
        {"FLAC", 2, Flac, FMOD_SOUND_TYPE_UNKNOWN, 1.0f / 16384},
        {"Ogg Vorbis", 1, Ogg, FMOD_SOUND_TYPE_OGGVORBIS, 0.05f},
    };
    Start();
    // Three blocks of sound are played for four blocks below, so the last block shows what follows
    // the end.
    const size_t kFrames = kBlock * 3;
    for (const FormatCase& c : cases)
    {
        std::vector<float> source = Tone(kFrames, c.channels);
        std::vector<unsigned char> bytes = c.encode(source, c.channels);
        for (FMOD_MODE mode : {FMOD_CREATESAMPLE, FMOD_CREATECOMPRESSEDSAMPLE, FMOD_CREATESTREAM})
        {
            SCOPED_TRACE(std::string(c.name) + " mode " + std::to_string(mode));
            FMOD_RESULT r;
            Sound* sound = OpenMemory(m_System, bytes, mode, c.type, &r);
            ASSERT_EQ(r, FMOD_OK);
            unsigned int length = 0;
            ASSERT_EQ(sound->getLength(&length, FMOD_TIMEUNIT_PCM), FMOD_OK);
            EXPECT_EQ(length, kFrames);
            int channels = 0;
            ASSERT_EQ(sound->getFormat(nullptr, nullptr, &channels, nullptr), FMOD_OK);
            EXPECT_EQ(channels, c.channels);
            std::vector<float> left = PlayLeft(sound, 4);
            ASSERT_EQ(left.size(), size_t(4 * kBlock));
            float gain = c.channels == 1 ? 1.0f : 1.0f;
            // The source is interleaved, so i * channels picks channel 0 of frame i: for stereo,
            // frame 5 is compared with source[10].
            for (size_t i = 0; i < kFrames; ++i)
                ASSERT_NEAR(left[i], source[i * size_t(c.channels)] * gain, c.tolerance) << "frame " << i;
            // Past the end the output must be exactly zero, without tolerance: a sound opened
            // without a loop flag neither repeats nor leaves a tail.
            for (size_t i = kFrames; i < left.size(); ++i)
                ASSERT_EQ(left[i], 0.0f) << "after the end, frame " << i;
            ASSERT_EQ(sound->release(), FMOD_OK);
        }
    }
}

// MPEG has its own test because its encoder pads the data: the decoded length differs from the
// source, so length, type and channels are checked and the samples are not compared.
TEST_F(FMODSoundTests, DecodesMpegAudio)
{
    Start();
    std::vector<float> source = Tone(48000 / 4, 1);
    std::vector<unsigned char> bytes = EncodeMp3(source, 1, 48000);
    ASSERT_FALSE(bytes.empty());
    FMOD_RESULT r;
    // FMOD_ACCURATETIME asks for a measured length instead of an estimate, which the length bounds
    // below depend on.
    Sound* sound = OpenMemory(m_System, bytes, FMOD_CREATESAMPLE | FMOD_ACCURATETIME, FMOD_SOUND_TYPE_MPEG, &r);
    ASSERT_EQ(r, FMOD_OK);
    FMOD_SOUND_TYPE type;
    int channels = 0;
    ASSERT_EQ(sound->getFormat(&type, nullptr, &channels, nullptr), FMOD_OK);
    EXPECT_EQ(type, FMOD_SOUND_TYPE_MPEG);
    EXPECT_EQ(channels, 1);
    unsigned int length = 0;
    ASSERT_EQ(sound->getLength(&length, FMOD_TIMEUNIT_PCM), FMOD_OK);
    // The encoder's delay and padding lengthen the stream by a few frames at most.
    EXPECT_GE(length, source.size());
    // With 12000 source frames the accepted lengths run from 12000 to 16095.
    EXPECT_LT(length, source.size() + 4096);
}

// A sample bank holds sub-sounds of its own payloads; its entries' loop points come along.
TEST_F(FMODSoundTests, OpensSampleBanksWithSubSounds)
{
    Start();
    std::vector<float> tone = Tone(kBlock, 1);
    SampleBankSound pcm;
    pcm.payload = SampleBankPayload::PcmFloat;
    pcm.channels = 1;
    pcm.frequency = 48000;
    pcm.lengthFrames = kBlock;
    // A range inside the sound, unlike the whole-sound range of the second entry, so a loader that
    // dropped the entry's points and fell back on the full length would be noticed.
    pcm.loopStart = 10;
    pcm.loopEnd = 20;
    pcm.data.resize(tone.size() * sizeof(float));
    // The PcmFloat payload is the raw bytes of the floats, hence the byte copy and the size in
    // bytes above.
    std::memcpy(pcm.data.data(), tone.data(), pcm.data.size());
    SampleBankSound ogg;
    ogg.payload = SampleBankPayload::Vorbis;
    ogg.channels = 2;
    ogg.frequency = 48000;
    ogg.lengthFrames = kBlock * 2;
    // Loop ends are inclusive: the last frame of 2 * kBlock frames has index 2 * kBlock - 1.
    ogg.loopEnd = kBlock * 2 - 1;
    std::vector<float> stereo = Tone(kBlock * 2, 2);
    ogg.data = EncodeVorbis(stereo, 2, 48000);
    std::vector<unsigned char> bank = WriteSampleBank({pcm, ogg});
    for (FMOD_MODE mode : {FMOD_CREATESAMPLE, FMOD_CREATECOMPRESSEDSAMPLE, FMOD_CREATESTREAM})
    {
        FMOD_RESULT r;
        Sound* sound = OpenMemory(m_System, bank, mode, FMOD_SOUND_TYPE_SAMPLEBANK, &r);
        ASSERT_EQ(r, FMOD_OK);
        int count = 0;
        ASSERT_EQ(sound->getNumSubSounds(&count), FMOD_OK);
        ASSERT_EQ(count, 2);
        Sound* first = nullptr;
        Sound* second = nullptr;
        ASSERT_EQ(sound->getSubSound(0, &first), FMOD_OK);
        ASSERT_EQ(sound->getSubSound(1, &second), FMOD_OK);
        unsigned int start = 0, end = 0;
        ASSERT_EQ(first->getLoopPoints(&start, FMOD_TIMEUNIT_PCM, &end, FMOD_TIMEUNIT_PCM), FMOD_OK);
        EXPECT_EQ(start, 10u);
        EXPECT_EQ(end, 20u);
        // The bank itself has nothing to play; playSound refuses a sound that has sub-sounds, and
        // the caller must pick one of them.
        EXPECT_EQ(m_System->playSound(FMOD_CHANNEL_FREE, sound, false, nullptr), FMOD_ERR_SUBSOUNDS);
        // The whole block is expected although the loop points are 10 and 20, since the open modes
        // ask for no looping.
        std::vector<float> left = PlayLeft(first, 1);
        for (size_t i = 0; i < kBlock; ++i)
            ASSERT_EQ(left[i], tone[i]) << i;
        left = PlayLeft(second, 2);
        // stereo is interleaved, so its left channel sits at the even indexes.
        for (size_t i = 0; i < 2 * kBlock; ++i)
            ASSERT_NEAR(left[i], stereo[2 * i], 0.05f) << i;
        // A sub-sound cannot be released on its own. The parent's release, which follows, has to
        // succeed.
        EXPECT_EQ(first->release(), FMOD_ERR_SUBSOUNDS);
        ASSERT_EQ(sound->release(), FMOD_OK);
    }
}

// Data the kit cannot play answers the unsupported-format result; a bank suggested for data
// that is no bank does too, so the caller can try again without the suggestion.
TEST_F(FMODSoundTests, RefusesDataItCannotPlay)
{
    Start();
    std::vector<unsigned char> wav = Wav16(Tone(64, 1), 1);
    // The four-byte tag is written at offset 1080, so it fills the last bytes, 1080 to 1083, of
    // the 1084-byte buffer.
    std::vector<unsigned char> tracker(1084, 0);
    std::memcpy(tracker.data() + 1080, "M.K.", 4);
    std::vector<unsigned char> xm(64, 0);
    // Seventeen characters are copied, including the trailing space but not the terminator.
    std::memcpy(xm.data(), "Extended Module: ", 17);
    // 100 mono 16-bit frames need 200 bytes. The bank is written complete and then loses its last
    // 10 bytes, so it describes more data than it holds.
    std::vector<unsigned char> truncatedBank = WriteSampleBank(
        {SampleBankSound{{SampleBankPayload::Pcm16, 1, 48000, 100, 0, 99}, std::vector<unsigned char>(200)}});
    truncatedBank.resize(truncatedBank.size() - 10);
    std::vector<unsigned char> garbage(500, 0x5a);
    std::vector<unsigned char> ogg = Ogg(Tone(256, 1), 1);
    // Vorbis bytes that claim far more frames than any payload of their size decodes to.
    const uint32_t claimed = 0xFFFFFFF0u;
    std::vector<unsigned char> boastfulBank = WriteSampleBank(
        {SampleBankSound{{SampleBankPayload::Vorbis, 2, 48000, claimed, 0, claimed - 1}, Ogg(Tone(256, 2), 2)}});
    // The cases point at the buffers above instead of copying them, so those must stay alive and
    // unchanged while the loop runs.
    struct Case
    {
        const char* name;
        const std::vector<unsigned char>* bytes;
        FMOD_SOUND_TYPE type;
    } cases[] = {
        {"WAV suggested as a bank", &wav, FMOD_SOUND_TYPE_SAMPLEBANK},
        {"Ogg Vorbis suggested as WAV", &ogg, FMOD_SOUND_TYPE_WAV},
        {"WAV suggested as FLAC", &wav, FMOD_SOUND_TYPE_FLAC},
        {"MOD tracker", &tracker, FMOD_SOUND_TYPE_UNKNOWN},
        {"XM tracker suggested", &xm, FMOD_SOUND_TYPE_XM},
        {"truncated bank", &truncatedBank, FMOD_SOUND_TYPE_UNKNOWN},
        {"bank of more Vorbis frames than its bytes hold", &boastfulBank, FMOD_SOUND_TYPE_SAMPLEBANK},
        {"garbage", &garbage, FMOD_SOUND_TYPE_UNKNOWN},
        {"garbage as Vorbis", &garbage, FMOD_SOUND_TYPE_OGGVORBIS},
        {"garbage as MPEG", &garbage, FMOD_SOUND_TYPE_MPEG},
    };
    for (const Case& c : cases)
    {
        FMOD_RESULT r;
        Sound* sound = OpenMemory(m_System, *c.bytes, FMOD_CREATESAMPLE, c.type, &r);
        EXPECT_EQ(r, FMOD_ERR_FORMAT) << c.name;
        EXPECT_EQ(sound, nullptr) << c.name;
    }
    FMOD_RESULT r;
    // Control for the refusals: the same WAV bytes open once no wrong type is suggested.
    EXPECT_NE(OpenMemory(m_System, wav, FMOD_CREATESAMPLE, FMOD_SOUND_TYPE_UNKNOWN, &r), nullptr);
    Sound* sound = nullptr;
    EXPECT_EQ(m_System->createSound("/no/such/file.wav", FMOD_CREATESAMPLE, nullptr, &sound), FMOD_ERR_FILE_NOTFOUND);
}

// Non-blocking opens end in ready or error; a failed one answers its open result when played.
TEST_F(FMODSoundTests, NonBlockingOpensEndReadyOrFailed)
{
    Start();
    std::vector<unsigned char> good = Ogg(Tone(kBlock, 1), 1);
    std::vector<unsigned char> bad(300, 7);
    for (auto [bytes, expect] : {std::pair{&good, FMOD_OPENSTATE_READY}, std::pair{&bad, FMOD_OPENSTATE_ERROR}})
    {
        FMOD_RESULT r;
        Sound* sound = OpenMemory(m_System, *bytes, FMOD_CREATESAMPLE | FMOD_NONBLOCKING, FMOD_SOUND_TYPE_UNKNOWN, &r);
        // A non-blocking create succeeds even for the bad bytes; the failure appears later in the
        // open state.
        ASSERT_EQ(r, FMOD_OK);
        // Starts as loading so that the loop runs at least once and the final state comes from the
        // sound.
        FMOD_OPENSTATE state = FMOD_OPENSTATE_LOADING;
        while (state == FMOD_OPENSTATE_LOADING)
        {
            ASSERT_EQ(sound->getOpenState(&state, nullptr, nullptr, nullptr), FMOD_OK);
            std::this_thread::yield();
        }
        EXPECT_EQ(state, expect);
        // Played paused, so the good sound takes a channel without being heard. For the bad one
        // playSound returns the result its open ended with.
        EXPECT_EQ(m_System->playSound(FMOD_CHANNEL_FREE, sound, true, nullptr),
                  expect == FMOD_OPENSTATE_READY ? FMOD_OK : FMOD_ERR_FORMAT);
        EXPECT_EQ(sound->release(), FMOD_OK);
    }
}

// A user sound is fed by its read callback in its own format; a stream as it plays.
TEST_F(FMODSoundTests, PlaysUserStreamsFedByTheirCallback)
{
    Start();
    // A callback passed as a plain function pointer cannot capture, so the counter is static; it
    // is set to zero again for repeated runs in one process.
    static int s_Reads = 0;
    s_Reads = 0;
    FMOD_CREATESOUNDEXINFO ex = {};
    ex.cbsize = sizeof(ex);
    ex.numchannels = 1;
    ex.defaultfrequency = kRate;
    ex.format = FMOD_SOUND_FORMAT_PCM16;
    // The length is in bytes: 8 blocks of mono 16-bit frames at 2 bytes each.
    ex.length = kBlock * 8 * 2;
    ex.decodebuffersize = 100;
    ex.pcmreadcallback = [](FMOD_SOUND*, void* data, unsigned int bytes)
    {
        auto* samples = static_cast<int16_t*>(data);
        // bytes / 2 gives the 16-bit samples asked for. The value 16384 is 16384 / 32768 = 0.5 in
        // float, which is exactly representable, so the check below can ask for equality.
        for (unsigned int i = 0; i < bytes / 2; ++i)
            samples[i] = 16384;
        ++s_Reads;
        return FMOD_OK;
    };
    Sound* sound = nullptr;
    ASSERT_EQ(m_System->createSound(nullptr, FMOD_OPENUSER | FMOD_CREATESTREAM, &ex, &sound), FMOD_OK);
    // Creating the stream must not call back yet; the data is read as it plays.
    EXPECT_EQ(s_Reads, 0);
    std::vector<float> left = PlayLeft(sound, 2);
    for (float v : left)
        ASSERT_EQ(v, 0.5f);
    // With 100 frames per read, two blocks need at least 2 * kBlock / 100 reads, rounded down by
    // the integer division.
    EXPECT_GE(s_Reads, int(2 * kBlock / 100));
}

// The mixer may be mixing a playing stream up to the last update's clock when it is released: no
// read callback runs once release has returned, so the caller may free what its user data names.
TEST_F(FMODSoundTests, NoCallbackOfAReleasedStreamRunsAfterTheRelease)
{
    Start();
    // Atomic, because the mixer thread counts up while the test thread reads.
    static std::atomic<int> s_Reads{0};
    s_Reads = 0;
    FMOD_CREATESOUNDEXINFO ex = {};
    ex.cbsize = sizeof(ex);
    ex.numchannels = 1;
    ex.defaultfrequency = kRate;
    ex.format = FMOD_SOUND_FORMAT_PCMFLOAT;
    // Four bytes per mono float frame, so this is one second of sound.
    ex.length = kRate * 4;
    ex.decodebuffersize = 16;
    ex.pcmreadcallback = [](FMOD_SOUND*, void* data, unsigned int bytes)
    {
        std::memset(data, 0, bytes);
        ++s_Reads;
        return FMOD_OK;
    };
    Sound* sound = nullptr;
    ASSERT_EQ(m_System->createSound(nullptr, FMOD_OPENUSER | FMOD_CREATESTREAM, &ex, &sound), FMOD_OK);
    ASSERT_EQ(m_System->playSound(FMOD_CHANNEL_FREE, sound, false, nullptr), FMOD_OK);
    // Moves the clock 64 blocks on. The update below sets that target, wakes the mixer and returns
    // without waiting, so the release meets a mixer that may still be busy.
    m_Seconds += 64.0 * kBlock / kRate;
    ASSERT_EQ(m_System->update(), FMOD_OK);
    // The mixer now mixes 64 blocks of it, reading 16 frames at a time.
    ASSERT_EQ(sound->release(), FMOD_OK);
    // Taken directly after release returns; any callback that ran later would make the count
    // differ from this after the next blocks are mixed.
    const int reads = s_Reads;
    EXPECT_GE(reads, int(64 * kBlock / 16)) << "the span up to the update's clock was mixed first";
    Advance(4);
    EXPECT_EQ(s_Reads.load(), reads);
}

// Two threads run createSound together, 200 sounds each, while this one also releases. It
// exercises the bookkeeping of live sounds that both threads share.
TEST_F(FMODSoundTests, SoundsMayBeCreatedOnAnotherThreadWhileTheMainThreadCreatesAndReleases)
{
    Start();
    const std::vector<float> frames = Ramp(256, 1);
    constexpr int kCount = 200;
    std::vector<Sound*> loaded(kCount, nullptr);
    std::thread loading(
        [&]
        {
            // Each slot is written by the loading thread alone, and the checks wait until after
            // the join, which makes the writes visible here.
            for (Sound*& sound : loaded)
                sound = MakePcmSound(frames, 1);
        });
    for (int i = 0; i < kCount; ++i)
    {
        Sound* sound = MakePcmSound(frames, 1);
        ASSERT_NE(sound, nullptr);
        EXPECT_EQ(sound->release(), FMOD_OK);
    }
    loading.join();
    for (Sound* sound : loaded)
    {
        ASSERT_NE(sound, nullptr);
        EXPECT_EQ(sound->release(), FMOD_OK);
    }
}

// A compressed Vorbis sample played at half volume, hard left, from the first block after the
// call: the left channel is libvorbisfile's decode times 0.5 and the right one is silent.
TEST_F(FMODSoundTests, MixesVorbisExactlyAsLibvorbisfileDecodesIt)
{
    Start();
    std::vector<unsigned char> bytes = EncodeVorbis(Tone(kBlock * 3, 2), 2, kRate);
    std::vector<float> expect = VorbisfileLeft(bytes);
    // Guards the comparison: the reference decode must have exactly the encoded number of frames.
    ASSERT_EQ(expect.size(), size_t(kBlock * 3));
    FMOD_RESULT r;
    Sound* sound = OpenMemory(m_System, bytes, FMOD_CREATECOMPRESSEDSAMPLE | FMOD_3D, FMOD_SOUND_TYPE_UNKNOWN, &r);
    ASSERT_EQ(r, FMOD_OK);
    // Moves the clock off zero first, so the play begins in the middle of a running mix.
    Advance(2);
    Channel* channel = nullptr;
    // Started paused so that pan, volume and mode are all in place before the first frame is
    // mixed; clearing the pause comes last.
    ASSERT_EQ(m_System->playSound(FMOD_CHANNEL_FREE, sound, true, &channel), FMOD_OK);
    // The sound was opened with FMOD_3D. A pan level of zero takes the 3D position out of the mix,
    // so that setPan decides the two gains.
    ASSERT_EQ(channel->set3DPanLevel(0.0f), FMOD_OK);
    ASSERT_EQ(channel->setVolume(0.5f), FMOD_OK);
    ASSERT_EQ(channel->setPan(-1.0f), FMOD_OK);
    ASSERT_EQ(channel->setMode(FMOD_LOOP_OFF), FMOD_OK);
    ASSERT_EQ(channel->setPaused(false), FMOD_OK);
    // Remembers where the mix stands before the sound is heard. Output is interleaved stereo, so
    // frame i of the sound is at from + 2 * i on the left and one further on the right.
    size_t from = Mixed().size();
    Advance(4);
    const std::vector<float>& mixed = Mixed();
    for (size_t i = 0; i < 4 * kBlock; ++i)
    {
        // The reference has three blocks and four are mixed, so silence is expected for the last
        // one.
        float left = i < expect.size() ? expect[i] * 0.5f : 0.0f;
        ASSERT_NEAR(mixed[from + 2 * i], left, 1e-5f) << "frame " << i;
        ASSERT_EQ(mixed[from + 2 * i + 1], 0.0f) << "frame " << i;
    }
}
} // namespace
} // namespace FMOD::test
