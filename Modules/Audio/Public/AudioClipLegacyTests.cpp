// Clips whose sound does not come from their resource: a data provider's stream, the movie queue
// and samples fed by script callbacks, heard through a probe at the master group's head.
#include "Modules/Audio/Public/AudioClip.h"

#include "Modules/Audio/Public/AudioDataProvider.h"
#include "Modules/Audio/Public/AudioManager.h"
#include "Modules/Audio/Public/sound/SoundTestSupport.h"
#include "Platform/FMOD/FMODChannel.h"
#include "Platform/FMOD/FMODSound.h"
#include "Platform/FMOD/FMODSystem.h"
#include "Platform/Torvic/ClassLibrary/Corlib.h"
#include "Platform/Torvic/TorvicClassBuilder.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/ScriptingLookups.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/Scripting/ScriptingTestClasses.h"
#include "Runtime/Scripting/ScriptingWrappers.h"
#include "Runtime/TestSupport/LogCapture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace Managed::AudioClipTests
{
// The managed side of a script-fed clip: fills each array it is given with the next values of a
// counter (1/1024 per sample, wrapping at 1024) and keeps the largest length asked for.
struct PcmFeeder : System::Object
{
    // The methods below do not use this pointer, yet it counts in sizeof(PcmFeeder), which
    // PcmFeederClass sets as the size of the managed instance.
    void* m_CachedPtr;
    static inline std::atomic<int32_t> s_Next{0};
    static inline std::atomic<int32_t> s_Calls{0};
    static inline std::atomic<int32_t> s_Longest{0};
    static inline std::atomic<int32_t> s_Position{-1};

    // Runs from 1/1024 (n = 0) up to 1.0 (n = 1023), then n = 1024 gives 1/1024 again. The result
    // is never zero for the counts used here, so FindStart can tell the first sample from silence,
    // and it is exact as a float, so tests may compare for equality.
    static float Value(int32_t n) { return float(n % 1024 + 1) / 1024.0f; }
    void Read(TorvicArrayOf<float>* data)
    {
        ++s_Calls;
        // The caller chooses the array's length and the loop fills just that much. The counter
        // runs on from call to call, so a request that was split into pieces shows up as one
        // unbroken sequence.
        const auto length = static_cast<int32_t>(reinterpret_cast<TorvicArray*>(data)->length);
        s_Longest = std::max(s_Longest.load(), length);
        for (int32_t i = 0; i < length; ++i)
            TorvicArrayAt(data, i) = Value(s_Next++);
    }
    void SetPosition(int32_t position)
    {
        s_Position = position;
        // After any seek the values begin at Value(0) again, whatever position was asked for, so a
        // test cannot expect Value(position) after seeking into the middle.
        s_Next = 0;
    }
};
} // namespace Managed::AudioClipTests

namespace
{
using Managed::AudioClipTests::PcmFeeder;

ScriptingClassPtr PcmFeederClass()
{
    ScriptingImagePtr image = torvic_image_create("AudioClipTests.dll");
    // Tests ask for this class several times, twice in a single InitUserSound call; looking it up
    // first keeps it from being defined again once it is registered.
    if (ScriptingClassPtr existing = ScriptingClassFromName(image, "Game", "PcmFeeder"))
        return existing;
    ScriptingClassPtr klass =
        torvic_class_define(image, "Game", "PcmFeeder", GetCoreScriptingClasses()->Object, kTorvicTypePublic);
    TorvicClassBuilder<PcmFeeder> builder(klass);
    builder.Method<&PcmFeeder::Read>("Read");
    builder.Method<&PcmFeeder::SetPosition>("SetPosition");
    klass->instanceSize = static_cast<int32_t>(sizeof(PcmFeeder));
    return klass;
}

// Downloaded bytes, of which `received` have arrived.
class TestProvider final : public AudioDataProvider
{
  public:
    // A new provider counts as fully downloaded. The size is read from m_Bytes and not from the
    // parameter, which has been moved from by then; this relies on m_Bytes being declared before
    // m_Received, as members are initialised in declaration order.
    explicit TestProvider(std::vector<unsigned char> bytes) : m_Bytes(std::move(bytes)), m_Received(m_Bytes.size()) {}
    void AddRef() override { ++m_References; }
    void Release() override { --m_References; }
    bool IsDownloadComplete() const override { return m_Received == m_Bytes.size(); }
    void Lock() override { m_Mutex.lock(); }
    void Unlock() override { m_Mutex.unlock(); }
    const uint8_t* GetData() const override { return m_Bytes.data(); }
    size_t GetReceivedSize() const override { return m_Received; }
    size_t GetTotalSize() const override { return m_Bytes.size(); }

