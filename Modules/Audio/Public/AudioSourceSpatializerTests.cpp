// The audio source with a spatializer or an ambisonic decoder plugin: missing and failing plugins,
// the spatial values they get, and their distance rules.
#include "Modules/Audio/Public/AudioSource.h"

#include "Modules/Audio/Public/AudioClip.h"
#include "Modules/Audio/Public/AudioListener.h"
#include "Modules/Audio/Public/AudioManager.h"
#include "Modules/Audio/Public/AudioPluginHost.h"
#include "Modules/Audio/Public/AudioSourceTestFixture.h"
#include "Modules/Audio/Public/NativePluginRegistry.h"
#include "Modules/Audio/Public/SampleHelpers/AudioSampleHelpers.h"
#include "Modules/Audio/Public/sound/SoundTestSupport.h"
#include "Platform/FMOD/FMODChannel.h"
#include "Platform/FMOD/FMODChannelGroup.h"
#include "Platform/FMOD/FMODDSP.h"
#include "Platform/FMOD/FMODPanning.h"
#include "Platform/FMOD/FMODSystem.h"
#include "Runtime/BaseClasses/AddComponent.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/TestRigidbody/TestRigidbody.h"
#include "Runtime/BaseClasses/Transform/Transform.h"
#include "Runtime/Serialize/ObjectStreamTestHelpers.h"
#include "Runtime/Serialize/Transfer/InMemoryTransfer.h"
#include "Runtime/TestSupport/LogCapture.h"
#include "Runtime/Utilities/InterfaceSlots.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <thread>
#include <vector>

namespace
{
// A spatializer plugin of the test: its create may fail, and it may take over the distance rule.
struct TestSpatializer
{
    // Static because the plugin callbacks are plain functions without an object of their own. The
    // values therefore outlive a test, and the fixture's constructor has to reset them.
    static inline int32_t s_CreateResult = 0;
    static inline int s_Releases = 0;
    static inline float s_Attenuation = -1.0f; // < 0: no distance rule of its own

    // Installs the distance rule when the effect is created, so s_Attenuation must be set before
    // the source plays. The result is returned last: 0 is success, and a nonzero one makes the
    // source go on without the effect.
    static int32_t Create(AudioEffectState* state)
    {
        if (s_Attenuation >= 0.0f)
            state->spatializerData->distanceAttenuationCallback = &Attenuate;
        return s_CreateResult;
    }
    // Counts the calls, so that a test can tell an effect that was released once from one that
    // leaked or was released twice.
    static int32_t Release(AudioEffectState*)
    {
        ++s_Releases;
        return 0;
    }
    // Ignores the distances it is given and answers a constant. A value such as 0.25, which the
    // source's own rule would not give at distance 2, shows whose rule was used.
    static int32_t Attenuate(AudioEffectState*, float, float, float* out)
    {
        *out = s_Attenuation;
        return 0;
    }
    static AudioEffectDefinition Definition()
    {
        // Zeroed first, so members not set below stay null or 0. The name is the one
        // SetSpatializerPlugin selects by, and the flag is what makes this a spatializer rather
        // than a decoder.
        AudioEffectDefinition definition = {};
        std::strncpy(definition.name, "TestSpatializer", sizeof(definition.name));
        definition.apiVersion = kAudioPluginAPIVersion;
        definition.flags = kAudioEffectSpatializer;
        definition.create = &Create;
        definition.release = &Release;
        return definition;
    }
};

// Registers the test plugin and selects it by name before each test, so a source with spatialize
// on gets the effect unless the test chooses another plugin or makes creation fail.
class AudioSourceSpatializerTest : public AudioSourceTest
{
  protected:
    AudioSourceSpatializerTest()
    {
        // The reset comes before the registration, so that nothing a previous test left behind can
        // decide how this test's effects are created.
        TestSpatializer::s_CreateResult = 0;
        TestSpatializer::s_Releases = 0;
        TestSpatializer::s_Attenuation = -1.0f;
        const AudioEffectDefinition* definitions[] = {&m_Definition};
        m_Plugin = RegisterNativePlugin(definitions, 1);
        Audio().SetSpatializerPlugin("TestSpatializer");
    }
    ~AudioSourceSpatializerTest() override
    {
        UnregisterNativePlugin(m_Plugin);
        Audio().SetSpatializerPlugin("");
    }

