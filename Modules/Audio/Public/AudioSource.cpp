/*
 * Turns the settings of an audio source into parameters on its live channels: the main one for a
 * clip or script filter, the one-shots and the video tracks. Settings are clamped first, then
 * RefreshParameterCache works out distance, gain and Doppler values into m_Cache, PushParameters
 * writes that cache to one channel, and CopyMatrices passes its matrices to the effect data, so
 * the three must run in that order. Channel handles can stop resolving between calls, which is why
 * each use asks Get() again. A source stays with the manager while a channel or track needs it;
 * ReleaseIfIdle takes it out afterwards.
 */
#include "Modules/Audio/Public/AudioSource.h"

#include "Modules/Audio/Public/AudioClip.h"
#include "Modules/Audio/Public/AudioCustomFilter.h"
#include "Modules/Audio/Public/AudioKitReport.h"
#include "Modules/Audio/Public/AudioListener.h"
#include "Modules/Audio/Public/AudioManager.h"
#include "Modules/Audio/Public/AudioPluginHost.h"
#include "Modules/Audio/Public/AudioSettingClamp.h"
#include "Platform/FMOD/FMODChannel.h"
#include "Platform/FMOD/FMODChannelGroup.h"
#include "Platform/FMOD/FMODDSP.h"
#include "Platform/FMOD/FMODSystem.h"
#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/BaseClasses/EngineMessages.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/TimeManager.h"
#include "Runtime/BaseClasses/Transform/Transform.h"
#include "Runtime/Serialize/Transfer/TransferKinds.h"
#include "Runtime/Utilities/FormatString.h"
#include "Runtime/Utilities/IPhysics.h"
#include "Runtime/Utilities/InterfaceSlots.h"
#include "Runtime/Utilities/LogAssert.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <type_traits>
#include <utility>

namespace
{
constexpr const char* kAudioSourceSource = AudioSource::kSourceFile;

// Weights of one third put the tangent handles where an ordinary cubic Hermite segment has them,
// so the slopes alone shape the curve. With the default slopes of zero the curve is flat at the
// key.
KeyframeTpl<float> Key(float time, float value, float inSlope = 0.0f, float outSlope = 0.0f)
{
    KeyframeTpl<float> key{};
    key.time = time;
    key.value = value;
    key.inSlope = inSlope;
    key.outSlope = outSlope;
    key.inWeight = 1.0f / 3.0f;
    key.outWeight = 1.0f / 3.0f;
    return key;
}

void SetOneKey(AnimationCurve& curve, float value)
{
    const KeyframeTpl<float> key = Key(0.0f, value);
    curve.Assign(&key, &key + 1);
}

// Keys read from data may be out of order or not numbers: the curve keeps the valid ones in time
// order, one per time.
void SanitizeCurve(AnimationCurve& curve)
{
    // Works on a copy because Assign() replaces the keys that the curve's own list still holds.
    std::vector<KeyframeTpl<float>> keys(curve.GetKeys().begin(), curve.GetKeys().end());
    // This has to come before the sort: a time that is NaN compares false with everything, which
    // breaks the ordering that std::stable_sort relies on.
    keys.erase(std::remove_if(keys.begin(), keys.end(),
                              [](const KeyframeTpl<float>& key)
                              { return !std::isfinite(key.time) || !std::isfinite(key.value); }),
               keys.end());
    // The sort is stable so that, among keys of equal time, the one that came first in the data
    // stays first and is the one std::unique keeps. Keys (0, 1), (1, 0), (0, 5) sort to (0, 1),
    // (0, 5), (1, 0) and end as (0, 1), (1, 0).
    std::stable_sort(keys.begin(), keys.end(),
                     [](const KeyframeTpl<float>& a, const KeyframeTpl<float>& b) { return a.time < b.time; });
    keys.erase(std::unique(keys.begin(), keys.end(),
                           [](const KeyframeTpl<float>& a, const KeyframeTpl<float>& b) { return a.time == b.time; }),
               keys.end());
    // If no key was valid this assigns an empty range. CheckConsistency then sees a key count of
    // zero and puts in the default.
    curve.Assign(keys.data(), keys.data() + keys.size());
}

// A one-key curve keeps its value within the range.
void ClampOneKey(AnimationCurve& curve, float high)
{
    // Curves with more keys pass unchanged, since their value depends on the distance. For blend,
    // spread and reverb mix RefreshParameterCache clamps the evaluated result instead.
    if (curve.GetKeyCount() == 1)
    {
        KeyframeTpl<float> key = curve.GetKey(0);
        key.value = ClampAudioSetting(key.value, 0.0f, high);
        curve.Assign(&key, &key + 1);
    }
}

bool IsAlive(const SoundChannel& channel) { return channel.Get() != nullptr; }
} // namespace

