#pragma once
// The sound layer: every kit sound the engine opens, shared among the users of the same data,
// polled while it loads, and released only when nothing refers to it and the kit has finished
// loading it. Main thread only; a call from another thread stops the process.
#include "Modules/Audio/Public/sound/SoundListNode.h"
#include "Modules/Audio/Public/sound/SoundUserData.h"
#include "Platform/FMOD/FMODTypes.h"
#include "Runtime/Files/AsyncRead/StreamedResource.h"
#include "Runtime/Primitives/CurrentThread.h"
#include "Runtime/Utilities/WeakPtr.h"

#include <cstdint>

class SampleClip;
class SoundChannel;
class SoundChannelInstance;

// Logs "Function %s may only be called from main thread!" and stops the process.
[[noreturn]] void StopSoundCallOffMainThread(const char* signature);
// Every sound call checks its thread: inline, since a frame's updates make thousands of them.
inline void CheckSoundMainThread(const char* signature)
{
    if (!CurrentThread::IsMainThread())
        StopSoundCallOffMainThread(signature);
}

// What a handle shows of its sound; an empty handle shows state 0 and length 0.
class SoundHandleAPI
{
  public:
    int GetLoadState() const;
    float GetLengthMS() const;

  protected:
    FMOD::Sound* m_Sound = nullptr; // what channels play: a sub-sound of the container, or the container
    int32_t m_LoadState = 0;
};

// A counted reference to a sound instance, the only way clips and sources hold sounds.
class SoundHandle
{
  public:
    enum LoadState : int32_t
    {
        kNone = 0,
        kLoadingContainer = 1, // the kit opens the data without blocking
        kLoadingSubSound = 2,  // the container is open; the chosen sub-sound still loads
        kLoaded = 3,
        kFailed = 4,
    };
    class Instance;

    SoundHandle() = default;
    explicit SoundHandle(Instance* instance);
    SoundHandle(const SoundHandle& other);
    SoundHandle& operator=(const SoundHandle& other);
    ~SoundHandle();

    void Release();
    SoundChannel CreateChannel(bool paused);
    const SoundHandleAPI* operator->() const;
    Instance* GetInstance() const { return m_Data ? m_Data->get() : nullptr; }

  private:
    WeakPtr<Instance>::SharedData* m_Data = nullptr;
};

class SoundHandle::Instance : public SoundHandleAPI
{
  public:
    Instance(FMOD_MODE mode, LoadState state);
    ~Instance();
    Instance(const Instance&) = delete;
    Instance& operator=(const Instance&) = delete;

    SoundChannel CreateChannel(SoundHandle& handle, bool paused);
    void Dispose();
    void ReleaseIfNotReferenced();
    void UpdateLoadState();

    FMOD::Sound* GetFMODSound() const { return m_Sound; }
    FMOD::Sound* GetFMODContainer() const { return m_FSB; }
    FMOD_MODE GetMode() const { return m_Mode; }
    const StreamedResource& GetResource() const { return m_Resource; }
    // The owning clip while it lives.
    SampleClip* GetClip() const { return m_Clip.Get(); }
    int GetClipInstanceID() const;
    bool IsDisposed() const { return m_Disposed; }
    int GetUpdateCount() const { return m_UpdateCount; }
    Instance* GetNextSibling() const { return m_SiblingNext; }
    size_t GetChannelCount() const { return m_Channels.Size(); }
    size_t GetPendingChannelCount() const { return m_PendingChannels.Size(); }

  private:
    friend class SoundManager;
    friend class SoundHandle;
    friend class SoundChannelInstance;
    friend FMOD_RESULT CreateSoundInstance(Instance** out, const char* name, FMOD_MODE mode, SampleClip* clip,
                                           unsigned int length, unsigned int fileOffset,
                                           FMOD_CREATESOUNDEXINFO* exinfo);
    // Selects the sub-sound of the open container; null when it has none.
    FMOD::Sound* SelectSubSound();
    // Starts a kit channel for `channel`; reports the kit's failures.
    FMOD_RESULT PlayChannel(SoundChannelInstance& channel);
    void LeaveSiblingRing();
    void StopChannels();
    // Clears the weak target and drops the instance's own reference: handles now see nothing.
    void DropWeakData();

