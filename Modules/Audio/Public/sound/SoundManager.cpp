/*
 * Opens kit sounds, shares them through counted handles, plays channels on them and releases them
 * when they are no longer needed. An instance moves with its single node between the loading,
 * loaded and disposed lists; Update advances the loads, starts channels that waited and deletes
 * what is disposed. Handles and instance share one weak data record: its count tells when no
 * handle is left, and clearing its target makes the remaining handles answer null. Disposal only
 * queues an instance, and the flush repeats Update and the kit's own update until that queue is
 * empty.
 */
#include "Modules/Audio/Public/sound/SoundManager.h"

#include "Modules/Audio/Public/AudioKitReport.h"
#include "Modules/Audio/Public/AudioManager.h"
#include "Modules/Audio/Public/SampleClip.h"
#include "Modules/Audio/Public/sound/SoundChannel.h"
#include "Platform/FMOD/FMODSound.h"
#include "Platform/FMOD/FMODSystem.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Math/FloatConversion.h"
#include "Runtime/Primitives/CurrentThread.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Utilities/FormatString.h"
#include "Runtime/Utilities/GlobalCallbacks.h"
#include "Runtime/Utilities/LogAssert.h"

#include <chrono>
#include <cstdlib>
#include <thread>

namespace
{
constexpr const char* kSoundManagerSource = "Modules/Audio/Public/sound/SoundManager";

// Null without an audio manager. CreateSoundInstance tests for that, but PlayChannel and the flush
// use the result directly, so they may run only while the audio manager and its kit system exist.
FMOD::System* KitSystem()
{
    AudioManager* manager = GetAudioManagerPtr();
    return manager ? manager->GetFMODSystem() : nullptr;
}

// Having no free channel and a kit that is not ready are warnings; any other result is an error.
// The not ready case speaks of deferring because the channel then stays pending and a later Update
// tries it again. An ID of 0 stands for no clip.
void ReportPlayFailure(FMOD_RESULT result, int clipInstanceID)
{
    if (result == FMOD_ERR_CHANNEL_ALLOC)
        WarningStringObject("Ran out of virtual channels. Sound will not be played.", clipInstanceID);
    else if (result == FMOD_ERR_NOTREADY)
        WarningStringObject(
            FormatString("Streaming system overload -- deferring playback. FMOD Error: %s", FMOD_ErrorString(result))
                .c_str(),
            clipInstanceID);
    else
        ErrorStringObject(FormatString("Sound could not be played. FMOD Error: %s", FMOD_ErrorString(result)).c_str(),
                          clipInstanceID);
}

// A clip of compression format 7 loops over its samples past the encoder delay of 2112.
void SetEncoderDelayLoopPoints(FMOD::Sound* sound, const SampleClip& clip)
{
    constexpr unsigned int kEncoderDelay = 2112;
    // For a clip of 2 seconds at 48000 Hz this is 96000 + 2112 = 98112, so the loop runs from 2112
    // to 98112 and keeps the full length of the clip.
    const unsigned int end =
        SaturatingTruncate<uint32_t>(clip.GetLength() * static_cast<float>(clip.GetFrequency())) + kEncoderDelay;
    VORUN_FMOD_CHECK(kSoundManagerSource,
                     sound->setLoopPoints(kEncoderDelay, FMOD_TIMEUNIT_PCM, end, FMOD_TIMEUNIT_PCM),
                     "sound->setLoopPoints(2112, FMOD_TIMEUNIT_PCM, end, FMOD_TIMEUNIT_PCM)");
}
} // namespace

template <> const char* SoundUserDataGeneric::GetUserDataString<SoundHandle::Instance>()
{
    return "static const char *SoundUserDataGeneric::GetUserDataString() [T = SoundHandle::Instance]";
}

// Logs before aborting, so the signature of the wrong call is on record. Going on is no option,
// since the lists here are changed without locks.
void StopSoundCallOffMainThread(const char* signature)
{
    ErrorString(FormatString("Function %s may only be called from main thread!", signature).c_str());
    std::abort();
}

// ---- SoundHandleAPI

int SoundHandleAPI::GetLoadState() const { return m_LoadState; }

