// The source's channel groups and their filters: the dry and wet groups it plays through, the
// spatializer and the ambisonic decoder, their place under the manager's groups, and their release.
#include "Modules/Audio/Public/AudioSource.h"

#include "Modules/Audio/Public/AudioCustomFilter.h"
#include "Modules/Audio/Public/AudioKitReport.h"
#include "Modules/Audio/Public/AudioManager.h"
#include "Modules/Audio/Public/AudioPluginHost.h"
#include "Platform/FMOD/FMODChannel.h"
#include "Platform/FMOD/FMODChannelGroup.h"
#include "Platform/FMOD/FMODDSP.h"
#include "Platform/FMOD/FMODSystem.h"
#include "Runtime/Utilities/LogAssert.h"

#include <cmath>
#include <limits>
#include <utility>
#include <vector>

namespace
{
constexpr const char* kAudioSourceGroupsSource = AudioSource::kSourceFile;
} // namespace

// Creates only what is missing, so a repeated call keeps the existing groups and spatializer. The
// order matters: the groups and the spatializer must exist before Reparent links them.
void AudioSource::SetupGroups()
{
    AudioManager& manager = GetAudioManager();
    FMOD::System* system = manager.GetFMODSystem();
    if (!m_DryGroup)
        VORUN_FMOD_CHECK(kAudioSourceGroupsSource, system->createChannelGroup("ASrcDryGroup", &m_DryGroup),
                         "GetAudioManager().GetFMODSystem()->createChannelGroup(\"ASrcDryGroup\", &m_dryGroup)");
    if (!m_WetGroup)
        VORUN_FMOD_CHECK(kAudioSourceGroupsSource, system->createChannelGroup("ASrcWetGroup", &m_WetGroup),
                         "GetAudioManager().GetFMODSystem()->createChannelGroup(\"ASrcWetGroup\", &m_wetGroup)");
    // One surviving group is enough to be tracked, because it still has to be released.
    // ReleaseGroups makes the opposite call.
    manager.TrackSourceGroups(this, m_DryGroup || m_WetGroup);
    // Turning spatialization off drops the effect here. Turning it on creates one only if none
    // exists and the manager has a spatializer plugin.
    if (!m_Spatialize)
        ReleaseSpatializer();
    else if (!m_SpatializerDSP && manager.HasSpatializerPlugin())
        CreateSpatializer(manager);
    // Runs on each call, since a newly created group has no place in the chain yet and a new
    // spatializer is added to its group only by the ApplyFilters call inside Reparent.
    Reparent();
}

// On either failure m_SpatializerDSP stays null, so the other methods skip the spatializer and the
// next SetupGroups call tries again.
void AudioSource::CreateSpatializer(AudioManager& manager)
{
    AudioPluginWrapperHandle* list = nullptr;
    RefreshAudioPluginList(&list);
    const EngineString& name = manager.GetCurrentSpatializerName();
    AudioPluginWrapper* plugin = name.empty() ? nullptr : FindAudioPluginWrapper(kAudioEffectSpatializer, name.c_str());
    if (!plugin)
    {
        WarningStringObject("Audio source failed to initialize audio spatializer. An audio spatializer is specified "
                            "in the audio project settings, but the associated plugin was not found or initialized "
                            "properly. Please make sure that the selected spatializer is compatible with the target.",
                            GetInstanceID());
        return;
    }
    m_SpatializerDSP = CreateAudioEffectInstance(*plugin, manager.GetFMODSystem(), this, nullptr, &m_SpatializerData);
    if (!m_SpatializerDSP)
    {
        // Keeps the pair consistent: without an effect there is no data for GetSpatializerData to
        // return.
        m_SpatializerData = nullptr;
        WarningStringObject("Audio source failed to initialize audio spatializer. Please check that the project audio "
                            "settings and make sure that the selected spatializer is compatible with the target.",
                            GetInstanceID());
    }
}

