#pragma once
// The sound asset loaded from the app's data files. A preloading clip opens its sound on the
// loading thread and joins the sound layer on the main thread.
#include "Modules/Audio/Public/SampleClip.h"

// The kit's sound type named by the lower-cased extension of a URL or path (the text after the
// last "." of its last component); 0 when unknown.
FMOD_SOUND_TYPE GetSoundTypeFromExtension(const char* path);

class AudioClip : public SampleClip
{
    DECLARE_OBJECT_CLASS(AudioClip)
  public:
    static constexpr PersistentTypeID kClassID = 83;

    explicit AudioClip(MemLabelId label);
    ~AudioClip() override;
    DECLARE_TRANSFER_FIELDS();

    void CleanupOnMainThread() override;
    void OnCreatedOrLoaded(int32_t mode) override;
    void OnCreatedOrLoadedOnLoadingThread() override;

    bool LoadSound();
    void UnloadSound();
    SoundHandle CreateSound();
    float GetLengthSeconds() const;

  private:
    template <typename Transfer> friend void TransferAudioClipLayout(AudioClip& clip, Transfer& transfer);

    // Hands the sound opened on the loading thread to the sound layer.
    void IntegrateLoadingThreadSound();

    // Opened on the loading thread, not yet integrated.
    SoundHandle::Instance* m_LoadingThreadInstance = nullptr;
};