// Gives 0 until the sound is loaded, so a caller that needs to tell this from an empty sound has
// to look at the load state as well.
float SoundHandleAPI::GetLengthMS() const
{
    if (m_LoadState != SoundHandle::kLoaded || !m_Sound)
        return 0.0f;
    unsigned int length = 0;
    VORUN_FMOD_CHECK(kSoundManagerSource, m_Sound->getLength(&length, FMOD_TIMEUNIT_MS),
                     "m_Sound->getLength(&length, FMOD_TIMEUNIT_MS)");
    return static_cast<float>(length);
}

// ---- SoundHandle

SoundHandle::SoundHandle(Instance* instance) : m_Data(instance ? instance->m_WeakData : nullptr)
{
    // An instance that has dropped its weak data yields an empty handle, and there is nothing to
    // count.
    if (m_Data)
        m_Data->AddRef();
}

SoundHandle::SoundHandle(const SoundHandle& other) : m_Data(other.m_Data)
{
    if (!m_Data)
        return;
    CheckSoundMainThread("SoundHandle::SoundHandle(const SoundHandle &)");
    m_Data->AddRef();
}

SoundHandle& SoundHandle::operator=(const SoundHandle& other)
{
    CheckSoundMainThread("SoundHandle &SoundHandle::operator=(const SoundHandle &)");
    // The new data is counted before the old is released, so assigning a handle to itself cannot
    // look like losing the last one: with one handle the count goes from 2 to 3 and back to 2.
    if (other.m_Data)
        other.m_Data->AddRef();
    WeakPtr<Instance>::SharedData* old = m_Data;
    m_Data = other.m_Data;
    if (old)
    {
        // Read before Release, which may free the data when this was its last reference. The
        // disposal test has to come after it, because it looks at the lowered count.
        Instance* instance = old->get();
        old->Release();
        if (instance)
            instance->ReleaseIfNotReferenced();
    }
    return *this;
}

// Letting go of the last handle of a loaded or failed sound queues that sound for disposal. If the
// instance has already dropped the data, only the count is given up.
SoundHandle::~SoundHandle()
{
    if (!m_Data)
        return;
    CheckSoundMainThread("SoundHandle::~SoundHandle()");
    Instance* instance = m_Data->get();
    m_Data->Release();
    if (instance)
        instance->ReleaseIfNotReferenced();
}

// Goes through the assignment, so lowering the count and testing for disposal happen there as for
// any other change of a handle.
void SoundHandle::Release() { *this = SoundHandle(); }

// Never null: without an instance it points to one shared empty object, so callers can ask for the
// load state or length of a sound that is gone.
const SoundHandleAPI* SoundHandle::operator->() const
{
    static const SoundHandleAPI kEmpty;
    const Instance* instance = GetInstance();
    return instance ? static_cast<const SoundHandleAPI*>(instance) : &kEmpty;
}

SoundChannel SoundHandle::CreateChannel(bool paused)
{
    CheckSoundMainThread("SoundChannel SoundHandle::CreateChannel(bool)");
    Instance* instance = GetInstance();
    if (!instance || instance->m_LoadState == kFailed)
        return SoundChannel();
    // The handle goes in by reference because the instance may replace it with the handle of a
    // sibling that plays the channel instead.
    return instance->CreateChannel(*this, paused);
}

// ---- SoundHandle::Instance

SoundHandle::Instance::Instance(FMOD_MODE mode, LoadState state)
    : m_Mode(mode), m_WeakData(VORUN_NEW(WeakPtr<Instance>::SharedData, kMemAudio)(this, kMemAudio))
{
    m_LoadState = state;
    // The kit keeps a pointer to this member as user data, so the record must outlive the kit
    // sound. It does, because the destructor body releases the sound before members are destroyed.
    m_UserData.Set(this);
}

SoundHandle::Instance::~Instance()
{
    // Handles see nothing from here on, so channels ending now do not come back to this instance.
    DropWeakData();
    StopChannels();
    LeaveSiblingRing();
    // In the kit a container owns its sub sounds, so while m_FSB is set only the container is
    // released and m_Sound goes with it. Releasing m_Sound as well would free it twice.
    if (m_FSB)
        VORUN_FMOD_CHECK(kSoundManagerSource, m_FSB->release(), "m_FSB->release()");
    else if (m_Sound)
        VORUN_FMOD_CHECK(kSoundManagerSource, m_Sound->release(), "m_Sound->release()");
}

