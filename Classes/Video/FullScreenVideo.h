#pragma once
// Full-screen movie playback over the whole app with the video player: the engine is paused, a
// player view controller's view is shown on top of the root view with optional controls and an
// optional cancel-by-tap, and when the movie ends, fails, is tapped away or dismissed, the
// controller goes away and the engine resumes (unless someone else resumed it already). The
// host (set by the application controller; tests give their own) pauses and resumes the engine,
// runs tasks on the main run loop and names the root view. This host has no MediaPlayer framework:
// only the AVKit kind is built, over the player view controller stand-in below. Main thread.
#include "Classes/Video/VideoPlayer.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

inline constexpr const char* kAVLayerVideoGravityResizeAspect = "AVLayerVideoGravityResizeAspect";
inline constexpr const char* kAVLayerVideoGravityResizeAspectFill = "AVLayerVideoGravityResizeAspectFill";
inline constexpr const char* kAVLayerVideoGravityResize = "AVLayerVideoGravityResize";

struct FullScreenVideoHost
{
    // true pauses the engine, false resumes it.
    std::function<void(bool pause)> pauseEngine;
    std::function<bool()> engineIsPaused;
    std::function<void(double delay, std::function<void()> task)> performAfterDelay;
    UIView* rootView = nullptr;
};
void SetFullScreenVideoHost(FullScreenVideoHost host);

class AVKitVideoPlayback;

// The player view controller of this host: its view shows the player; presenting adds the view
// over the root view, dismissing removes it. A dismissal by the user (the platform's own
// gesture) asks the transitioning delegate first.
class AVPlayerViewController
{
  public:
    UIView view;
    AVPlayer* player = nullptr;
    bool showsPlaybackControls = true;
    std::string videoGravity = kAVLayerVideoGravityResizeAspect;
    uint32_t backgroundColor = 0;
    bool allowsPictureInPicturePlayback = true;
    AVKitVideoPlayback* transitioningDelegate = nullptr;
    // A tap recogniser that ends on touch down; present only with cancel-by-tap.
    bool hasCancelRecognizer = false;

    bool IsPresented() const { return m_Presented; }
    void PresentOver(UIView& rootView);
    void Dismiss();
    // The user's dismissal: the delegate is told, then the controller goes.
    void DismissByUser();

  private:
    bool m_Presented = false;
};

class AVKitVideoPlayback : public VideoPlayerDelegate
{
  public:
    static bool IsSupported() { return true; }

    // Pauses the engine and starts the movie on the next run-loop turn.
    AVKitVideoPlayback(const std::string& url, uint32_t backgroundColor, bool showControls, std::string videoGravity,
                       bool cancelOnTouch);
    ~AVKitVideoPlayback() override;

    void ActuallyStartTheMovie(const std::string& url);
    void Finish();
    // A tap of the cancel recogniser with its state (3 ended).
    void HandleTap(int32_t state);

    void OnPlayerReady() override;
    void OnPlayerDidFinishPlayingVideo() override { Finish(); }
    void OnPlayerError(const VideoPlayerError*) override { Finish(); }
    void OnPlayerTryResume();
    // The transitioning delegate's dismissal: finishes when it is this playback's controller.
    void AnimationControllerForDismissedController(const AVPlayerViewController* controller);

    AVPlayerViewController* Controller() const { return m_Controller.get(); }
    VideoPlayer* Player() const { return m_VideoPlayer.get(); }
    const std::string& VideoGravity() const { return m_VideoGravity; }
    // The video player's work and its main queue, each frame until the playback is finished.
    void Tick();

  private:
    std::recursive_mutex m_Lock;
    std::unique_ptr<AVPlayerViewController> m_Controller;
    std::unique_ptr<VideoPlayer> m_VideoPlayer;
    uint32_t m_BackgroundColor;
    std::string m_VideoGravity;
    bool m_ShowControls;
    bool m_CancelOnTouch;
    bool m_Finished = false;
    std::shared_ptr<AVKitVideoPlayback*> m_Self;
    // Finished players kept until the playback goes, without a run loop to drop them on.
    std::vector<std::shared_ptr<void>> m_Retired;
};

// Starts a full-screen movie as the current playback (a current one finishes first).
void VorunPlayFullScreenMovie(const std::string& url, uint32_t backgroundColor, bool showControls,
                              const std::string& videoGravity, bool cancelOnTouch);
AVKitVideoPlayback* CurrentAVKitVideoPlayback();
bool VorunIsFullScreenVideoPlaying();
void VorunTryResumeFullScreenVideo();
