#pragma once
// The sound asset loaded from the app's data files. A preloading clip opens its sound on the
// loading thread and joins the sound layer on the main thread.
#include "Modules/Audio/Public/SampleClip.h"
#include "Runtime/Allocator/dynamic_array.h"
#include "Runtime/Scripting/GCHandle/ScriptingTypes.h"

class AudioDataProvider;

// The kit's sound type named by the lower-cased extension of a URL or path (the text after the
// last "." of its last component); 0 when unknown.
FMOD_SOUND_TYPE GetSoundTypeFromExtension(const char* path);

class AudioClip : public SampleClip
{
    DECLARE_OBJECT_CLASS(AudioClip)
  public:
    static constexpr PersistentTypeID kClassID = 83;

    AudioClip(MemLabelId label, ObjectCreationMode mode);
    ~AudioClip() override;
    DECLARE_TRANSFER_FIELDS();

    void CleanupOnMainThread() override;
    void OnCreatedOrLoaded(int32_t mode) override;
    void OnCreatedOrLoadedOnLoadingThread() override;

    bool LoadSound();
    void UnloadSound();
    // A clip that keeps its data loaded (and does not stream) loads its sound: when it is read,
    // and again after the kit started again.
    void LoadSoundIfPreloading();
    SoundHandle CreateSound();
    float GetLengthSeconds() const;
    void UnloadBeforeDomainReload() override;

    // A clip whose sound comes from elsewhere: a provider's data (audioType 0 takes the type from
    // the URL's extension) or a movie's queued PCM. False, with the error logged, for a type the
    // clip cannot stream.
    bool InitStream(AudioDataProvider* provider, const char* url, void* movie, bool stream, bool compressed,
                    FMOD_SOUND_TYPE audioType);
    // A clip whose samples script callbacks produce: `frames` frames of the clip's channels as
    // float PCM, read through `read` (float[]) and repositioned through `setPosition` (int), both
    // methods of the clip's managed wrapper.
    void InitUserSound(int frames, bool stream, ScriptingMethodPtr read, ScriptingMethodPtr setPosition);
    // The movie side of the queue: bytes appended for the movie's read callback.
    void QueueAudioData(const void* data, size_t size);
    // Takes `size` bytes from the front of the queue; false, taking nothing, when fewer are queued.
    bool GetQueuedAudioData(void** buffer, unsigned int size);
    bool HasLegacyData() const { return m_Legacy != nullptr; }
    AudioDataProvider* GetDataProvider() const;

    // The live clip whose sound-layer instance the kit user data names; null for anything else.
    static AudioClip* FromSoundUserData(void* userData);
    // The kit's callbacks of legacy sounds; kit threads.
    static FMOD_RESULT moviepcmread(FMOD_SOUND* sound, void* data, unsigned int length);
    static FMOD_RESULT ScriptPCMReadCallback(FMOD_SOUND* sound, void* data, unsigned int length);
    static FMOD_RESULT ScriptPCMSetPositionCallback(FMOD_SOUND* sound, int subSound, unsigned int position,
                                                    FMOD_TIMEUNIT unit);

  private:
    // What a clip keeps of a sound that does not come from its resource.
    struct LegacyData
    {
        FMOD_SOUND_TYPE audioType = FMOD_SOUND_TYPE_UNKNOWN;
        FMOD_SOUND_FORMAT format = FMOD_SOUND_FORMAT_NONE;
        dynamic_array<uint8_t> queued{kMemAudioData};
        int userSampleCount = 0;
        int userFrameCount = 0;
        bool stream = true;
        AudioDataProvider* provider = nullptr;
        bool external = false;
        void* movie = nullptr;
        int state = 3; // 3: not loaded, 0: sound created
        int unloadedState = 0;
        ScriptingMethodPtr readCallback = nullptr;
        ScriptingMethodPtr setPositionCallback = nullptr;
        bool providerStream = false;
        bool providerCompressed = false;
    };

    template <typename Transfer> friend void TransferAudioClipLayout(AudioClip& clip, Transfer& transfer);

    // Hands the sound opened on the loading thread to the sound layer.
    void IntegrateLoadingThreadSound();
    LegacyData& GetOrCreateLegacyData();
    void DropDataProvider();
    SoundHandle CreateUserSound();
    static AudioClip* FromKitSound(FMOD_SOUND* sound);
    // Reports a callback's call on a clip without legacy data.
    bool CheckLegacy(const char* signature) const;

    LegacyData* m_Legacy = nullptr;

    // Opened on the loading thread, not yet integrated.
    SoundHandle::Instance* m_LoadingThreadInstance = nullptr;
};
