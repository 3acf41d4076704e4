#pragma once
// A script behaviour's "OnAudioFilterRead" as a kit DSP: the DSP's read callback runs on the
// mixer thread and hands each block to the script. Main thread, except the read callback.
#include "Platform/FMOD/FMODTypes.h"
#include "Runtime/Scripting/GCHandle/ScriptingTypes.h"

class AudioListener;
class AudioSource;
class MonoBehaviour;

class AudioCustomFilter
{
  public:
    // Creates the DSP (bypassed) unless audio is disabled.
    explicit AudioCustomFilter(MonoBehaviour* owner);
    virtual ~AudioCustomFilter();
    AudioCustomFilter(const AudioCustomFilter&) = delete;
    AudioCustomFilter& operator=(const AudioCustomFilter&) = delete;

    FMOD::DSP* GetOrCreateDSP();
    FMOD::DSP* GetDSP() const { return m_DSP; }
    // Releases the DSP; a read callback still running on the mixer thread then sees no filter.
    void Cleanup();
    // Across a reload of the kit: the DSP's bypass state, kept before the DSP goes and given to
    // the one made again.
    bool& SavedBypassState() { return m_SavedBypassState; }

    MonoBehaviour* GetOwner() const { return m_Owner; }
    AudioSource* GetSource() const { return m_Source; }
    void SetSource(AudioSource* source) { m_Source = source; }
    AudioListener* GetListener() const { return m_Listener; }
    void SetListener(AudioListener* listener) { m_Listener = listener; }

  private:
    struct Record;
    static FMOD_RESULT ReadCallback(FMOD_DSP_STATE* state, float* in, float* out, unsigned int length, int inChannels,
                                    int outChannels);
    static FMOD_RESULT ReleaseCallback(FMOD_DSP_STATE* state);
    static void FreeRecord(void* record);
    void Process(const float* in, float* out, unsigned int length, int channels);

    FMOD::DSP* m_DSP = nullptr;
    bool m_SavedBypassState = true;
    ScriptingDomainPtr m_Domain = nullptr;
    MonoBehaviour* m_Owner = nullptr;
    AudioSource* m_Source = nullptr;
    AudioListener* m_Listener = nullptr;
};
