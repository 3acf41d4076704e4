#pragma once
// The MediaPlayer kind of full-screen playback (FullScreenVideo.h has the host and the AVKit
// kind): the movie player's view over the root view at its bounds (again after each layout of
// the root view controllers' views), its end, an exit from full screen, an undetermined source
// or no media finishing it, aspect fit turned to aspect fill where the movie's shape asks for
// it, and playback going on after an audio route change. Main thread.
#include "Classes/Video/ViewControllerNotifications.h"
#include "Platform/MediaPlayer/MPMoviePlayerController.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class MPVideoPlayback
{
  public:
    // Pauses the engine, listens to the view controllers and starts the movie on the next
    // run-loop turn.
    MPVideoPlayback(const std::string& url, uint32_t backgroundColor, int64_t controlMode, int64_t scalingMode,
                    bool cancelOnTouch);
    ~MPVideoPlayback();
    MPVideoPlayback(const MPVideoPlayback&) = delete;
    MPVideoPlayback& operator=(const MPVideoPlayback&) = delete;

    void ActuallyStartTheMovie(const std::string& url);
    // Takes the player away and resumes a paused engine; later calls do nothing.
    void Finish();
    // A tap of the cancel recogniser with its state (3 ended).
    void HandleTap(int32_t state);

    void MoviePlayBackDidFinish() { Finish(); }
    void MoviePlayBackSourceTypeAvailable();
    void MoviePlayBackMediaTypesAvailable();
    void MoviePlayBackNaturalSizeAvailable();
    void AudioRouteChanged();
    void ViewDidLayoutSubviews();

    MPMoviePlayerController* MoviePlayer() const { return m_MoviePlayer.get(); }
    bool HasCancelRecognizer() const { return m_HasCancelRecognizer; }
    // The movie player's work, each frame until the playback is finished.
    void Tick();

  private:
    void StopObserving();

    std::recursive_mutex m_Lock;
    std::unique_ptr<MPMoviePlayerController> m_MoviePlayer;
    uint32_t m_BackgroundColor;
    int64_t m_ControlMode;
    int64_t m_ScalingMode;
    bool m_CancelOnTouch;
    bool m_HasCancelRecognizer = false;
    bool m_Finished = false;
    std::vector<int> m_NotificationTokens;
    int m_RouteToken = 0;
    VorunViewControllerListener m_Listener;
    std::shared_ptr<MPVideoPlayback*> m_Self;
    // Finished players kept until the playback goes, without a run loop to drop them on.
    std::vector<std::shared_ptr<MPMoviePlayerController>> m_Retired;
};

// Starts the movie as the current playback of this kind (a current one finishes first).
void StartMPVideoPlayback(const std::string& url, uint32_t backgroundColor, int64_t controlMode, int64_t scalingMode,
                          bool cancelOnTouch);
MPVideoPlayback* CurrentMPVideoPlayback();
