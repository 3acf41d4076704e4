/*
 * Moves interleaved float frames from a producer thread to a consumer thread through a
 * power-of-two byte ring, and keeps the providers in a locked map by id. Create registers a
 * provider and Acquire hands out counted handles to it. QueueSampleFrames copies in what fits and
 * reports a crossed free-space threshold or an overflow on the calling thread. ConsumeSampleFrames
 * drops frames marked for skipping, puts silence and a fade-in before new data and fades out when
 * the ring runs dry. The two sides meet in the atomic byte counters and the skip count.
 */
#include "Modules/Video/AudioSampleProvider.h"

#include "Modules/Audio/Public/SampleHelpers/AudioSampleHelpers.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Threads/ReadWriteSpinLock.h"
#include "Runtime/Utilities/FormatString.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/RuntimeInitializeAndCleanup.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <utility>

namespace
{
using ProviderMap = std::map<uint32_t, AudioSampleProvider*>;

// The registry's map, made on first use and dropped at engine clean-up; it and the id counter are
// guarded by g_RegistryLock.
ReadWriteSpinLock g_RegistryLock;
ProviderMap* g_Registry = nullptr;
uint32_t g_IdCounter = 0;
std::atomic<AudioSampleProvider::ManagedNotifier> g_ManagedNotifier{nullptr};

RegisterRuntimeInitializeAndCleanup g_RegistryLifetime(nullptr,
                                                       [](void* data) { AudioSampleProvider::DestroyRegistry(data); });

// Two channels at 48000 Hz need 768000 bytes for two seconds, so the ring takes 524288. A power of
// two lets the offset be the counter masked by capacity - 1, and as it divides 2^32 the offsets
// stay right when the counters wrap.
uint32_t RingCapacity(uint16_t channelCount, uint32_t sampleRate)
{
    // The largest power of two below two seconds of samples, within the 32-bit byte counters.
    const uint64_t limit = std::min<uint64_t>(uint64_t(channelCount) * sampleRate * 8u, uint64_t(1) << 31);
    uint64_t capacity = 1;
    while (capacity * 2 < limit)
        capacity *= 2;
    return uint32_t(capacity);
}
} // namespace

// ---- Registry and references

AudioSampleProvider::AudioSampleProvider(uint32_t id, uint16_t channelCount, uint32_t sampleRate)
    : m_Label(kMemAudio), m_Id(id), m_ChannelCount(channelCount), m_SampleRate(sampleRate),
      m_FrameSize(uint32_t(channelCount) * 4u), m_Capacity(RingCapacity(channelCount, sampleRate)),
      m_FadeChannelCount(channelCount)
{
    // Allocated in the body because m_Data is declared before m_Capacity, so an initializer for it
    // would run before the capacity is set.
    m_Data = static_cast<uint8_t*>(VORUN_MALLOC(m_Label, m_Capacity));
}

AudioSampleProvider::~AudioSampleProvider()
{
    m_ScriptingObject.Release();
    if (m_OwnsData)
        VORUN_FREE(m_Label, m_Data);
}

void AudioSampleProvider::DropReference()
{
    // fetch_sub returns the count before the drop, so the one caller that sees 1 deletes the
    // provider.
    if (m_ReferenceCount.fetch_sub(1) == 1)
        DeleteWithLabel(this, m_Label);
}

void AudioSampleProvider::DestroyRegistry(void*)
{
    ProviderMap* registry = nullptr;
    {
        ReadWriteSpinLock::AutoWriteLock lock(g_RegistryLock);
        // The map is detached under the lock and its references are dropped afterwards, so no
        // provider is destroyed here with the registry lock held. A provider still held by a
        // handle lives on until that handle lets go, and Acquire returns false until Create makes
        // a new map.
        std::swap(registry, g_Registry);
    }
    if (!registry)
        return;
    for (const auto& entry : *registry)
        entry.second->DropReference();
    DeleteWithLabel(registry, kMemAudio);
}

