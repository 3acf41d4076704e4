// The audio manager's mixer and reverb-zone hooks: mixer runtimes made on demand, mute and solo,
// routing between mixers and into the master group, sinks, suspension, and one kit reverb per
// reverb zone.
#include "Modules/Audio/Public/AudioMixer.h"

#include "Modules/Audio/Public/AudioKitReport.h"
#include "Modules/Audio/Public/AudioManager.h"
#include "Modules/Audio/Public/AudioSource.h"
#include "Platform/FMOD/FMODChannelGroup.h"
#include "Platform/FMOD/FMODDSP.h"
#include "Platform/FMOD/FMODReverb.h"
#include "Platform/FMOD/FMODSystem.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/BaseClasses/TimeManager.h"
#include "Runtime/Utilities/FormatString.h"
#include "Runtime/Utilities/LogAssert.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace
{
constexpr const char* kAudioMixerSource = "Modules/Audio/Public/AudioMixer";

// The sink's DSP, on the mixer thread: copies what fits of its input behind the buffer's fill.
FMOD_RESULT SinkRead(FMOD_DSP_STATE* dsp, float* in, float* out, unsigned int length, int inchannels, int outchannels)
{
    // The DSP carries the raw address of its record, set as the description's userdata in
    // PrepareMixerSinks. The record must outlive the DSP's last run on the mixer thread, so both
    // places that release the DSP let the kit finish with it before the record is freed.
    AudioMixerSink& sink = *static_cast<AudioMixerSink*>(dsp->plugindata);
    const size_t samples = size_t(length) * size_t(inchannels);
    const uint32_t fill = sink.fill.load(std::memory_order_relaxed);
    // length counts frames, while capacity and fill count single floats. With capacity 5000 and
    // stereo blocks of 1024 frames, two calls copy 2048 samples each, the third copies the 904
    // that still fit, and the next none. Testing capacity > fill first keeps the unsigned
    // subtraction from wrapping.
    const size_t count = std::min<size_t>(samples, sink.capacity > fill ? sink.capacity - fill : 0);
    if (count > 0 && sink.buffer)
    {
        std::memcpy(sink.buffer + fill, in, count * sizeof(float));
        // Stored after the memcpy with release order, so a reader that loads fill with acquire
        // order finds the samples below it already written.
        sink.fill.store(fill + uint32_t(count), std::memory_order_release);
    }
    const size_t outSamples = size_t(length) * size_t(outchannels);
    // Comes after the copy, so a muted sink still records its input and merely passes on silence.
    // Differing channel counts also give silence, because the memcpy is sized by outchannels and
    // could read past the end of in.
    if (sink.mute.load(std::memory_order_relaxed) || inchannels != outchannels)
        std::fill(out, out + outSamples, 0.0f);
    else
        std::memcpy(out, in, outSamples * sizeof(float));
    return FMOD_OK;
}

void FreeSink(void* sink) { delete static_cast<AudioMixerSink*>(sink); }

FMOD_REVERB_PROPERTIES ZoneProperties(const AudioReverbZone& zone)
{
    if (zone.reverbPreset >= 0 && zone.reverbPreset < kFMODReverbPresetCount)
        return kFMODReverbPresets[zone.reverbPreset];
    // The user preset: the generic room with the zone's thirteen values, in the record's order.
    FMOD_REVERB_PROPERTIES properties = kFMODReverbPresets[1];
    // The position in this table ties customReverb to the settings: entry 0 goes to decayTime,
    // entry 11 to wetLevel, entry 12 to dryLevel. Raising the count without adding a line would
    // leave a null pointer for the loop to write through.
    float* fields[AudioReverbZone::kCustomValueCount] = {
        &properties.decayTime,    &properties.earlyDelay, &properties.lateDelay,    &properties.hfReference,
        &properties.hfDecayRatio, &properties.diffusion,  &properties.density,      &properties.lowShelfFrequency,
        &properties.lowShelfGain, &properties.highCut,    &properties.earlyLateMix, &properties.wetLevel,
        &properties.dryLevel,
    };
    for (int i = 0; i < AudioReverbZone::kCustomValueCount; ++i)
        *fields[i] = zone.customReverb[i];
    return properties;
}
} // namespace

float AudioMixerFastPower(float decibels)
{
    // Worked for -10 dB: x is -3.322996, its floor -4 and f 0.677004; the polynomial gives about
    // 1.6075, and a sixteenth of that is about 0.1005, against an exact 0.1.
    float x = 3.322996f * decibels * 0.1f;
    // The negated comparison sends NaN to -127 as well, along with minus infinity. The two bounds
    // keep the floor within int's range; at the upper one 2^128 exceeds a float and the result is
    // infinity.
    if (!(x >= -127.0f))
        x = -127.0f;
    if (x > 128.0f)
        x = 128.0f;
    const float whole = std::floor(x);
    const float f = x - whole;
    return std::ldexp(1.0f + 0.6822701f * f + 0.31772992f * f * f, int(whole));
}