// The names, their order and the Align() calls after the runs of bools make up the stored layout,
// so a change to any of them changes how existing data is read and needs a new version with its
// own conversion. The version checks compile only for TypeTreeCheckedRead; other transfers see
// just the current layout.
template <typename Transfer> void TransferAudioSourceLayout(AudioSource& source, Transfer& transfer)
{
    transfer.SetVersion(AudioSource::kVersion);
    if constexpr (std::is_same_v<Transfer, TypeTreeCheckedRead>)
    {
        // Only marks the source as older data. The change itself waits for CheckConsistency, which
        // has to look at the clip.
        if (!transfer.StoredVersionIsCurrent())
            source.m_LegacyUpgradePending = true;
        if (transfer.StoredVersionEquals(1))
        {
            // The source has no members for these three, so they are read into locals and survive
            // only as the shape of the rolloff curve.
            float minVolume = 0.0f, maxVolume = 1.0f, rolloffFactor = 0.1f;
            transfer.TransferObjectReference("m_audioClip", "PPtr<AudioClip>", source.m_AudioClip);
            transfer.Transfer("m_PlayOnAwake", source.m_PlayOnAwake);
            transfer.Transfer("m_Volume", source.m_Volume);
            transfer.Transfer("m_Pitch", source.m_Pitch);
            transfer.Transfer("m_MinVolume", minVolume);
            transfer.Transfer("m_MaxVolume", maxVolume);
            transfer.Transfer("m_RolloffFactor", rolloffFactor);
            transfer.Transfer("Loop", source.m_Loop);
            // Needs m_Volume, so it follows the reads. The return after it skips the current
            // layout, which leaves the settings not named above, the other three curves among
            // them, at the values the object already had.
            source.ConvertLegacyRolloff(minVolume, maxVolume, rolloffFactor);
            return;
        }
    }
    transfer.TransferObjectReference("OutputAudioMixerGroup", "PPtr<AudioMixerGroup>", source.m_OutputAudioMixerGroup);
    transfer.TransferObjectReference("m_audioClip", "PPtr<AudioClip>", source.m_AudioClip);
    transfer.Transfer("m_PlayOnAwake", source.m_PlayOnAwake);
    transfer.Align();
    transfer.Transfer("m_Volume", source.m_Volume);
    transfer.Transfer("m_Pitch", source.m_Pitch);
    transfer.Transfer("Loop", source.m_Loop);
    transfer.Transfer("Mute", source.m_Mute);
    transfer.Transfer("Spatialize", source.m_Spatialize);
    transfer.Transfer("SpatializePostEffects", source.m_SpatializePostEffects);
    transfer.Align();
    transfer.Transfer("Priority", source.m_Priority);
    transfer.Transfer("DopplerLevel", source.m_DopplerLevel);
    transfer.Transfer("MinDistance", source.m_MinDistance);
    transfer.Transfer("MaxDistance", source.m_MaxDistance);
    transfer.Transfer("Pan2D", source.m_Pan2D);
    transfer.Transfer("rolloffMode", source.m_RolloffMode);
    transfer.Transfer("BypassEffects", source.m_BypassEffects);
    transfer.Transfer("BypassListenerEffects", source.m_BypassListenerEffects);
    transfer.Transfer("BypassReverbZones", source.m_BypassReverbZones);
    transfer.Align();
    transfer.Transfer("rolloffCustomCurve", source.m_RolloffCustomCurve);
    transfer.Transfer("panLevelCustomCurve", source.m_PanLevelCustomCurve);
    transfer.Transfer("spreadCustomCurve", source.m_SpreadCustomCurve);
    transfer.Transfer("reverbZoneMixCustomCurve", source.m_ReverbZoneMixCustomCurve);
    if constexpr (std::is_same_v<Transfer, TypeTreeCheckedRead>)
    {
        // Version 2 kept the curves over distance, not over distance / MaxDistance.
        if (transfer.StoredVersionEquals(2) && source.m_MaxDistance > 0.0f)
        {
            // With a MaxDistance of 500 a key at distance 250 moves to time 0.5. This relies on
            // m_MaxDistance having been read above, and the test for a positive value keeps the
            // division valid.
            const float scale = 1.0f / source.m_MaxDistance;
            source.m_RolloffCustomCurve.ScaleTime(scale);
            source.m_PanLevelCustomCurve.ScaleTime(scale);
            source.m_SpreadCustomCurve.ScaleTime(scale);
        }
    }
}

IMPLEMENT_OBJECT_CLASS_FULL(AudioSource, AudioBehaviour, "AudioSource", "", "Audio", AudioSource::kClassID,
                            kClassFlagsNone, (TypeCallbacks{&AudioSource::InitializeClass, nullptr, nullptr}))
IMPLEMENT_TRANSFER_FIELDS(AudioSource, AudioBehaviour, TransferAudioSourceLayout)

void AudioSource::InitializeClass()
{
    // A component added to the object may bring a filter, so the filters are applied again. The
    // cast holds because the callback is registered for this class's own type.
    GetMessageHandler().SetMessageCallback(
        GetClassType(), kOnDidAddComponent,
        [](Object* receiver, int32_t, MessageData&) { static_cast<AudioSource*>(receiver)->ApplyFilters(); },
        Vorun::Component::GetClassType());
}

AudioSource::AudioSource(MemLabelId label, ObjectCreationMode mode) : AudioBehaviour(label, mode)
{
    // The blend starts at 1 here, while CheckConsistency gives an emptied curve 0. Version 1 data
    // does not contain the curve, so a source read from it still has this single key of 1 unless
    // something reset it first, and CheckConsistency then lowers it to 0 for clips that are not
    // 3D.
    SetOneKey(m_PanLevelCustomCurve, 1.0f);
    SetOneKey(m_SpreadCustomCurve, 0.0f);
    SetOneKey(m_ReverbZoneMixCustomCurve, 1.0f);
}

AudioSource::~AudioSource()
{
    // CleanupOnMainThread makes both of these calls too, so each must tolerate running when there
    // is nothing left to release.
    DestroyVideoAudioTracks();
    ReleaseAmbisonicData();
}

bool AudioSource::IsAudioRunning()
{
    // A missing manager, disabled audio and a missing FMOD system all count as not running. Code
    // that goes on to use GetAudioManager() or the system directly depends on this check having
    // passed.
    const AudioManager* manager = GetAudioManagerPtr();
    return manager != nullptr && !manager->IsAudioDisabled() && manager->GetFMODSystem() != nullptr;
}

// Gives null for an empty reference and for one that resolves to another type, so callers must
// test the result.
AudioClip* AudioSource::GetAudioClip() const { return dynamic_cast<AudioClip*>(ResolvePPtr(m_AudioClip)); }

AnimationCurve& AudioSource::GetCustomCurve(int index)
{
    // The position in this array is the index callers pass, so the order must stay. An index
    // outside it is clamped: -1 gives the rolloff curve and 7 the reverb zone mix curve.
    AnimationCurve* curves[] = {&m_RolloffCustomCurve, &m_PanLevelCustomCurve, &m_SpreadCustomCurve,
                                &m_ReverbZoneMixCustomCurve};
    return *curves[std::clamp(index, 0, 3)];
}

void AudioSource::Reset()
{
    AudioBehaviour::Reset();
    m_PlayOnAwake = true;
    m_Volume = 1.0f;
    m_Pitch = 1.0f;
    m_Loop = false;
    m_Mute = false;
    m_Spatialize = false;
    m_SpatializePostEffects = false;
    m_Priority = 128;
    m_DopplerLevel = 1.0f;
    m_MinDistance = 1.0f;
    m_MaxDistance = 500.0f;
    m_Pan2D = 0.0f;
    m_RolloffMode = kRolloffLogarithmic;
    m_BypassEffects = false;
    m_BypassListenerEffects = false;
    m_BypassReverbZones = false;
    m_IgnoreListenerPause = false;
    // The curves are only emptied here; CheckConsistency at the end fills in their defaults. That
    // keeps the default curves in one place, shared with data that holds no valid keys.
    for (AnimationCurve* curve :
         {&m_RolloffCustomCurve, &m_PanLevelCustomCurve, &m_SpreadCustomCurve, &m_ReverbZoneMixCustomCurve})
        curve->Assign(nullptr, nullptr);
    m_ExtensionProperties.ClearAll();
    m_Cache = {};
    CheckConsistency();
}

