// Audio clips whose sound does not come from their resource: a data provider's stream, a movie's
// queued PCM, or samples that script callbacks produce. The kit calls the callbacks here on its
// own threads.
#include "Modules/Audio/Public/AudioClip.h"

#include "Modules/Audio/Public/AudioDataProvider.h"
#include "Modules/Audio/Public/AudioKitReport.h"
#include "Modules/Audio/Public/AudioManager.h"
#include "Platform/FMOD/FMODSound.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Primitives/Mutex.h"
#include "Runtime/Scripting/ScriptingInvocation.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/Scripting/ScriptingWrappers.h"
#include "Runtime/Utilities/FormatString.h"
#include "Runtime/Utilities/LogAssert.h"

#include <algorithm>
#include <cstring>
#include <mutex>

namespace
{
constexpr const char* kAudioClipLegacySource = "Modules/Audio/Public/AudioClip";

// Guards the queued data of every clip.
Mutex g_QueuedDataMutex;

// These are the module formats InitStream refuses to stream.
bool IsTrackerType(FMOD_SOUND_TYPE type)
{
    return type == FMOD_SOUND_TYPE_IT || type == FMOD_SOUND_TYPE_MOD || type == FMOD_SOUND_TYPE_S3M ||
           type == FMOD_SOUND_TYPE_XM;
}
} // namespace

// Once made, the record stays until the destructor, so its presence marks the clip as legacy for
// good, even if the InitStream that made it fails.
AudioClip::LegacyData& AudioClip::GetOrCreateLegacyData()
{
    if (!m_Legacy)
        m_Legacy = VORUN_NEW(LegacyData, kMemAudio)();
    return *m_Legacy;
}

// Gives back the reference taken in InitStream. Clearing the pointer makes a second call harmless.
void AudioClip::DropDataProvider()
{
    if (m_Legacy && m_Legacy->provider)
    {
        m_Legacy->provider->Release();
        m_Legacy->provider = nullptr;
    }
}

AudioDataProvider* AudioClip::GetDataProvider() const { return m_Legacy ? m_Legacy->provider : nullptr; }

// A provider takes precedence over a movie when both are given. The two type errors return before
// the current provider or sound is touched. With neither source nothing is set up and the result
// is still true.
bool AudioClip::InitStream(AudioDataProvider* provider, const char* url, void* movie, bool stream, bool compressed,
                           FMOD_SOUND_TYPE audioType)
{
    LegacyData& legacy = GetOrCreateLegacyData();
    if (provider)
    {
        // An explicit type wins, so the URL is examined only when the caller passes the unknown
        // type.
        const FMOD_SOUND_TYPE type = audioType != FMOD_SOUND_TYPE_UNKNOWN ? audioType : GetSoundTypeFromExtension(url);
        if (type == FMOD_SOUND_TYPE_UNKNOWN)
        {
            ErrorStringObject(FormatString("Unable to determine the audio type from the URL (%s) . Please specify "
                                           "the type.",
                                           url ? url : "")
                                  .c_str(),
                              GetInstanceID());
            return false;
        }
        if (IsTrackerType(type) && stream)
        {
            ErrorStringObject("Tracker files (XM/IT/MOD/S3M) cannot be streamed in realtime but must be fully "
                              "downloaded before they can play.",
                              GetInstanceID());
            return false;
        }
        // The new reference is taken before the old one is dropped; if both are the same provider,
        // the reverse order could release its last reference.
        provider->AddRef();
        DropDataProvider();
        legacy.provider = provider;
        legacy.audioType = type;
        legacy.external = true;
        legacy.providerStream = stream;
        legacy.providerCompressed = compressed;
        {
            // The queue is shared with kit threads, so even reserving room, which may move the
            // buffer, needs the lock.
            Mutex::AutoLock lock(g_QueuedDataMutex);
            legacy.queued.reserve(65536);
        }
        // The result is not passed on. A non-streaming provider that is still downloading yields
        // no sound yet, and a later LoadSound creates it once the download is complete.
        LoadSound();
        return true;
    }
    if (movie)
    {
        // CreateSound tests the provider before the movie, so one left from an earlier call would
        // hide the movie.
        DropDataProvider();
        // One channel of 16-bit samples at 22050 Hz uses 44100 queued bytes for each second of
        // sound. These fields must be set before LoadSound.
        m_Frequency = 22050;
        m_Channels = 1;
        m_BitsPerSample = 16;
        legacy.audioType = FMOD_SOUND_TYPE_RAW;
        legacy.format = FMOD_SOUND_FORMAT_PCM16;
        legacy.state = 3;
        legacy.movie = movie;
        legacy.external = true;
        LoadSound();
    }
    return true;
}

