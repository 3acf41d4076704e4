/*
 * Checks how clips turn their stored fields into a kit mode and how they open, share, unload and
 * give back sounds through the sound layer. Most tests make clips with the fixture, bring them to
 * life with the creation callbacks or an explicit load, and then compare the clip's load state
 * with the sound manager's counts of loading, loaded, disposed and modified entries. Creation has
 * two steps when it starts on the loading thread: a sound opened there joins the manager's lists
 * only in the later main-thread call. The fixture cleans up and destroys its clips at the end,
 * including those a test has already cleaned up.
 */
#include "Modules/Audio/Public/AudioClip.h"

#include "Modules/Audio/Public/AudioManager.h"
#include "Modules/Audio/Public/sound/SoundTestSupport.h"
#include "Platform/FMOD/FMODChannel.h"
#include "Platform/FMOD/FMODSound.h"
#include "Runtime/BaseClasses/ObjectModelStartup.h"
#include "Runtime/Serialize/ObjectStreamTestHelpers.h"
#include "Runtime/Serialize/Transfer/InMemoryTransfer.h"
#include "Runtime/TestSupport/LogCapture.h"
#include "Runtime/Utilities/GlobalCallbacks.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
class AudioClipTest : public soundtest::SoundLayerTest
{
  protected:
    ~AudioClipTest() override
    {
        // A derived destructor runs before that of its base, so SoundLayerTest still exists here.
        // Some tests have called CleanupOnMainThread on their clips already, so it has to stand
        // being called twice.
        for (AudioClip* clip : m_Clips)
        {
            clip->CleanupOnMainThread();
            DestroySingleObject(clip);
        }
    }

    AudioClip& NewClip()
    {
        auto* clip = static_cast<AudioClip*>(Object::Produce(AudioClip::GetClassType(), AudioClip::GetClassType(),
                                                             kInstanceIDNone, kMemBaseObject, kCreateObjectDefault));
        clip->Reset();
        m_Clips.push_back(clip);
        return *clip;
    }

    // A preloaded mono 16-bit clip of `seconds` from a one-sound bank.
    AudioClip& BankClip(float seconds)
    {
        AudioClip& clip = NewClip();
        clip.SetFormat(kRate, 1, 16, seconds, 0);
        // The frame count is cut to a whole number. The lengths used here, such as 0.25 and 0.5,
        // are exact as floats, so the bank's length agrees with the one given to SetFormat.
        clip.SetResource(WriteBank(1, static_cast<uint32_t>(seconds * kRate)));
        return clip;
    }

    std::vector<AudioClip*> m_Clips;
};

// A plain TEST without the fixture, since the function works on the path alone and needs no kit.
TEST(AudioClipSoundType, ComesFromTheLowerCasedExtensionOfTheLastComponent)
{
    struct Case
    {
        const char* path;
        FMOD_SOUND_TYPE type;
    };
    // In "archive.v2/noextension" the dot belongs to the folder, so there is no extension to use.
    // "trailing." has an empty one, and an extension outside the table, such as .flac, also gives
    // the unknown type.
    const Case cases[] = {
        {"a.ogg", FMOD_SOUND_TYPE_OGGVORBIS},
        {"http://host/Song.MP3", FMOD_SOUND_TYPE_MPEG},
        {"b.mp2", FMOD_SOUND_TYPE_MPEG},
        {"c.wav", FMOD_SOUND_TYPE_WAV},
        {"d.it", FMOD_SOUND_TYPE_IT},
        {"e.XM", FMOD_SOUND_TYPE_XM},
        {"f.s3m", FMOD_SOUND_TYPE_S3M},
        {"g.mod", FMOD_SOUND_TYPE_MOD},
        {"archive.v2/noextension", FMOD_SOUND_TYPE_UNKNOWN},
        {"h.flac", FMOD_SOUND_TYPE_UNKNOWN},
        {"trailing.", FMOD_SOUND_TYPE_UNKNOWN},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetSoundTypeFromExtension(c.path), c.type) << c.path;
}

// The base of sound assets is a concrete class: a stored SampleClip object is produced, not dropped.
TEST_F(AudioClipTest, ASampleClipIsProducedByItsClass)
{
    const RuntimeType* type = SampleClip::GetClassType();
    EXPECT_FALSE(type->isAbstract);
    Object* clip = Object::Produce(type, type, kInstanceIDNone, kMemBaseObject, kCreateObjectDefault);
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->GetTypeDescriptor(), type);
    // Not made by NewClip, so the fixture does not know this object and the test must clean it up
    // and destroy it itself.
    clip->CleanupOnMainThread();
    DestroySingleObject(clip);
}

