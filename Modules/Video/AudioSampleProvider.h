#pragma once
// A queue of interleaved float sample frames from one producer thread (the video backend's audio
// tap) to one consumer thread (the mixer's video-audio DSP), without locks: each side advances
// only its own ring position. Providers are reference counted and found by id in a process-wide
// registry, which keeps every provider it created for the rest of the run. The consumer fades in
// after every gap and out before one, over 64 frames.
#include "Runtime/Allocator/MemoryLabels.h"
#include "Runtime/Scripting/GCHandle/ScriptingGCHandle.h"

#include <atomic>
#include <cstdint>
#include <mutex>

class AudioSampleProviderHandle;

class AudioSampleProvider
{
  public:
    // (user data, provider id, frame count); called on the producer's thread.
    using FramesCallback = void (*)(void* userData, uint32_t providerId, uint32_t frameCount);
    // Calls the counterpart's "InvokeSampleFramesAvailable" (overflow false) or
    // "InvokeSampleFramesOverflow" (overflow true) with the count, the calling thread attached to
    // the domain first. Installed by the audio module, which knows the managed class.
    using ManagedNotifier = void (*)(ScriptingObjectPtr counterpart, ScriptingDomainPtr domain, bool overflow,
                                     uint32_t frameCount);

    AudioSampleProvider(const AudioSampleProvider&) = delete;
    AudioSampleProvider& operator=(const AudioSampleProvider&) = delete;

    // A new provider in the registry; its id. Callers pass a non-zero channel count and rate.
    static uint32_t Create(uint16_t channelCount, uint32_t sampleRate);
    // Stores a counted reference to the provider of the id in ref (dropping what ref held);
    // false, ref unchanged, when the id is unknown.
    static bool Acquire(uint32_t id, AudioSampleProviderHandle& ref);
    // Drops ref's reference and clears it; the last reference frees the provider.
    static void Release(AudioSampleProviderHandle& ref);
    static void SetManagedNotifier(ManagedNotifier notifier);
    // Sets the id counter; the next id follows it. Tests reach the counter's wrap with it.
    static void SetIdCounter(uint32_t value);
    // Engine clean-up: the registry lets go of its creation references and empties.
    static void DestroyRegistry(void*);

    uint32_t GetId() const { return m_Id; }
    uint16_t GetChannelCount() const { return m_ChannelCount; }
    uint32_t GetSampleRate() const { return m_SampleRate; }
    uint32_t GetFrameSize() const { return m_FrameSize; }
    uint32_t GetCapacity() const { return m_Capacity; }
    // Whole frames in the ring now (any thread; exact only on the producer or consumer side).
    uint32_t GetQueuedFrames() const;
    uint32_t GetFreeFrames() const;
    uint64_t GetFramesToSkip() const { return m_FramesToSkip.load(); }

    // The managed counterpart (weak) and the domain its notifications run in; null forgets it.
    void SetScriptingObject(ScriptingObjectPtr object, ScriptingDomainPtr domain);
    ScriptingObjectPtr GetScriptingObject() const;

    // Notification settings; set them before the producer starts.
    void SetFreeFrameThreshold(uint32_t frames) { m_FreeFrameThreshold = frames; }
    void SetAvailableNotificationsEnabled(bool enabled) { m_AvailableNotificationsEnabled = enabled; }
    void SetAvailableCallback(FramesCallback callback, void* userData);
    void SetOverflowCallback(FramesCallback callback, void* userData);

    // Producer side: queues whole frames; the number accepted. What does not fit is discarded and
    // reported (callbacks, counterpart, one warning per call).
    uint32_t QueueSampleFrames(const float* frames, uint32_t frameCount);
    // Either side: the frames queued now are dropped by the consumer (faded out first).
    void SkipQueuedFrames();
    // Consumer side: fills out with up to sampleCount / channels frames; the frames produced.
    uint32_t ConsumeSampleFrames(float* out, uint32_t sampleCount);
    // Consumer side: with padding a dry ring gives silence instead of nothing.
    void SetSilencePadding(bool padding);

  private:
    friend class AudioSampleProviderHandle;
    template <typename T> friend void DeleteWithLabel(T* object, MemLabelId label);
    AudioSampleProvider(uint32_t id, uint16_t channelCount, uint32_t sampleRate);
    ~AudioSampleProvider();
    void AddReference() { m_ReferenceCount.fetch_add(1); }
    void DropReference();
    // Whole frames between the position and the limit, copied across the wrap; bytes moved.
    uint32_t WriteRing(const uint8_t* data, uint32_t bytes);
    uint32_t ReadRing(uint8_t* data, uint32_t bytes);
    // Drops up to the bytes from the ring without copying them; bytes dropped.
    uint32_t DiscardRing(uint32_t bytes);
    void Notify(bool overflow, uint32_t frames);

    MemLabelId m_Label;
    std::atomic<int32_t> m_ReferenceCount{1};
    uint32_t m_Id;
    uint16_t m_ChannelCount;
    uint32_t m_SampleRate;
    uint32_t m_FrameSize;
    // The counterpart is set on the main thread and read by the producer's notifications.
    mutable std::mutex m_ScriptingObjectMutex;
    ScriptingGCHandle m_ScriptingObject;
    ScriptingDomainPtr m_Domain = nullptr;
    uint32_t m_FreeFrameThreshold = 0;
    bool m_AvailableNotificationsEnabled = false;
    FramesCallback m_AvailableCallback = nullptr;
    void* m_AvailableUserData = nullptr;
    FramesCallback m_OverflowCallback = nullptr;
    void* m_OverflowUserData = nullptr;
    std::atomic<uint64_t> m_FramesToSkip{0};
    uint8_t* m_Data;
    bool m_OwnsData = true;
    uint32_t m_Capacity;
    // Byte counters that only grow, wrapping at 2^32; the index is the counter masked by
    // capacity - 1. The producer advances the write one, the consumer the read one.
    std::atomic<uint32_t> m_ReadPosition{0};
    std::atomic<uint32_t> m_WritePosition{0};
    // Consumer side.
    std::atomic<bool> m_SilencePadding{false};
    uint16_t m_FadeChannelCount;
    std::atomic<bool> m_FadeInPending{true};
    // Silent frames still to come before the data after a gap; a request shorter than the lead-in
    // takes the rest of it in the next calls.
    std::atomic<uint32_t> m_LeadInFrames{64};
};

// A counted reference to a provider; copies add a reference, destruction drops one.
class AudioSampleProviderHandle
{
  public:
    AudioSampleProviderHandle() = default;
    AudioSampleProviderHandle(const AudioSampleProviderHandle& other);
    AudioSampleProviderHandle& operator=(const AudioSampleProviderHandle& other);
    ~AudioSampleProviderHandle() { Reset(); }
    void Reset();

    AudioSampleProvider* get() const { return m_Provider; }
    AudioSampleProvider* operator->() const { return m_Provider; }
    AudioSampleProvider& operator*() const { return *m_Provider; }
    explicit operator bool() const { return m_Provider != nullptr; }
    friend bool operator==(const AudioSampleProviderHandle& handle, std::nullptr_t) { return !handle.m_Provider; }

  private:
    friend class AudioSampleProvider;
    // Takes one reference on the provider.
    void Assign(AudioSampleProvider* provider);
    AudioSampleProvider* m_Provider = nullptr;
};