void AudioSource::CheckConsistency()
{
    AudioBehaviour::CheckConsistency();
    constexpr float kUnbounded = std::numeric_limits<float>::max();
    m_Volume = ClampAudioSetting(m_Volume, 0.0f, 1.0f);
    m_Priority = std::clamp(m_Priority, 0, 256);
    m_Pitch = ClampAudioSetting(m_Pitch, -3.0f, 3.0f);
    m_DopplerLevel = ClampAudioSetting(m_DopplerLevel, 0.0f, 5.0f);
    m_MinDistance = ClampAudioSetting(m_MinDistance, 0.0f, kUnbounded);
    // The lower bound is built from m_MinDistance, so that one must be clamped first. A
    // MinDistance of 2 with a MaxDistance of 1 gives a MaxDistance of about 2.000001.
    m_MaxDistance = ClampAudioSetting(m_MaxDistance, m_MinDistance + 0.000001f, kUnbounded);
    for (AnimationCurve* curve :
         {&m_RolloffCustomCurve, &m_PanLevelCustomCurve, &m_SpreadCustomCurve, &m_ReverbZoneMixCustomCurve})
        SanitizeCurve(*curve);
    if (m_RolloffCustomCurve.GetKeyCount() == 0)
    {
        // Time runs over distance / MaxDistance, so this is full level at the source and silence
        // at MaxDistance, with a flat slope at both ends.
        const KeyframeTpl<float> keys[] = {Key(0.0f, 1.0f), Key(1.0f, 0.0f)};
        m_RolloffCustomCurve.Assign(keys, keys + 2);
    }
    if (m_PanLevelCustomCurve.GetKeyCount() == 0)
        SetOneKey(m_PanLevelCustomCurve, 0.0f);
    if (m_SpreadCustomCurve.GetKeyCount() == 0)
        SetOneKey(m_SpreadCustomCurve, 0.0f);
    if (m_ReverbZoneMixCustomCurve.GetKeyCount() == 0)
        SetOneKey(m_ReverbZoneMixCustomCurve, 1.0f);
    // Comes after the defaults are in place, so every curve has at least one key by now. The limit
    // of 1.1 for the reverb mix matches the one in RefreshParameterCache; change them together.
    ClampOneKey(m_RolloffCustomCurve, 1.0f);
    ClampOneKey(m_PanLevelCustomCurve, 1.0f);
    ClampOneKey(m_SpreadCustomCurve, 1.0f);
    ClampOneKey(m_ReverbZoneMixCustomCurve, 1.1f);
    // Data from before the spatial blend curve played clips in 2D unless they were 3D clips.
    if (m_LegacyUpgradePending && m_PanLevelCustomCurve.GetKeyCount() == 1)
        if (const AudioClip* clip = GetAudioClip(); clip != nullptr && !clip->IsLegacy3D())
        {
            // Reached only with a one-key blend curve, so a blend that varies with distance is
            // kept. The reverb mix goes to zero along with the blend.
            SetOneKey(m_PanLevelCustomCurve, 0.0f);
            SetOneKey(m_ReverbZoneMixCustomCurve, 0.0f);
        }
}

// Samples the old rolloff formula into keys and switches the source to the custom curve.
void AudioSource::ConvertLegacyRolloff(float minVolume, float maxVolume, float rolloffFactor)
{
    const float volume = m_Volume;
    const auto h = [&](float t)
    {
        // Level falls as one over q. With a factor of 0.1 and a volume of 1, t = 1 gives q = 1 and
        // full level, and t = 11 gives q = 2 and level 0.5. A factor of 1 or more makes q zero or
        // negative near t = 0, where the plain volume is used instead. The lower limit is applied
        // last, so it wins if minVolume is above maxVolume.
        const float q = (t - 1.0f) * rolloffFactor + 1.0f;
        const float g = std::min(maxVolume, volume * (q > 0.0f ? 1.0f / q : 1.0f));
        return std::max(g, minVolume);
    };
    std::vector<KeyframeTpl<float>> keys{Key(0.0f, h(0.0f))};
    // Doubling t places keys densely where the level changes fastest and keeps their number small:
    // for a MaxDistance of 500 it makes 13 keys from 0.1 to 409.6, plus the two end keys. At 0.1
    // or less only the end keys remain.
    for (float t = 0.1f; t < m_MaxDistance; t *= 2.0f)
    {
        // Each slope is a difference over a tenth of t, taken on its own side of the key. Where
        // the level meets one of its limits the two sides differ, and separate slopes keep that
        // bend.
        const float step = t / 10.0f;
        keys.push_back(Key(t, h(t), (h(t) - h(t - step)) / step, (h(t + step) - h(t)) / step));
    }
    keys.push_back(Key(m_MaxDistance, h(m_MaxDistance)));
    m_RolloffCustomCurve.Assign(keys.data(), keys.data() + keys.size());
    m_RolloffMode = kRolloffCustom;
}

// ---- Playing

void AudioSource::StartChannel(SoundChannelInstance& channel)
{
    // Expects SetupGroups() to have run, as the channel is routed into m_DryGroup. ApplyProperties
    // fills m_Cache, which both PushParameters and CopyMatrices read, so it must come before them.
    // Clearing the script pause lets a new start override an earlier Pause().
    channel.setChannelGroup(m_DryGroup);
    ApplyProperties();
    PushParameters(channel);
    CopyMatrices();
    m_PausedByScript = false;
}

// Plays the first script behaviour that yields a filter DSP as the sound itself, for a source
// without a clip. The return value says whether a live channel came out of it; found tells "no
// filter at all" apart from "a filter the kit refused", which Play() reports differently.
bool AudioSource::PlayScriptFilter(bool& found)
{
    AudioCustomFilter* played = nullptr;
    ForEachScriptBehaviour(*this,
                           [&](MonoBehaviour& behaviour)
                           {
                               // Testing played first means that, once a filter is chosen, later
                               // behaviours are not made to create a DSP here.
                               if (!played && behaviour.GetOrCreateAudioFilterDSP() != nullptr)
                                   played = behaviour.GetAudioCustomFilter();
                           });
    found = played != nullptr;
    if (!played)
        return false;
    FMOD::DSP* dsp = played->GetDSP();
    played->SetSource(this);
    // Stop() detaches the filter through this pointer, and because it is set before the kit is
    // asked, that also works after a refusal below.
    m_PlayedFilter = played;
    // The DSP may still sit in an effect chain from earlier use. It has to leave that chain before
    // it can be the input of a channel of its own.
    VORUN_FMOD_CHECK(kAudioSourceSource, dsp->remove(), "dsp->remove()");
    FMOD::System* system = GetAudioManager().GetFMODSystem();
    FMOD::Channel* kitChannel = nullptr;
    const FMOD_RESULT result = system->playDSP(FMOD_CHANNEL_FREE, dsp, true, &kitChannel);
    // Running out of channels is a matter of load, so it gets a warning; any other failure is
    // logged as an error.
    if (result == FMOD_ERR_CHANNEL_ALLOC)
    {
        WarningStringObject("Ran out of virtual channels. Sound will not be played.", GetInstanceID());
        return false;
    }
    if (result != FMOD_OK)
    {
        ErrorStringObject(FormatString("Sound could not be played. FMOD Error: %s", FMOD_ErrorString(result)).c_str(),
                          GetInstanceID());
        return false;
    }
    kitChannel->setMode(0x52);
    // A DSP has no sample rate of its own, so the channel takes the mixer's rate, at which the
    // filter's output is consumed one sample for one.
    int rate = 0;
    system->getSoftwareFormat(&rate, nullptr, nullptr, nullptr, nullptr, nullptr);
    kitChannel->setFrequency(float(rate));
    // There is no clip behind this channel, hence the empty sound handle; the kit channel that was
    // just opened is attached to it instead.
    m_Channel = SoundChannel::Create(SoundHandle(), true);
    if (SoundChannelInstance* channel = m_Channel.Get())
        channel->SetFMODChannel(kitChannel);
    return IsAlive(m_Channel);
}