void AudioManager::AddMixer(AudioMixer* mixer)
{
    // Null and a mixer already listed are ignored, so UpdateMixers reaches a mixer once per pass.
    // The list holds plain pointers: a mixer must be removed before it is destroyed.
    if (mixer && std::find(m_Mixers.begin(), m_Mixers.end(), mixer) == m_Mixers.end())
        m_Mixers.push_back(mixer);
}

void AudioManager::RemoveMixer(AudioMixer* mixer)
{
    m_Mixers.erase(std::remove(m_Mixers.begin(), m_Mixers.end(), mixer), m_Mixers.end());
}

void AudioManager::AddReverbZone(AudioReverbZone* zone)
{
    if (zone && std::find(m_ReverbZones.begin(), m_ReverbZones.end(), zone) == m_ReverbZones.end())
        m_ReverbZones.push_back(zone);
}

void AudioManager::RemoveReverbZone(AudioReverbZone* zone)
{
    m_ReverbZones.erase(std::remove(m_ReverbZones.begin(), m_ReverbZones.end(), zone), m_ReverbZones.end());
}

bool AudioManager::RequireMixerRuntime(AudioMixer& mixer)
{
    // EnsureMixerRuntime fails without a message; this wrapper adds one. It would log with audio
    // disabled too, so its callers test m_DisableAudio first to stay quiet.
    if (EnsureMixerRuntime(mixer))
        return true;
    ErrorString("Mixer is not initialized");
    return false;
}

bool AudioManager::EnsureMixerRuntime(AudioMixer& mixer)
{
    if (m_DisableAudio || !m_FMODSystem)
        return false;
    if (mixer.m_Runtime)
        return true;
    if (!mixer.m_Constant)
        mixer.m_Constant = mixer.GetMixerConstant();
    if (!mixer.m_Constant)
        return false;
    BaseAllocator* allocator =
        mixer.m_Allocator ? mixer.m_Allocator : GetMemoryManager().GetAllocatorForLabel(kMemAudio);
    // m_Runtime is set before the steps below, which ends the recursion: routing comes back here
    // through RequireMixerRuntime and returns at the check above. Two mixers that output into each
    // other are thus made once each.
    mixer.m_Runtime =
        AudioMixerRuntime::Create(*mixer.m_Constant, m_FMODSystem, *allocator, mixer.GetStartSnapshotIndex(),
                                  mixer.m_EnableSuspend ? AudioMixerRuntime::kEnableSuspend : 0);
    if (!mixer.m_Runtime)
        return false;
    PrepareMixerSinks(mixer);
    mixer.OnRuntimeCreated();
    ApplyMixerMuteAndSolo(mixer);
    if (mixer.m_OutputGroup.mixer)
        InitializeMixerRouting(*mixer.m_OutputGroup.mixer);
    InitializeMixerRouting(mixer);
    RerouteIntoMixer(&mixer);
    AudioMixerRuntime::ApplyBypass(*mixer.m_Constant, mixer.m_Runtime);
    return true;
}

void AudioManager::ApplyMixerMuteAndSolo(AudioMixer& mixer)
{
    // Needs m_Constant and m_Runtime set. Take Master, A, its child A1, and B, with A soloed and
    // A1 muted: A1 inherits the solo and its mute is not consulted, so A and A1 stay audible while
    // Master and B are muted.
    const AudioMixerConstant& constant = *mixer.m_Constant;
    const uint32_t groups = constant.GroupCount();
    bool anySolo = false;
    for (uint32_t g = 0; g < groups; ++g)
        anySolo = anySolo || constant.GetGroup(g).solo;
    for (uint32_t g = 0; g < groups; ++g)
    {
        // The constant's parents form a tree under group 0, so the walk ends there.
        bool soloed = false, muted = false;
        for (int32_t at = int32_t(g); at >= 0; at = constant.GetGroup(uint32_t(at)).parent)
        {
            soloed = soloed || constant.GetGroup(uint32_t(at)).solo;
            muted = muted || constant.GetGroup(uint32_t(at)).mute;
        }
        AudioMixerRuntime::SetGroupMuted(constant, mixer.m_Runtime, g, anySolo ? !soloed : muted);
    }
}