    // Must not exceed the size of m_Bytes: GetReceivedSize passes the value on unchecked, and
    // IsDownloadComplete tests for equality, so a larger value would not count as complete.
    void SetReceived(size_t received) { m_Received = received; }
    int References() const { return m_References; }

  private:
    std::vector<unsigned char> m_Bytes;
    size_t m_Received;
    int m_References = 0;
    std::mutex m_Mutex;
};

// Providers outlive the kit, which may close their files as it shuts down.
struct ProviderStore
{
    std::vector<std::unique_ptr<TestProvider>> m_Providers;
};

// ProviderStore has to stay the first base. Bases are destroyed in reverse order, so
// SoundLayerTest goes first while the providers are still alive; as a member of this class the
// vector would be destroyed before either base.
class AudioClipLegacyTest : private ProviderStore, public soundtest::SoundLayerTest
{
  protected:
    void SetUp() override
    {
        EnsureTestScriptingRuntime();
        ASSERT_TRUE(m_Probe.Attach(Kit(), *Audio().GetChannelGroup_FMODMaster()));
    }
    void TearDown() override
    {
        // Clips still in the list are destroyed while the probe is attached, and the closing frame
        // lets the sound layer act on what they disposed of. A clip that was destroyed earlier but
        // left in the list would be destroyed twice.
        for (AudioClip* clip : m_Clips)
            DestroySingleObject(clip);
        m_Probe.Release();
        Frame();
    }

    AudioClip& NewClip()
    {
        auto* clip = static_cast<AudioClip*>(Object::Produce(AudioClip::GetClassType(), AudioClip::GetClassType(),
                                                             kInstanceIDNone, kMemBaseObject, kCreateObjectDefault));
        clip->Reset();
        m_Clips.push_back(clip);
        return *clip;
    }

    // Plays the clip hard left and answers the left and right samples of the next frames.
    void PlayLeft(AudioClip& clip, int frames, std::vector<float>& left, std::vector<float>& right)
    {
        SoundChannel channel = clip.CreateChannel(false);
        // A failed assertion leaves only this helper, not the calling test. Both vectors then stay
        // empty, FindStart answers npos and the caller's own assertion stops the test.
        ASSERT_TRUE(channel);
        // With the 3D level at 0 the pan alone sets the balance, so the right side can be expected
        // to be exactly silent.
        channel->set3DPanLevel(0.0f);
        channel->setPan(-1.0f);
        // The probe has been recording since SetUp, so anything before this index was mixed before
        // this clip began to play.
        const size_t from = m_Probe.samples.size();
        for (int i = 0; i < frames; ++i)
            Frame();
        Kit().update();
        // The recording is interleaved, left then right. The bound of i + 1 keeps the loop from
        // reading past the end if the count is odd.
        for (size_t i = from; i + 1 < m_Probe.samples.size(); i += 2)
        {
            left.push_back(m_Probe.samples[i]);
            right.push_back(m_Probe.samples[i + 1]);
        }
    }

    TestProvider& NewProvider(std::vector<unsigned char> bytes)
    {
        m_Providers.push_back(std::make_unique<TestProvider>(std::move(bytes)));
        return *m_Providers.back();
    }

