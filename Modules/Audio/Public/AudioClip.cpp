/*
 * Carries an audio clip through its life: reading its fields, opening its sound, replacing it and
 * letting it go. A preloading clip opens its sound on the loading thread into
 * m_LoadingThreadInstance, and OnCreatedOrLoaded later moves that into m_Sound on the main thread;
 * otherwise LoadSound creates it there. Clips with m_Legacy take their sound from another source,
 * which changes how they are unloaded and measured.
 */
#include "Modules/Audio/Public/AudioClip.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Serialize/Transfer/TransferKinds.h"
#include "Runtime/Utilities/PathNameUtility.h"
#include "Runtime/Utilities/Word.h"

namespace
{
// OnCreatedOrLoaded: the object was read on the loading thread.
constexpr int32_t kLoadedOnLoadingThread = 2;
} // namespace

// The extension is lower-cased before the exact comparison, so "Song.OGG" gives "ogg" and
// FMOD_SOUND_TYPE_OGGVORBIS; a null path gives the unknown type.
FMOD_SOUND_TYPE GetSoundTypeFromExtension(const char* path)
{
    if (!path)
        return FMOD_SOUND_TYPE_UNKNOWN;
    const EngineString extension = ToLower(GetPathExtension(EngineString(path, kMemTempAlloc)));
    struct Entry
    {
        const char* extension;
        FMOD_SOUND_TYPE type;
    };
    static constexpr Entry kTypes[] = {
        {"ogg", FMOD_SOUND_TYPE_OGGVORBIS}, {"mp2", FMOD_SOUND_TYPE_MPEG}, {"mp3", FMOD_SOUND_TYPE_MPEG},
        {"wav", FMOD_SOUND_TYPE_WAV},       {"it", FMOD_SOUND_TYPE_IT},    {"xm", FMOD_SOUND_TYPE_XM},
        {"s3m", FMOD_SOUND_TYPE_S3M},       {"mod", FMOD_SOUND_TYPE_MOD},
    };
    for (const Entry& entry : kTypes)
        if (extension == entry.extension)
            return entry.type;
    return FMOD_SOUND_TYPE_UNKNOWN;
}

// The calls follow the serialized order. Moving a field or dropping an Align shifts what comes
// after it in data already written by position.
template <typename Transfer> void TransferAudioClipLayout(AudioClip& clip, Transfer& transfer)
{
    transfer.Transfer("m_LoadType", clip.m_LoadType);
    transfer.Transfer("m_Channels", clip.m_Channels);
    transfer.Transfer("m_Frequency", clip.m_Frequency);
    transfer.Transfer("m_BitsPerSample", clip.m_BitsPerSample);
    transfer.Transfer("m_Length", clip.m_Length);
    transfer.Transfer("m_IsTrackerFormat", clip.m_IsTrackerFormat);
    transfer.Transfer("m_Ambisonic", clip.m_Ambisonic);
    transfer.Align();
    transfer.Transfer("m_SubsoundIndex", clip.m_SubsoundIndex);
    transfer.Transfer("m_PreloadAudioData", clip.m_PreloadAudioData);
    transfer.Transfer("m_LoadInBackground", clip.m_LoadInBackground);
    transfer.Transfer("m_Legacy3D", clip.m_Legacy3D);
    transfer.Align();
    transfer.Transfer("m_Resource", clip.m_Resource);
    transfer.Transfer("m_CompressionFormat", clip.m_CompressionFormat);
}

IMPLEMENT_OBJECT_CLASS(AudioClip, SampleClip, "Audio", AudioClip::kClassID, kClassFlagsNone)
IMPLEMENT_TRANSFER_FIELDS(AudioClip, SampleClip, TransferAudioClipLayout)

AudioClip::AudioClip(MemLabelId label, ObjectCreationMode mode) : SampleClip(label, mode) {}

// Frees only the record itself. The provider reference inside it is given back by
// CleanupOnMainThread, which has to run first.
AudioClip::~AudioClip()
{
    if (m_Legacy)
        DeleteWithLabel(m_Legacy, kMemAudio);
}

void AudioClip::CleanupOnMainThread()
{
    // A sound opened on the loading thread but never integrated joins the layer so that it is released.
    if (m_LoadingThreadInstance)
        IntegrateLoadingThreadSound();
    // The sound goes before the provider, since the kit may still read the provider's data through
    // it.
    UnloadSound();
    DropDataProvider();
    SampleClip::CleanupOnMainThread();
}

void AudioClip::OnCreatedOrLoadedOnLoadingThread()
{
    // Only the kit's open runs here; the sound joins the sound layer on the main thread.
    if (!IsAudioEnabled() || !m_PreloadAudioData || m_LoadType == kStreaming || m_Resource.m_Source.empty())
        return;
    CreateSoundInstance(&m_LoadingThreadInstance, m_Resource.m_Source.c_str(), CalculateFMODMode(), this,
                        static_cast<unsigned int>(m_Resource.m_Size), static_cast<unsigned int>(m_Resource.m_Offset));
}

void AudioClip::OnCreatedOrLoaded(int32_t mode)
{
    SampleClip::OnCreatedOrLoaded(mode);
    if (!IsAudioEnabled())
        return;
    // A clip read on the loading thread can still have no instance, for example when it streams or
    // has no resource; it then takes the ordinary path.
    if ((mode & kLoadedOnLoadingThread) != 0 && m_LoadingThreadInstance)
        IntegrateLoadingThreadSound();
    else
        LoadSoundIfPreloading();
}

void AudioClip::IntegrateLoadingThreadSound()
{
    m_Sound = GetSoundManager().IntegrateFMODSound(m_LoadingThreadInstance, m_Resource, NeedsInstancePerChannel(),
                                                   m_SubsoundIndex, SoundHandle::kLoadingContainer);
    // Cleared because the sound layer has it now; otherwise cleanup would integrate it a second
    // time.
    m_LoadingThreadInstance = nullptr;
}

void AudioClip::LoadSoundIfPreloading()
{
    if (m_PreloadAudioData && m_LoadType != kStreaming)
        LoadSound();
}

// Replaces any current sound. When creation fails the old sound is already gone, so the clip is
// left without one.
bool AudioClip::LoadSound()
{
    if (!IsAudioEnabled())
        return false;
    UnloadSound();
    m_Sound = CreateSound();
    if (!m_Sound.GetInstance())
        return false;
    if (m_Legacy)
        m_Legacy->state = 0;
    return true;
}

void AudioClip::UnloadSound()
{
    if (!IsAudioEnabled())
        return;
    // A sound not from the resource is the clip's alone: it goes now, with its channels, so the
    // kit lets go of its provider or callbacks.
    if (m_Legacy && m_Sound.GetInstance() && m_Resource.m_Source.empty())
        m_Sound.GetInstance()->Dispose();
    // Comes after Dispose, which needs the instance this handle still refers to.
    m_Sound.Release();
    if (!m_Resource.m_Source.empty())
        GetSoundManager().UnloadClip(this);
    if (m_Legacy)
        m_Legacy->unloadedState = 0;
}

// Ordinary clips report the serialized length. A movie's queue has no known length and gives 0;
// other legacy sounds ask the kit, so 2500 ms becomes 2.5.
float AudioClip::GetLengthSeconds() const
{
    if (!IsAudioEnabled() || !m_Legacy)
        return m_Length;
    if (m_Legacy->movie)
        return 0.0f;
    return m_Sound->GetLengthMS() * 0.001f;
}
