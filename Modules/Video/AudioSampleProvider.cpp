#include "Modules/Video/AudioSampleProvider.h"

#include <map>
#include <mutex>

namespace
{
struct ProviderTable
{
    std::mutex mutex;
    std::map<uint32_t, std::weak_ptr<AudioSampleProvider>> providers;
    uint32_t nextId = 1;
    // Providers created and not yet acquired.
    std::map<uint32_t, AudioSampleProviderHandle> unclaimed;
};

ProviderTable& Table()
{
    static ProviderTable s_Table;
    return s_Table;
}

std::atomic<bool> g_AudioEnabled{true};
} // namespace

uint32_t CreateAudioSampleProvider(uint16_t channelCount, uint32_t sampleRate)
{
    if (channelCount == 0 || sampleRate == 0)
        return 0;
    ProviderTable& table = Table();
    std::lock_guard<std::mutex> lock(table.mutex);
    auto provider = std::make_shared<AudioSampleProvider>();
    provider->id = table.nextId++;
    provider->channelCount = channelCount;
    provider->sampleRate = sampleRate;
    provider->frameSize = 4u * channelCount;
    table.providers[provider->id] = provider;
    table.unclaimed[provider->id] = provider;
    return provider->id;
}

bool AcquireAudioSampleProvider(uint32_t id, AudioSampleProviderHandle& slot)
{
    ProviderTable& table = Table();
    std::lock_guard<std::mutex> lock(table.mutex);
    const auto found = table.providers.find(id);
    AudioSampleProviderHandle provider = found != table.providers.end() ? found->second.lock() : nullptr;
    if (!provider)
        return false;
    slot = std::move(provider);
    table.unclaimed.erase(id);
    return true;
}

void ReleaseAudioSampleProvider(AudioSampleProviderHandle& slot)
{
    if (!slot)
        return;
    const uint32_t id = slot->id;
    slot.reset();
    ProviderTable& table = Table();
    std::lock_guard<std::mutex> lock(table.mutex);
    const auto found = table.providers.find(id);
    if (found != table.providers.end() && found->second.expired())
        table.providers.erase(found);
}

bool SetAudioSampleProviderScriptingObject(uint32_t id, ScriptingObjectPtr object)
{
    ProviderTable& table = Table();
    std::lock_guard<std::mutex> lock(table.mutex);
    const auto found = table.providers.find(id);
    const AudioSampleProviderHandle provider = found != table.providers.end() ? found->second.lock() : nullptr;
    if (!provider)
        return false;
    provider->scriptingObject.Release();
    if (object)
        provider->scriptingObject.AcquireWeak(object);
    return true;
}

ScriptingObjectPtr GetAudioSampleProviderScriptingObject(uint32_t id)
{
    ProviderTable& table = Table();
    std::lock_guard<std::mutex> lock(table.mutex);
    const auto found = table.providers.find(id);
    const AudioSampleProviderHandle provider = found != table.providers.end() ? found->second.lock() : nullptr;
    return provider ? provider->scriptingObject.Resolve() : nullptr;
}

void SetVideoAudioEnabled(bool enabled) { g_AudioEnabled = enabled; }

std::unique_ptr<VideoAudioData> CreateVideoAudioData(InstanceID source, uint32_t providerId)
{
    if (!g_AudioEnabled)
        return nullptr;
    return std::make_unique<VideoAudioData>(VideoAudioData{source, providerId});
}