// Resumes a paused main channel, or stops a running one and starts afresh. The time argument
// matters only for a fresh start. One-shots are left alone on both paths.
void AudioSource::Play(double time)
{
    if (!IsAudioRunning())
        return;
    if (!IsManagerRegistered())
    {
        WarningStringObject("Can not play a disabled audio source", GetInstanceID());
        return;
    }
    AudioClip* clip = GetAudioClip();
    if (clip && clip->IsAmbisonic() && m_Spatialize)
        WarningStringObject("Playing an ambisonic audio clip on a spatialized audio source is not expected. "
                            "Spatialization, distance attenuation, and SetSpatializerFloat script calls may not work "
                            "as expected.",
                            GetInstanceID());
    // Groups must exist before a channel is made, because m_DryGroup is used on both the resume
    // and the start path.
    SetupGroups();
    if (clip && clip->GetLoadState() == SoundHandle::kNone)
        clip->LoadAudioData();

    if (SoundChannelInstance* channel = m_Channel.Get())
    {
        channel->setChannelGroup(m_DryGroup);
        if (channel->GetPaused())
        {
            // A paused source resumes where it was.
            ApplyProperties();
            PushParameters(*channel);
            CopyMatrices();
            m_PausedByScript = false;
            UpdatePauseState();
            return;
        }
        Stop(false);
    }

    // A filter that the kit refused to start does not count as played; a clip that gives no
    // channel, or no filter to play, does.
    bool filterFound = false;
    // A clip takes precedence; script filters are tried as the sound only when the source has
    // none.
    if (clip)
        m_Channel = clip->CreateChannel(true);
    else
        PlayScriptFilter(filterFound);
    SoundChannelInstance* channel = m_Channel.Get();
    if (!channel)
    {
        if (clip || !filterFound)
            AudioManager::ReportSourcePlay(*this);
        return;
    }
    // Has to precede StartChannel: PushParameters looks at the channel's spatializer effect to
    // decide whether the ambisonic data applies.
    if (clip && clip->IsAmbisonic())
        SetupAmbisonicDecoder(*channel);
    StartChannel(*channel);
    if (clip)
        channel->SetPositionPCM(m_StartPosition);
    // Hands the start time to the manager. While the source is scheduled there, IsPlaying()
    // answers from the script pause alone.
    GetAudioManager().ScheduleSource(this, time);
    AudioManager::ReportSourcePlay(*this);
}

// Gives the clip a channel of its own beside the main one, so several can overlap and the main
// sound is not cut off.
void AudioSource::PlayOneShot(AudioClip& clip, float volumeScale)
{
    if (!IsAudioRunning())
        return;
    if (!IsManagerRegistered())
    {
        WarningStringObject("Can not play a disabled audio source", GetInstanceID());
        return;
    }
    if (clip.IsAmbisonic() && m_Spatialize)
        WarningStringObject("Playing an ambisonic audio clip on a spatialized audio source is not expected. "
                            "Spatialization, distance attenuation, and SetSpatializerFloat script calls will not "
                            "work as expected.",
                            GetInstanceID());
    SetupGroups();
    if (clip.GetLoadState() == SoundHandle::kNone)
        clip.LoadAudioData();
    SoundChannel oneShot = clip.CreateChannel(true);
    SoundChannelInstance* channel = oneShot.Get();
    if (!channel)
        return;
    channel->SetOneShotScale(volumeScale, true);
    // A one-shot plays once even when the source loops; SetLoop() keeps to the same rule.
    channel->SetLoop(false);
    if (clip.IsAmbisonic())
        SetupAmbisonicDecoder(*channel);
    ApplyFilters();
    channel->setChannelGroup(m_DryGroup);
    if (Transform* transform = GetAudioComponentTransform(*this))
    {
        const FMOD_VECTOR position = ToFMODVector(transform->GetPosition());
        channel->set3DAttributes(&position, nullptr);
    }
    // The channel joins the list before ApplyProperties, because SetPitch and SetLoop in there
    // reach one-shots only through this list.
    m_OneShots.push_back(oneShot);
    ApplyProperties();
    PushParameters(*channel);
    CopyMatrices();
    GetAudioManager().AddActiveSource(this);
    // The pause belongs to the whole source, so clearing it and updating the state also resumes a
    // main channel that a script had paused. A global pause still holds.
    m_PausedByScript = false;
    UpdatePauseState();
    AudioManager::ReportSourcePlay(*this);
}

void AudioSource::Stop(bool stopOneShots)
{
    // Also cancels a start on awake that is still waiting for a listener, so the next Update()
    // does not play a source that has been stopped.
    m_PlayOnAwakePending = false;
    m_HasStartDelay = false;
    m_HasEndDelay = false;
    if (SoundChannelInstance* channel = m_Channel.Get())
        channel->Stop();
    m_Channel = SoundChannel();
    if (stopOneShots)
    {
        // The list is swapped out first, so m_OneShots is already empty while the channels are
        // being stopped.
        std::vector<SoundChannel> oneShots;
        oneShots.swap(m_OneShots);
        for (SoundChannel& oneShot : oneShots)
            if (SoundChannelInstance* channel = oneShot.Get())
                channel->Stop();
    }
    // Undoes PlayScriptFilter: the DSP is detached and the filter no longer names this source,
    // leaving it free for other use.
    if (m_PlayedFilter)
    {
        if (FMOD::DSP* dsp = m_PlayedFilter->GetDSP())
            VORUN_FMOD_CHECK(kAudioSourceSource, dsp->remove(), "dsp->remove()");
        m_PlayedFilter->SetSource(nullptr);
        m_PlayedFilter = nullptr;
    }
    // A full stop passes true here, so that remaining video tracks do not hold the source in the
    // manager; a stop of the main channel alone lets them.
    ReleaseIfIdle(stopOneShots);
}