TEST_F(AudioClipTest, TheFieldsAreSerializedInTheirOrderAndRoundTrip)
{
    AudioClip& clip = NewClip();
    TypeTree tree;
    BuildTypeTreeForObject(clip, tree, 0);
    const std::string described = InMemoryTransfer::DescribeTypeTree(tree.Root());
    size_t at = 0;
    for (const char* key :
         {"m_Name", "m_LoadType", "m_Channels", "m_Frequency", "m_BitsPerSample", "m_Length", "m_IsTrackerFormat",
          "m_Ambisonic", "m_SubsoundIndex", "m_PreloadAudioData", "m_LoadInBackground", "m_Legacy3D", "m_Resource",
          "m_Source", "m_Offset", "m_Size", "m_CompressionFormat"})
    {
        // Each search starts where the last key was found, so a field stored out of order is not
        // found and fails. The leading space and the colon make the whole name match, not a part
        // of a longer one.
        const size_t found = described.find(std::string(" ") + key + ":", at);
        ASSERT_NE(found, std::string::npos) << key << " in\n" << described;
        at = found;
    }

    clip.SetFormat(44100, 2, 16, 1.5f, 2);
    clip.SetLoading(SampleClip::kStreaming, false, true);
    clip.SetSubsoundIndex(3);
    StreamedResource resource;
    resource.m_Source = "archive:/CAB-1/CAB-1.resource";
    resource.m_Offset = 4096;
    resource.m_Size = 777;
    clip.SetResource(resource);
    AudioClip& copy = NewClip();
    CopyObjectThroughStream(clip, copy);
    EXPECT_EQ(copy.GetFrequency(), 44100);
    EXPECT_EQ(copy.GetChannels(), 2);
    EXPECT_EQ(copy.GetLength(), 1.5f);
    EXPECT_EQ(copy.GetLoadType(), SampleClip::kStreaming);
    EXPECT_FALSE(copy.GetPreloadAudioData());
    EXPECT_EQ(copy.GetCompressionFormat(), 2);
    EXPECT_EQ(copy.GetResource(), resource);
    // The mode is worked out from several fields, so comparing it also covers settings that are
    // not read back one by one, such as background loading.
    EXPECT_EQ(copy.CalculateFMODMode(), clip.CalculateFMODMode());
}

TEST_F(AudioClipTest, TheKitModeFollowsTheFormatAndLoadType)
{
    struct Case
    {
        const char* what;
        int channels;
        float length;
        SampleClip::LoadType loadType;
        int compression;
        bool tracker;
        bool background;
        FMOD_MODE mode;
        uint32_t perChannel;
    };
    // The two stereo streams differ only in length: at 0.3 s the clip becomes a compressed sample,
    // at 0.5 s a real stream, so the limit lies between them. Six channels of Vorbis are streamed
    // even when set to stay compressed in memory, while six of PCM are not. A stream can play only
    // once at a time, hence one instance per channel; the tracker clip needs that too, although
    // its mode is not a stream.
    const Case cases[] = {
        {"decompressed", 2, 2.0f, SampleClip::kDecompressOnLoad, 0, false, false, 0x52 | FMOD_CREATESAMPLE, 0},
        {"short stereo stream", 2, 0.3f, SampleClip::kStreaming, 2, false, false, 0x52 | FMOD_CREATECOMPRESSEDSAMPLE,
         0},
        {"long stereo stream", 2, 0.5f, SampleClip::kStreaming, 2, false, false, 0x52 | FMOD_CREATESTREAM, 1},
        {"6-channel compressed Vorbis", 6, 2.0f, SampleClip::kCompressedInMemory, 1, false, false,
         0x52 | FMOD_CREATESTREAM, 1},
        {"6-channel compressed PCM", 6, 2.0f, SampleClip::kCompressedInMemory, 0, false, false,
         0x52 | FMOD_CREATECOMPRESSEDSAMPLE, 0},
        {"hardware format", 1, 2.0f, SampleClip::kDecompressOnLoad, 4, false, false, 0x32 | FMOD_CREATESAMPLE, 0},
        {"background", 1, 2.0f, SampleClip::kDecompressOnLoad, 0, false, true,
         0x52 | FMOD_CREATESAMPLE | FMOD_NONBLOCKING, 0},
        {"tracker in memory", 2, 2.0f, SampleClip::kCompressedInMemory, 0, true, false,
         0x52 | FMOD_ACCURATETIME | FMOD_CREATECOMPRESSEDSAMPLE, 1},
    };
    for (const Case& c : cases)
    {
        AudioClip& clip = NewClip();
        clip.SetFormat(kRate, c.channels, 16, c.length, c.compression);
        clip.SetLoading(c.loadType, true, c.background);
        clip.SetTrackerFormat(c.tracker);
        EXPECT_EQ(clip.CalculateFMODMode(), c.mode) << c.what;
        EXPECT_EQ(clip.NeedsInstancePerChannel(), c.perChannel) << c.what;
    }

    // Starts after the table has run, so only messages about the tracker clip below are counted.
    LogCapture log;
    AudioClip& tracker = NewClip();
    tracker.SetTrackerFormat(true);
    tracker.SetLoading(SampleClip::kDecompressOnLoad, true, true);
    EXPECT_EQ(tracker.CalculateFMODMode() & FMOD_NONBLOCKING, 0u) << "a tracker clip loads blocking";
    ASSERT_EQ(log.GetCount(), 1u);
    EXPECT_EQ(log.GetEntries()[0].instanceID, tracker.GetInstanceID());
    // rfind with position 0 can match only at the very start, which makes this a prefix test.
    EXPECT_EQ(log.GetEntries()[0].message.rfind("At present background loading of tracked music files", 0), 0u);
}

