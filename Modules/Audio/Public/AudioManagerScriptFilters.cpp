// The audio manager's side of the script callbacks: their samples buffers (script filters and PCM
// readers), the live filters and the records retired until the mixer is done with them.
#include "Modules/Audio/Public/AudioCustomFilter.h"
#include "Modules/Audio/Public/AudioManager.h"
#include "Platform/FMOD/FMODSystem.h"
#include "Runtime/Primitives/VorunAssert.h"
#include "Runtime/Scripting/ScriptingRuntime.h"

#include <algorithm>

namespace
{
// What one script PCM read callback may take at a time.
constexpr size_t kReaderBufferLength = 4096;
} // namespace

size_t AudioManager::GetReaderBufferLength() { return kReaderBufferLength; }

// Testing the filter buffer is enough for both, since CreateScriptingBuffers replaces the two
// handles together.
bool AudioManager::GetScriptingBuffers()
{
    VORUN_ASSERT_MAIN_THREAD();
    return m_FilterBuffer.HasTarget() || CreateScriptingBuffers();
}

// Takes the manager as an untyped const pointer and casts it back. Unlike GetScriptingBuffers it
// builds new arrays without asking whether the present ones still have a target.
void AudioManager::RecreateScriptingBuffersAfterAssemblyLoad(const void* manager)
{
    const_cast<AudioManager*>(static_cast<const AudioManager*>(manager))->CreateScriptingBuffers();
}

bool AudioManager::CreateScriptingBuffers()
{
    if (!m_FMODSystem || !ScriptingGetCorlib())
        return false;
    ScriptingClassPtr single = ScriptingClassFromName(ScriptingGetCorlib(), "System", "Single");
    if (!single)
        return false;
    int outputChannels = 0;
    int maxInputChannels = 0;
    m_FMODSystem->getSoftwareFormat(nullptr, nullptr, &outputChannels, &maxInputChannels, nullptr, nullptr);
    // Sized for the larger of the two channel counts, with negative values taken as 0. A buffer of
    // 1024 frames with 2 output and 8 input channels gives 1024 * 8 = 8192 floats.
    const size_t capacity =
        size_t(std::max(GetDSPBufferLength(), 0)) * size_t(std::max({outputChannels, maxInputChannels, 0}));
    // Always the reader's mutex first.
    std::scoped_lock lock(m_ReaderBufferMutex, m_FilterBufferMutex);
    // Both arrays are allocated before either handle is released, so a failed allocation returns
    // with the old pair still in place.
    ScriptingArrayPtr reader = ScriptingArrayNew(single, sizeof(float), kReaderBufferLength);
    ScriptingArrayPtr filter = ScriptingArrayNew(single, sizeof(float), capacity);
    if (!reader || !filter)
        return false;
    // Arrays of a domain that was unloaded are replaced, and the old ones let go.
    m_ReaderBuffer.Release();
    m_FilterBuffer.Release();
    m_ReaderBuffer.AcquireStrong(reinterpret_cast<ScriptingObjectPtr>(reader));
    m_FilterBuffer.AcquireStrong(reinterpret_cast<ScriptingObjectPtr>(filter));
    // Kept apart from the array because ShowElements overwrites the array's own length.
    m_FilterBufferCapacity = capacity;
    return true;
}

namespace
{
// Reuses one array for differing sizes by rewriting its length in place. With a capacity of 4096,
// a request for 512 sets the length to 512, a later one for 4096 still fits, and 4097 returns
// null.
ScriptingArrayPtr ShowElements(const ScriptingGCHandle& handle, size_t capacity, size_t count)
{
    if (!handle.HasTarget() || count > capacity)
        return nullptr;
    ScriptingArrayPtr array = reinterpret_cast<ScriptingArrayPtr>(handle.Resolve());
    array->length = count;
    return array;
}
} // namespace

// Takes no lock itself, while creation and destruction change the handle and its capacity under
// m_FilterBufferMutex.
ScriptingArrayPtr AudioManager::GetFilterBuffer(size_t count)
{
    return ShowElements(m_FilterBuffer, m_FilterBufferCapacity, count);
}

ScriptingArrayPtr AudioManager::GetReaderBuffer(size_t count)
{
    return ShowElements(m_ReaderBuffer, kReaderBufferLength, count);
}

void AudioManager::DestroyScriptingBuffers()
{
    std::scoped_lock lock(m_ReaderBufferMutex, m_FilterBufferMutex);
    m_ReaderBuffer.Release();
    m_FilterBuffer.Release();
    m_FilterBufferCapacity = 0;
}

void AudioManager::AddCustomFilter(AudioCustomFilter* filter)
{
    VORUN_ASSERT_MAIN_THREAD();
    m_CustomFilters.push_back(filter);
}

void AudioManager::RemoveCustomFilter(AudioCustomFilter* filter)
{
    VORUN_ASSERT_MAIN_THREAD();
    auto found = std::find(m_CustomFilters.begin(), m_CustomFilters.end(), filter);
    if (found != m_CustomFilters.end())
        m_CustomFilters.erase(found);
}

// The swap empties the member list first, so a Cleanup that changes the list does not disturb the
// loop.
void AudioManager::ReleaseCustomFilters()
{
    std::vector<AudioCustomFilter*> filters;
    filters.swap(m_CustomFilters);
    for (AudioCustomFilter* filter : filters)
        filter->Cleanup();
}

void AudioManager::RetireAfterMix(void (*free)(void*), void* data) { m_Retired.push_back({free, data}); }

// Entries retired by one of these callbacks land in the emptied member list and wait for the next
// call. CloseSystem calls this after closing the kit.
void AudioManager::FreeRetired()
{
    std::vector<Retired> retired;
    retired.swap(m_Retired);
    for (const Retired& entry : retired)
        entry.free(entry.data);
}