void SoundHandle::Instance::StopChannels()
{
    // A stopped channel leaves the list now, so it is not stopped twice before its end callback.
    m_Channels.ForEach(
        [](SoundChannelInstance* channel)
        {
            channel->m_InstanceChannelNode.RemoveFromList();
            channel->Stop();
        });
}

// Clears the target first and then gives up the instance's own reference. Handles that remain keep
// the record alive but find no instance in it. A second call does nothing, as when the destructor
// runs after Dispose.
void SoundHandle::Instance::DropWeakData()
{
    if (!m_WeakData)
        return;
    m_WeakData->ClearTarget();
    m_WeakData->Release();
    m_WeakData = nullptr;
}

// A lone instance is linked to itself, so leaving a ring of one changes nothing and the call may
// be repeated: Dispose makes it, and the destructor makes it again.
void SoundHandle::Instance::LeaveSiblingRing()
{
    m_SiblingPrev->m_SiblingNext = m_SiblingNext;
    m_SiblingNext->m_SiblingPrev = m_SiblingPrev;
    m_SiblingPrev = this;
    m_SiblingNext = this;
}

// Null when the container has no sub sounds; the callers then take the container itself as the
// sound to play.
FMOD::Sound* SoundHandle::Instance::SelectSubSound()
{
    int count = 0;
    VORUN_FMOD_CHECK(kSoundManagerSource, m_FSB->getNumSubSounds(&count), "m_FSB->getNumSubSounds(&numSubSounds)");
    if (count <= 0)
        return nullptr;
    FMOD::Sound* subSound = nullptr;
    VORUN_FMOD_CHECK(kSoundManagerSource, m_FSB->getSubSound(m_SubSoundIndex, &subSound),
                     "m_FSB->getSubSound(m_SubSoundIndex, &subSound)");
    return subSound;
}

// Makes one step per call. A container that is ready only leads to its sub sound, whose own open
// state is looked at from the next call on, so such a sound needs at least two calls to become
// loaded. Disposed sounds are moved on by it too, as they are deleted only after their load has
// ended.
void SoundHandle::Instance::UpdateLoadState()
{
    FMOD_OPENSTATE openState = FMOD_OPENSTATE_LOADING;
    if (m_LoadState == kLoadingContainer)
    {
        if (m_FSB->getOpenState(&openState, nullptr, nullptr, nullptr) != FMOD_OK)
            return;
        if (openState == FMOD_OPENSTATE_READY)
        {
            if (FMOD::Sound* subSound = SelectSubSound())
            {
                m_Sound = subSound;
                m_LoadState = kLoadingSubSound;
            }
            else
            {
                // The container is itself the sound here. Clearing m_FSB makes m_Sound the one
                // that the destructor releases.
                m_Sound = m_FSB;
                m_FSB = nullptr;
                m_LoadState = kLoaded;
            }
        }
        else if (openState == FMOD_OPENSTATE_ERROR)
            m_LoadState = kFailed;
    }
    else if (m_LoadState == kLoadingSubSound)
    {
        if (m_Sound->getOpenState(&openState, nullptr, nullptr, nullptr) != FMOD_OK)
            return;
        if (openState == FMOD_OPENSTATE_READY)
        {
            // The container got the record when it was created, but the sub sound is another kit
            // object and needs it set separately.
            VORUN_FMOD_CHECK(kSoundManagerSource, m_Sound->setUserData(&m_UserData),
                             "m_Sound->setUserData(&m_UserData)");
            m_LoadState = kLoaded;
        }
        else if (openState == FMOD_OPENSTATE_ERROR)
            m_LoadState = kFailed;
    }
}

int SoundHandle::Instance::GetClipInstanceID() const
{
    const SampleClip* clip = m_Clip.Get();
    return clip ? clip->GetInstanceID() : 0;
}