TEST_F(AudioClipTest, ClipsLoadPlayAndUnloadThroughTheSoundLayer)
{
    AudioClip& clip = BankClip(0.5f);
    clip.OnCreatedOrLoaded(0);
    EXPECT_EQ(clip.GetLoadState(), SoundHandle::kLoaded) << "a preloading clip loads as it is created";
    EXPECT_EQ(clip.GetSound().GetInstance()->GetClip(), &clip);

    AudioClip& sharing = NewClip();
    sharing.SetFormat(kRate, 1, 16, 0.5f, 0);
    // Sharing goes by the resource: two clips naming the same data get one instance. Unloading
    // through either clip therefore takes the sound away from both, as the checks below show.
    sharing.SetResource(clip.GetResource());
    sharing.LoadAudioData();
    EXPECT_EQ(sharing.GetSound().GetInstance(), clip.GetSound().GetInstance()) << "the same data is shared";

    // The start time is one 64-bit clock value that the kit keeps as two 32-bit halves: (1 << 32)
    // | 4096 must come back as high 1 and low 4096.
    SoundChannel channel = clip.CreateChannel(true, (uint64_t(1) << 32) | 4096u);
    ASSERT_TRUE(channel);
    unsigned int high = 0, low = 0;
    channel->GetFMODChannel()->getDelay(FMOD_DELAYTYPE_DSPCLOCK_START, &high, &low);
    EXPECT_EQ(high, 1u);
    EXPECT_EQ(low, 4096u);

    clip.UnloadAudioData();
    EXPECT_EQ(clip.GetLoadState(), SoundHandle::kNone) << "its instance was disposed and released";
    EXPECT_EQ(sharing.GetLoadState(), SoundHandle::kNone) << "the shared instance went too";
    EXPECT_EQ(Sounds().GetDisposedCount(), 0u);
    // Only the clip that was told to unload counts as modified; the one that lost its sound
    // through sharing does not.
    EXPECT_EQ(Sounds().GetModifiedClipCount(), 1u) << "a preloading clip that was unloaded is modified";
    // The channel handle is checked after a frame, once the sound layer has had an update in which
    // to drop the channel of the released sound.
    Frame();
    EXPECT_FALSE(channel);

    // Playing an unloaded clip opens its data again.
    EXPECT_TRUE(clip.CreateChannel(false));
    EXPECT_EQ(clip.GetLoadState(), SoundHandle::kLoaded);
    // Cleanup takes the clip off the modified list as well as releasing its sound, so no entry is
    // left pointing to a clip that is about to be destroyed.
    clip.CleanupOnMainThread();
    EXPECT_EQ(Sounds().GetModifiedClipCount(), 0u);
    EXPECT_EQ(Sounds().GetLoadedCount(), 0u);
}

