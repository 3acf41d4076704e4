/*
 * Runs a script behaviour's audio callback as an FMOD DSP. Creating the DSP also allocates a
 * record that points back to the filter and travels as the DSP's user data. On the mixer thread
 * each read goes through that record to the filter, which copies the block into a managed array,
 * invokes the script and copies the result out. Cleanup cuts the record's pointer before it
 * releases the DSP, and the release callback passes the record on for freeing. A filter can be
 * cleaned up and given a new DSP again.
 */
#include "Modules/Audio/Public/AudioCustomFilter.h"

#include "Modules/Audio/Public/AudioKitReport.h"
#include "Modules/Audio/Public/AudioManager.h"
#include "Modules/Audio/Public/AudioSource.h"
#include "Platform/FMOD/FMODDSP.h"
#include "Platform/FMOD/FMODSystem.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoScriptCache.h"
#include "Runtime/Scripting/ScriptingInvocation.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/Scripting/ScriptingWrappers.h"

#include <cstring>
#include <mutex>
#include <utility>

namespace
{
constexpr const char* kAudioCustomFilterSource = "Modules/Audio/Public/AudioCustomFilter";
} // namespace

// The DSP's user data. The mixer may still run a released DSP's read until the kit's next update,
// so the record outlives the DSP: cleanup clears the filter under the mutex, and the audio manager
// frees the record after that update.
struct AudioCustomFilter::Record
{
    AudioCustomFilter* filter = nullptr;
    std::mutex mutex;
};

AudioCustomFilter::AudioCustomFilter(MonoBehaviour* owner) : m_Owner(owner) { GetOrCreateDSP(); }

AudioCustomFilter::~AudioCustomFilter() { Cleanup(); }

FMOD::DSP* AudioCustomFilter::GetOrCreateDSP()
{
    AudioManager* manager = GetAudioManagerPtr();
    // An existing DSP is returned as it is, so repeated calls make only one. Without a manager, an
    // FMOD system or enabled audio, no DSP is made.
    if (m_DSP || !manager || manager->IsAudioDisabled() || !manager->GetFMODSystem())
        return m_DSP;
    // Called for its effect alone, and before the DSP exists, so it has run by the time the mixer
    // asks for a filter buffer.
    manager->GetScriptingBuffers();

    Record* record = VORUN_NEW(Record, kMemAudio)();
    record->filter = this;
    FMOD_DSP_DESCRIPTION description = {};
    description.read = &AudioCustomFilter::ReadCallback;
    description.release = &AudioCustomFilter::ReleaseCallback;
    description.userdata = record;
    if (!VORUN_FMOD_CHECK(kAudioCustomFilterSource, manager->GetFMODSystem()->createDSP(&description, &m_DSP),
                          "GetAudioManager().GetFMODSystem()->createDSP(&dspdesc, &m_DSP)"))
    {
        // No DSP took the record over, so no release callback will come for it and it is freed
        // here. The null m_DSP lets a later call try again.
        m_DSP = nullptr;
        DeleteWithLabel(record, kMemAudio);
        return nullptr;
    }
    m_DSP->setUserData(record);
    m_DSP->setBypass(true);
    // Kept for the mixer thread, which attaches itself to this domain before it touches the
    // script.
    m_Domain = ScriptingDomainGet();
    manager->AddCustomFilter(this);
    return m_DSP;
}

void AudioCustomFilter::Cleanup()
{
    if (m_DSP)
    {
        // The routing ends with the DSP: a source playing it lets go of it first.
        if (AudioSource* source = std::exchange(m_Source, nullptr))
            source->DetachFilter(*this);
        // Cleared before the release: the release hands the record over for freeing.
        void* data = nullptr;
        m_DSP->getUserData(&data);
        if (Record* record = static_cast<Record*>(data))
        {
            // Waits for a block that is inside Process. After this, reads find a null filter, so
            // the filter may be destroyed even while the mixer still holds the record.
            std::lock_guard<std::mutex> lock(record->mutex);
            record->filter = nullptr;
        }
        VORUN_FMOD_CHECK(kAudioCustomFilterSource, m_DSP->release(), "m_DSP->release()");
        m_DSP = nullptr;
        if (AudioManager* manager = GetAudioManagerPtr())
            manager->RemoveCustomFilter(this);
    }
    m_Domain = nullptr;
}

// Reached through the release in Cleanup. Without a manager nobody can postpone the free, so the
// record goes at once.
FMOD_RESULT AudioCustomFilter::ReleaseCallback(FMOD_DSP_STATE* state)
{
    Record* record = static_cast<Record*>(state->plugindata);
    if (!record)
        return FMOD_OK;
    if (AudioManager* manager = GetAudioManagerPtr())
        manager->RetireAfterMix(&FreeRecord, record);
    else
        FreeRecord(record);
    return FMOD_OK;
}

void AudioCustomFilter::FreeRecord(void* record) { DeleteWithLabel(static_cast<Record*>(record), kMemAudio); }

// Mixer thread.
FMOD_RESULT AudioCustomFilter::ReadCallback(FMOD_DSP_STATE* state, float* in, float* out, unsigned int length,
                                            int inChannels, int outChannels)
{
    Record* record = static_cast<Record*>(state->plugindata);
    // Process copies the same number of floats in and out, which only fits when both sides have
    // the same channel count.
    if (!record || inChannels != outChannels)
        return FMOD_OK;
    std::lock_guard<std::mutex> lock(record->mutex);
    if (record->filter)
        record->filter->Process(in, out, length, outChannels);
    return FMOD_OK;
}

// Mixer thread, under the record's mutex: the main thread cannot clean the filter up meanwhile.
void AudioCustomFilter::Process(const float* in, float* out, unsigned int length, int channels)
{
    // From here on, each early return leaves the output block as the mixer passed it.
    if (!m_Owner || !m_Owner->IsManagerRegistered() || !m_Domain)
        return;
    ScopedScriptingThreadAttach attach(m_Domain);
    ScriptingObjectPtr instance = m_Owner->GetInstance();
    ScriptingMethodPtr method = m_Owner->GetMethod(kScriptOnAudioFilterRead);
    if (!instance || !method)
        return;
    AudioManager* manager = GetAudioManagerPtr();
    if (!manager)
        return;
    // The length counts frames, not floats: 1024 frames of 2 channels make 2048 floats.
    const size_t count = size_t(length) * size_t(channels);
    // Held until the result is copied out, so another filter cannot overwrite the samples between
    // the script call and the copy. It is taken inside the record's mutex; keep that order.
    std::lock_guard<std::mutex> bufferLock(manager->GetFilterBufferMutex());
    ScriptingArrayPtr samples = manager->GetFilterBuffer(count);
    if (!samples)
        return;
    float* elements = static_cast<float*>(ScriptingArrayElementPtr(samples, 0, sizeof(float)));
    std::memcpy(elements, in, count * sizeof(float));
    ScriptingInvocation invocation(instance, method);
    invocation.arguments.AddArray(samples);
    invocation.arguments.AddInt(channels);
    invocation.logContext = m_Owner->GetInstanceID();
    ScriptingObjectPtr exception = nullptr;
    invocation.Invoke(&exception);
    // After an exception the array may be half changed, so it is dropped and the output stays
    // untouched.
    if (!exception)
        std::memcpy(out, elements, count * sizeof(float));
}