FMOD_RESULT SoundHandle::Instance::PlayChannel(SoundChannelInstance& channel)
{
    FMOD::Channel* kitChannel = nullptr;
    // Started paused, so nothing is heard before the channel has taken over the kit channel and
    // sent its stored values.
    const FMOD_RESULT result = KitSystem()->playSound(FMOD_CHANNEL_FREE, m_Sound, true, &kitChannel);
    if (result == FMOD_OK)
        channel.SetFMODChannel(kitChannel);
    else
        ReportPlayFailure(result, GetClipInstanceID());
    return result;
}

SoundChannel SoundHandle::Instance::CreateChannel(SoundHandle& handle, bool paused)
{
    CheckSoundMainThread("SoundChannel SoundHandle::Instance::CreateChannel(SoundHandle &, bool)");
    if (m_LoadState == kFailed)
        return SoundChannel();
    if (m_Disposed)
    {
        ErrorStringObject("Error: Trying to play disposed sound!\n", GetClipInstanceID());
        return SoundChannel();
    }
    // With one instance per channel, the first channel plays on this instance. While it is still
    // listed, a further one needs a sound of its own, opened from the same resource. Once the list
    // is empty again, this instance is reused.
    if (m_OneInstancePerChannel && !m_Channels.IsEmpty())
    {
        SoundHandle sibling = GetSoundManager().GetHandle(m_Resource, m_SubSoundIndex, m_Mode, m_OneInstancePerChannel,
                                                          m_Clip.Get(), true);
        Instance* other = sibling.GetInstance();
        if (!other)
            return SoundChannel();
        // Inserts the new instance right after this one: a ring of A and C becomes A, other, C.
        // The old neighbour is linked back before m_SiblingNext is overwritten, or it could no
        // longer be reached.
        other->m_SiblingPrev = this;
        other->m_SiblingNext = m_SiblingNext;
        m_SiblingNext->m_SiblingPrev = other;
        m_SiblingNext = other;
        if (other->m_LoadState == kFailed)
        {
            GetSoundManager().DisposeSound(other);
            return SoundChannel();
        }
        // The caller's handle now names the sibling, so its later calls concern the sound that
        // really plays the new channel.
        handle = sibling;
        // The sibling was just opened and has no channels, so this call plays on it and does not
        // open yet another one.
        if (other->m_LoadState == kLoaded)
            return other->CreateChannel(handle, paused);
        SoundChannel channel = SoundChannel::Create(handle, paused);
        // Still loading, so the channel enters two lists: the pending one, from which Update
        // starts it after the load, and the channel list, through which disposing the sound can
        // stop it meanwhile.
        other->m_PendingChannels.PushBack(channel->m_PendingNode);
        other->m_Channels.PushBack(channel->m_InstanceChannelNode);
        return channel;
    }

    SoundChannel channel = SoundChannel::Create(handle, paused);
    if (m_LoadState == kLoaded)
    {
        const FMOD_RESULT result = PlayChannel(*channel.Get());
        if (result == FMOD_OK)
        {
            m_Channels.PushBack(channel->m_InstanceChannelNode);
            return channel;
        }
        // Not ready is the one failure that keeps the channel: it falls through to the pending
        // list and Update plays it later. After any other result Stop destroys the channel, which
        // has no kit channel yet, and the caller gets an empty one.
        if (result != FMOD_ERR_NOTREADY)
        {
            channel->Stop();
            return SoundChannel();
        }
    }
    m_PendingChannels.PushBack(channel->m_PendingNode);
    m_Channels.PushBack(channel->m_InstanceChannelNode);
    return channel;
}

void SoundHandle::Instance::Dispose()
{
    CheckSoundMainThread("void SoundHandle::Instance::Dispose()");
    if (m_Disposed)
        return;
    // Holds a count while the channels are stopped. Those without a kit channel are destroyed at
    // once and let go of their handles; without this one, the last of them could queue the sound
    // in the middle of StopChannels.
    SoundHandle self(this);
    StopChannels();
    // Every handle sees no instance from here on; the instance itself lives on in the disposed
    // list until the kit has finished with its sound.
    DropWeakData();
    LeaveSiblingRing();
    GetSoundManager().DisposeSound(this);
}

void SoundHandle::Instance::ReleaseIfNotReferenced()
{
    // A count of 1 is the instance's own reference, so no handle is left; a single handle makes it
    // 2. A sound still loading is left alone at any count, and so is one whose weak data was
    // already dropped by Dispose.
    if (m_WeakData && m_WeakData->GetRefCount() == 1 && (m_LoadState == kLoaded || m_LoadState == kFailed))
        GetSoundManager().DisposeSound(this);
}