uint32_t AudioSampleProvider::Create(uint16_t channelCount, uint32_t sampleRate)
{
    if (channelCount == 0 || sampleRate == 0)
        return 0;
    ReadWriteSpinLock::AutoWriteLock lock(g_RegistryLock);
    if (!g_Registry)
        g_Registry = VORUN_NEW(ProviderMap, kMemAudio)();
    // The counter skips 0 and, once it has wrapped, the ids still registered.
    do
        ++g_IdCounter;
    while (g_IdCounter == 0 || g_Registry->count(g_IdCounter) != 0);
    // The provider starts with a count of 1, which is the registry's own reference; the caller
    // gets just the id and needs Acquire for a reference of its own.
    AudioSampleProvider* provider = VORUN_NEW(AudioSampleProvider, kMemAudio)(g_IdCounter, channelCount, sampleRate);
    g_Registry->emplace(provider->m_Id, provider);
    return provider->m_Id;
}

void AudioSampleProvider::SetIdCounter(uint32_t value)
{
    ReadWriteSpinLock::AutoWriteLock lock(g_RegistryLock);
    g_IdCounter = value;
}

bool AudioSampleProvider::Acquire(uint32_t id, AudioSampleProviderHandle& ref)
{
    ReadWriteSpinLock::AutoReadLock lock(g_RegistryLock);
    if (!g_Registry)
        return false;
    const auto found = g_Registry->find(id);
    if (found == g_Registry->end())
        return false;
    // The reference is added while the read lock is held, so DestroyRegistry cannot drop the
    // registry's reference between the lookup and the count.
    ref.Assign(found->second);
    return true;
}

void AudioSampleProvider::Release(AudioSampleProviderHandle& ref) { ref.Reset(); }

void AudioSampleProvider::SetManagedNotifier(ManagedNotifier notifier) { g_ManagedNotifier = notifier; }

AudioSampleProviderHandle::AudioSampleProviderHandle(const AudioSampleProviderHandle& other)
{
    Assign(other.m_Provider);
}

AudioSampleProviderHandle& AudioSampleProviderHandle::operator=(const AudioSampleProviderHandle& other)
{
    Assign(other.m_Provider);
    return *this;
}

void AudioSampleProviderHandle::Assign(AudioSampleProvider* provider)
{
    // The new reference first: assigning a handle its own provider keeps it alive.
    if (provider)
        provider->AddReference();
    Reset();
    m_Provider = provider;
}

void AudioSampleProviderHandle::Reset()
{
    if (AudioSampleProvider* provider = std::exchange(m_Provider, nullptr))
        provider->DropReference();
}

// ---- Counterpart and notifications

void AudioSampleProvider::SetScriptingObject(ScriptingObjectPtr object, ScriptingDomainPtr domain)
{
    std::lock_guard<std::mutex> lock(m_ScriptingObjectMutex);
    m_ScriptingObject.Release();
    m_Domain = nullptr;
    if (object)
    {
        m_ScriptingObject.AcquireWeak(object);
        m_Domain = domain;
    }
}

ScriptingObjectPtr AudioSampleProvider::GetScriptingObject() const
{
    std::lock_guard<std::mutex> lock(m_ScriptingObjectMutex);
    return m_ScriptingObject.Resolve();
}

void AudioSampleProvider::SetAvailableCallback(FramesCallback callback, void* userData)
{
    m_AvailableCallback = callback;
    m_AvailableUserData = userData;
}

void AudioSampleProvider::SetOverflowCallback(FramesCallback callback, void* userData)
{
    m_OverflowCallback = callback;
    m_OverflowUserData = userData;
}

void AudioSampleProvider::Notify(bool overflow, uint32_t frames)
{
    const ManagedNotifier notifier = g_ManagedNotifier;
    if (!notifier)
        return;
    ScriptingObjectPtr counterpart = nullptr;
    ScriptingDomainPtr domain = nullptr;
    {
        // Object and domain are copied under one lock so that they belong together. The notifier
        // runs after the lock is released, so a call back into GetScriptingObject does not
        // deadlock on this non-recursive mutex.
        std::lock_guard<std::mutex> lock(m_ScriptingObjectMutex);
        counterpart = m_ScriptingObject.Resolve();
        domain = m_Domain;
    }
    if (counterpart)
        notifier(counterpart, domain, overflow, frames);
}

// ---- The ring

uint32_t AudioSampleProvider::GetQueuedFrames() const
{
    // Unsigned subtraction stays right across the counter wrap: write 16 and read 0xFFFFFFF0 give
    // 32 bytes. Equal counters mean empty, a difference of the capacity means full. Skipped tail
    // bytes between the two are fewer than a frame, so the division drops them.
    return (m_WritePosition.load() - m_ReadPosition.load()) / m_FrameSize;
}