void AudioManager::PrepareMixerSinks(AudioMixer& mixer)
{
    std::vector<std::unique_ptr<AudioMixerSink>>& sinks = mixer.m_Sinks;
    for (size_t i = 0; i < sinks.size();)
    {
        AudioMixerSink* sink = sinks[i].get();
        if (sink->owner.expired())
        {
            if (sink->dsp)
                VORUN_FMOD_CHECK(kAudioMixerSource, sink->dsp->release(), "sink->m_DSP->release()");
            // The mixer may run the DSP until the next update: the record goes after it.
            RetireAfterMix(FreeSink, sinks[i].release());
            // The last record fills the gap and i stays put, so the moved record is examined next.
            // With five records of which 2 and 4 have owners, slot 0 takes record 4, slot 1 takes
            // 3 and then 2, leaving 4, 2.
            sinks[i] = std::move(sinks.back());
            sinks.pop_back();
            continue;
        }
        if (!sink->dsp)
        {
            FMOD_DSP_DESCRIPTION description = {};
            std::snprintf(description.name, sizeof(description.name), "Mixer");
            description.read = SinkRead;
            description.userdata = sink;
            FMOD::DSP* dsp = nullptr;
            if (VORUN_FMOD_CHECK(kAudioMixerSource, m_FMODSystem->createDSP(&description, &dsp),
                                 "GetAudioManager().GetFMODSystem()->createDSP(&desc, &sink->m_DSP)"))
            {
                FMOD::ChannelGroup* outputGroup =
                    AudioMixerRuntime::GetGroupChannelGroup(*mixer.m_Constant, mixer.m_Runtime, sink->targetGroup);
                // A null outputGroup is turned into an FMOD error so that it takes the same path
                // as a failed addDSP: the DSP is released and sink->dsp stays null.
                if (VORUN_FMOD_CHECK(kAudioMixerSource,
                                     outputGroup ? outputGroup->addDSP(dsp, nullptr) : FMOD_ERR_INVALID_PARAM,
                                     "outputGroup->addDSP(sink->m_DSP, NULL)"))
                    sink->dsp = dsp;
                else
                    dsp->release();
            }
        }
        ++i;
    }
}

void AudioManager::InitializeMixerRouting(AudioMixer& mixer)
{
    if (m_DisableAudio || !RequireMixerRuntime(mixer))
        return;
    RouteMixerOutput(mixer);
    RerouteIntoMixer(&mixer);
}

void AudioManager::RouteMixerOutput(AudioMixer& mixer)
{
    if (m_DisableAudio || !RequireMixerRuntime(mixer))
        return;
    FMOD::ChannelGroup* target = m_ChannelGroup_FMODMaster;
    if (AudioMixer* output = mixer.m_OutputGroup.mixer)
    {
        FMOD::ChannelGroup* group = RequireMixerRuntime(*output)
                                        ? AudioMixerRuntime::GetGroupChannelGroup(
                                              *output->m_Constant, output->m_Runtime, mixer.m_OutputGroup.guid)
                                        : nullptr;
        if (group)
            target = group;
        else
            ErrorString(FormatString("Invalid AudioMixerGroup output for mixer: %s, routing directly to device output.",
                                     mixer.GetMixerName())
                            .c_str());
    }
    AudioMixerRuntime::ConnectToOutput(mixer.m_Runtime, target);
}

void AudioManager::RerouteIntoMixer(AudioMixer* mixer)
{
    if (m_DisableAudio)
        return;
    if (!mixer)
    {
        // Sources name their output group by a mixer group of their own; here they take their
        // default routing again.
        const std::vector<AudioSource*> sources = m_ActiveSources;
        for (AudioSource* source : sources)
            source->Reparent();
    }
    // RouteMixerOutput can create a runtime and so call OnRuntimeCreated, which may change the
    // list; walking a copy keeps the loop's iterators valid.
    const std::vector<AudioMixer*> mixers = m_Mixers;
    for (AudioMixer* other : mixers)
        if (!mixer || (other != mixer && other->m_OutputGroup.mixer == mixer))
            RouteMixerOutput(*other);
}

FMOD::ChannelGroup* AudioManager::GetMixerGroupChannelGroup(AudioMixer& mixer, const AudioMixerGUID& guid)
{
    if (m_DisableAudio || !RequireMixerRuntime(mixer))
        return nullptr;
    return AudioMixerRuntime::GetGroupChannelGroup(*mixer.m_Constant, mixer.m_Runtime, guid);
}

void AudioManager::WakeMixerChain(AudioMixer& mixer)
{
    if (m_DisableAudio)
        return;
    // Output groups could lead back to a mixer already woken: each is woken once.
    std::vector<AudioMixer*> woken;
    for (AudioMixer* at = &mixer; at && std::find(woken.begin(), woken.end(), at) == woken.end();
         at = at->m_OutputGroup.mixer)
    {
        woken.push_back(at);
        if (!RequireMixerRuntime(*at))
            return;
        AudioMixerRuntime::SetSuspended(at->m_Runtime, false);
    }
}

