#pragma once
// The base of sound assets: what the sound is (format, length, load type), where its encoded
// data lies (a resource file range), and the sound it opened through the sound layer. Main
// thread; every load, unload and play does nothing while audio is disabled.
#include "Modules/Audio/Public/sound/SoundChannel.h"
#include "Modules/Audio/Public/sound/SoundManager.h"
#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/Files/AsyncRead/StreamedResource.h"
#include "Runtime/Utilities/WeakPtr.h"

#include <cstdint>

class SampleClip : public NamedObject
{
    DECLARE_OBJECT_CLASS(SampleClip)
  public:
    static constexpr PersistentTypeID kClassID = 271;
    enum LoadType : int32_t
    {
        kDecompressOnLoad = 0,
        kCompressedInMemory = 1,
        kStreaming = 2,
    };

    SampleClip(MemLabelId label, ObjectCreationMode mode);
    ~SampleClip() override;

    void CleanupOnMainThread() override;
    virtual int GetLoadState() const;
    virtual void UnloadBeforeDomainReload() {}

    // Opens the sound now; a clip that does not preload its data is kept as modified.
    bool LoadAudioData();
    // A clip that preloads its data is kept as modified.
    void UnloadAudioData();
    // startTime: the kit DSP clock to start at, 0 for at once.
    SoundChannel CreateChannel(bool paused, uint64_t startTime = 0);
    FMOD_MODE CalculateFMODMode() const;
    uint32_t NeedsInstancePerChannel() const;

    WeakPtr<SampleClip>::SharedData* GetWeakData() const { return m_WeakData; }
    const StreamedResource& GetResource() const { return m_Resource; }
    void SetResource(const StreamedResource& resource) { m_Resource = resource; }
    const SoundHandle& GetSound() const { return m_Sound; }
    int GetFrequency() const { return m_Frequency; }
    int GetChannels() const { return m_Channels; }
    float GetLength() const { return m_Length; }
    int GetLoadType() const { return m_LoadType; }
    int GetCompressionFormat() const { return m_CompressionFormat; }
    bool GetPreloadAudioData() const { return m_PreloadAudioData; }
    bool IsAmbisonic() const { return m_Ambisonic; }
    void SetAmbisonic(bool ambisonic) { m_Ambisonic = ambisonic; }
    bool IsLegacy3D() const { return m_Legacy3D; }
    // Set by the data writer and by tests.
    void SetFormat(int frequency, int channels, int bitsPerSample, float lengthSeconds, int compressionFormat);
    void SetLoading(LoadType loadType, bool preload, bool inBackground);
    void SetTrackerFormat(bool tracker) { m_IsTrackerFormat = tracker; }
    void SetSubsoundIndex(int index) { m_SubsoundIndex = index; }

    SoundListNode<SampleClip>& GetModifiedClipNode() { return m_ModifiedNode; }

  protected:
    // Audio runs: a manager exists and audio is not disabled.
    static bool IsAudioEnabled();
    // The sound from the resource, through the sound manager.
    void LoadFromResource();

    int32_t m_Frequency = 0;
    int32_t m_Channels = 0;
    int32_t m_BitsPerSample = 0;
    bool m_IsTrackerFormat = false;
    bool m_Ambisonic = false;
    float m_Length = 0;
    int32_t m_LoadType = kDecompressOnLoad;
    SoundHandle m_Sound;
    int32_t m_SubsoundIndex = 0;
    bool m_PreloadAudioData = true;
    bool m_LoadInBackground = false;
    bool m_Legacy3D = false;
    StreamedResource m_Resource;
    int32_t m_CompressionFormat = 0;
    WeakPtr<SampleClip>::SharedData* m_WeakData = nullptr;
    SoundListNode<SampleClip> m_ModifiedNode{this};
};