// Only records the settings; the sound is created by a later LoadSound. m_Channels must already be
// set, because the sample count is computed from it here.
void AudioClip::InitUserSound(int frames, bool stream, ScriptingMethodPtr read, ScriptingMethodPtr setPosition)
{
    LegacyData& legacy = GetOrCreateLegacyData();
    legacy.audioType = FMOD_SOUND_TYPE_USER;
    legacy.format = FMOD_SOUND_FORMAT_PCMFLOAT;
    legacy.userFrameCount = std::max(frames, 0);
    // Counts samples over all channels: 1000 frames of 2 channels give 2000. Zero frames or
    // channels give 0, and CreateSound then does not treat the clip as a user sound.
    legacy.userSampleCount = legacy.userFrameCount * std::max(m_Channels, 0);
    legacy.stream = stream;
    legacy.readCallback = read;
    legacy.setPositionCallback = setPosition;
    if (AudioManager* manager = GetAudioManagerPtr())
        manager->GetScriptingBuffers();
}

SoundHandle AudioClip::CreateUserSound()
{
    FMOD_CREATESOUNDEXINFO exinfo = {};
    exinfo.cbsize = sizeof(exinfo);
    exinfo.suggestedsoundtype = m_Legacy->audioType;
    exinfo.format = m_Legacy->format;
    exinfo.numchannels = m_Channels;
    exinfo.defaultfrequency = m_Frequency;
    // Length in bytes, with 4 for each float sample: 2 channels and 1000 frames give 8000.
    exinfo.length = static_cast<unsigned int>(m_Channels) * 4u * static_cast<unsigned int>(m_Legacy->userFrameCount);
    exinfo.pcmreadcallback = &AudioClip::ScriptPCMReadCallback;
    exinfo.pcmsetposcallback = &AudioClip::ScriptPCMSetPositionCallback;
    const FMOD_MODE mode = m_Legacy->stream ? 1234 : 1362;
    // The call fills m_Sound directly, and passing the clip as owner is what lets the callbacks
    // find it again from the kit's sound.
    VORUN_FMOD_CHECK(kAudioClipLegacySource,
                     GetSoundManager().CreateSoundInternal(GetName(), mode, &exinfo, m_Sound, 0, this),
                     "GetSoundManager()->CreateSoundInternal(GetName(), mode, &exinfo, m_Sound, 0, this)");
    return m_Sound;
}

// Chooses the source in a fixed order: provider, movie, script callbacks, then the resource.
// LoadSound has already released the previous sound when it calls this, and it treats a handle
// without an instance as failure.
SoundHandle AudioClip::CreateSound()
{
    if (!IsAudioEnabled())
        return SoundHandle();
    if (!m_Legacy)
    {
        LoadFromResource();
        return m_Sound;
    }
    if (m_Legacy->external && m_Legacy->provider)
    {
        // A sound that is not streamed needs its whole data up front, while a stream may start on
        // a partial download.
        if (!m_Legacy->providerStream && !m_Legacy->provider->IsDownloadComplete())
            return SoundHandle();
        SoundHandle::Instance* instance =
            GetAudioManager().CreateSoundFromData(m_Legacy->audioType, m_Legacy->format, m_Frequency, m_Channels,
                                                  m_Legacy->providerStream, m_Legacy->providerCompressed, this);
        m_Sound = GetSoundManager().GetHandleFromFMODSound(instance, 0, this);
    }
    else if (m_Legacy->external && m_Legacy->movie)
        m_Sound = GetSoundManager().GetHandleFromFMODSound(GetAudioManager().CreateSoundFromMovie(this), 0, this);
    else if (m_Legacy->userSampleCount != 0)
        return CreateUserSound();
    else
        LoadFromResource();
    return m_Sound;
}