void AudioManager::UpdateMixer(AudioMixer& mixer, float deltaTime)
{
    if (m_DisableAudio || !RequireMixerRuntime(mixer))
        return;
    // A mixer that does not suspend passes 0, a threshold no power can fall below.
    const float threshold = mixer.m_EnableSuspend ? AudioMixerFastPower(mixer.m_SuspendThreshold) : 0.0f;
    AudioMixerRuntime::Update(*mixer.m_Constant, mixer.m_Runtime, m_FMODSystem, deltaTime, threshold);
}

void AudioManager::UpdateMixers()
{
    if (m_Mixers.empty())
        return;
    const TimeManager* time = GetTimeManagerIfExists();
    const float frameDelta = time ? time->GetDeltaTime() : 0.0f;
    const double now = time ? time->GetRealtime() : 0.0;
    // A negative m_LastMixerRealtime means there was no earlier update, so the first step is 0 and
    // not the whole time since start. Subtracting in double before narrowing keeps short steps
    // precise once the clock has grown large.
    const float realDelta = m_LastMixerRealtime < 0.0 ? 0.0f : float(now - m_LastMixerRealtime);
    m_LastMixerRealtime = now;
    const std::vector<AudioMixer*> mixers = m_Mixers;
    for (AudioMixer* mixer : mixers)
        UpdateMixer(*mixer, mixer->m_UpdateMode == 0 ? frameDelta : realDelta);
}

void AudioManager::ReleaseMixer(AudioMixer& mixer)
{
    if (!mixer.m_Runtime || !m_FMODSystem)
        return;
    for (std::unique_ptr<AudioMixerSink>& sink : mixer.m_Sinks)
        if (sink->dsp)
        {
            VORUN_FMOD_CHECK(kAudioMixerSource, sink->dsp->release(), "sink->m_DSP->release()");
            sink->dsp = nullptr;
        }
    // Destroy updates the kit: after it no DSP runs on the records.
    BaseAllocator* allocator =
        mixer.m_Allocator ? mixer.m_Allocator : GetMemoryManager().GetAllocatorForLabel(kMemAudio);
    // The allocator is picked by the same expression as at creation, so m_Allocator must not
    // change while a runtime exists, or the memory would go back to a different allocator.
    AudioMixerRuntime::Destroy(mixer.m_Runtime, *mixer.m_Constant, m_FMODSystem, *allocator);
    // The sinks go with the runtime while m_Constant stays: a runtime made later has no sinks
    // until they are added again.
    mixer.m_Sinks.clear();
    mixer.m_Runtime = nullptr;
}

void AudioManager::CreateReverbZoneReverb(AudioReverbZone& zone)
{
    if (m_DisableAudio || !m_FMODSystem)
        return;
    // A zone that already has a reverb keeps it and has its position, distances and properties
    // written anew, so a repeated call applies changed values.
    if (!zone.reverb)
    {
        if (FMOD_RESULT result = m_FMODSystem->createReverb(&zone.reverb))
        {
            zone.reverb = nullptr;
            ErrorString(FMOD_ErrorString(result));
            return;
        }
    }
    VORUN_FMOD_CHECK(kAudioMixerSource, zone.reverb->setActive(true), "m_FMODReverb->setActive(true)");
    RerouteReverb();
    const FMOD_VECTOR position = {zone.position.x, zone.position.y, zone.position.z};
    VORUN_FMOD_CHECK(kAudioMixerSource, zone.reverb->set3DAttributes(&position, zone.minDistance, zone.maxDistance),
                     "m_FMODReverb->set3DAttributes(&pos, m_MinDistance, m_MaxDistance)");
    const FMOD_REVERB_PROPERTIES properties = ZoneProperties(zone);
    VORUN_FMOD_CHECK(kAudioMixerSource, zone.reverb->setProperties(&properties), "m_FMODReverb->setProperties(&prop)");
    VORUN_FMOD_CHECK(kAudioMixerSource, m_FMODSystem->update(), "GetAudioManager().GetFMODSystem()->update()");
}

void AudioManager::ReleaseReverbZoneReverb(AudioReverbZone& zone)
{
    if (!zone.reverb)
        return;
    VORUN_FMOD_CHECK(kAudioMixerSource, zone.reverb->release(), "m_FMODReverb->release()");
    // Cleared so that a second release returns at the check above and a later create makes a new
    // reverb.
    zone.reverb = nullptr;
}
