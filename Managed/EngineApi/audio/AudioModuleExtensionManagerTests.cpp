#include "Managed/EngineApi/audio/AudioModuleExtensionManager.h"
#include "Managed/EngineApi/audio/AudioModuleSettings.h"
#include "Managed/EngineApi/audio/AudioModuleTestNatives.h"
#include "Platform/Torvic/ClassLibrary/CorlibTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Managed::AudioTests
{
// Records its callbacks as "<id> <callback>".
struct RecordingSourceExtension : VorunEngine::AudioSourcePluginExtension
{
    int32_t id;
    static inline std::vector<std::string> s_Heard;
    void Note(const std::string& what) { s_Heard.push_back(std::to_string(id) + " " + what); }
    void OnPlay() { Note("play"); }
    void OnStop() { Note("stop"); }
    void OnTick() { Note("tick"); }
    void WriteProperty(VorunEngine::PropertyName name, float value)
    {
        Note("write " + std::to_string(name.id) + " " + std::to_string(value));
    }
};

TORVIC_CLASS("AudioTests.dll", RecordingSourceExtension, VorunEngine::AudioSourcePluginExtension, "AudioTests",
             "RecordingSourceExtension", kTorvicTypePublic)
{
    Field("id", &RecordingSourceExtension::id);
    Virtual<&RecordingSourceExtension::WriteProperty>("WriteProperty");
    Virtual<&RecordingSourceExtension::OnPlay>("OnPlay");
    Virtual<&RecordingSourceExtension::OnStop>("OnStop");
    Virtual<&RecordingSourceExtension::OnTick>("OnTick");
}
} // namespace Managed::AudioTests

namespace
{
using namespace Managed::VorunEngine;
using namespace AudioModuleTests;
using Managed::AudioTests::RecordingSourceExtension;

class AudioExtensionManagerTest : public testing::Test
{
  protected:
    void SetUp() override
    {
        UseAudioTestNatives();
        torvic_class_init(TorvicClassOf<AudioExtensionManager>());
        AudioExtensionManager::s_SourceExtensionsToUpdate->Clear();
        AudioExtensionManager::s_SourceSpatializerEntries->Clear();
        AudioExtensionManager::s_NextStopCheckIndex = 0;
        AudioExtensionManager::s_SourcePropertyGroup = PropertyName{0};
        RecordingSourceExtension::s_Heard.clear();
    }