// ---- CreateSoundInstance

FMOD_RESULT CreateSoundInstance(SoundHandle::Instance** out, const char* name, FMOD_MODE mode, SampleClip* clip,
                                unsigned int length, unsigned int fileOffset, FMOD_CREATESOUNDEXINFO* exinfo)
{
    if (!out)
        return FMOD_ERR_INVALID_PARAM;
    FMOD::System* system = KitSystem();
    if (!system)
        return FMOD_ERR_UNINITIALIZED;
    // Used only when the caller passes no exinfo, which is also the only case where length and
    // fileOffset count. A passed one is written to: its user data is replaced, and its suggested
    // type may be reset by the retry below.
    FMOD_CREATESOUNDEXINFO local = {};
    if (!exinfo)
    {
        local.cbsize = sizeof(local);
        local.length = length;
        local.fileoffset = fileOffset;
        if ((mode & FMOD_NONBLOCKING) == 0)
            local.suggestedsoundtype = FMOD_SOUND_TYPE_SAMPLEBANK;
        exinfo = &local;
    }
    // This state is provisional: IntegrateFMODSound overwrites it once it knows how the sound was
    // opened.
    auto* instance = VORUN_NEW(SoundHandle::Instance, kMemAudio)(
        mode, (mode & FMOD_NONBLOCKING) ? SoundHandle::kLoadingContainer : SoundHandle::kLoadingSubSound);
    *out = instance;
    instance->m_Clip = WeakPtr<SampleClip>(clip ? clip->GetWeakData() : nullptr);
    exinfo->userdata = &instance->m_UserData;
    FMOD::Sound* sound = nullptr;
    FMOD_RESULT result = system->createSound(name, mode, exinfo, &sound);
    // A format error may only mean that the suggested type was wrong, so the kit gets a second try
    // in which it detects the type itself. Without a suggestion the same call would just be
    // repeated, so it is skipped.
    if (result == FMOD_ERR_FORMAT && exinfo->suggestedsoundtype != FMOD_SOUND_TYPE_UNKNOWN)
    {
        exinfo->suggestedsoundtype = FMOD_SOUND_TYPE_UNKNOWN;
        result = system->createSound(name, mode, exinfo, &sound);
    }
    if (result != FMOD_OK)
    {
        ErrorString(FormatString("Error: Cannot create FMOD::Sound instance for resource %s, (%s)", name,
                                 FMOD_ErrorString(result))
                        .c_str());
        // Deleted directly instead of queued: the instance is in no list yet and holds no kit
        // sound that would have to finish first.
        VORUN_DELETE(instance, kMemAudio);
        *out = nullptr;
        return result;
    }
    // The opened sound counts as a container until sub sounds have been looked for.
    // CreateSoundInternal, which plays it whole, moves it to m_Sound.
    instance->m_FSB = sound;
    instance->m_Sound = nullptr;
    return FMOD_OK;
}

// ---- SoundManager

SoundManager::SoundManager()
{
    // The callbacks are static and look the manager up when they run, so they do nothing if there
    // is none.
    GlobalCallbacks::Get().exitPlayMode.Register(OnExitPlayModeStatic);
    GlobalCallbacks::Get().beforeDomainUnload.Register(OnBeforeDomainUnloadStatic);
}

SoundManager::~SoundManager()
{
    GlobalCallbacks::Get().exitPlayMode.Unregister(OnExitPlayModeStatic);
    GlobalCallbacks::Get().beforeDomainUnload.Unregister(OnBeforeDomainUnloadStatic);
    // Loads must end first, because the step below disposes only loaded sounds. Each pass lets the
    // kit work and moves finished sounds to the loaded list and failed ones to the disposed list.
    while (!m_Loading.IsEmpty())
    {
        Update();
        KitSystem()->update();
    }
    // Dispose finds the manager through the audio manager, which must therefore still point to
    // this one while the destructor runs.
    m_Loaded.ForEach([](SoundHandle::Instance* instance) { instance->Dispose(); });
    FlushDisposedSounds();
    // Channels of no sound (a unit played as the channel) that were stopped get their end
    // callback from one more update, before the kit closes without one.
    if (!m_Channels.IsEmpty() && KitSystem())
        KitSystem()->update();
}