// Leaving play mode undoes what scripts did to clips' data: a preloading clip that was unloaded
// stops counting as modified (without a file it stays unloaded), a clip loaded on demand unloads.
TEST_F(AudioClipTest, LeavingPlayModeSettlesEveryModifiedClip)
{
    AudioClip& unloaded = BankClip(0.25f);
    unloaded.OnCreatedOrLoaded(0);
    unloaded.UnloadAudioData();
    AudioClip& onDemand = BankClip(0.25f);
    // Preloading is switched off before anything has loaded, so the explicit load is what departs
    // from the clip's settings. The other clip departs the opposite way, which makes two modified
    // clips.
    onDemand.SetLoading(SampleClip::kDecompressOnLoad, false, false);
    onDemand.LoadAudioData();
    ASSERT_EQ(onDemand.GetLoadState(), SoundHandle::kLoaded);
    ASSERT_EQ(Sounds().GetModifiedClipCount(), 2u);

    // Raised directly, so the test needs no real play mode.
    GlobalCallbacks::Get().exitPlayMode.Invoke();
    EXPECT_EQ(Sounds().GetModifiedClipCount(), 0u);
    EXPECT_EQ(unloaded.GetLoadState(), SoundHandle::kNone);
    EXPECT_EQ(onDemand.GetLoadState(), SoundHandle::kNone);
    EXPECT_EQ(Sounds().GetLoadedCount(), 0u);
}

TEST_F(AudioClipTest, APreloadingClipOpensOnTheLoadingThreadAndJoinsOnTheMainThread)
{
    AudioClip& clip = BankClip(0.25f);
    clip.OnCreatedOrLoadedOnLoadingThread();
    // The sound is already open, but only the clip knows of it. The manager counts it from the
    // main-thread call on, so these two steps must come in this order.
    EXPECT_EQ(Sounds().GetLoadingCount() + Sounds().GetLoadedCount(), 0u) << "not integrated yet";
    clip.OnCreatedOrLoaded(2);
    EXPECT_EQ(clip.GetLoadState(), SoundHandle::kLoaded) << "opened blocking, so complete at integration";
    EXPECT_EQ(Sounds().GetLoadedCount(), 1u);

    AudioClip& streamed = BankClip(1.0f);
    // A preloading stream passes through both steps without opening anything; CreateChannel opens
    // it on first use.
    streamed.SetLoading(SampleClip::kStreaming, true, false);
    streamed.OnCreatedOrLoadedOnLoadingThread();
    streamed.OnCreatedOrLoaded(2);
    EXPECT_EQ(streamed.GetLoadState(), SoundHandle::kNone) << "streams open when played";
    EXPECT_TRUE(streamed.CreateChannel(false));
    EXPECT_EQ(streamed.GetLoadState(), SoundHandle::kLoaded);
}

TEST_F(AudioClipTest, AClipCleanedUpBeforeItsIntegrationReleasesTheSoundOpenedForIt)
{
    AudioClip& clip = BankClip(0.25f);
    clip.OnCreatedOrLoadedOnLoadingThread();
    // Until integration the manager has no record of the opened sound, so the clip's own cleanup
    // must release it. The disposed count is in the sum to show that nothing is left waiting for a
    // later frame.
    clip.CleanupOnMainThread();
    EXPECT_EQ(Sounds().GetLoadingCount() + Sounds().GetLoadedCount() + Sounds().GetDisposedCount(), 0u)
        << "released, not left open in the kit";
}

TEST_F(AudioClipTest, EncoderDelayedClipsLoopPastTheDelay)
{
    AudioClip& clip = NewClip();
    clip.SetFormat(kRate, 1, 16, 0.5f, 7);
    clip.SetResource(WriteWav(kRate));
    clip.LoadAudioData();
    unsigned int start = 0, end = 0;
    ASSERT_EQ(clip.GetSound().GetInstance()->GetFMODSound()->getLoopPoints(&start, FMOD_TIMEUNIT_PCM, &end,
                                                                           FMOD_TIMEUNIT_PCM),
              FMOD_OK);
    // Both loop points move by the same 2112 samples, from 2112 to 26112, so the loop keeps its
    // length of 24000 and leaves the delay out of each repeat.
    EXPECT_EQ(start, 2112u);
    EXPECT_EQ(end, 24000u + 2112u);
}

TEST_F(AudioClipTest, NothingLoadsWhileAudioIsDisabled)
{
    AudioClip& clip = BankClip(0.5f);
    Audio().SetDisableAudio(true);
    clip.OnCreatedOrLoaded(0);
    EXPECT_FALSE(clip.CreateChannel(false));
    EXPECT_EQ(clip.GetLoadState(), SoundHandle::kNone);
    // Answers true although nothing was loaded, so the result alone does not prove that a sound
    // exists; callers have to look at the load state.
    EXPECT_TRUE(clip.LoadAudioData());
    EXPECT_EQ(Sounds().GetLoadedCount(), 0u);
    // The checks above are EXPECTs, which let the test go on after a failure, so audio is switched
    // back on before the fixture cleans up.
    Audio().SetDisableAudio(false);
}
} // namespace