    static RecordingSourceExtension* Extension(int32_t id, AudioSource* source)
    {
        auto* extension = NewEngineObject<RecordingSourceExtension>();
        extension->Construct();
        extension->id = id;
        extension->source = source;
        return extension;
    }
    static std::vector<int32_t> TrackedIds()
    {
        std::vector<int32_t> ids;
        auto* list = AudioExtensionManager::s_SourceExtensionsToUpdate;
        for (int32_t i = 0; i < list->get_Count(); ++i)
        {
            auto* extension = static_cast<RecordingSourceExtension*>(list->get_Item(i));
            EXPECT_EQ(extension->updateSlot, i);
            ids.push_back(extension->id);
        }
        return ids;
    }
    static int32_t Count(const std::string& heard)
    {
        int32_t n = 0;
        for (const std::string& entry : RecordingSourceExtension::s_Heard)
            n += entry == heard ? 1 : 0;
        return n;
    }
};

TEST_F(AudioExtensionManagerTest, WithoutEntriesPlayingAndUpdatingCreateNoExtensionAndTickNothing)
{
    g_SpatializerPlugin = "Spatial";
    auto* clip = NewEngineObject<AudioClip>();
    g_AmbisonicClips[clip] = true;
    SourceState state;
    state.clip = clip;
    AudioSource* source = NewSource(state);
    g_Listener = NewEngineObject<AudioListener>();

    AudioSettings::InvokeOnAudioSourcePlay(source);
    AudioSettings::InvokeOnAudioManagerUpdate();
    EXPECT_EQ(source->spatializerExtension, nullptr);
    EXPECT_EQ(source->ambisonicExtension, nullptr);
    EXPECT_EQ(static_cast<AudioListener*>(g_Listener)->spatializerExtension, nullptr);
    EXPECT_EQ(AudioExtensionManager::s_SourceExtensionsToUpdate->get_Count(), 0);
    EXPECT_TRUE(AudioExtensionManager::s_BuiltinsRegistered);
    // The clip is read twice: the null test and the ambisonic test.
    EXPECT_EQ(g_Calls, (std::vector<std::string>{"get_clip", "get_clip"}));

    EXPECT_EQ(CorlibRaisedClassName([] { AudioSettings::InvokeOnAudioSourcePlay(nullptr); }), "NullReferenceException");
}

TEST_F(AudioExtensionManagerTest, TenTrackedExtensionsAreStopCheckedTwoPerUpdateAndTheIndexWraps)
{
    std::vector<AudioSource*> sources;
    for (int32_t id = 0; id < 10; ++id)
    {
        sources.push_back(NewSource());
        AudioExtensionManager::PrepareToPlay(Extension(id, sources.back()));
    }
    EXPECT_EQ(Count("0 play"), 1);
    EXPECT_EQ(TrackedIds(), (std::vector<int32_t>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));

    // Examines 0 and 1 (both playing): everything ticks, the index moves by two.
    AudioExtensionManager::Update();
    EXPECT_EQ(Count("9 tick"), 1);
    EXPECT_EQ(AudioExtensionManager::s_NextStopCheckIndex, 2);

    // The last entry stops when examined: it is swapped out and the index wraps to 0, which is
    // examined second in the same update.
    AudioExtensionManager::s_NextStopCheckIndex = 9;
    g_Sources[sources[9]].playing = false;
    g_Sources[sources[0]].enabled = false;
    AudioExtensionManager::Update();
    EXPECT_EQ(Count("9 stop"), 1);
    EXPECT_EQ(Count("0 stop"), 1);
    // 0 is replaced by the last entry, 8; the index stays at 0 for it.
    EXPECT_EQ(TrackedIds(), (std::vector<int32_t>{8, 1, 2, 3, 4, 5, 6, 7}));
    EXPECT_EQ(AudioExtensionManager::s_NextStopCheckIndex, 0);
}

TEST_F(AudioExtensionManagerTest, TrackingIsIdempotentAndUntrackingSwapsInTheLastEntry)
{
    AudioSource* source = NewSource();
    RecordingSourceExtension* a = Extension(1, source);
    RecordingSourceExtension* b = Extension(2, source);
    RecordingSourceExtension* c = Extension(3, source);
    for (RecordingSourceExtension* extension : {a, b, c, a})
        AudioExtensionManager::TrackSourceExtension(extension);
    EXPECT_EQ(TrackedIds(), (std::vector<int32_t>{1, 2, 3}));

    AudioExtensionManager::UntrackSourceExtension(a);
    EXPECT_EQ(a->updateSlot, -1);
    EXPECT_EQ(TrackedIds(), (std::vector<int32_t>{3, 2}));

    RecordingSourceExtension* untracked = Extension(4, source);
    untracked->updateSlot = 7;
    AudioExtensionManager::UntrackSourceExtension(untracked);
    EXPECT_EQ(untracked->updateSlot, -1);
    EXPECT_EQ(TrackedIds(), (std::vector<int32_t>{3, 2}));
}

TEST_F(AudioExtensionManagerTest, ADestroyedExtensionStopsUntracksAndLeavesItsSource)
{
    AudioSource* source = NewSource();
    RecordingSourceExtension* extension = Extension(1, source);
    source->spatializerExtension = extension;
    source->ambisonicExtension = extension;
    AudioExtensionManager::TrackSourceExtension(extension);
    extension->OnDestroy();
    EXPECT_EQ(RecordingSourceExtension::s_Heard, std::vector<std::string>{"1 stop"});
    EXPECT_EQ(AudioExtensionManager::s_SourceExtensionsToUpdate->get_Count(), 0);
    EXPECT_EQ(source->spatializerExtension, nullptr);
    EXPECT_EQ(source->ambisonicExtension, nullptr);
}

TEST_F(AudioExtensionManagerTest, AMatchingEntryCreatesTheExtensionAndCopiesItsGroupsProperties)
{
    auto* info = reinterpret_cast<AudioExtensionTypeInfo*>(torvic_object_new(TorvicClassOf<AudioExtensionTypeInfo>()));
    info->assemblyName = Text("AudioTests.dll");
    info->namespaceName = Text("AudioTests");
    info->typeName = Text("RecordingSourceExtension");
    auto* entry = reinterpret_cast<AudioSpatializerExtensionEntry*>(
        torvic_object_new(TorvicClassOf<AudioSpatializerExtensionEntry>()));
    entry->pluginName = PropertyName{NameId("Spatial")};
    entry->typeInfo = info;
    AudioExtensionManager::s_SourceSpatializerEntries->Add(entry);

    const int32_t group = NameId("RecordingSourceExtension");
    SourceState state;
    state.properties = {{group, 11, 0.5f}, {NameId("Other"), 12, 9.0f}, {group, 13, 2.0f}};
    AudioSource* source = NewSource(state);
    g_SpatializerPlugin = "Another";
    EXPECT_EQ(AudioExtensionManager::AddSourceSpatializerExtension(source), nullptr);

    g_SpatializerPlugin = "Spatial";
    AudioSourcePluginExtension* extension = AudioExtensionManager::AddSourceSpatializerExtension(source);
    ASSERT_NE(extension, nullptr);
    EXPECT_EQ(extension->klass, TorvicClassOf<RecordingSourceExtension>());
    EXPECT_EQ(extension->source, source);
    EXPECT_EQ(source->spatializerExtension, extension);
    EXPECT_NE(info->cachedType, nullptr);
    EXPECT_EQ(AudioExtensionManager::s_SourcePropertyGroup.id, group);
    EXPECT_EQ(RecordingSourceExtension::s_Heard,
              (std::vector<std::string>{"0 write 11 " + std::to_string(0.5f), "0 write 13 " + std::to_string(2.0f)}));
    EXPECT_EQ(g_Calls.back(), "clear " + std::to_string(group));

    // A second request finds the attached extension; a source that does not spatialize gets none.
    EXPECT_EQ(AudioExtensionManager::AddSourceSpatializerExtension(source), extension);
    SourceState flat;
    flat.spatialize = false;
    EXPECT_EQ(AudioExtensionManager::AddSourceSpatializerExtension(NewSource(flat)), nullptr);
}
} // namespace
