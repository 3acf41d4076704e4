/*
 * Builds clips from JSON descriptions, reads the serialized bytes back into fresh AudioClip
 * objects and decodes the sample banks found at their resource ranges. The fixture supplies an
 * in-memory file table as the loader and a resource stream that already holds some bytes. The
 * tests cover both file formats, the synthesised voice and the error text for bad input, including
 * that failed builds add nothing to the stream.
 */
#include "Tools/DataWriter/AudioClipDescription.h"

#include "Modules/Audio/Public/AudioClip.h"
#include "Platform/FMOD/FMODSampleBank.h"
#include "Platform/FMOD/TestSupport/FMODTestSupport.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Serialize/ObjectStreamTestHelpers.h"

#include <gtest/gtest.h>

#include <rapidjson/document.h>
#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace AudioClipDescriptionTests
{

namespace
{
// The clip's cleanup comes before its destruction, as the clip needs both and in that order.
struct Destroyer
{
    void operator()(AudioClip* clip) const
    {
        clip->CleanupOnMainThread();
        DestroySingleObject(clip);
    }
};
using ClipPtr = std::unique_ptr<AudioClip, Destroyer>;

// Reads into a newly produced clip, so the expectations test what was serialized and not the state
// of the builder's own object.
ClipPtr ReadBack(const std::vector<uint8_t>& bytes)
{
    ClipPtr clip(static_cast<AudioClip*>(
        Object::Produce(nullptr, AudioClip::GetClassType(), kInstanceIDNone, kMemBaseObject, kCreateObjectDefault)));
    InMemoryTransfer::ReadStreamOf(InMemoryTransfer::Bytes(bytes.begin(), bytes.end()), ObjectRoot{*clip});
    return clip;
}

// Decodes every frame of a byte range through the kit.
std::vector<float> DecodeAll(const FMOD::ByteRange& range, const FMOD::SampleBankEntry* entry)
{
    std::unique_ptr<FMOD::Decoder> decoder;
    // With an entry the range is read as a sample bank and that sub-sound is opened; without one
    // it is a plain sound file whose type is left to be detected.
    const FMOD_RESULT opened = entry != nullptr ? FMOD::OpenSampleBankDecoder(range, *entry, &decoder)
                                                : FMOD::OpenDecoder(range, FMOD_SOUND_TYPE_UNKNOWN, {}, true, &decoder);
    EXPECT_EQ(opened, FMOD_OK);
    std::vector<float> samples;
    // Without a decoder there is nothing to read. The failed expectation above has already marked
    // the test.
    if (opened != FMOD_OK)
        return samples;
    std::vector<float> block(1024 * size_t(decoder->Channels()));
    unsigned int got = 0;
    // Reads until a block comes back short, so a length that is a multiple of 1024 ends with an
    // empty read.
    do
    {
        EXPECT_EQ(decoder->Read(block.data(), 1024, &got), FMOD_OK);
        samples.insert(samples.end(), block.begin(), block.begin() + std::ptrdiff_t(got * size_t(decoder->Channels())));
    } while (got == 1024);
    return samples;
}

FMOD::ByteRange RangeOf(const std::vector<uint8_t>& bytes, uint64_t offset, uint64_t size)
{
    return {std::shared_ptr<FMOD::ByteSource>(FMOD::MakeMemorySource(bytes.data(), bytes.size(), false)), offset, size};
}

// Each test gets its own files and stream, so offsets and sizes do not depend on test order.
class AudioClipDescriptionTest : public testing::Test
{
  protected:
    // Without the stream it passes null, which stands for a build that has no data folder.
    bool Build(const char* json, std::vector<uint8_t>& bytes, std::string& error, bool withStream = true)
    {
        rapidjson::Document description;
        description.Parse(json);
        return BuildDescribedAudioClip(description, m_Loader, withStream ? &m_Stream : nullptr, bytes, error);
    }

    std::map<std::string, std::vector<uint8_t>> m_Files;
    // The five bytes already present leave the stream's end unaligned, so the first bank must be
    // padded to start at a multiple of 16, and a wrong offset would show.
    ResourceStreamFile m_Stream{.name = "sharedassets0.assets.resS", .bytes = std::vector<uint8_t>(5, 7)};
    // Its error text should come back to the caller behind the ".file: " prefix.
    PayloadFileLoader m_Loader = [this](const std::string& path, std::vector<uint8_t>& out, std::string& error)
    {
        const auto found = m_Files.find(path);
        if (found == m_Files.end())
        {
            error = "no file " + path;
            return false;
        }
        out = found->second;
        return true;
    };
};

TEST_F(AudioClipDescriptionTest, WavAndOggFilesBecomeSampleBanksInTheResourceFile)
{
    // 12000 frames of two channels, so 24000 samples are expected after decoding.
    const std::vector<float> ramp = FMOD::test::Ramp(12000, 2);
    const std::vector<unsigned char> wav = FMOD::test::EncodeWav(ramp, 2, 44100, SF_FORMAT_WAV | SF_FORMAT_PCM_16);
    const std::vector<unsigned char> ogg = FMOD::test::EncodeVorbis(FMOD::test::Ramp(48000, 1, 1.0f / 65536), 1, 48000);
    m_Files["a.wav"].assign(wav.begin(), wav.end());
    m_Files["b.ogg"].assign(ogg.begin(), ogg.end());
    struct Case
    {
        const char* json;
        int channels, frequency, bits, compression, loadType;
        bool preload, inBackground;
        uint32_t frames;
        FMOD::SampleBankPayload payload;
    };
    // The first case names only the file and so tests the defaults; the second sets each optional
    // key to something other than its default.
    const Case cases[] = {
        {R"({"file": "a.wav"})", 2, 44100, 32, 0, SampleClip::kDecompressOnLoad, true, false, 12000,
         FMOD::SampleBankPayload::PcmFloat},
        {R"({"file": "b.ogg", "loadType": 2, "preload": false, "loadInBackground": true})", 1, 48000, 16, 1,
         SampleClip::kStreaming, false, true, 48000, FMOD::SampleBankPayload::Vorbis},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.json);
        std::vector<uint8_t> bytes;
        std::string error;
        ASSERT_TRUE(Build(c.json, bytes, error)) << error;
        const ClipPtr clip = ReadBack(bytes);
        EXPECT_EQ(clip->GetChannels(), c.channels);
        EXPECT_EQ(clip->GetFrequency(), c.frequency);
        EXPECT_FLOAT_EQ(clip->GetLength(), float(c.frames) / float(c.frequency));
        EXPECT_EQ(clip->GetCompressionFormat(), c.compression);
        EXPECT_EQ(clip->GetLoadType(), c.loadType);
        EXPECT_EQ(clip->GetPreloadAudioData(), c.preload);
        const StreamedResource& resource = clip->GetResource();
        EXPECT_STREQ(resource.m_Source.c_str(), "sharedassets0.assets.resS");
        EXPECT_EQ(resource.m_Offset % 16, 0u);
        // The bank was the last thing appended, so its range must end exactly where the stream
        // does.
        ASSERT_EQ(resource.m_Offset + resource.m_Size, m_Stream.bytes.size());

        // The stored bank holds one sub-sound that decodes to what the file decodes to.
        const FMOD::ByteRange bank = RangeOf(m_Stream.bytes, resource.m_Offset, resource.m_Size);
        std::vector<FMOD::SampleBankEntry> entries;
        ASSERT_EQ(FMOD::ReadSampleBank(bank, &entries), FMOD_OK);
        ASSERT_EQ(entries.size(), 1u);
        EXPECT_EQ(entries[0].payload, c.payload);
        EXPECT_EQ(entries[0].lengthFrames, c.frames);
        // Character 10 of the JSON is the first letter of the file name, just after {"file": " and
        // its ten characters.
        const std::vector<uint8_t>& file = m_Files[c.json[10] == 'a' ? "a.wav" : "b.ogg"];
        const std::vector<float> expected = DecodeAll(RangeOf(file, 0, file.size()), nullptr);
        ASSERT_EQ(expected.size(), size_t(c.frames) * size_t(c.channels));
        // Exact equality is right here: 16-bit samples were decoded to float before storing, and
        // the Vorbis stream was stored unchanged, so neither loses anything.
        EXPECT_EQ(DecodeAll(bank, &entries[0]), expected);
    }
}

TEST_F(AudioClipDescriptionTest, AVoiceIsSpokenSyllablesWithPausesBetween)
{
    constexpr char kVoice[] = R"({"voice": {"syllables": 3, "pitch": 150}})";
    std::vector<uint8_t> bytes;
    std::string error;
    ASSERT_TRUE(Build(kVoice, bytes, error)) << error;
    const ClipPtr clip = ReadBack(bytes);
    EXPECT_EQ(clip->GetChannels(), 1);
    EXPECT_EQ(clip->GetFrequency(), 22050);
    // 3 syllables of 4410 frames are 13230 frames, which at 22050 Hz last 0.6 s.
    EXPECT_FLOAT_EQ(clip->GetLength(), 0.6f);
    const StreamedResource& resource = clip->GetResource();
    const FMOD::ByteRange bank = RangeOf(m_Stream.bytes, resource.m_Offset, resource.m_Size);
    std::vector<FMOD::SampleBankEntry> entries;
    ASSERT_EQ(FMOD::ReadSampleBank(bank, &entries), FMOD_OK);
    ASSERT_EQ(entries.size(), 1u);
    const std::vector<float> samples = DecodeAll(bank, &entries[0]);
    ASSERT_EQ(samples.size(), 13230u);
    // Each syllable swells to its middle and is silent for its last 0.05 s; the loudest sample is
    // at half of full scale.
    float peak = 0;
    for (size_t syllable = 0; syllable < 3; ++syllable)
    {
        SCOPED_TRACE(syllable);
        const size_t first = syllable * 4410;
        double middle = 0;
        // A window of 441 frames (20 ms) from the middle of the 3307 voiced frames, where the
        // swell is at its highest. Its root mean square shows there is real sound, not one stray
        // peak.
        for (size_t i = first + 1654; i < first + 1654 + 441; ++i)
            middle += double(samples[i]) * samples[i];
        EXPECT_GT(std::sqrt(middle / 441), 0.05);
        // The voiced part ends at frame 3307, so the rest up to 4410 must be exactly zero, not
        // merely quiet.
        for (size_t i = first + 3308; i < first + 4410; ++i)
            ASSERT_EQ(samples[i], 0.0f) << i;
        for (size_t i = first; i < first + 3308; ++i)
            peak = std::max(peak, std::fabs(samples[i]));
    }
    // The tolerance leaves room for rounding to 16 bits, where one step is about 0.00003.
    EXPECT_NEAR(peak, 0.5f, 1e-4f);

    // The same description makes the same sound.
    const size_t size = m_Stream.bytes.size();
    // The second build appends another bank behind the first, so the old stream size taken above
    // marks where the first bank ends.
    std::vector<uint8_t> again;
    ASSERT_TRUE(Build(kVoice, again, error)) << error;
    const ClipPtr copy = ReadBack(again);
    const StreamedResource& second = copy->GetResource();
    // With both ends given, std::equal also compares the lengths, so a longer or shorter second
    // bank fails.
    EXPECT_TRUE(std::equal(m_Stream.bytes.begin() + std::ptrdiff_t(second.m_Offset), m_Stream.bytes.end(),
                           m_Stream.bytes.begin() + std::ptrdiff_t(resource.m_Offset),
                           m_Stream.bytes.begin() + std::ptrdiff_t(size)));
}

TEST_F(AudioClipDescriptionTest, BadDescriptionsAndFilesNameTheirKey)
{
    // 300 equal bytes carry neither a WAV nor an Ogg signature.
    m_Files["noise.wav"] = std::vector<uint8_t>(300, 0x5a);
    // The FLAC flag makes the helper write a genuine FLAC file: a real sound, but not of an
    // accepted type.
    const std::vector<unsigned char> flac =
        FMOD::test::EncodeWav(FMOD::test::Ramp(500, 1), 1, 48000, SF_FORMAT_FLAC | SF_FORMAT_PCM_16);
    m_Files["c.flac"].assign(flac.begin(), flac.end());
    struct Case
    {
        const char* json;
        const char* error;
    };
    // "a.wav" is not in the file table yet. The cases that name it must fail while the settings
    // are read, or they would report a missing file instead.
    const Case cases[] = {
        {"[]", ": expected an object"},
        {"{}", ".file: missing"},
        {R"({"file": 3})", ".file: expected a file name"},
        {R"({"file": "a.wav", "rate": 1})", ".rate: unknown key"},
        {R"({"file": "a.wav", "loadType": 3})", ".loadType: expected 0, 1 or 2"},
        {R"({"file": "a.wav", "preload": 1})", ".preload: expected true or false"},
        {R"({"file": "missing.wav"})", ".file: no file missing.wav"},
        {R"({"file": "noise.wav"})", ".file: expected a WAV or an Ogg Vorbis file"},
        {R"({"file": "c.flac"})", ".file: expected a WAV or an Ogg Vorbis file"},
        {R"({"voice": []})", ".voice: expected an object"},
        {R"({"voice": {"pitch": 120}})", ".voice: expected \"syllables\" and \"pitch\""},
        {R"({"voice": {"syllables": 0, "pitch": 120}})", ".voice.syllables: expected 1 to 40"},
        {R"({"voice": {"syllables": 2, "pitch": 20}})", ".voice.pitch: expected 50 to 400 Hz"},
        {R"({"voice": {"syllables": 2, "pitch": 120, "vowel": "a"}})", ".voice.vowel: unknown key"},
        {R"({"file": "a.wav", "voice": {"syllables": 2, "pitch": 120}})",
         ".voice: a clip takes a file or a voice, not both"},
    };
    for (const Case& c : cases)
    {
        std::vector<uint8_t> bytes;
        std::string error;
        EXPECT_FALSE(Build(c.json, bytes, error)) << c.json;
        EXPECT_EQ(error, c.error) << c.json;
    }
    // Still the five initial bytes: no failed build appended anything.
    EXPECT_EQ(m_Stream.bytes.size(), 5u);

    // The name now resolves, but to FLAC data. The expected message is about the stream, which
    // shows that the null stream is noticed before the file is examined.
    m_Files["a.wav"] = m_Files["c.flac"];
    std::vector<uint8_t> bytes;
    std::string error;
    EXPECT_FALSE(Build(R"({"file": "a.wav"})", bytes, error, false));
    EXPECT_EQ(error, ": only a data folder has a resource file to keep the sound in");
}
} // namespace

} // namespace AudioClipDescriptionTests