SoundHandle SoundManager::GetHandle(const StreamedResource& resource, int subSoundIndex, FMOD_MODE mode,
                                    uint32_t oneInstancePerChannel, SampleClip* clip, bool forceNew)
{
    CheckSoundMainThread("SoundHandle SoundManager::GetHandle(const StreamedResource &, int, FMOD_MODE, UInt32, "
                         "SampleClip *, bool)");
    if (!forceNew)
    {
        SoundHandle::Instance* found = nullptr;
        // Resource, sub sound index and mode must all agree, and a sound with one instance per
        // channel is never shared. Sounds still loading are not searched, so a second request
        // during a load opens the resource again.
        m_Loaded.ForEach(
            [&](SoundHandle::Instance* instance)
            {
                if (!found && instance->m_Resource == resource && instance->m_SubSoundIndex == subSoundIndex &&
                    instance->m_Mode == mode && !instance->m_OneInstancePerChannel)
                    found = instance;
            });
        if (found)
            return SoundHandle(found);
    }
    SoundHandle::Instance* instance = nullptr;
    if (CreateSoundInstance(&instance, resource.m_Source.c_str(), mode, clip,
                            static_cast<unsigned int>(resource.m_Size),
                            static_cast<unsigned int>(resource.m_Offset)) != FMOD_OK)
        return SoundHandle();
    return IntegrateFMODSound(instance, resource, oneInstancePerChannel, subSoundIndex, SoundHandle::kLoadingContainer);
}

SoundHandle SoundManager::IntegrateFMODSound(SoundHandle::Instance* instance, const StreamedResource& resource,
                                             uint32_t oneInstancePerChannel, int subSoundIndex,
                                             SoundHandle::LoadState state)
{
    CheckSoundMainThread("SoundHandle SoundManager::IntegrateFMODSound(SoundHandle::Instance *, const "
                         "StreamedResource &, UInt32, int, SoundHandle::LoadState)");
    // Set before anything else, since SelectSubSound below reads it.
    instance->m_SubSoundIndex = subSoundIndex;
    // A blocking open returns with the container ready, so the sub sound is chosen here and the
    // loading list is skipped. A nonblocking one keeps its state and leaves the choice to
    // UpdateLoadState.
    if (state == SoundHandle::kLoadingContainer && (instance->m_Mode & FMOD_NONBLOCKING) == 0)
    {
        instance->m_Sound = instance->SelectSubSound();
        if (!instance->m_Sound)
        {
            instance->m_Sound = instance->m_FSB;
            instance->m_FSB = nullptr;
        }
        state = SoundHandle::kLoaded;
    }
    instance->m_OneInstancePerChannel = oneInstancePerChannel;
    instance->m_LoadState = state;
    instance->m_Resource = resource;
    if (instance->m_Sound)
        VORUN_FMOD_CHECK(kSoundManagerSource, instance->m_Sound->setUserData(&instance->m_UserData),
                         "m_Sound->setUserData(&m_UserData)");
    if (state == SoundHandle::kLoaded)
        m_Loaded.PushBack(instance->m_ListNode);
    else
        m_Loading.PushBack(instance->m_ListNode);
    FMOD::Sound* sound = instance->m_FSB ? instance->m_FSB : instance->m_Sound;
    const SampleClip* clip = instance->m_Clip.Get();
    if (sound && clip && clip->GetCompressionFormat() == 7)
        SetEncoderDelayLoopPoints(sound, *clip);
    // This handle starts the outside count. If the caller drops it while the sound is loaded and
    // no channel holds another, the sound is queued for disposal.
    return SoundHandle(instance);
}