// Takes the source out of the manager once nothing plays through it. Dead one-shots are dropped
// first, since the test below looks only at whether the list is empty.
void AudioSource::ReleaseIfIdle(bool ignoreVideoAudioTracks)
{
    m_OneShots.erase(std::remove_if(m_OneShots.begin(), m_OneShots.end(),
                                    [](const SoundChannel& oneShot) { return !IsAlive(oneShot); }),
                     m_OneShots.end());
    if (IsAlive(m_Channel) || !m_OneShots.empty() || (!ignoreVideoAudioTracks && !m_VideoAudioTracks.empty()))
        return;
    ForEachScriptBehaviour(*this,
                           [](MonoBehaviour& behaviour)
                           {
                               // Uses the getter that does not create, so a behaviour without a
                               // DSP is not given one just to have it removed.
                               if (FMOD::DSP* dsp = behaviour.GetAudioFilterDSP())
                                   dsp->remove();
                           });
    if (AudioManager* manager = GetAudioManagerPtr())
        manager->RemoveSource(this);
}

void AudioSource::Pause()
{
    m_PausedByScript = true;
    UpdatePauseState();
}

void AudioSource::UpdatePauseState()
{
    const AudioManager* manager = GetAudioManagerPtr();
    const bool globallyPaused = manager != nullptr && manager->IsAudioPaused(m_IgnoreListenerPause);
    const bool paused = globallyPaused || m_PausedByScript;
    // Zero means no global pause is being timed. Only the first call during a pause records the
    // clock, so later calls do not shorten the measured time.
    if (globallyPaused && m_PauseStartClock == 0)
        m_PauseStartClock = manager->GetDSPClock();
    else if (!globallyPaused && m_PauseStartClock != 0)
    {
        // Start and end delays are absolute DSP clock values, and the clock runs on during the
        // pause. Paused at 48000 and resumed at 96000, a start set for 60000 moves to 108000. A
        // pause by script alone does not move them.
        const uint64_t pausedClocks = manager != nullptr ? manager->GetDSPClock() - m_PauseStartClock : 0;
        SoundChannelInstance* channel = m_Channel.Get();
        if (channel && (m_HasStartDelay || m_HasEndDelay))
            for (const FMOD_DELAYTYPE type : {FMOD_DELAYTYPE_DSPCLOCK_START, FMOD_DELAYTYPE_DSPCLOCK_END})
            {
                if (type == FMOD_DELAYTYPE_DSPCLOCK_START ? !m_HasStartDelay : !m_HasEndDelay)
                    continue;
                unsigned int high = 0, low = 0;
                channel->getDelay(type, &high, &low);
                // The kit splits the 64-bit clock into two 32-bit halves. Joining them before
                // adding carries an overflow across: high 0, low 0xFFFFFFFF plus one clock becomes
                // high 1, low 0.
                const uint64_t moved = ((uint64_t(high) << 32) | low) + pausedClocks;
                channel->setDelay(type, uint32_t(moved >> 32), uint32_t(moved));
            }
        m_PauseStartClock = 0;
    }
    if (SoundChannelInstance* channel = m_Channel.Get())
        channel->SetPaused(paused);
    for (const SoundChannel& oneShot : m_OneShots)
        if (SoundChannelInstance* channel = oneShot.Get())
            channel->SetPaused(paused);
}

bool AudioSource::IsPlaying() const
{
    const AudioManager* manager = GetAudioManagerPtr();
    const bool live = std::any_of(m_OneShots.begin(), m_OneShots.end(), IsAlive);
    // A scheduled source or a live one-shot counts as playing unless a script paused it; a global
    // pause makes no difference here. Otherwise the main channel decides, and there any pause
    // means not playing.
    if ((manager && manager->IsSourceScheduled(this)) || live)
        return !m_PausedByScript;
    const SoundChannelInstance* channel = m_Channel.Get();
    if (!channel || channel->GetPaused())
        return false;
    bool playing = false;
    if (const_cast<SoundChannelInstance*>(channel)->isPlaying(&playing) == FMOD_OK && playing)
        return true;
    // The kit does not yet report such a channel as playing, but its sound is still to come.
    return channel->IsPending();
}

// ---- Settings

void AudioSource::SetPitch(float pitch)
{
    if (std::isinf(pitch))
    {
        WarningStringObject("Attempt to set pitch to infinite value in AudioSource::SetPitch ignored!",
                            GetInstanceID());
        return;
    }
    if (std::isnan(pitch))
    {
        WarningStringObject("Attempt to set pitch to NaN value in AudioSource::SetPitch ignored!", GetInstanceID());
        return;
    }
    const AudioClip* clip = GetAudioClip();
    // ApplyProperties passes the stored pitch through here as well, so these checks meet loaded
    // values too, not only those set by scripts. A refused value leaves m_Pitch and the channels
    // as they were.
    if (pitch < 0.0f && clip && clip->GetCompressionFormat() != 0 && clip->GetLoadType() != 0)
    {
        WarningStringObject("Attempt to set pitch to a negative value in AudioSource::SetPitch ignored! This is only "
                            "supported for AudioClips which are stored in an uncompressed format or will be "
                            "decompressed at load time.",
                            GetInstanceID());
        return;
    }
    // Legacy data cannot play backwards, so -1 becomes 0 and 5 becomes 3. For other clips no range
    // is applied here; the range of -3 to 3 belongs to CheckConsistency.
    if (clip && clip->HasLegacyData())
        pitch = std::clamp(pitch, 0.0f, 3.0f);
    m_Pitch = pitch;
    if (SoundChannelInstance* channel = m_Channel.Get())
        channel->SetPitch(pitch);
    for (const SoundChannel& oneShot : m_OneShots)
        if (SoundChannelInstance* channel = oneShot.Get())
            channel->SetPitch(pitch);
}

// Only stores the value. Channels hear it after the next RefreshParameterCache and PushParameters,
// which carry it as effectiveVolume.
void AudioSource::SetVolume(float volume) { m_Volume = ClampAudioSetting(volume, 0.0f, 1.0f); }

void AudioSource::SetLoop(bool loop)
{
    m_Loop = loop;
    if (SoundChannelInstance* channel = m_Channel.Get())
        channel->SetLoop(loop);
    for (const SoundChannel& oneShot : m_OneShots)
        if (SoundChannelInstance* channel = oneShot.Get())
            channel->SetLoop(false);
}

void AudioSource::SetSpatialize(bool spatialize)
{
    m_Spatialize = spatialize;
    // Rebuilds the groups only when the wish and the presence of the effect disagree, so the
    // repeated calls from ApplyProperties cost little. A source that is not registered just keeps
    // the flag; Play() sets up the groups later.
    if (spatialize != (m_SpatializerDSP != nullptr) && IsAudioRunning() && IsManagerRegistered())
        SetupGroups();
}

void AudioSource::SetAudioClip(AudioClip* clip)
{
    const InstanceID id = clip ? clip->GetInstanceID() : kInstanceIDNone;
    if (id == m_AudioClip)
        return;
    // The old clip's channel is stopped before the reference changes, while one-shots play on.
    // Setting the same clip again returns above and does not interrupt it.
    Stop(false);
    m_AudioClip = id;
}

