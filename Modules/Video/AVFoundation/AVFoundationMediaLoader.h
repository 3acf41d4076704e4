#pragma once
// The platform backend of video playback: opens a movie from a file of the engine's file system
// (read through the "vorunvideo" scheme of its resource loader) or from a URL, prepares a player
// over a composition of the asset, hands out frames as pixel buffers and runs play, pause, stop,
// seeks, frame steps, looping and the playback rate (fast rates time-compress the composition).
// Audio tracks with a target are tapped on the player's audio thread and fed to the owner's
// sample providers; the others play directly with their volume and mute. The owner (reached
// through its `PlayerPriv`) is told through its callbacks, always on the main thread; blocks
// posted to the main queue are dropped once the loader is terminated (`StopOutput`) or gone.
// Main thread, except the resource-loader delegate (the high-priority global queue, reads under
// `m_DataProviderLock`) and the taps (the audio thread).
#include "Modules/Video/VideoAudioTrackTable.h"
#include "Modules/Video/VideoDataFileProvider.h"
#include "Platform/AVFoundation/AVPlayer.h"
#include "Platform/CoreMedia/CMTime.h"
#include "Platform/CoreVideo/CVPixelBuffer.h"
#include "Runtime/Threads/SimpleLock.h"
#include "Runtime/Utilities/EngineString.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class AVFoundationMediaLoader;
class TextureCache;
class Texture2D;

// The owning playback object, which is no part of this system: the loader asks it for the table
// of its audio-track outputs.
class AVFoundationVideoPlayback
{
  public:
    virtual ~AVFoundationVideoPlayback() = default;
    virtual VideoAudioTrackTable& GetAudioTrackOutputs() = 0;
};

struct PixelBufferBlitter
{
    TextureCache* textureCache = nullptr;
    Texture2D* texture = nullptr;
};

struct PlayerPriv
{
    AVFoundationMediaLoader* loader = nullptr;
    AVFoundationVideoPlayback* playback = nullptr;
    bool flag = false;
    PixelBufferBlitter blitter;
};

inline constexpr const char* kVideoCustomScheme = "vorunvideo";
inline constexpr int32_t kVideoStatusFailed = 2;
// Seconds over the second before the tracks are ready.
inline constexpr int32_t kVideoTimeScaleBeforeTracks = 1000000000;
inline constexpr uint64_t kVideoMinReadChunkSize = 131072;
inline constexpr uint64_t kVideoMaxReadChunkSize = 16777216;
inline constexpr uint64_t kVideoDefaultReadChunkSize = 4194304;
inline constexpr uint64_t kVideoReadChunksPerRequest = 8;
inline constexpr int32_t kVideoMaxLoadTracksAttempts = 4;

// The time with f times its time scale (seconds divided by f) when that is a valid time, else
// the time multiplied by 1/f; for f = 0 infinities by the signs, invalid for a zero value.
CMTime ScaleVideoTime(CMTime time, int32_t factor);
// The power of two nearest to the bytes per frame (the higher on a tie), within 131072 to 16777216.
uint64_t VideoReadChunkSize(double estimatedDataRate, double frameRate);

struct DirectAudioInfo
{
    float volume = 1.0f;
    // 0 or 1.
    float mute = 0.0f;
};

class AVFoundationMediaLoader : public AVAssetResourceLoaderDelegate
{
  public:
    using ErrorCallback = void (*)(void* target, const EngineString& message);
    using TargetCallback = void (*)(void* target);

    // The players' clock in seconds; null for the host's steady clock.
    static void SetClock(AVPlayer::Clock clock);

    AVFoundationMediaLoader(PlayerPriv* playerPriv, bool hasSplitAlpha);
    ~AVFoundationMediaLoader() override;
    AVFoundationMediaLoader(const AVFoundationMediaLoader&) = delete;
    AVFoundationMediaLoader& operator=(const AVFoundationMediaLoader&) = delete;

    bool OpenWithFile(const EngineString& path, uint64_t offset, uint64_t size);
    bool OpenWithURL(const EngineString& url);
    bool Open(const std::string& url);
    void Close();

    bool IsReady() const;
    bool IsPlaying() const;
    bool IsTerminated() const { return m_PlayerPriv == nullptr; }
    int32_t GetStatus() const { return m_Status; }
    void SetStatus(int32_t status) { m_Status = status; }

    void Play();
    void Pause();
    void Stop();
    void SeekTo(CMTime time);
    void SeekTo(CMTime time, bool doCallbacks, TargetCallback completionCB, void* completionCBTarget,
                CMTime toleranceBefore, CMTime toleranceAfter);
    bool CanStep() const;
    void StepForwards();
    void SetPlaybackRate(float rate);
    float GetPlaybackRate() const { return m_PlaybackRate; }
    void SetEffectivePlayerRate(float rate);
    bool GetLoop() const { return m_Looping; }
    void SetLoop(bool loop);

    double GetFrameRate() const;
    int32_t GetTimeScale() const;
    double GetDuration() const;
    uint32_t GetWidth() const;
    uint32_t GetHeight() const;
    int32_t GetPixelFormat() const;
    bool HasSplitAlpha() const { return m_HasSplitAlpha; }
    CMTime GetCurrentTime() const;