SoundHandle SoundManager::GetHandleFromFMODSound(SoundHandle::Instance* instance, uint32_t oneInstancePerChannel,
                                                 SampleClip* clip)
{
    CheckSoundMainThread("SoundHandle SoundManager::GetHandleFromFMODSound(SoundHandle::Instance *, UInt32, "
                         "SampleClip *)");
    if (!instance)
        return SoundHandle();
    FMOD::Sound* sound = instance->m_FSB ? instance->m_FSB : instance->m_Sound;
    if (!sound)
        return SoundHandle();
    SoundHandle::Instance* found = nullptr;
    // A kit sound that a loaded instance already plays gets a handle to that instance. A second
    // instance around it would release the same kit sound again.
    m_Loaded.ForEach(
        [&](SoundHandle::Instance* loaded)
        {
            if (!found && loaded->m_LoadState == SoundHandle::kLoaded && loaded->m_Sound == sound)
                found = loaded;
        });
    if (found)
        return SoundHandle(found);
    // Treated as a container again, so the search for sub sounds runs as for a newly opened sound:
    // at once in blocking mode, otherwise during Update.
    instance->m_FSB = sound;
    instance->m_Sound = nullptr;
    if (clip)
        instance->m_Clip = WeakPtr<SampleClip>(clip->GetWeakData());
    return IntegrateFMODSound(instance, StreamedResource(), oneInstancePerChannel, -1, SoundHandle::kLoadingContainer);
}

FMOD_RESULT SoundManager::CreateSoundInternal(const char* name, FMOD_MODE mode, FMOD_CREATESOUNDEXINFO* exinfo,
                                              SoundHandle& handle, uint32_t oneInstancePerChannel, SampleClip* clip)
{
    CheckSoundMainThread("FMOD_RESULT SoundManager::CreateSoundInternal(const char *, FMOD_MODE, "
                         "FMOD_CREATESOUNDEXINFO *, SoundHandle &, UInt32, SampleClip *)");
    SoundHandle::Instance* instance = nullptr;
    const FMOD_RESULT result = CreateSoundInstance(&instance, name, mode, clip, 0, 0, exinfo);
    if (result != FMOD_OK)
    {
        // Empties the handle on failure, so it cannot go on naming the sound it held before.
        handle.Release();
        return result;
    }
    // Played whole, with no search for sub sounds, and entered as loaded at once. If the kit turns
    // out not to be ready, CreateChannel leaves the channel pending and Update tries it again.
    instance->m_Sound = instance->m_FSB;
    instance->m_FSB = nullptr;
    handle = IntegrateFMODSound(instance, StreamedResource(), oneInstancePerChannel, -1, SoundHandle::kLoaded);
    return FMOD_OK;
}

void SoundManager::UpdateChannels()
{
    CheckSoundMainThread("void SoundManager::UpdateChannels()");
    m_Channels.ForEach([](SoundChannelInstance* channel) { channel->Update(); });
}

void SoundManager::StartPendingChannels(SoundHandle::Instance& instance)
{
    // A started channel leaves only the pending list and stays among the sound's channels. One
    // that could not be played keeps its place and is tried again in the next Update.
    instance.m_PendingChannels.ForEach(
        [&](SoundChannelInstance* channel)
        {
            if (instance.PlayChannel(*channel) == FMOD_OK)
                channel->m_PendingNode.RemoveFromList();
        });
}

// The order matters. Loaded sounds come before loading ones, so a sound that finishes in this call
// has its waiting channels tried once, not twice. Disposed sounds come last, so one whose load
// fails here is deleted in the same call.
void SoundManager::Update()
{
    CheckSoundMainThread("void SoundManager::Update()");
    UpdateChannels();
    // A loaded sound whose play was deferred by the kit (not ready) is retried here too.
    m_Loaded.ForEach(
        [&](SoundHandle::Instance* instance)
        {
            if (!instance->m_PendingChannels.IsEmpty())
                StartPendingChannels(*instance);
        });
    m_Loading.ForEach(
        [&](SoundHandle::Instance* instance)
        {
            ++instance->m_UpdateCount;
            instance->UpdateLoadState();
            if (instance->m_LoadState == SoundHandle::kLoaded)
            {
                StartPendingChannels(*instance);
                // The instance has a single node, so this relies on the insertion taking it out of
                // the loading list. The walk goes on unharmed because ForEach has already read the
                // next node.
                m_Loaded.PushBack(instance->m_ListNode);
            }
            else if (instance->m_LoadState == SoundHandle::kFailed)
                DisposeSound(instance);
        });
    m_Disposed.ForEach(
        [](SoundHandle::Instance* instance)
        {
            // A sound disposed during its load is kept and moved on until the load ends, then
            // deleted by the Update after the one that saw the end.
            if (instance->m_LoadState == SoundHandle::kLoaded || instance->m_LoadState == SoundHandle::kFailed)
                VORUN_DELETE(instance, kMemAudio);
            else
                instance->UpdateLoadState();
        });
}

