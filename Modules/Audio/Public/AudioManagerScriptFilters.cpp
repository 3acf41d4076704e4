// The audio manager's side of the script filters: their samples buffer, the live filters and
// the records retired until the mixer is done with them.
#include "Modules/Audio/Public/AudioCustomFilter.h"
#include "Modules/Audio/Public/AudioManager.h"
#include "Platform/FMOD/FMODSystem.h"
#include "Runtime/Scripting/ScriptingRuntime.h"

#include <algorithm>

void AudioManager::PrepareFilterBuffer()
{
    if (!m_FMODSystem || m_FilterBuffer.HasTarget() || !ScriptingGetCorlib())
        return;
    ScriptingClassPtr single = ScriptingClassFromName(ScriptingGetCorlib(), "System", "Single");
    if (!single)
        return;
    int outputChannels = 0;
    int maxInputChannels = 0;
    m_FMODSystem->getSoftwareFormat(nullptr, nullptr, &outputChannels, &maxInputChannels, nullptr, nullptr);
    const size_t capacity =
        size_t(std::max(GetDSPBufferLength(), 0)) * size_t(std::max({outputChannels, maxInputChannels, 0}));
    std::lock_guard<std::mutex> lock(m_FilterBufferMutex);
    ScriptingArrayPtr array = ScriptingArrayNew(single, sizeof(float), capacity);
    if (!array)
        return;
    m_FilterBuffer.AcquireStrong(reinterpret_cast<ScriptingObjectPtr>(array));
    m_FilterBufferCapacity = capacity;
}

ScriptingArrayPtr AudioManager::GetFilterBuffer(size_t count)
{
    if (!m_FilterBuffer.HasTarget() || count > m_FilterBufferCapacity)
        return nullptr;
    ScriptingArrayPtr array = reinterpret_cast<ScriptingArrayPtr>(m_FilterBuffer.Resolve());
    array->length = count;
    return array;
}

void AudioManager::DestroyFilterBuffer()
{
    std::lock_guard<std::mutex> lock(m_FilterBufferMutex);
    m_FilterBuffer.Release();
    m_FilterBufferCapacity = 0;
}

void AudioManager::AddCustomFilter(AudioCustomFilter* filter) { m_CustomFilters.push_back(filter); }

void AudioManager::RemoveCustomFilter(AudioCustomFilter* filter)
{
    auto found = std::find(m_CustomFilters.begin(), m_CustomFilters.end(), filter);
    if (found != m_CustomFilters.end())
        m_CustomFilters.erase(found);
}

void AudioManager::ReleaseCustomFilters()
{
    std::vector<AudioCustomFilter*> filters;
    filters.swap(m_CustomFilters);
    for (AudioCustomFilter* filter : filters)
        filter->Cleanup();
}

void AudioManager::RetireAfterMix(void (*free)(void*), void* data) { m_Retired.push_back({free, data}); }

void AudioManager::FreeRetired()
{
    std::vector<Retired> retired;
    retired.swap(m_Retired);
    for (const Retired& entry : retired)
        entry.free(entry.data);
}