// Clips fed by a provider or a movie keep their sound. A script-fed clip is destroyed, since its
// callbacks are methods of the domain that is going away.
void AudioClip::UnloadBeforeDomainReload()
{
    if (!m_Legacy)
        return;
    m_Legacy->unloadedState = 0;
    // What scripts fed goes with the domain.
    if (m_Legacy->userSampleCount != 0)
    {
        // Unloading first stops the kit from calling back into the clip. The destroy must stay
        // last, because this object may not be used after it.
        UnloadSound();
        DestroySingleObject(this);
    }
}

// Appends at the end, while GetQueuedAudioData takes from the front, so bytes come out in the
// order they were queued.
void AudioClip::QueueAudioData(const void* data, size_t size)
{
    LegacyData& legacy = GetOrCreateLegacyData();
    Mutex::AutoLock lock(g_QueuedDataMutex);
    const size_t at = legacy.queued.size();
    legacy.queued.resize_uninitialized(at + size);
    std::memcpy(legacy.queued.data() + at, data, size);
}

// The caller's buffer must have room for the requested size; the pointer it passes is read but not
// changed.
bool AudioClip::GetQueuedAudioData(void** buffer, unsigned int size)
{
    if (!IsAudioEnabled() || !m_Legacy)
        return false;
    Mutex::AutoLock lock(g_QueuedDataMutex);
    dynamic_array<uint8_t>& queued = m_Legacy->queued;
    // Checked under the lock, so the size cannot change between this test and the copy.
    if (queued.size() < size)
        return false;
    // With 10 bytes queued and 4 requested, bytes 0 to 3 are copied out, the other 6 move to the
    // front and the size becomes 6. The ranges can overlap, which is why memmove is used.
    std::memcpy(*buffer, queued.data(), size);
    std::memmove(queued.data(), queued.data() + size, queued.size() - size);
    queued.resize_uninitialized(queued.size() - size);
    return true;
}

// Goes from the user data to the sound-layer instance and on to its clip. The dynamic_cast also
// turns away a SampleClip that is not an AudioClip.
AudioClip* AudioClip::FromSoundUserData(void* userData)
{
    const auto* data = static_cast<const SoundUserDataGeneric*>(userData);
    const SoundHandle::Instance* instance = data ? data->GetOwner<SoundHandle::Instance>() : nullptr;
    return instance ? dynamic_cast<AudioClip*>(instance->GetClip()) : nullptr;
}

// FMOD's C handle and its C++ class name the same object, so the cast only changes the type. A
// null sound or a failed query gives null.
AudioClip* AudioClip::FromKitSound(FMOD_SOUND* sound)
{
    void* userData = nullptr;
    if (!sound || reinterpret_cast<FMOD::Sound*>(sound)->getUserData(&userData) != FMOD_OK)
        return nullptr;
    return FromSoundUserData(userData);
}

bool AudioClip::CheckLegacy(const char* signature) const
{
    if (m_Legacy)
        return true;
    ErrorStringObject(FormatString("Trying to call %s on non-legacy AudioClip!", signature).c_str(), GetInstanceID());
    return false;
}

// Feeds a movie sound from the clip's queue. Too few bytes give FMOD_ERR_NOTREADY and leave the
// queue as it was, so they are still there for a later read.
FMOD_RESULT AudioClip::moviepcmread(FMOD_SOUND* sound, void* data, unsigned int length)
{
    AudioClip* clip = FromKitSound(sound);
    if (!clip)
        return FMOD_ERR_FILE_NOTFOUND;
    if (!clip->CheckLegacy("FMOD_RESULT AudioClip::moviepcmread(FMOD_SOUND *, void *, unsigned int)"))
        return FMOD_ERR_NOTREADY;
    return clip->GetQueuedAudioData(&data, length) ? FMOD_OK : FMOD_ERR_NOTREADY;
}