void AudioSource::ApplyProperties()
{
    if (!IsAudioRunning())
        return;
    if (m_WetGroup)
        Reparent();
    // The members are clamped again because they may have changed since CheckConsistency ran. The
    // minimum distance precedes the maximum, which uses it as its lower bound.
    m_DopplerLevel = ClampAudioSetting(m_DopplerLevel, 0.0f, 5.0f);
    SetPitch(m_Pitch);
    m_Priority = std::clamp(m_Priority, 0, 256);
    m_MinDistance = ClampAudioSetting(m_MinDistance, 0.0f, std::numeric_limits<float>::max());
    m_MaxDistance = ClampAudioSetting(m_MaxDistance, m_MinDistance, std::numeric_limits<float>::max());
    m_Pan2D = ClampAudioSetting(m_Pan2D, -1.0f, 1.0f);
    m_Volume = ClampAudioSetting(m_Volume, 0.0f, 1.0f);
    SetLoop(m_Loop);
    SetSpatialize(m_Spatialize);
    // Stays last: the cache must take the clamped values, and SetSpatialize may have changed the
    // spatializer effect whose gain is worked out there.
    RefreshParameterCache();
}

// ---- Spatial parameters

void AudioSource::RefreshParameterCache()
{
    const AudioManager* manager = GetAudioManagerPtr();
    Transform* transform = GetAudioComponentTransform(*this);
    // Without a manager or a transform the cache keeps its previous values, and a later push sends
    // those.
    if (!manager || !transform)
        return;
    SourceParameterCache& cache = m_Cache;
    const Vector3f position = transform->GetPosition();
    // Must run before cache.position is overwritten below, because the velocity of a source
    // without a rigidbody is the step from the cached position to this one.
    const Vector3f velocity = MeasureVelocity(position);
    const AudioListener* listener = manager->GetActiveListener();
    if (listener)
    {
        Transform* ear = GetAudioComponentTransform(*listener);
        const Vector3f listenerPosition = ear ? ear->GetPosition() : Vector3f::zero;
        cache.relativePosition = position - listenerPosition;
        cache.relativeVelocity = velocity - listener->GetVelocity();
        cache.distance = Magnitude(cache.relativePosition);
    }
    else
    {
        // With no listener the source counts as being at the ear: distance zero, no relative
        // motion, and further down identical source and listener matrices.
        cache.relativePosition = Vector3f::zero;
        cache.relativeVelocity = Vector3f::zero;
        cache.distance = 0.0f;
    }
    cache.position = position;
    cache.velocity = velocity;

    cache.spatialBlendLevel =
        ClampAudioSetting(EvaluateDistanceCurve(m_PanLevelCustomCurve, cache.distance, m_MaxDistance), 0.0f, 1.0f);
    // The curve holds a fraction of a full circle: 0.25 becomes a spread of 90 degrees.
    cache.spread =
        ClampAudioSetting(EvaluateDistanceCurve(m_SpreadCustomCurve, cache.distance, m_MaxDistance), 0.0f, 1.0f) *
        360.0f;
    cache.stereoPan = ClampAudioSetting(m_Pan2D, -1.0f, 1.0f);
    cache.minDistance = m_MinDistance;
    cache.maxDistance = m_MaxDistance;
    cache.reverbZoneMix =
        m_BypassReverbZones
            ? 0.0f
            : ClampAudioSetting(EvaluateDistanceCurve(m_ReverbZoneMixCustomCurve, cache.distance, m_MaxDistance), 0.0f,
                                1.1f);
    // This and the Doppler pitch use values computed just above, the reverb mix and the spatial
    // blend, so the order matters.
    cache.reverbRoomLevel = CalculateReverbRoomLevel(cache.reverbZoneMix);
    cache.dopplerPitch = CalculateDopplerPitch(cache.relativePosition, cache.relativeVelocity,
                                               manager->GetDopplerFactor(), m_DopplerLevel, cache.spatialBlendLevel);
    cache.dopplerLevel = m_DopplerLevel;
    cache.sourceMatrix = transform->GetLocalToWorldMatrix();
    cache.listenerMatrix = listener ? listener->GetListenerMatrix() : cache.sourceMatrix;
    cache.speakerChannelCount = manager->GetOutputChannelCount();
    cache.distanceAttenuation = CalculateDistanceAttenuation(
        m_RolloffMode, cache.distance, m_MinDistance, m_MaxDistance, manager->GetRolloffScale(), m_RolloffCustomCurve);
    // Starts again from the plain volume on each refresh. ApplySpatializerGain multiplies into it,
    // and without this the gain would pile up from update to update.
    cache.effectiveVolume = m_Volume;
    float audibility = 1.0f;
    if (m_SpatializerDSP && m_SpatializerData)
        ApplySpatializerGain(audibility);
    if (m_DryGroup)
        VORUN_FMOD_CHECK(kAudioSourceSource, m_DryGroup->setAudibilityFactor(audibility),
                         "m_dryGroup->setAudibilityFactor(audibility)");
    cache.mute = m_Mute;
    cache.priority = m_Priority;
}

Vector3f AudioSource::MeasureVelocity(const Vector3f& position) const
{
    IPhysics* physics = GetIPhysics();
    // A rigidbody's own velocity is preferred. Otherwise the step since the last refresh is
    // divided by the frame time: 0.5 units in 0.02 seconds gives 25 units per second. Without a
    // time manager the result is zero.
    if (Rigidbody* body = physics != nullptr ? GetAudioComponentRigidbody(*this) : nullptr)
        return physics->GetRigidbodyVelocity(*body);
    const TimeManager* time = GetTimeManagerIfExists();
    return (position - m_Cache.position) * (time != nullptr ? time->GetActiveTime().invDeltaTime : 0.0f);
}

void AudioSource::ApplySpatializerGain(float& audibility)
{
    SourceParameterCache& cache = m_Cache;
    const SpatializerData& data = *m_SpatializerData;
    AudioEffectState* state = GetAudioEffectState(m_SpatializerDSP);
    if (data.distanceAttenuationCallback && state)
    {
        // The callback may replace the attenuation; its answer counts only if it returns 0.
        float attenuation = cache.distanceAttenuation;
        if (data.distanceAttenuationCallback(state, cache.distance, cache.distanceAttenuation, &attenuation) == 0)
            cache.distanceAttenuation = attenuation;
    }
    // Blends from no attenuation to the full one: attenuation 0.2 at blend 0.5 gives (0.2 - 1) *
    // 0.5 + 1 = 0.6. The blend is the one held in the effect's data, which PushParameters writes.
    const float gain = (cache.distanceAttenuation - 1.0f) * data.spatialBlend + 1.0f;
    float inputGain = 1.0f;
    // The gain must act on the sound once. An effect that attenuates by itself leaves only the
    // audibility to adjust; an effect placed before the others gets a quieter source; one placed
    // after them has its input turned down, with the audibility following.
    if (state && state->wrapper && (state->wrapper->GetDefinition().flags & kAudioEffectAppliesDistanceAttenuation))
        audibility = gain;
    else if (!m_SpatializePostEffects || m_BypassEffects)
        cache.effectiveVolume *= gain;
    else
        audibility = inputGain = gain;
    // Not yet in a group, the effect has no input to set.
    int inputs = 0;
    FMOD::DSPConnection* input = nullptr;
    if (m_SpatializerDSP->getNumInputs(&inputs) == FMOD_OK && inputs > 0 &&
        VORUN_FMOD_CHECK(kAudioSourceSource, m_SpatializerDSP->getInput(0, nullptr, &input),
                         "m_SpatializerDSP->getInput(0, NULL, &dspCon)") &&
        input)
        VORUN_FMOD_CHECK(kAudioSourceSource, input->setMix(inputGain), "dspCon->setMix(inputGain)");
}