uint32_t AudioSampleProvider::GetFreeFrames() const
{
    return (m_Capacity - (m_WritePosition.load() - m_ReadPosition.load())) / m_FrameSize;
}

// Both sides move whole frames. A tail shorter than a frame before the end of the buffer is
// skipped by the writer as it wraps and, seeing the same positions, by the reader.
uint32_t AudioSampleProvider::WriteRing(const uint8_t* data, uint32_t bytes)
{
    const uint32_t write = m_WritePosition.load();
    const uint32_t free = m_Capacity - (write - m_ReadPosition.load());
    const uint32_t toEnd = m_Capacity - (write & (m_Capacity - 1));
    const uint32_t first = std::min({toEnd, free, bytes}) / m_FrameSize * m_FrameSize;
    std::memcpy(m_Data + (write & (m_Capacity - 1)), data, first);
    uint32_t advance = first;
    uint32_t copied = first;
    // Goes on at offset 0 if the end of the buffer, not space or data, stopped the first copy.
    // Take an empty 2048-byte ring with 12-byte frames, its position at 1200 and 960 bytes
    // offered: toEnd is 848, first 840, the tail 8 and second 120, so the position moves by 968
    // while 960 bytes count as copied.
    if (first < bytes && toEnd <= free && toEnd - first < m_FrameSize)
    {
        const uint32_t second = std::min(bytes - first, free - toEnd) / m_FrameSize * m_FrameSize;
        std::memcpy(m_Data, data + first, second);
        advance = toEnd + second;
        copied += second;
    }
    // Published after the copies, so the consumer does not see the new position before the bytes
    // are in place.
    m_WritePosition.fetch_add(advance);
    return copied;
}

uint32_t AudioSampleProvider::ReadRing(uint8_t* data, uint32_t bytes)
{
    const uint32_t read = m_ReadPosition.load();
    const uint32_t available = m_WritePosition.load() - read;
    const uint32_t toEnd = m_Capacity - (read & (m_Capacity - 1));
    const uint32_t first = std::min({toEnd, available, bytes}) / m_FrameSize * m_FrameSize;
    if (data)
        std::memcpy(data, m_Data + (read & (m_Capacity - 1)), first);
    uint32_t advance = first;
    uint32_t copied = first;
    // The same test as in WriteRing, so both sides skip the same tail; with a change to one alone,
    // the reader would take frames from the wrong offset.
    if (first < bytes && toEnd <= available && toEnd - first < m_FrameSize)
    {
        const uint32_t second = std::min(bytes - first, available - toEnd) / m_FrameSize * m_FrameSize;
        if (data)
            std::memcpy(data + first, m_Data, second);
        advance = toEnd + second;
        copied += second;
    }
    // Moved last, because it hands the space back to the producer, which may overwrite it at once.
    m_ReadPosition.fetch_add(advance);
    return copied;
}

uint32_t AudioSampleProvider::DiscardRing(uint32_t bytes) { return ReadRing(nullptr, bytes); }

// ---- Producer

uint32_t AudioSampleProvider::QueueSampleFrames(const float* frames, uint32_t frameCount)
{
    if (!frames || frameCount == 0 || m_ChannelCount == 0)
        return 0;
    const uint32_t freeBefore = GetFreeFrames();
    const uint64_t offered = uint64_t(frameCount) * m_FrameSize;
    // A call offers at most what 32-bit byte counts hold; the rest is discarded like any excess.
    const uint32_t bytes = uint32_t(std::min<uint64_t>(offered, 0xFFFFFFFFu / m_FrameSize * m_FrameSize));
    const uint32_t accepted = WriteRing(reinterpret_cast<const uint8_t*>(frames), bytes) / m_FrameSize;

    // True when this write takes the free space from above the threshold to it or below: threshold
    // 1000, 65536 free and 64536 accepted gives 65536 >= 65536. Working from freeBefore instead of
    // a new reading keeps frames consumed meanwhile from hiding the crossing.
    if (m_FreeFrameThreshold < freeBefore && m_FreeFrameThreshold + accepted >= freeBefore)
    {
        const uint64_t queued = GetQueuedFrames();
        const uint64_t skip = m_FramesToSkip.load();
        const uint32_t available = queued > skip ? uint32_t(queued - skip) : 0;
        if (m_AvailableCallback)
            m_AvailableCallback(m_AvailableUserData, m_Id, available);
        if (m_AvailableNotificationsEnabled)
            Notify(false, available);
    }
    if (accepted < frameCount)
    {
        const uint32_t discarded = frameCount - accepted;
        if (m_OverflowCallback)
            m_OverflowCallback(m_OverflowUserData, m_Id, discarded);
        Notify(true, discarded);
        WarningString(
            FormatString("AudioSampleProvider buffer overflow. %u sample frames discarded.", discarded).c_str());
    }
    return accepted;
}