// The record is made once and outlives single channels, so parameter values gathered from one
// channel's decoder carry over to the next. A decoder already attached to the channel is reused
// and only has its parameters synchronised.
void AudioSource::SetupAmbisonicDecoder(SoundChannelInstance& channel)
{
    AudioManager& manager = GetAudioManager();
    if (!m_AmbisonicData)
        m_AmbisonicData = VORUN_NEW(AmbisonicData, kMemAudio)(AmbisonicData{kIdentitySpatialValues, 0, 1.0f, {}});
    AudioPluginWrapperHandle* list = nullptr;
    RefreshAudioPluginList(&list);
    const EngineString& name = manager.GetCurrentAmbisonicDecoderName(int32_t(kAudioEffectAmbisonicDecoder));
    const AudioPluginWrapper* decoder =
        name.empty() ? nullptr : FindAudioPluginWrapper(kAudioEffectAmbisonicDecoder, name.c_str());
    std::vector<float>& parameters = m_AmbisonicData->parameters;
    // Infinity marks a parameter with no known value yet, which the loop below tests with
    // isfinite. A decoder with a different parameter count discards all stored values.
    if (decoder && parameters.size() != decoder->GetDefinition().parameterCount)
        parameters.assign(decoder->GetDefinition().parameterCount, std::numeric_limits<float>::infinity());
    if (channel.GetFMODChannel() && !channel.GetSpatializerEffect())
        // The decoder reads the record's leading fields as its spatial data.
        channel.AttachSpatializer(kAudioEffectAmbisonicDecoder, reinterpret_cast<SpatializerData*>(m_AmbisonicData));
    FMOD::DSP* effect = channel.GetSpatializerEffect();
    if (!effect)
    {
        WarningStringObject("Audio source is playing an ambisonic audio clip, but an ambisonic decoder could not be "
                            "created successfully. Make sure an ambisonic decoder is selected in the audio settings.",
                            GetInstanceID());
        return;
    }
    // Synchronises in both directions. With stored values {0.5, infinity}, 0.5 is written to the
    // effect, while the second parameter is read from the effect and remembered. If that read
    // fails, the entry stays infinite and is read again next time.
    for (size_t i = 0; i < parameters.size(); ++i)
    {
        if (std::isfinite(parameters[i]))
            VORUN_FMOD_CHECK(kAudioSourceGroupsSource, effect->setParameter(int(i), parameters[i]),
                             "ambisonicDecoder->setParameter(i, value)");
        else if (float value = 0.0f; effect->getParameter(int(i), &value, nullptr, 0) == FMOD_OK)
            parameters[i] = value;
    }
}

void AudioSource::ReleaseAmbisonicData()
{
    // A released decoder's state may still reach it from the mixer until the kit's next update.
    AmbisonicData* data = std::exchange(m_AmbisonicData, nullptr);
    // The member was already cleared by the exchange, so a second call ends here and nothing is
    // freed twice.
    if (!data)
        return;
    // Must use the same memory label as the allocation in SetupAmbisonicDecoder. It captures
    // nothing, because the record is passed separately as a void pointer.
    const auto free = [](void* record) { DeleteWithLabel(static_cast<AmbisonicData*>(record), kMemAudio); };
    // Without a manager there is no later update to wait for, so the record is deleted at once.
    if (AudioManager* manager = GetAudioManagerPtr())
        manager->RetireAfterMix(free, data);
    else
        free(data);
}

void AudioSource::ReleaseSpatializer()
{
    // Only the pointer is dropped here; this method does not free the data itself.
    m_SpatializerData = nullptr;
    if (FMOD::DSP* dsp = std::exchange(m_SpatializerDSP, nullptr))
        VORUN_FMOD_CHECK(kAudioSourceGroupsSource, dsp->release(), "m_SpatializerDSP->release()");
}

// Asks the kit for the current parent first, so that calling this repeatedly does not relink a
// group already in place. A missing group or parent leaves everything as it is.
void AudioSource::PlaceGroupUnder(FMOD::ChannelGroup* group, FMOD::ChannelGroup* parent)
{
    if (!group || !parent)
        return;
    FMOD::ChannelGroup* current = nullptr;
    VORUN_FMOD_CHECK(kAudioSourceGroupsSource, group->getParentGroup(&current),
                     "m_dryGroup->getParentGroup(&parentGroup)");
    if (current != parent)
        VORUN_FMOD_CHECK(kAudioSourceGroupsSource, parent->addGroup(group), "target->addGroup(m_dryGroup)");
}

// Normally the sound runs dry group, wet group, target. With BypassEffects the dry group goes
// straight under the target and so misses the script filters, which sit on the wet group; the wet
// group stays under the target as well. The target itself depends on BypassListenerEffects and on
// whether m_Route is 0.
void AudioSource::Reparent()
{
    const AudioManager& manager = GetAudioManager();
    FMOD::ChannelGroup* target = nullptr;
    if (m_BypassListenerEffects)
        target = m_Route == 0 ? manager.GetChannelGroup_NoFX_UseVolume() : manager.GetChannelGroup_NoFX_IgnoreVolume();
    else
        target = m_Route == 0 ? manager.GetChannelGroup_FX_UseVolume() : manager.GetChannelGroup_FX_IgnoreVolume();
    PlaceGroupUnder(m_DryGroup, m_BypassEffects ? target : m_WetGroup);
    PlaceGroupUnder(m_WetGroup, target);
    // The spatializer's group depends on m_BypassEffects too, so the effects must be placed again
    // whenever the groups are.
    ApplyFilters();
}