void AudioSource::CopyMatrices()
{
    if (m_SpatializerData)
    {
        m_SpatializerData->listenerMatrix = m_Cache.listenerMatrix;
        m_SpatializerData->sourceMatrix = m_Cache.sourceMatrix;
    }
    if (m_AmbisonicData)
    {
        m_AmbisonicData->listenerMatrix = m_Cache.listenerMatrix;
        m_AmbisonicData->sourceMatrix = m_Cache.sourceMatrix;
        m_AmbisonicData->outputChannelCount = m_Cache.speakerChannelCount;
    }
}

// Writes the cache to one channel and returns whether the kit really mixes it; false means it is
// virtual or could not be asked. UpdateChannels uses that answer to switch off effects nobody
// hears.
bool AudioSource::PushParameters(SoundChannelInstance& channel)
{
    const SourceParameterCache& cache = m_Cache;
    // From here on a non-null pointer means that the effect is in use, not merely that its data
    // exists.
    SpatializerData* spatializer = m_SpatializerDSP ? m_SpatializerData : nullptr;
    AmbisonicData* ambisonic = channel.GetSpatializerEffect() ? m_AmbisonicData : nullptr;
    // With an effect in charge the kit attenuates nothing, or distance would count twice.
    // Otherwise the same blend applies: attenuation 0.2 at blend 0.5 gives 0.2 * 0.5 + 0.5 = 0.6.
    channel.SetSpatialAttenuation(spatializer || ambisonic ? 1.0f
                                                           : cache.distanceAttenuation * cache.spatialBlendLevel +
                                                                 (1.0f - cache.spatialBlendLevel));
    if (ambisonic)
    {
        float attenuation = cache.distanceAttenuation;
        AudioEffectState* state = GetAudioEffectState(channel.GetSpatializerEffect());
        float answer = attenuation;
        if (ambisonic->distanceAttenuationCallback && state &&
            ambisonic->distanceAttenuationCallback(state, cache.distance, cache.distanceAttenuation, &answer) == 0)
            attenuation = answer;
        // Set before SetSourceVolume below, which multiplies by this value for ambisonic channels.
        channel.SetSpatializerVolume((attenuation - 1.0f) * ambisonic->spatialBlend + 1.0f);
    }
    const FMOD_VECTOR position = ToFMODVector(cache.position);
    const FMOD_VECTOR velocity = ToFMODVector(cache.velocity);
    VORUN_FMOD_CHECK(kAudioSourceSource, channel.set3DAttributes(&position, &velocity),
                     "channel.set3DAttributes(&position, &velocity)");
    if (m_SpatializerDSP || ambisonic)
    {
        // The effect pans; the kit only mixes.
        VORUN_FMOD_CHECK(kAudioSourceSource, channel.set3DPanLevel(0.0f), "channel.set3DPanLevel(0.0f)");
        VORUN_FMOD_CHECK(kAudioSourceSource, channel.setPan(0.0f), "channel.setPan(0.0f)");
    }
    else
    {
        VORUN_FMOD_CHECK(kAudioSourceSource, channel.set3DPanLevel(cache.spatialBlendLevel),
                         "channel.set3DPanLevel(cache.spatialBlendLevel)");
        VORUN_FMOD_CHECK(kAudioSourceSource, channel.set3DSpread(cache.spread), "channel.set3DSpread(cache.spread)");
        VORUN_FMOD_CHECK(kAudioSourceSource, channel.setPan(cache.stereoPan), "channel.setPan(cache.stereoPan)");
    }
    VORUN_FMOD_CHECK(kAudioSourceSource, channel.set3DMinMaxDistance(cache.minDistance, cache.maxDistance),
                     "channel.set3DMinMaxDistance(cache.minDistance, cache.maxDistance)");
    FMOD_REVERB_CHANNELPROPERTIES reverb = {};
    // The properties are read first because only the room level is to change; the rest go back as
    // they were.
    VORUN_FMOD_CHECK(kAudioSourceSource, channel.getReverbProperties(&reverb), "channel.getReverbProperties(&props)");
    // The lowest room level silences the kit's own reverb send for the channel. The effect
    // receives reverbZoneMix in its data instead.
    reverb.room = spatializer || ambisonic ? -10000 : cache.reverbRoomLevel;
    if (ambisonic)
    {
        ambisonic->spatialBlend = cache.spatialBlendLevel;
        ambisonic->spread = cache.spread;
        ambisonic->stereoPan = cache.stereoPan;
        ambisonic->reverbZoneMix = cache.reverbZoneMix;
        ambisonic->volume = cache.mute ? 0.0f : cache.effectiveVolume;
    }
    if (spatializer)
    {
        spatializer->spatialBlend = cache.spatialBlendLevel;
        spatializer->spread = cache.spread;
        spatializer->stereoPan = cache.stereoPan;
        spatializer->minDistance = cache.minDistance;
        spatializer->maxDistance = cache.maxDistance;
        spatializer->reverbZoneMix = cache.reverbZoneMix;
    }
    VORUN_FMOD_CHECK(kAudioSourceSource, channel.setReverbProperties(&reverb), "channel.setReverbProperties(&props)");
    channel.SetDopplerPitch(cache.dopplerPitch);
    channel.SetSourceVolume(ambisonic ? cache.effectiveVolume * channel.GetSpatializerVolume() : cache.effectiveVolume);
    VORUN_FMOD_CHECK(kAudioSourceSource, channel.setMute(cache.mute), "channel.setMute(cache.mute)");
    VORUN_FMOD_CHECK(kAudioSourceSource, channel.setPriority(cache.priority), "channel.setPriority(cache.priority)");
    channel.SetSpatializedBySource(m_SpatializerDSP != nullptr);
    bool isVirtual = true;
    if (!VORUN_FMOD_CHECK(kAudioSourceSource, channel.isVirtual(&isVirtual), "channel.isVirtual(&isVirtual)"))
        return false;
    return !isVirtual;
}