    soundtest::MixProbe m_Probe;
    std::vector<AudioClip*> m_Clips;
};

// The first index from which `samples` holds `expected` (its first value non-zero); npos if none.
size_t FindStart(const std::vector<float>& samples, float first)
{
    // The first non-zero sample decides the answer. With {0, 0, 0.5, 0.25}, looking for 0.5 gives
    // 2, but looking for 0.25 gives npos although it does occur, so a clip that starts in the
    // wrong place is not mistaken for a match.
    for (size_t i = 0; i < samples.size(); ++i)
        if (samples[i] != 0.0f)
            return samples[i] == first ? i : std::string::npos;
    return std::string::npos;
}

TEST_F(AudioClipLegacyTest, StreamsNeedATypeTheyCanStream)
{
    struct Case
    {
        const char* url;
        bool stream;
        bool complete;
        bool accepted;
        const char* error;
    };
    // The first case shows that a stream may start on a partial download and that the extension's
    // case does not matter. The two .xm cases differ only in the stream flag: the same complete
    // file is refused as a stream and accepted as a sample.
    const Case cases[] = {
        {"http://host/Song.WAV", true, false, true, nullptr},
        {"http://host/noextension", true, true, false,
         "Unable to determine the audio type from the URL (http://host/noextension) . Please specify the type."},
        {"http://host/tune.xm", true, true, false,
         "Tracker files (XM/IT/MOD/S3M) cannot be streamed in realtime but must be fully downloaded before they "
         "can play."},
        {"http://host/tune.xm", false, true, true, nullptr},
    };
    for (const Case& c : cases)
    {
        TestProvider& provider = NewProvider(soundtest::WavBytes(4800));
        if (!c.complete)
            provider.SetReceived(100);
        AudioClip& clip = NewClip();
        // Made anew for each case, so that the count below covers this InitStream call alone.
        LogCapture log;
        EXPECT_EQ(clip.InitStream(&provider, c.url, nullptr, c.stream, false, FMOD_SOUND_TYPE_UNKNOWN), c.accepted)
            << c.url;
        EXPECT_EQ(log.GetCount(), c.error ? 1u : 0u) << c.url;
        EXPECT_TRUE(c.error == nullptr || log.Contains(c.error)) << c.url;
        // A lower bound only, because the kit may hold a reference of its own for a file it has
        // opened.
        EXPECT_GE(provider.References(), c.accepted ? 1 : 0) << c.url;
        // Cleaning up drops the sound but leaves the object alive; it stays in m_Clips and is
        // destroyed in TearDown.
        clip.CleanupOnMainThread();
        // The sound layer frees the disposed sound in one update, the kit releases it in the next.
        Frame();
        Frame();
        EXPECT_EQ(provider.References(), 0) << "the clip and the kit let go of the provider: " << c.url;
    }
}

TEST_F(AudioClipLegacyTest, AProviderStreamPlaysTheDownloadedSamples)
{
    TestProvider& provider = NewProvider(soundtest::WavBytes(kRate));
    AudioClip& clip = NewClip();
    clip.SetFormat(kRate, 1, 16, 1.0f, 0);
    // The type is passed outright here, where other tests pass FMOD_SOUND_TYPE_UNKNOWN and leave
    // it to be found from the name.
    ASSERT_TRUE(clip.InitStream(&provider, "clip.bin", nullptr, true, false, FMOD_SOUND_TYPE_WAV));
    ASSERT_NE(clip.GetSound().GetInstance(), nullptr);
    FinishLoading();
    EXPECT_NEAR(clip.GetLengthSeconds(), 1.0f, 0.001f);

    std::vector<float> left, right;
    PlayLeft(clip, 4, left, right);
    // The test data is a ramp of 64 steps of 256, and its first sample is 0. The first sample that
    // can be heard is therefore the second one, 256 / 32768 = 1/128, and the clip really begins at
    // start - 1.
    const size_t start = FindStart(left, 256.0f / 32768.0f);
    ASSERT_NE(start, std::string::npos);
    ASSERT_GE(start, 1u);
    // At i = start - 1 the ramp gives 0, at start 256 / 32768, and at start + 63 the remainder is
    // 0 again. The loop runs to the end of the recording, so the frames played must be shorter
    // than the clip, or the silence after it would fail the comparison.
    for (size_t i = start - 1; i < left.size(); ++i)
    {
        ASSERT_EQ(left[i], float(((i - start + 1) % 64) * 256) / 32768.0f) << "sample " << i;
        ASSERT_EQ(right[i], 0.0f) << "sample " << i;
    }

    EXPECT_EQ(provider.References(), 2) << "the clip's and the kit's open file's";
    // Taken off the list before it is destroyed, or TearDown would destroy it a second time. This
    // works because the clip is the last one made.
    m_Clips.pop_back();
    DestroySingleObject(&clip);
    Frame();
    Frame();
    EXPECT_EQ(provider.References(), 0) << "the kit closed its file";
}

TEST_F(AudioClipLegacyTest, ADownloadThatIsNotCompleteGivesASampleClipNoSound)
{
    TestProvider& provider = NewProvider(soundtest::WavBytes(4800));
    provider.SetReceived(1000);
    AudioClip& clip = NewClip();
    // InitStream accepts the clip although no sound can be made yet: a sample needs the whole
    // file, while a stream may start on part of it.
    ASSERT_TRUE(clip.InitStream(&provider, "clip.wav", nullptr, false, false, FMOD_SOUND_TYPE_UNKNOWN));
    EXPECT_EQ(clip.GetSound().GetInstance(), nullptr);
    EXPECT_FALSE(clip.CreateChannel(false));
    // 4800 samples of 2 bytes and a 44-byte header make 9644 bytes, exactly the provider's total,
    // which is what IsDownloadComplete compares with.
    provider.SetReceived(4800 * 2 + 44);
    EXPECT_TRUE(clip.LoadSound()) << "complete now";
}

TEST_F(AudioClipLegacyTest, TheProviderFileCallbacksAnswerTheKitsResults)
{
    TestProvider& provider = NewProvider(soundtest::WavBytes(100));
    AudioClip& clip = NewClip();
    ASSERT_TRUE(clip.InitStream(&provider, "clip.wav", nullptr, true, false, FMOD_SOUND_TYPE_UNKNOWN));
    SoundHandle::Instance* instance = clip.GetSound().GetInstance();
    ASSERT_NE(instance, nullptr);
    void* instanceData = nullptr;
    // The instance may hold a plain sound or a container, and the user data is read from whichever
    // is there. The callbacks below are then called directly with it, as the kit would call them.
    ASSERT_EQ(instance->GetFMODSound() ? instance->GetFMODSound()->getUserData(&instanceData)
                                       : instance->GetFMODContainer()->getUserData(&instanceData),
              FMOD_OK);

    unsigned int size = 0;
    void* handle = nullptr;
    void* userData = nullptr;
    EXPECT_EQ(AudioDataProviderOpen("", 0, &size, &handle, &userData), FMOD_ERR_INVALID_PARAM) << "no provider";
    provider.SetReceived(0);
    // Open is given the address of userData and may change it, so the instance's value is put back
    // before each attempt.
    userData = instanceData;
    EXPECT_EQ(AudioDataProviderOpen("", 0, &size, &handle, &userData), FMOD_ERR_NOTREADY) << "nothing received";

    // From here 100 of the 244 bytes (100 samples of 2 bytes and the 44-byte header) are there.
    // The first read takes 60 and the second gets only the last 40, reported as the end of the
    // file although more is still to come.
    provider.SetReceived(100);
    userData = instanceData;
    ASSERT_EQ(AudioDataProviderOpen("", 0, &size, &handle, &userData), FMOD_OK);
    EXPECT_EQ(size, 244u) << "the total size";
    unsigned char bytes[200];
    unsigned int read = 0;
    EXPECT_EQ(AudioDataProviderRead(handle, bytes, 60, &read, userData), FMOD_OK);
    EXPECT_EQ(read, 60u);
    EXPECT_EQ(AudioDataProviderRead(handle, bytes, 60, &read, userData), FMOD_ERR_FILE_EOF) << "40 were there";
    EXPECT_EQ(read, 40u);
    EXPECT_EQ(AudioDataProviderSeek(handle, 101, userData), FMOD_ERR_FILE_COULDNOTSEEK) << "past the received data";
    // Seeking to 50 and reading 10 leaves the position at 60, which the check further down depends
    // on.
    EXPECT_EQ(AudioDataProviderSeek(handle, 50, userData), FMOD_OK);
    EXPECT_EQ(AudioDataProviderRead(handle, bytes, 10, &read, userData), FMOD_OK);
    EXPECT_EQ(std::vector<unsigned char>(bytes, bytes + 10),
              std::vector<unsigned char>(provider.GetData() + 50, provider.GetData() + 60));
    // The position of 60 now lies past the 40 bytes received, and the answer is "not ready"
    // instead of the end of the file.
    provider.SetReceived(40);
    EXPECT_EQ(AudioDataProviderRead(handle, bytes, 10, &read, userData), FMOD_ERR_NOTREADY) << "position beyond";
    EXPECT_EQ(AudioDataProviderClose(nullptr, userData), FMOD_ERR_INVALID_PARAM);
    EXPECT_EQ(AudioDataProviderClose(handle, userData), FMOD_OK);
    // The clip still streams from this provider, so its full size is restored before teardown.
    provider.SetReceived(244);
}

TEST_F(AudioClipLegacyTest, QueuedDataIsTakenWholeFromTheFront)
{
    AudioClip& clip = NewClip();
    const unsigned char queued[] = {1, 2, 3, 4, 5};
    clip.QueueAudioData(queued, sizeof(queued));
    unsigned char out[8] = {};
    void* buffer = out;
    // Five bytes are queued and six are asked for: nothing is copied and nothing is taken from the
    // queue.
    EXPECT_FALSE(clip.GetQueuedAudioData(&buffer, 6)) << "fewer queued than asked";
    EXPECT_EQ(out[0], 0);
    EXPECT_TRUE(clip.GetQueuedAudioData(&buffer, 2));
    EXPECT_EQ(out[0], 1);
    EXPECT_EQ(out[1], 2);
    // Neither call moves the buffer pointer, so this one writes 3, 4 and 5 over the start of the
    // array and the 5 lands in out[2]. The queue is then empty, and even a request for one byte is
    // refused.
    EXPECT_TRUE(clip.GetQueuedAudioData(&buffer, 3)) << "nothing was lost by the refused request";
    EXPECT_EQ(out[2], 5);
    EXPECT_FALSE(clip.GetQueuedAudioData(&buffer, 1));
}

TEST_F(AudioClipLegacyTest, CallbacksOfOtherSoundsAndClipsWithoutLegacyDataDoNothing)
{
    std::vector<float> frames(64, 0.5f);
    FMOD::Sound* foreign = nullptr;
    // Raw data has no header, so length, channels, rate and format must all be given. The sound is
    // made directly in the kit, without a clip behind it for the callbacks to find.
    FMOD_CREATESOUNDEXINFO exinfo = {};
    exinfo.cbsize = sizeof(exinfo);
    exinfo.length = static_cast<unsigned int>(frames.size() * sizeof(float));
    exinfo.numchannels = 1;
    exinfo.defaultfrequency = kRate;
    exinfo.format = FMOD_SOUND_FORMAT_PCMFLOAT;
    ASSERT_EQ(Kit().createSound(reinterpret_cast<const char*>(frames.data()), FMOD_OPENMEMORY | FMOD_OPENRAW, &exinfo,
                                &foreign),
              FMOD_OK);
    auto* sound = reinterpret_cast<FMOD_SOUND*>(foreign);
    unsigned char bytes[16];
    // With no clip to serve, each callback answers with an error code of its own instead of
    // touching the buffer's owner.
    EXPECT_EQ(AudioClip::moviepcmread(sound, bytes, 16), FMOD_ERR_FILE_NOTFOUND);
    EXPECT_EQ(AudioClip::ScriptPCMReadCallback(sound, bytes, 16), FMOD_ERR_FILE_EOF);
    EXPECT_EQ(AudioClip::ScriptPCMSetPositionCallback(sound, 0, 0, FMOD_TIMEUNIT_PCM), FMOD_ERR_FILE_COULDNOTSEEK);
    // The sound layer does not know this sound, so the test has to release it.
    foreign->release();
}

// A stereo sample decodes 4096 frames at a time: 32768 bytes, twice what the reader buffer holds,
// so the managed callback is called for each half and the samples follow on without a gap. A
// stream reads as it plays, in smaller requests.
TEST_F(AudioClipLegacyTest, ScriptFedSoundsReadLargeRequestsInPiecesOfTheReaderBuffer)
{
    for (const bool stream : {true, false})
    {
        // The counters are static and shared by both passes. Without the reset the second clip
        // would not begin at Value(0), and s_Longest would still hold the first clip's maximum.
        PcmFeeder::s_Next = 0;
        PcmFeeder::s_Calls = 0;
        PcmFeeder::s_Longest = 0;
        AudioClip& clip = NewClip();
        clip.SetFormat(kRate, 2, 32, 0.5f, 0);
        ASSERT_NE(ScriptingObjectNewForObject(PcmFeederClass(), &clip), nullptr);
        clip.InitUserSound(kRate / 2, stream, ScriptingClassFindMethodByNameAndCount(PcmFeederClass(), "Read", 1),
                           ScriptingClassFindMethodByNameAndCount(PcmFeederClass(), "SetPosition", 1));
        ASSERT_TRUE(clip.LoadSound()) << stream;
        std::vector<float> left, right;
        PlayLeft(clip, 8, left, right);
        // A block of 32768 bytes is 8192 floats, so each half is 4096, the reader buffer's length
        // in samples. The sample clip must reach that length exactly, while a stream must merely
        // not exceed it.
        if (stream)
            EXPECT_LE(PcmFeeder::s_Longest.load(), int32_t(AudioManager::GetReaderBufferLength()));
        else
            EXPECT_EQ(PcmFeeder::s_Longest.load(), int32_t(AudioManager::GetReaderBufferLength()));

        // Value(0) is not zero, so unlike the ramp of the provider test the clip begins at start
        // itself.
        const size_t start = FindStart(left, PcmFeeder::Value(0));
        ASSERT_NE(start, std::string::npos) << stream;
        // A stereo sound keeps its channels apart: left takes the even samples, right the odd ones
        // (balanced hard left, the right side is silent).
        for (size_t i = start; i < left.size(); ++i)
        {
            // Each frame uses up two values of the counter: frame start is Value(0) = 1/1024, the
            // next Value(2) = 3/1024, and frame start + 512 has wrapped round to 1/1024.
            ASSERT_EQ(left[i], PcmFeeder::Value(int32_t(2 * (i - start)))) << "frame " << i << " " << stream;
            ASSERT_EQ(right[i], 0.0f) << "frame " << i << " " << stream;
        }
        // Its channel stops with it, so the next clip's callbacks count alone.
        m_Clips.pop_back();
        DestroySingleObject(&clip);
    }
}

TEST_F(AudioClipLegacyTest, ScriptFedClipsGoWithTheDomain)
{
    AudioClip& clip = NewClip();
    clip.SetFormat(kRate, 1, 32, 0.1f, 0);
    clip.InitUserSound(kRate / 10, false, ScriptingClassFindMethodByNameAndCount(PcmFeederClass(), "Read", 1), nullptr);
    ASSERT_TRUE(clip.LoadSound());
    // The id is kept because the unload destroys the clip, after which the reference must not be
    // used. For the same reason the clip leaves m_Clips before the call.
    const int id = clip.GetInstanceID();
    m_Clips.pop_back();
    SoundManager::OnBeforeDomainUnloadStatic();
    EXPECT_EQ(Object::IDToPointerThreadSafe(id, 0), nullptr) << "unloaded and destroyed";
    EXPECT_EQ(Sounds().GetLoadedCount(), 0u);
}
} // namespace