// Can be called repeatedly: each DSP is taken out of its old place and added again. Without a wet
// group nothing is touched, not even the spatializer.
void AudioSource::ApplyFilters()
{
    if (!m_WetGroup)
        return;
    ForEachScriptBehaviour(*this,
                           [&](MonoBehaviour& behaviour)
                           {
                               FMOD::DSP* dsp = behaviour.GetOrCreateAudioFilterDSP();
                               if (dsp == nullptr || behaviour.GetAudioCustomFilter() == nullptr)
                                   return;
                               // This filter is the source's sound rather than an effect on it.
                               // The remove call below would pull it off the channel that plays
                               // it.
                               if (behaviour.GetAudioCustomFilter() == m_PlayedFilter)
                                   return;
                               behaviour.GetAudioCustomFilter()->SetSource(this);
                               // Removing first turns a repeated call into a move, so the DSP is
                               // not linked twice.
                               VORUN_FMOD_CHECK(kAudioSourceGroupsSource, dsp->remove(), "dsp->remove()");
                               VORUN_FMOD_CHECK(kAudioSourceGroupsSource, m_WetGroup->addDSP(dsp, nullptr),
                                                "m_wetGroup->addDSP(dsp, NULL)");
                           });
    if (m_SpatializerDSP)
    {
        // Before the script filters unless it should hear their effect.
        FMOD::ChannelGroup* group = m_BypassEffects || !m_SpatializePostEffects ? m_DryGroup : m_WetGroup;
        VORUN_FMOD_CHECK(kAudioSourceGroupsSource, m_SpatializerDSP->remove(), "m_SpatializerDSP->remove()");
        if (group)
            VORUN_FMOD_CHECK(kAudioSourceGroupsSource, group->addDSP(m_SpatializerDSP, nullptr),
                             "m_dryGroup->addDSP(m_SpatializerDSP, NULL)");
    }
    // Comes last so that filters created or moved above also get the active state that the current
    // flags ask for.
    ActivateEffects();
}

// Reads existing filter DSPs without creating any. BypassEffects switches off the script filters
// but not the spatializer, which ApplyFilters then keeps on the dry group.
void AudioSource::ActivateEffects()
{
    const bool active = !m_EffectsVirtualized;
    if (m_SpatializerDSP)
        VORUN_FMOD_CHECK(kAudioSourceGroupsSource, m_SpatializerDSP->setActive(active),
                         "m_SpatializerDSP->setActive(active)");
    ForEachScriptBehaviour(*this,
                           [&](MonoBehaviour& behaviour)
                           {
                               if (FMOD::DSP* dsp = behaviour.GetAudioFilterDSP())
                                   VORUN_FMOD_CHECK(kAudioSourceGroupsSource,
                                                    dsp->setActive(active && !m_BypassEffects),
                                                    "dsp->setActive(active)");
                           });
}

void AudioSource::DetachFilter(AudioCustomFilter& filter)
{
    // Filters that merely sit in the wet group are ignored here; only the one played as the sound
    // is detached.
    if (&filter != m_PlayedFilter)
        return;
    if (FMOD::DSP* dsp = filter.GetDSP())
        VORUN_FMOD_CHECK(kAudioSourceGroupsSource, dsp->remove(), "dsp->remove()");
    filter.SetSource(nullptr);
    // Clearing the pointer keeps the source from holding a filter whose behaviour is going away,
    // and lets ApplyFilters treat a later filter normally.
    m_PlayedFilter = nullptr;
}

// Works from the users down to what they use: tracks and channels play into the groups, and the
// spatializer sits on one of them, so the groups go last.
void AudioSource::ReleaseKitObjects()
{
    DestroyVideoAudioTracks();
    Stop(true);
    ReleaseSpatializer();
    ReleaseGroups();
}

// Both pointers end up null, which is what makes SetupGroups create new groups when the source is
// used again. A manager that is already gone only skips the tracking.
void AudioSource::ReleaseGroups()
{
    // A source whose video audio tracks live on still holds kit objects for the kit's close.
    if (AudioManager* manager = GetAudioManagerPtr())
        manager->TrackSourceGroups(this, !m_VideoAudioTracks.empty());
    for (FMOD::ChannelGroup** group : {&m_DryGroup, &m_WetGroup})
        if (*group)
        {
            VORUN_FMOD_CHECK(kAudioSourceGroupsSource, (*group)->release(), "m_dryGroup->release()");
            *group = nullptr;
        }
}