    // A playing source at (2, 0, 0), heard by a listener at the origin, fully 3D.
    AudioSource& PlayingSource(bool spatialize)
    {
        // The listener is made once and shared, so a test that plays two sources has both heard
        // from the same place.
        if (!m_Listener)
            m_Listener = &MakeListener(Vector3f::zero);
        AudioSource& source = MakeSource(Vector3f(2, 0, 0), &MakeClip(0.5f));
        // Curve 1 is the pan level. MakeSource resets the source, which leaves it 2D with a single
        // key of 0; a single key of 1 makes it fully 3D at any distance.
        KeyframeTpl<float> full{};
        full.value = 1.0f;
        source.GetCustomCurve(1).Assign(&full, &full + 1);
        source.SetVolume(0.8f);
        source.SetSpatialize(spatialize);
        source.Play();
        // Play only schedules the start. The frame runs the update that starts the channel and
        // hands it the parameters the tests then read.
        Frame();
        return source;
    }

    // Reads the volume from the FMOD channel itself, after the source has multiplied its own
    // volume by the attenuation: 0.8 x 0.5 = 0.4 at distance 2. The source must have a channel.
    static float ChannelVolume(const AudioSource& source)
    {
        float volume = 0.0f;
        EXPECT_EQ(source.GetChannel()->GetFMODChannel()->getVolume(&volume), FMOD_OK);
        return volume;
    }

