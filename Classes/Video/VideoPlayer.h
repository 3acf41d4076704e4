#pragma once
// The video player to a view or to a texture: one movie by URL played by the platform's player,
// its output a view that takes the player (`VideoPlayerView`) or a texture the renderer samples
// each frame, read from local files by an asset reader and handed through the video sampling
// record. The asset loads asynchronously; its completion moves to the main queue (set by the
// shell; without one, `RunMainQueue` runs it) before touching the player. Readiness (the item
// ready to play and the player's current item set, in either order), the end of playback and
// errors go to the delegate (readiness once an item: a new load's item is not ready until it
// reports so). The player's clock is the one set (the shell's scripted or real
// clock), and `Update` runs the player's work each frame. Main thread, except `CurFrameTexture` on
// the thread that renders.
#include "Classes/Video/VideoSampling.h"
#include "Platform/AVFoundation/AVPlayer.h"
#include "Platform/CoreGraphics/CGGeometry.h"
#include "Platform/UIKit/Views/UIView.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

// An error with its texts; string errors reach the delegate as a null error.
struct VideoPlayerError
{
    std::string localizedDescription;
    std::string localizedFailureReason;
};

class VideoPlayerDelegate
{
  public:
    virtual ~VideoPlayerDelegate() = default;
    virtual void OnPlayerReady() = 0;
    virtual void OnPlayerDidFinishPlayingVideo() = 0;
    virtual void OnPlayerError(const VideoPlayerError* error) = 0;
};

// Anything that shows a player.
class VideoPlayerOutput
{
  public:
    virtual ~VideoPlayerOutput() = default;
    virtual void SetPlayer(AVPlayer* player) = 0;
};

// A view whose layer shows its player; it lets the player go first when destroyed.
class VideoPlayerView : public UIView, public VideoPlayerOutput
{
  public:
    using UIView::UIView;
    ~VideoPlayerView() override { SetPlayer(nullptr); }
    void SetPlayer(AVPlayer* player) override { m_Player = player; }
    AVPlayer* Player() const { return m_Player; }

  private:
    AVPlayer* m_Player = nullptr;
};

class VideoPlayer
{
  public:
    using MainQueue = std::function<void(std::function<void()> task)>;
    // The shell's main queue; null for the built-in one.
    static void SetMainQueue(MainQueue queue);
    // Runs the built-in main queue's tasks (those queued so far).
    static void RunMainQueue();
    // The players' clock; null for the host's steady clock.
    static void SetClock(AVPlayer::Clock clock);
    // The players' clock, in seconds.
    static double Now();
    // True when any player saw an audio route change since the start.
    static bool AudioRouteChanged();
    static void ResetAudioRouteChangedForTests();

    static bool CanPlayToTexture(const std::string& url);
    static bool CheckScalingModeAspectFill(CGSize videoSize, CGSize screenSize);

    VideoPlayer();
    ~VideoPlayer();
    VideoPlayer(const VideoPlayer&) = delete;
    VideoPlayer& operator=(const VideoPlayer&) = delete;

    VideoPlayerDelegate* delegate = nullptr;
    AVPlayer* Player() const { return m_Player.get(); }

    // Starts the asynchronous load; false only when no asset can be made from the URL.
    bool LoadVideo(const std::string& url);
    bool PlayToView(VideoPlayerOutput& view);
    bool PlayToTexture();
    bool PlayVideoPlayer();
    bool IsPlaying() const;
    void Pause();
    void Resume();
    void Rewind();
    // Whole seconds: the time is made with a time scale of 1.
    void SeekTo(float seconds);
    void SeekToTimestamp(double seconds);
    // The native texture of the frame at the player's time; 0 when none.
    intptr_t CurFrameTexture();
    bool SetAudioVolume(float volume);
    // The volume of the audio mix given to the item (no audio plays on this host).
    float AudioVolume() const { return m_AudioVolume; }

    bool ReadyToPlay() const { return m_PlayerReady; }
    CGSize VideoSize() const { return m_VideoSize; }
    double Duration() const { return m_Duration; }
    float DurationSeconds() const;

    void UnloadPlayer();
    void CleanupCVTextureCache();
    void CleanupAssetReader();
    void CleanupPlayer();

    void ReportError(const VideoPlayerError& error, const char* category);
    void ReportErrorWithString(const char* text, const char* category);

    // The notification and observation handlers.
    void PlayerItemDidReachEnd();
    void AudioRouteChangedNotification();
    void ObserveItemStatus(AVPlayerItemStatus status);
    void ObserveCurrentItem(AVPlayerItem* item);
    void PrepareAsset(const std::shared_ptr<AVURLAsset>& asset);
    bool PrepareReader();

    // The player's work of the frame.
    void Update();
    const CMVideoSampling& Sampling() const { return m_VideoSampling; }
    // Samples read by the texture output so far.
    int32_t SamplesRead() const { return m_SamplesRead; }

  private:
    void BecomeReady();
    void StartPlaying();

    std::shared_ptr<AVPlayerItem> m_PlayerItem;
    std::unique_ptr<AVPlayer> m_Player;
    std::unique_ptr<AVAssetReader> m_Reader;
    std::unique_ptr<AVMovieFrame> m_SampleBuffer;
    CMVideoSampling m_VideoSampling;
    bool m_DurationValid = false;
    double m_Duration = 0.0;
    double m_CurTime = 0.0;
    double m_CurFrameTimestamp = 0.0;
    double m_LastFrameTimestamp = 0.0;
    CGSize m_VideoSize;
    bool m_PlayerReady = false;
    bool m_AssetReady = false;
    bool m_ItemReady = false;
    float m_AudioVolume = 1.0f;
    int32_t m_SamplesRead = 0;
    int m_ItemStatusToken = 0;
    int m_ItemEndToken = 0;
    int m_CurrentItemToken = 0;
    int m_RouteToken = 0;
    // Outlives the player for completions still queued.
    std::shared_ptr<VideoPlayer*> m_Self;
    std::vector<std::shared_ptr<AVURLAsset>> m_Loading;
};
