#pragma once
// Audio sample providers as the video backend uses them: reference-counted providers of a channel
// count and a sample rate, registered by id in a process-wide table, with the buffered bytes and
// the 64-bit frame counter the backend advances; and the link that feeds a provider's samples to an
// audio source. Any thread (the table takes its lock).
#include "Runtime/Scripting/GCHandle/ScriptingGCHandle.h"
#include "Runtime/Serialize/Transfer/InstanceID.h"

#include <atomic>
#include <cstdint>
#include <memory>

struct AudioSampleProvider
{
    uint32_t id = 0;
    uint16_t channelCount = 0;
    uint32_t sampleRate = 0;
    // Bytes per frame: 4-byte samples of every channel.
    uint32_t frameSize = 0;
    uint64_t bufferedBytes = 0;
    std::atomic<uint64_t> frameCounter{0};
    // The managed provider object (weak), which scripts' events go to; set under the table's lock.
    ScriptingGCHandle scriptingObject;

    ~AudioSampleProvider() { scriptingObject.Release(); }
};

using AudioSampleProviderHandle = std::shared_ptr<AudioSampleProvider>;

// The new provider's id; 0 when the channel count or rate is 0.
uint32_t CreateAudioSampleProvider(uint16_t channelCount, uint32_t sampleRate);
// A counted reference in the slot; false when the id is unknown.
bool AcquireAudioSampleProvider(uint32_t id, AudioSampleProviderHandle& slot);
// Drops the slot's reference; the provider leaves the table with its last reference.
void ReleaseAudioSampleProvider(AudioSampleProviderHandle& slot);
// Stores the managed object (null forgets it) in the provider of the id; false when there is none.
bool SetAudioSampleProviderScriptingObject(uint32_t id, ScriptingObjectPtr object);
// The provider's managed object, or null.
ScriptingObjectPtr GetAudioSampleProviderScriptingObject(uint32_t id);

// The link between an audio source and a provider; null while audio is disabled.
struct VideoAudioData
{
    InstanceID source = 0;
    uint32_t providerId = 0;
};
void SetVideoAudioEnabled(bool enabled);
std::unique_ptr<VideoAudioData> CreateVideoAudioData(InstanceID source, uint32_t providerId);