// ---- Frame updates and the manager

void AudioSource::UpdateChannels()
{
    if (!IsManagerRegistered())
        return;
    RefreshParameterCache();
    AudioManager* manager = GetAudioManagerPtr();
    bool pushed = false;
    bool anyReal = false;
    const auto push = [&](SoundChannelInstance& channel)
    {
        pushed = true;
        // PushParameters stands on the left so that it runs for each channel; the other way round,
        // the first real channel would stop the rest from being updated.
        anyReal = PushParameters(channel) || anyReal;
    };
    if (SoundChannelInstance* channel = m_Channel.Get())
        push(*channel);
    else
    {
        // The main channel has ended, so its delays and its place in the schedule are void. Left
        // in place, the schedule would make IsPlaying() still answer true.
        m_HasStartDelay = false;
        m_HasEndDelay = false;
        if (manager)
            manager->UnscheduleSource(this);
    }
    m_OneShots.erase(std::remove_if(m_OneShots.begin(), m_OneShots.end(),
                                    [](const SoundChannel& oneShot) { return !IsAlive(oneShot); }),
                     m_OneShots.end());
    // Used without a null check because the dead handles were removed just above.
    for (const SoundChannel& oneShot : m_OneShots)
        push(*oneShot.Get());
    for (VideoAudioData* track : m_VideoAudioTracks)
        if (SoundChannelInstance* channel = track->m_Channel.Get())
            push(*channel);
    // Effects of a source nobody hears cost mixing time for nothing.
    const bool virtualized = pushed && !anyReal && manager && manager->GetVirtualizeEffects();
    // Acts only when the state changes. If no channel was pushed, virtualized is false and the
    // effects stay on.
    if (virtualized != m_EffectsVirtualized)
    {
        m_EffectsVirtualized = virtualized;
        ActivateEffects();
    }
    CopyMatrices();
}

void AudioSource::Update()
{
    // Decided once, on the first update. From then on just one of Update() and FixedUpdate() moves
    // the channels, so a source moved by physics follows the physics step.
    if (m_UpdateMode == kUpdateUndecided)
        m_UpdateMode = IsMovedByPhysics(*this) ? kUpdateFixed : kUpdateFrame;
    if (m_PlayOnAwakePending)
    {
        m_PlayOnAwakePending = false;
        RefreshParameterCache();
        Play(0.0);
        // A start that came to nothing gives up the place in the manager that was taken while
        // waiting for a listener.
        if (!IsPlaying())
            if (AudioManager* manager = GetAudioManagerPtr())
                manager->RemoveSource(this);
    }
    if (m_UpdateMode == kUpdateFrame)
        UpdateChannels();
}

void AudioSource::FixedUpdate()
{
    if (m_UpdateMode == kUpdateFixed)
        UpdateChannels();
}

void AudioSource::AddToManager()
{
    AudioManager* manager = GetAudioManagerPtr();
    if (!manager || !IsAudioRunning())
        return;
    // Seeds the cached position, so the first velocity measured does not include the jump from
    // wherever the cache last was.
    if (Transform* transform = GetAudioComponentTransform(*this))
        m_Cache.position = transform->GetPosition();
    if (m_PlayOnAwake && IsWorldPlaying())
    {
        if (manager->GetActiveListener())
        {
            m_PlayOnAwakePending = false;
            Play(0.0);
        }
        else
        {
            // Without a listener yet the source plays in its first update.
            m_PlayOnAwakePending = true;
            // Loading begins while the source waits, and being active is what brings the Update()
            // that carries out the pending start.
            if (AudioClip* clip = GetAudioClip())
                clip->LoadAudioData();
            manager->AddActiveSource(this);
        }
    }
    if (m_VideoAudioTracks.empty())
        return;
    // RemoveFromManager released the groups and muted the tracks, so their channels are routed
    // into new groups and take the source's own mute setting again.
    SetupGroups();
    for (VideoAudioData* track : m_VideoAudioTracks)
        if (SoundChannelInstance* channel = track->m_Channel.Get())
        {
            channel->setChannelGroup(m_DryGroup);
            PushParameters(*channel);
            channel->setMute(m_Mute);
        }
    ApplyFilters();
    ApplyProperties();
    CopyMatrices();
    // As when a track starts: the source's updates move its tracks' channels.
    manager->AddActiveSource(this);
}

void AudioSource::RemoveFromManager()
{
    // Channels stop before the filters, effects and groups they run through are released.
    Stop(true);
    ForEachScriptBehaviour(*this,
                           [](MonoBehaviour& behaviour)
                           {
                               if (AudioCustomFilter* filter = behaviour.GetAudioCustomFilter())
                                   filter->Cleanup();
                           });
    ReleaseSpatializer();
    ReleaseAmbisonicData();
    ReleaseGroups();
    // Tracks play on, unheard, until the source is back or goes.
    for (VideoAudioData* track : m_VideoAudioTracks)
        if (SoundChannelInstance* channel = track->m_Channel.Get())
            channel->setMute(true);
    ReleaseIfIdle(true);
}

void AudioSource::OnCreatedOrLoaded(int32_t mode)
{
    AudioBehaviour::OnCreatedOrLoaded(mode);
    if (IsManagerRegistered())
    {
        if ((mode & (0x1 | 0x4 | 0x8)) != 0)
            if (Transform* transform = GetAudioComponentTransform(*this))
                m_Cache.position = transform->GetPosition();
        // An enabled source applies everything; one that is not registered only refreshes its
        // cache below, and only when there is a listener to measure against.
        ApplyProperties();
    }
    else if (const AudioManager* manager = GetAudioManagerPtr();
             manager && manager->GetActiveListener() && GetAudioComponentTransform(*this))
        RefreshParameterCache();
}

void AudioSource::CleanupOnMainThread()
{
    // The tracks go first, so they no longer count as a reason to keep the source when
    // ReleaseIfIdle runs next.
    DestroyVideoAudioTracks();
    ReleaseIfIdle(false);
    Stop(true);
    // Filters it routed must not name it once it is gone.
    ForEachScriptBehaviour(*this,
                           [this](MonoBehaviour& behaviour)
                           {
                               AudioCustomFilter* filter = behaviour.GetAudioCustomFilter();
                               // A filter may be routed by another source by now; only those that
                               // still name this one are cleared.
                               if (filter != nullptr && filter->GetSource() == this)
                                   filter->SetSource(nullptr);
                           });
    // Repeated without any idle test, so that the manager holds no pointer to the source after
    // this, whatever the calls above decided.
    if (AudioManager* manager = GetAudioManagerPtr())
        manager->RemoveSource(this);
    ReleaseSpatializer();
    ReleaseAmbisonicData();
    ReleaseGroups();
    AudioBehaviour::CleanupOnMainThread();
}