// Stream or loader thread. The reader buffer holds at most GetReaderBufferLength() floats, so a
// larger request is read in pieces, each a call of the managed callback.
FMOD_RESULT AudioClip::ScriptPCMReadCallback(FMOD_SOUND* sound, void* data, unsigned int length)
{
    AudioClip* clip = FromKitSound(sound);
    if (!clip)
        return FMOD_ERR_FILE_EOF;
    if (!clip->CheckLegacy("FMOD_RESULT AudioClip::ScriptPCMReadCallback(FMOD_SOUND *, void *, unsigned int)"))
        return FMOD_OK;
    AudioManager* manager = GetAudioManagerPtr();
    const ScriptingMethodPtr method = clip->m_Legacy->readCallback;
    if (!manager || !method)
        return FMOD_OK;
    // A kit thread may be unknown to the scripting runtime, so it is attached before the handle is
    // resolved, the array fetched or the callback invoked.
    ScopedScriptingThreadAttach attach(ScriptingDomainGet());
    const ScriptingObjectPtr wrapper = clip->GetGCHandle().Resolve();
    // Without a managed wrapper there is no object to call the method on.
    if (!wrapper)
        return FMOD_OK;
    auto* out = static_cast<unsigned char*>(data);
    size_t floats = length / sizeof(float);
    // Held across the managed call and the copy, because the manager's reader buffer is shared and
    // another clip's callback could overwrite it in between.
    std::lock_guard<std::mutex> lock(manager->GetReaderBufferMutex());
    while (floats > 0)
    {
        // If the buffer held 4096 floats, a request for 10000 would run as 4096, 4096 and 1808.
        const size_t count = std::min(floats, AudioManager::GetReaderBufferLength());
        ScriptingArrayPtr samples = manager->GetReaderBuffer(count);
        if (!samples)
            break;
        ScriptingInvocation invocation(wrapper, method);
        invocation.arguments.AddArray(samples);
        invocation.logContext = clip->GetInstanceID();
        ScriptingObjectPtr exception = nullptr;
        invocation.Invoke(&exception);
        // Stops before the copy, so samples from a callback that threw do not reach the kit;
        // pieces copied earlier stay.
        if (exception)
            break;
        std::memcpy(out, ScriptingArrayElementPtr(samples, 0, sizeof(float)), count * sizeof(float));
        out += count * sizeof(float);
        floats -= count;
    }
    return FMOD_OK;
}

// Tells the script where reading continues. The position is passed on as the kit gives it, without
// converting units. A missing callback is no error, so seeking still succeeds for clips that do
// not supply one.
FMOD_RESULT AudioClip::ScriptPCMSetPositionCallback(FMOD_SOUND* sound, int, unsigned int position, FMOD_TIMEUNIT)
{
    AudioClip* clip = FromKitSound(sound);
    if (!clip)
        return FMOD_ERR_FILE_COULDNOTSEEK;
    if (!clip->CheckLegacy("FMOD_RESULT AudioClip::ScriptPCMSetPositionCallback(FMOD_SOUND *, int, unsigned int, "
                           "FMOD_TIMEUNIT)"))
        return FMOD_OK;
    const ScriptingMethodPtr method = clip->m_Legacy->setPositionCallback;
    if (!method)
        return FMOD_OK;
    ScopedScriptingThreadAttach attach(ScriptingDomainGet());
    const ScriptingObjectPtr wrapper = clip->GetGCHandle().Resolve();
    if (!wrapper)
        return FMOD_OK;
    ScriptingInvocation invocation(wrapper, method);
    invocation.arguments.AddInt(static_cast<int32_t>(position));
    invocation.logContext = clip->GetInstanceID();
    // The call gets a local exception slot and the kit is told FMOD_OK whatever the script does.
    ScriptingObjectPtr exception = nullptr;
    invocation.Invoke(&exception);
    return FMOD_OK;
}