void AudioSampleProvider::SkipQueuedFrames() { m_FramesToSkip.fetch_add(GetQueuedFrames()); }

// ---- Consumer

void AudioSampleProvider::SetSilencePadding(bool padding)
{
    if (m_SilencePadding.load() != padding)
    {
        m_LeadInFrames = kAudioFadeTableLength;
        m_FadeInPending = true;
    }
    m_SilencePadding = padding;
}

uint32_t AudioSampleProvider::ConsumeSampleFrames(float* out, uint32_t sampleCount)
{
    const uint32_t channels = m_ChannelCount;
    const uint32_t requested = sampleCount / channels;
    if (requested == 0)
        return 0;
    const bool padding = m_SilencePadding;
    if (GetQueuedFrames() == 0)
    {
        if (!padding)
            return 0;
        std::fill(out, out + size_t(requested) * channels, 0.0f);
        return requested;
    }

    uint32_t produced = 0;
    if (const uint64_t skip = m_FramesToSkip.load(); skip > 0)
    {
        // The start of what is dropped fades out in the output; the rest goes unheard.
        const uint32_t fadeFrames = uint32_t(std::min<uint64_t>({uint64_t(kAudioFadeTableLength), skip, requested}));
        produced = ReadRing(reinterpret_cast<uint8_t*>(out), fadeFrames * m_FrameSize) / m_FrameSize;
        AudioFadeOut(out, produced, int(channels), out);
        uint64_t dropped = produced;
        while (dropped < skip)
        {
            // Capped so that chunk * m_FrameSize fits in 32 bits.
            const uint32_t chunk = uint32_t(std::min<uint64_t>(skip - dropped, 0x7FFFFFFFu / m_FrameSize));
            const uint32_t frames = DiscardRing(chunk * m_FrameSize) / m_FrameSize;
            if (frames == 0)
                break;
            dropped += frames;
        }
        // Subtracting the dropped count instead of storing 0 keeps frames that another thread
        // marks meanwhile.
        m_FramesToSkip.fetch_sub(dropped);
        // What follows the dropped frames starts from silence.
        m_FadeInPending = true;
    }
    else if (m_FadeInPending)
    {
        // Requests of 24 frames take 24, 24 and then 16 of the 64 lead-in frames, which leaves the
        // third call room for 8 frames of data.
        produced = std::min(m_LeadInFrames.load(), requested);
        std::fill(out, out + size_t(produced) * channels, 0.0f);
        m_LeadInFrames -= produced;
    }

    float* readStart = out + size_t(produced) * channels;
    const uint32_t fit = requested - produced;
    const uint32_t read = ReadRing(reinterpret_cast<uint8_t*>(readStart), fit * m_FrameSize) / m_FrameSize;
    if (m_FadeInPending && read > 0)
    {
        AudioFadeIn(readStart, read, int(m_FadeChannelCount));
        m_FadeInPending = false;
    }
    produced += read;
    // A request met in full still needs the fade-out when it empties the ring: the next call may
    // find no data, and frames already handed out can no longer be changed. A fit of 0 means that
    // skipped or lead-in frames took the whole request, so there is no data here to fade.
    if (fit > 0 && (read < fit || GetQueuedFrames() == 0))
    {
        const uint32_t fadeFrames = std::min<uint32_t>(kAudioFadeTableLength, read);
        float* fadeStart = readStart + size_t(read - fadeFrames) * channels;
        AudioFadeOut(readStart, read, int(m_FadeChannelCount), fadeStart);
        m_LeadInFrames = kAudioFadeTableLength;
        m_FadeInPending = true;
        if (padding)
        {
            std::fill(out + size_t(produced) * channels, out + size_t(requested) * channels, 0.0f);
            produced = requested;
        }
    }
    return produced;
}