    uint16_t GetNumAudioTracks() const { return static_cast<uint16_t>(m_AudioTaps.size()); }
    EngineString GetAudioLanguageCode(uint32_t track) const;
    uint16_t GetNumAudioChannels(uint32_t track) const;
    void SetDirectAudioVolume(float volume, uint32_t track);
    float GetDirectAudioVolume(uint32_t track) const;
    void SetDirectAudioMute(bool mute, uint32_t track);
    bool GetDirectAudioMute(uint32_t track) const;

    void SetErrorCallback(ErrorCallback callback, void* target);
    void SetReadyCallback(TargetCallback callback, void* target);
    void SetReachedEndCallback(TargetCallback callback, void* target);

    // A new pixel buffer for the time, or null when the output has none.
    CVPixelBufferRef CopyPixelBufferForItemTime(CMTime time);
    void StopOutput();
    void ReportError(const char* format, ...) __attribute__((format(printf, 2, 3)));

    // The host's player step: the owner calls it each frame on the main thread.
    void Update();
    // The retries of the "tracks" key so far.
    int32_t GetFailedLoadTracksAttempts() const { return m_FailedLoadTracksAttempts; }
    AVPlayer* GetPlayer() const { return m_Player.get(); }

    // Delegate methods.
    void ObserveValueForKeyPath(const char* keyPath, const void* object);
    bool
    ShouldWaitForLoadingOfRequestedResource(AVAssetResourceLoader& loader,
                                            const std::shared_ptr<AVAssetResourceLoadingRequest>& request) override;
    void DidCancelLoadingRequest(AVAssetResourceLoader&, const std::shared_ptr<AVAssetResourceLoadingRequest>&) override
    {
    }
    void OutputMediaDataWillChange() {}
    static bool SchemeSupported(const std::string& scheme) { return scheme == kVideoCustomScheme; }
    void PlayerReachedEnd();
    void HandleStallNotification();

    // The audio tap's storage, on the audio thread.
    struct TapStorage
    {
        PlayerPriv* playerPriv = nullptr;
        std::vector<float> interleaved;
        uint32_t channels = 0;
        uint32_t trackIndex = 0;
        std::atomic<bool> stopped{false};
        AudioSampleProviderHandle provider;
    };

  private:
    void Prepare(const std::shared_ptr<AVURLAsset>& asset, const std::vector<std::string>& keys);
    void ConfigureOutput();
    bool ConfigureAudioOutput();
    void PostToMainQueue(void (AVFoundationMediaLoader::*method)());
    void ScaleComposition(CMTime duration);
    void ApplyDirectAudio(uint32_t track);
    // The asset's audio track of the index; false out of range.
    bool GetAudioTrack(uint32_t track, AVAssetTrack& out) const;
    void RemoveObservers();
    void ItemBecameReady();
    void CallReachedEndCallback();

    std::shared_ptr<AVURLAsset> m_Asset;
    std::shared_ptr<AVPlayerItem> m_PlayerItem;
    std::shared_ptr<AVMutableComposition> m_Composition;
    int32_t m_CompositionRateMultiplier = 0;
    CMTime m_PendingSeekTime = kCMTimeInvalid;
    bool m_ChangingCompositionRateMultiplier = false;
    std::unique_ptr<AVPlayer> m_Player;
    std::shared_ptr<AVPlayerItemVideoOutput> m_VideoOutput;
    std::unique_ptr<VideoDataFileProvider> m_DataProvider;
    SimpleLock m_DataProviderLock;
    std::vector<MTAudioProcessingTapRef> m_AudioTaps;
    std::vector<DirectAudioInfo> m_DirectAudioInfos;
    bool m_Initialized = false;
    bool m_PlayerReady = false;
    bool m_PlayerItemReady = false;
    bool m_AssetTracksReady = false;
    // Read on the resource-loader queue.
    std::atomic<uint64_t> m_ReadChunkSize{0};
    int32_t m_FailedLoadTracksAttempts = 0;
    bool m_ShouldStartPlaying = false;
    double m_TrackWidth = 0.0;
    double m_TrackHeight = 0.0;
    int32_t m_TimeScale = 0;
    double m_Duration = 0.0;
    float m_PlaybackRate = 0.0f;
    double m_FrameRate = 0.0;
    bool m_SourceHasAlpha = false;
    bool m_HasSplitAlpha = false;
    int32_t m_Status = 0;
    ErrorCallback m_ErrorCallback = nullptr;
    TargetCallback m_ReadyCallback = nullptr;
    TargetCallback m_ReachedEndCallback = nullptr;
    TargetCallback m_SeekCompletedCallback = nullptr;
    void* m_ErrorCallbackTarget = nullptr;
    void* m_ReadyCallbackTarget = nullptr;
    void* m_ReachedEndCallbackTarget = nullptr;
    void* m_SeekCompletedCallbackTarget = nullptr;
    bool m_Looping = false;
    PlayerPriv* m_PlayerPriv = nullptr;

    // Blocks posted to the main queue hold it weakly: they are dropped once the loader is gone.
    std::shared_ptr<AVFoundationMediaLoader*> m_Self;
    std::vector<int> m_ItemObservers;
    int m_PlayerObserver = 0;
    bool m_OutputConfigurationPosted = false;
};
