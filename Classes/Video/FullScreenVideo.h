#pragma once
// Full-screen movie playback over the whole app: the engine is paused, the movie is shown on top
// of the root view with optional controls and an optional cancel-by-tap, and when the movie ends,
// fails, is tapped away or dismissed, the player goes away and the engine resumes (unless someone
// else resumed it already). Two kinds: AVKitVideoPlayback, the AVKit framework's player view
// controller (its class looked up at run time) over the video player, presented by the top-most
// view controller; and MPVideoPlayback (MPVideoPlayback.h), the MediaPlayer framework's movie
// player. At most one playback of each kind is current. The host (set by the application
// controller; tests give their own) pauses and resumes the engine, runs tasks on the main run
// loop and names the root view, the root view controller and the top-most one. Main thread.
#include "Classes/Video/VideoPlayer.h"
#include "Platform/AVKit/AVPlayerViewController.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

struct FullScreenVideoHost
{
    // true pauses the engine, false resumes it.
    std::function<void(bool pause)> pauseEngine;
    std::function<bool()> engineIsPaused;
    std::function<void(double delay, std::function<void()> task)> performAfterDelay;
    UIView* rootView = nullptr;
    std::function<UIViewController*()> rootViewController;
    // The root view controller followed through its presented controllers.
    std::function<UIViewController*()> topMostController;
};
void SetFullScreenVideoHost(FullScreenVideoHost host);
const FullScreenVideoHost& GetFullScreenVideoHost();
// Runs the task on the host's main run loop after the delay; nothing without a host.
void PerformFullScreenVideoTask(double delay, std::function<void()> task);
// Resumes the engine when it is paused.
void ResumeEngineAfterFullScreenVideo();

class AVKitVideoPlayback : public VideoPlayerDelegate, public UIViewControllerTransitioningDelegate
{
  public:
    // The player view controller's class was found in AVKit's bundle (and set up for the
    // playbacks: a do-nothing picture-in-picture setter where it lacks one, the root view
    // controller's orientations, the status bar hidden with the controls).
    static bool IsSupported();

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
    void AnimationControllerForDismissedController(const UIViewController* controller) override;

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

// Starts a full-screen movie as the current playback of its kind (a current one finishes first):
// the AVKit kind where it is supported, else the MediaPlayer kind (the controls' style 3 or 0,
// the gravity's scaling mode); nothing without either framework.
void VorunPlayFullScreenMovie(const std::string& url, uint32_t backgroundColor, bool showControls,
                              const std::string& videoGravity, bool cancelOnTouch);
AVKitVideoPlayback* CurrentAVKitVideoPlayback();
bool VorunIsFullScreenVideoPlaying();
void VorunTryResumeFullScreenVideo();