// Blocks the caller. Sounds that have finished loading go in the first pass without any sleep; one
// still loading costs 10 ms per further pass. The kit's update may end channels and so queue more
// sounds, which is why the list is tested again after it.
void SoundManager::FlushDisposedSounds()
{
    CheckSoundMainThread("void SoundManager::FlushDisposedSounds()");
    while (!m_Disposed.IsEmpty())
    {
        Update();
        KitSystem()->update();
        if (!m_Disposed.IsEmpty())
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

// Moves the instance to the disposed list and deletes nothing, so it may be called from within a
// walk over another list or while a channel is ending. The flag makes a second call harmless.
void SoundManager::DisposeSound(SoundHandle::Instance* instance)
{
    CheckSoundMainThread("void SoundManager::DisposeSound(SoundHandle::Instance *)");
    if (instance->m_Disposed)
        return;
    m_Disposed.PushBack(instance->m_ListNode);
    instance->m_Disposed = true;
}

void SoundManager::RegisterModifiedClip(SampleClip* clip)
{
    CheckSoundMainThread("void SoundManager::RegisterModifiedClip(SampleClip *)");
    // The node belongs to the clip, so a clip that is registered again moves to the back and does
    // not appear twice.
    m_ModifiedClips.PushBack(clip->GetModifiedClipNode());
}

void SoundManager::UnloadClip(SampleClip* clip)
{
    CheckSoundMainThread("void SoundManager::UnloadClip(SampleClip *)");
    auto disposeClipSounds = [clip](SoundHandle::Instance* instance)
    {
        const SampleClip* owner = instance->m_Clip.Get();
        // A sound belongs to the clip if it names it. A sound whose clip is gone or was never set
        // is matched by its resource instead; one that names another clip is kept even when the
        // resource is the same.
        if (owner == clip || (!owner && instance->m_Resource == clip->GetResource()))
            instance->Dispose();
    };
    m_Loading.ForEach(disposeClipSounds);
    m_Loaded.ForEach(disposeClipSounds);
    // Waits for the disposed sounds to be deleted, so on return the kit no longer holds them open.
    // A sound caught in the middle of its load makes this call last until that load ends.
    FlushDisposedSounds();
    clip->GetModifiedClipNode().RemoveFromList();
}

void SoundManager::OnExitPlayModeStatic()
{
    SoundManager* manager = GetSoundManagerPtr();
    if (!manager)
        return;
    manager->m_ModifiedClips.ForEach(
        [](SampleClip* clip)
        {
            // A clip that does not preload is only unloaded. One that does is taken off the list
            // and, when it is persistent and a persistent manager exists, read again from disk.
            if (!clip->GetPreloadAudioData())
            {
                clip->UnloadAudioData();
                return;
            }
            clip->GetModifiedClipNode().RemoveFromList();
            PersistentManager* persistent = GetPersistentManager();
            if (clip->IsPersistent() && persistent != nullptr)
                persistent->ReloadFromDisk(*clip);
        });
}

void SoundManager::OnBeforeDomainUnloadStatic()
{
    SoundManager* manager = GetSoundManagerPtr();
    if (!manager)
        return;
    // Goes by sounds, not by clips, so a clip with several loaded sounds is told once for each of
    // them. Sounds without a living clip are passed over.
    manager->m_Loaded.ForEach(
        [](SoundHandle::Instance* instance)
        {
            if (SampleClip* clip = instance->m_Clip.Get())
                clip->UnloadBeforeDomainReload();
        });
}

SoundManager* GetSoundManagerPtr()
{
    AudioManager* manager = GetAudioManagerPtr();
    return manager ? manager->GetSoundManager() : nullptr;
}

// Needs an audio manager that has a sound manager. Code that may run without one, such as the
// static callbacks above, uses the pointer form and tests it.
SoundManager& GetSoundManager() { return *GetSoundManagerPtr(); }