    // A member, so it exists before the constructor registers a pointer to it and until the
    // destructor has unregistered the plugin.
    AudioEffectDefinition m_Definition = TestSpatializer::Definition();
    uint32_t m_Plugin = 0;
    AudioListener* m_Listener = nullptr;
};

TEST_F(AudioSourceSpatializerTest, AMissingOrFailingPluginWarnsAndTheSourcePlaysUnspatialized)
{
    struct Case
    {
        const char* setting;
        int32_t createResult;
        const char* warning;
    };
    // Two ways to fail with different texts: no plugin of the name is registered, or the plugin is
    // found but its create returns 3.
    const Case cases[] = {
        {"NoSuchPlugin", 0,
         "Audio source failed to initialize audio spatializer. An audio spatializer is specified "
         "in the audio project settings, but the associated plugin was not found or initialized properly. Please make "
         "sure that the "
         "selected spatializer is compatible with the target."},
        {"TestSpatializer", 3,
         "Audio source failed to initialize audio spatializer. Please check that the project audio settings and make "
         "sure that the selected spatializer is compatible with the target."},
    };
    for (const Case& c : cases)
    {
        Audio().SetSpatializerPlugin(c.setting);
        TestSpatializer::s_CreateResult = c.createResult;
        LogCapture log;
        AudioSource& source = PlayingSource(true);
        // At least one warning, not exactly one: the test does not fix how often the source tries
        // to create the effect.
        EXPECT_GE(log.CountMessage(c.warning), 1u) << c.setting;
        EXPECT_EQ(source.GetSpatializerDSP(), nullptr) << c.setting;
        EXPECT_FLOAT_EQ(ChannelVolume(source), 0.4f) << "the kit attenuates: " << c.setting;
        // The pan level stays at 1, so FMOD still pans and attenuates the source in 3D as if
        // spatialize were off.
        EXPECT_EQ(source.GetChannel()->GetParameterBuffer().panLevel3D, 1.0f) << c.setting;
    }
}

TEST_F(AudioSourceSpatializerTest, TheEffectGetsTheSourcesSpatialValuesAndTakesOverThePan)
{
    LogCapture log;
    AudioSource& source = PlayingSource(true);
    EXPECT_EQ(log.GetCount(), 0u);
    ASSERT_NE(source.GetSpatializerDSP(), nullptr);
    const SpatializerData& data = *source.GetSpatializerData();
    const SourceParameterCache& cache = source.GetParameterCache();
    EXPECT_EQ(data.sourceMatrix, cache.sourceMatrix);
    EXPECT_EQ(data.listenerMatrix, m_Listener->GetListenerMatrix());
    EXPECT_EQ(data.spatialBlend, 1.0f);
    EXPECT_EQ(data.minDistance, cache.minDistance);
    EXPECT_EQ(data.maxDistance, cache.maxDistance);
    EXPECT_EQ(data.reverbZoneMix, cache.reverbZoneMix);
    // With the effect placing the sound, the channel is handed over as 2D. Otherwise FMOD would
    // pan it a second time.
    EXPECT_EQ(source.GetChannel()->GetParameterBuffer().panLevel3D, 0.0f) << "the effect pans";
    FMOD_REVERB_CHANNELPROPERTIES reverb = {};
    ASSERT_EQ(source.GetChannel()->GetFMODChannel()->getReverbProperties(&reverb), FMOD_OK);
    // The channel's own reverb send is shut, at the level a mix of 0 gives. The zone mix has gone
    // to the effect instead, as checked above.
    EXPECT_EQ(reverb.room, -10000);
    // Without the effect applying distance itself, the source's volume carries it.
    EXPECT_FLOAT_EQ(ChannelVolume(source), 0.8f * 0.5f);

    FMOD::DSP* head = nullptr;
    ASSERT_EQ(source.GetDryGroup()->getDSPHead(&head), FMOD_OK);
    EXPECT_EQ(head, source.GetSpatializerDSP()) << "at the dry group's head, before any script filter";

    // The source gives up the effect at once, but the release count and the volume are read after
    // a frame, when the update has run. FMOD's 3D attenuation then gives the same 0.4 as the
    // effect's path did.
    source.SetSpatialize(false);
    EXPECT_EQ(source.GetSpatializerDSP(), nullptr);
    Frame();
    EXPECT_EQ(TestSpatializer::s_Releases, 1);
    EXPECT_FLOAT_EQ(ChannelVolume(source), 0.4f) << "unspatialized again";
}

TEST_F(AudioSourceSpatializerTest, AnEffectsDistanceRuleReplacesTheSourcesAttenuation)
{
    // Set before the source plays, because Create looks at it to decide whether to install the
    // callback.
    TestSpatializer::s_Attenuation = 0.25f;
    AudioSource& source = PlayingSource(true);
    ASSERT_NE(source.GetSpatializerDSP(), nullptr);
    Frame();
    // The source's own rule would give 0.5 here. The plugin's answer lands in the parameter cache
    // and from there in the volume, 0.8 x 0.25 = 0.2.
    EXPECT_FLOAT_EQ(source.GetParameterCache().distanceAttenuation, 0.25f);
    EXPECT_FLOAT_EQ(ChannelVolume(source), 0.8f * 0.25f);
}

// With one real voice the less important of two sources goes virtual: while the manager
// virtualizes effects its spatializer is switched off, and on again once it is heard.
TEST_F(AudioSourceSpatializerTest, TheEffectsOfASourceWhoseChannelsAreAllVirtualAreSwitchedOff)
{
    // The voice count is followed by a reload so that the kit is rebuilt with it. This has to come
    // before any source is made, because a reload stops the playing ones.
    Audio().SetRealVoiceCount(1);
    Audio().ReloadSystem();
    const auto effectActive = [](const AudioSource& source)
    {
        bool active = false;
        EXPECT_EQ(source.GetSpatializerDSP()->getActive(&active), FMOD_OK);
        return active;
    };
    // The pass with virtualizing off is the control: the same source loses the voice, yet its
    // effect must stay active.
    for (const bool virtualize : {true, false})
    {
        SCOPED_TRACE(virtualize);
        Audio().SetVirtualizeEffects(virtualize);
        AudioSource& heard = PlayingSource(true);
        AudioSource& unheard = PlayingSource(true);
        ASSERT_NE(heard.GetSpatializerDSP(), nullptr);
        ASSERT_NE(unheard.GetSpatializerDSP(), nullptr);
        const auto settle = [&]
        {
            // A mix decides who is virtual; the next update reports it and the sources follow.
            Frame();
            Frame();
            heard.Update();
            unheard.Update();
        };
        // A lower number is more important, so the source at 0 gets the single real voice and the
        // one at 200 goes virtual.
        heard.SetPriority(0);
        unheard.SetPriority(200);
        settle();
        EXPECT_TRUE(effectActive(heard));
        EXPECT_EQ(effectActive(unheard), !virtualize);
        // Swapping the priorities shows both directions: the effect that was off comes back, and
        // the one that was on goes off.
        heard.SetPriority(200);
        unheard.SetPriority(0);
        settle();
        EXPECT_EQ(effectActive(heard), !virtualize);
        EXPECT_TRUE(effectActive(unheard));
        // Both sources give up their channels before the next pass, where they would compete with
        // the new pair for the one voice.
        heard.Stop(true);
        unheard.Stop(true);
        Frame();
    }
}

// An ambisonic decoder plugin of two parameters.
AudioEffectParameterDefinition g_DecoderParameters[2] = {
    {"Order", "", nullptr, 1.0f, 3.0f, 1.0f, 1.0f, 1.0f, 0},
    {"Width", "", nullptr, 0.0f, 2.0f, 0.5f, 1.0f, 1.0f, 0},
};

// Create and release stay null, so a decoder works without them. The parameters point to a global
// array, which outlives the registrations made from this definition.
AudioEffectDefinition DecoderDefinition()
{
    AudioEffectDefinition decoder = {};
    std::strncpy(decoder.name, "TestDecoder", sizeof(decoder.name));
    decoder.apiVersion = kAudioPluginAPIVersion;
    decoder.flags = kAudioEffectAmbisonicDecoder;
    decoder.parameterCount = 2;
    decoder.parameters = g_DecoderParameters;
    return decoder;
}

TEST_F(AudioSourceSpatializerTest, AmbisonicClipsPlayThroughTheDecoderWhichGetsTheSourcesValues)
{
    const AudioEffectDefinition decoder = DecoderDefinition();
    const AudioEffectDefinition* definitions[] = {&decoder};
    const uint32_t plugin = RegisterNativePlugin(definitions, 1);

    m_Listener = &MakeListener(Vector3f::zero);
    AudioClip& clip = MakeClip(0.5f);
    clip.SetAmbisonic(true);
    struct Case
    {
        const char* decoder;
        bool decoded;
    };
    // The two rows differ in the selected decoder. Without one the clip still plays, with one
    // warning, and FMOD attenuates it like any other 3D sound.
    for (const Case& c : {Case{"", false}, Case{"TestDecoder", true}})
    {
        Audio().SetAmbisonicDecoderPlugin(c.decoder);
        AudioSource& source = MakeSource(Vector3f(2, 0, 0), &clip);
        KeyframeTpl<float> full{};
        full.value = 1.0f;
        source.GetCustomCurve(1).Assign(&full, &full + 1);
        source.SetVolume(0.8f);
        LogCapture log;
        source.Play();
        Frame();
        EXPECT_EQ(log.CountMessage("Audio source is playing an ambisonic audio clip, but an ambisonic decoder could "
                                   "not be created successfully. Make sure an ambisonic decoder is selected in the "
                                   "audio settings."),
                  c.decoded ? 0u : 1u)
            << c.decoder;
        const SoundChannelInstance& channel = *source.GetChannel().Get();
        ASSERT_EQ(channel.GetSpatializerEffect() != nullptr, c.decoded) << c.decoder;
        // The data exists in both rows, so it does not tell whether a decoder was made; the
        // channel's spatializer effect does.
        const AmbisonicData* data = source.GetAmbisonicData();
        ASSERT_NE(data, nullptr);
        if (!c.decoded)
        {
            EXPECT_FLOAT_EQ(ChannelVolume(source), 0.4f) << "the kit attenuates";
            continue;
        }
        // These are the defaults of the two parameters, 1 for the first and 0.5 for the second.
        // Finding them here shows that the +infinity marks were replaced.
        EXPECT_EQ(data->parameters, (std::vector<float>{1.0f, 0.5f})) << "read from the decoder";
        EXPECT_EQ(channel.GetParameterBuffer().panLevel3D, 0.0f);
        EXPECT_FLOAT_EQ(channel.GetSpatializerVolume(), 0.5f) << "distance 2, blend 1";
        EXPECT_FLOAT_EQ(ChannelVolume(source), 0.8f * 0.5f);
        // The decoder is told the source's own volume. The attenuation of 0.5 is kept apart in the
        // channel's spatializer volume and joins it only in the FMOD channel, as 0.4.
        EXPECT_EQ(data->volume, 0.8f);
        EXPECT_EQ(data->spatialBlend, 1.0f);
        EXPECT_EQ(data->outputChannelCount, 2);
        EXPECT_EQ(data->sourceMatrix, source.GetParameterCache().sourceMatrix);
        EXPECT_EQ(data->listenerMatrix, m_Listener->GetListenerMatrix());
    }
    UnregisterNativePlugin(plugin);
}
// A decoder's distance rule: its answer replaces the source's attenuation only when it succeeds.
struct RuledDecoder
{
    static inline int32_t s_Result = 0;
    static inline float s_Answer = 0.0f;
    static int32_t Create(AudioEffectState* state)
    {
        state->spatializerData->distanceAttenuationCallback = &Attenuate;
        return 0;
    }
    // Writes the answer even when it reports failure, so a caller that ignored the result would
    // pick up 0.25 and fail the second row.
    static int32_t Attenuate(AudioEffectState*, float, float, float* out)
    {
        *out = s_Answer;
        return s_Result;
    }
};

TEST_F(AudioSourceSpatializerTest, AnAmbisonicDecodersDistanceRuleCountsOnlyWhenItSucceeds)
{
    AudioEffectDefinition decoder = DecoderDefinition();
    decoder.create = &RuledDecoder::Create;
    const AudioEffectDefinition* definitions[] = {&decoder};
    const uint32_t plugin = RegisterNativePlugin(definitions, 1);
    Audio().SetAmbisonicDecoderPlugin("TestDecoder");
    m_Listener = &MakeListener(Vector3f::zero);
    AudioClip& clip = MakeClip(0.5f);
    clip.SetAmbisonic(true);
    const struct Case
    {
        int32_t result;
        float answer;
        float volumeFactor;
    } cases[] = {
        {0, 0.25f, 0.25f}, {1, 0.25f, 0.5f}, // the source's own attenuation at distance 2
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.result);
        // Result and answer are set before Play, because the rule is consulted as soon as the
        // source's first update runs.
        RuledDecoder::s_Result = c.result;
        RuledDecoder::s_Answer = c.answer;
        AudioSource& source = MakeSource(Vector3f(2, 0, 0), &clip);
        KeyframeTpl<float> full{};
        full.value = 1.0f;
        source.GetCustomCurve(1).Assign(&full, &full + 1);
        source.SetVolume(0.8f);
        source.Play();
        Frame();
        const SoundChannelInstance& channel = *source.GetChannel().Get();
        ASSERT_NE(channel.GetSpatializerEffect(), nullptr);
        // A result of 0 lets 0.25 through, for a channel volume of 0.2. A result of 1 falls back
        // to the source's 0.5, for 0.4.
        EXPECT_FLOAT_EQ(channel.GetSpatializerVolume(), c.volumeFactor);
        EXPECT_FLOAT_EQ(ChannelVolume(source), 0.8f * c.volumeFactor);
        source.Stop(true);
    }
    UnregisterNativePlugin(plugin);
}

// The channels of a source that spatializes carry flag bit 1, cleared once it no longer does.
TEST_F(AudioSourceSpatializerTest, AChannelIsMarkedWhileItsSourceSpatializes)
{
    AudioSource& source = PlayingSource(true);
    ASSERT_NE(source.GetSpatializerDSP(), nullptr);
    EXPECT_TRUE(source.GetChannel()->IsSpatializedBySource());
    source.SetSpatialize(false);
    // The mark is brought up to date by the source's update, so it is read after a frame and not
    // straight after the setting changes.
    Frame();
    EXPECT_FALSE(source.GetChannel()->IsSpatializedBySource());
    EXPECT_FALSE(PlayingSource(false).GetChannel()->IsSpatializedBySource());
}
} // namespace