    SoundListNode<Instance> m_ListNode{this};
    SoundUserDataGeneric m_UserData;
    int32_t m_SubSoundIndex = -1;
    SoundList<SoundChannelInstance> m_Channels;
    FMOD::Sound* m_FSB = nullptr; // the opened container; null once the played sound is chosen
    FMOD_MODE m_Mode = 0;
    WeakPtr<SampleClip> m_Clip;
    uint32_t m_OneInstancePerChannel = 0;
    StreamedResource m_Resource;
    SoundList<SoundChannelInstance> m_PendingChannels;
    Instance* m_SiblingPrev = this;
    Instance* m_SiblingNext = this;
    int32_t m_UpdateCount = 0;
    bool m_Disposed = false;
    WeakPtr<Instance>::SharedData* m_WeakData = nullptr;
};

template <> const char* SoundUserDataGeneric::GetUserDataString<SoundHandle::Instance>();

// Opens a kit sound for a new instance. Without extended info a zeroed one with the length and
// offset is used, suggesting the sample-bank container unless the open does not block; an
// unsupported format with that suggestion is retried once without it.
FMOD_RESULT CreateSoundInstance(SoundHandle::Instance** out, const char* name, FMOD_MODE mode, SampleClip* clip,
                                unsigned int length, unsigned int fileOffset, FMOD_CREATESOUNDEXINFO* exinfo = nullptr);

class SoundManager
{
  public:
    SoundManager();
    // Waits for loading sounds, then disposes and releases every instance.
    ~SoundManager();
    SoundManager(const SoundManager&) = delete;
    SoundManager& operator=(const SoundManager&) = delete;

    SoundHandle GetHandle(const StreamedResource& resource, int subSoundIndex, FMOD_MODE mode,
                          uint32_t oneInstancePerChannel, SampleClip* clip, bool forceNew);
    SoundHandle IntegrateFMODSound(SoundHandle::Instance* instance, const StreamedResource& resource,
                                   uint32_t oneInstancePerChannel, int subSoundIndex, SoundHandle::LoadState state);
    SoundHandle GetHandleFromFMODSound(SoundHandle::Instance* instance, uint32_t oneInstancePerChannel,
                                       SampleClip* clip);
    FMOD_RESULT CreateSoundInternal(const char* name, FMOD_MODE mode, FMOD_CREATESOUNDEXINFO* exinfo,
                                    SoundHandle& handle, uint32_t oneInstancePerChannel, SampleClip* clip);

    // Once per frame after the audio manager's update.
    void Update();
    void UpdateChannels();
    // Blocks until every disposed sound is released.
    void FlushDisposedSounds();
    void DisposeSound(SoundHandle::Instance* instance);
    void RegisterModifiedClip(SampleClip* clip);
    // Disposes the clip's instances (and those of its data without a live clip) and waits for
    // their release.
    void UnloadClip(SampleClip* clip);
    // On leaving play mode: modified preloading clips leave the list and are read again from
    // their file when they have one; the other modified clips unload their data.
    static void OnExitPlayModeStatic();
    // Before the managed domain unloads: clips of loaded sounds let go of what scripts made.
    static void OnBeforeDomainUnloadStatic();

    size_t GetLoadingCount() const { return m_Loading.Size(); }
    size_t GetLoadedCount() const { return m_Loaded.Size(); }
    size_t GetDisposedCount() const { return m_Disposed.Size(); }
    size_t GetChannelCount() const { return m_Channels.Size(); }
    size_t GetModifiedClipCount() const { return m_ModifiedClips.Size(); }

  private:
    friend class SoundHandle::Instance;
    friend class SoundChannelInstance;
    void StartPendingChannels(SoundHandle::Instance& instance);

    SoundList<SoundChannelInstance> m_Channels;
    SoundList<SoundHandle::Instance> m_Loading;
    SoundList<SoundHandle::Instance> m_Loaded;
    SoundList<SoundHandle::Instance> m_Disposed;
    SoundList<SampleClip> m_ModifiedClips;
};

// The audio manager's sound manager; null while the kit is not running.
SoundManager* GetSoundManagerPtr();
SoundManager& GetSoundManager();
