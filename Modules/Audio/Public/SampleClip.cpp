/*
 * Turns a clip's format and load settings into an FMOD sound and channels playing it. The settings
 * determine the FMOD mode, which goes with the resource to the sound manager; the handle it
 * returns is kept in m_Sound, from which channels are created. Loading can be explicit or happen
 * on the first channel request. Loading, unloading and channel creation do nothing while audio is
 * disabled.
 */
#include "Modules/Audio/Public/SampleClip.h"

#include "Modules/Audio/Public/AudioKitReport.h"
#include "Modules/Audio/Public/AudioManager.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
constexpr const char* kSampleClipSource = "Modules/Audio/Public/AudioClip";
} // namespace

IMPLEMENT_OBJECT_CLASS(SampleClip, NamedObject, "Audio", SampleClip::kClassID, kClassFlagsNone)

SampleClip::SampleClip(MemLabelId label, ObjectCreationMode mode)
    : NamedObject(label, mode), m_WeakData(VORUN_NEW(WeakPtr<SampleClip>::SharedData, kMemAudio)(this, kMemAudio))
{
}

SampleClip::~SampleClip()
{
    // Weak pointers may hold the shared data longer than the clip lives, so the target is cleared
    // before the clip drops its own reference.
    m_WeakData->ClearTarget();
    m_WeakData->Release();
}

void SampleClip::CleanupOnMainThread()
{
    m_ModifiedNode.RemoveFromList();
    m_WeakData->ClearTarget();
    NamedObject::CleanupOnMainThread();
}

bool SampleClip::IsAudioEnabled()
{
    const AudioManager* manager = GetAudioManagerPtr();
    return manager && !manager->IsAudioDisabled() && GetSoundManagerPtr();
}

// With audio disabled the state is kNone, and m_Sound is not consulted.
int SampleClip::GetLoadState() const { return IsAudioEnabled() ? m_Sound->GetLoadState() : SoundHandle::kNone; }

void SampleClip::SetFormat(int frequency, int channels, int bitsPerSample, float lengthSeconds, int compressionFormat)
{
    m_Frequency = frequency;
    m_Channels = channels;
    m_BitsPerSample = bitsPerSample;
    m_Length = lengthSeconds;
    m_CompressionFormat = compressionFormat;
}

void SampleClip::SetLoading(LoadType loadType, bool preload, bool inBackground)
{
    m_LoadType = loadType;
    m_PreloadAudioData = preload;
    m_LoadInBackground = inBackground;
}

// Builds the flags from the current settings, so SetFormat and SetLoading affect only sounds
// requested after them.
FMOD_MODE SampleClip::CalculateFMODMode() const
{
    const bool hardware = m_CompressionFormat == 4 || m_CompressionFormat == 5 || m_CompressionFormat == 8;
    // The two bases differ only in the hardware (0x20) and software (0x40) mixing bits.
    FMOD_MODE mode = hardware ? 0x32 : 0x52;
    if (m_IsTrackerFormat)
    {
        mode |= FMOD_ACCURATETIME;
        if (m_LoadInBackground)
            ErrorStringObject(
                "At present background loading of tracked music files is not supported and will therefore "
                "block the system. Consider changing the load type of the AudioClip such that it is "
                "loaded when the scene is initialized.",
                GetInstanceID());
    }
    else if (m_LoadInBackground)
        mode |= FMOD_NONBLOCKING;

    // Works on a local copy, so m_LoadType keeps the configured value. A stereo streaming clip of
    // 0.3 seconds is loaded compressed in memory instead, while a 6-channel compressed one with a
    // nonzero format is streamed.
    int32_t loadType = m_LoadType;
    if (m_Channels <= 2 && loadType == kStreaming && m_Length < 0.5f)
        loadType = kCompressedInMemory;
    else if (m_Channels >= 3 && loadType == kCompressedInMemory && m_CompressionFormat != 0)
        loadType = kStreaming;
    if (loadType == kStreaming)
        mode |= FMOD_CREATESTREAM;
    else if (loadType == kCompressedInMemory)
        mode |= FMOD_CREATECOMPRESSEDSAMPLE;
    else
        mode |= FMOD_CREATESAMPLE;
    return mode;
}

uint32_t SampleClip::NeedsInstancePerChannel() const
{
    // Asks for the effective mode, not m_LoadType, since short clips set to stream may not do so.
    // An FMOD stream can play only once at a time, so overlapping channels need separate
    // instances.
    const bool streams = (CalculateFMODMode() & FMOD_CREATESTREAM) != 0;
    if (m_IsTrackerFormat)
        return streams || m_LoadType == kCompressedInMemory;
    return streams;
}

void SampleClip::LoadFromResource()
{
    if (!IsAudioEnabled() || m_Resource.m_Source.empty())
        return;
    m_Sound = GetSoundManager().GetHandle(m_Resource, m_SubsoundIndex, CalculateFMODMode(), NeedsInstancePerChannel(),
                                          this, false);
}

bool SampleClip::LoadAudioData()
{
    LoadFromResource();
    // Registers the clip when its loaded state departs from its preload setting: here a load
    // without preload, in UnloadAudioData an unload despite preload.
    if (IsAudioEnabled() && !m_PreloadAudioData)
        GetSoundManager().RegisterModifiedClip(this);
    return true;
}

void SampleClip::UnloadAudioData()
{
    if (!IsAudioEnabled())
        return;
    const int state = m_Sound->GetLoadState();
    // An unfinished load only draws a warning; the unload goes ahead.
    if (m_Sound.GetInstance() && state != SoundHandle::kLoaded && state != SoundHandle::kFailed)
        WarningStringObject("Dynamically unloading a sound that hasn't finished loading yet. If you see this message a "
                            "lot, some scripts may be doing too many dynamic load/unload operations which will "
                            "negatively affect performance.",
                            GetInstanceID());
    GetSoundManager().UnloadClip(this);
    if (m_PreloadAudioData)
        GetSoundManager().RegisterModifiedClip(this);
}

SoundChannel SampleClip::CreateChannel(bool paused, uint64_t startTime)
{
    if (!IsAudioEnabled())
        return SoundChannel();
    // Loads on demand, so a clip that was not preloaded can still be played.
    if (!m_Sound.GetInstance())
        LoadFromResource();
    SoundChannel channel = m_Sound.CreateChannel(paused);
    // A start time of 0 sets no delay. Otherwise the 64-bit DSP clock value is split into high and
    // low words, as FMOD expects: 0x100000005 is passed as 1 and 5.
    if (channel && startTime != 0)
        VORUN_FMOD_CHECK(kSampleClipSource,
                         channel->setDelay(FMOD_DELAYTYPE_DSPCLOCK_START, static_cast<unsigned int>(startTime >> 32),
                                           static_cast<unsigned int>(startTime)),
                         "channel->setDelay(FMOD_DELAYTYPE_DSPCLOCK_START, Vorun_HiWord(startTime), "
                         "Vorun_LoWord(startTime))");
    return channel;
}
