#pragma once
// The MediaPlayer framework's movie player on this host: a movie of ours (AVMovieFile.h) by file
// URL, shown in its view with a background colour, a control style and a scaling mode, its time
// on the clock its owner gives. PrepareToPlay reads the movie's header; the next Update posts the
// source type (1, a file, or 0 when the movie cannot be read), then for a readable movie its media
// types (1, video) and its natural size, and it starts playing unless told not to autoplay. A
// playing movie that reaches its duration stops and
// posts the playback-finished notification. Each notification goes to the default center with
// the player as its object. The framework may be absent (a system without it): then no player is
// made. Main thread.
#include "Platform/CoreGraphics/CGGeometry.h"
#include "Platform/UIKit/Views/UIView.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

inline constexpr const char* kMPMoviePlayerPlaybackDidFinishNotification = "MPMoviePlayerPlaybackDidFinishNotification";
inline constexpr const char* kMPMoviePlayerDidExitFullscreenNotification = "MPMoviePlayerDidExitFullscreenNotification";
inline constexpr const char* kMPMovieSourceTypeAvailableNotification = "MPMovieSourceTypeAvailableNotification";
inline constexpr const char* kMPMovieMediaTypesAvailableNotification = "MPMovieMediaTypesAvailableNotification";
inline constexpr const char* kMPMovieNaturalSizeAvailableNotification = "MPMovieNaturalSizeAvailableNotification";

enum MPMovieSourceType : int64_t
{
    MPMovieSourceTypeUnknown = 0,
    MPMovieSourceTypeFile = 1,
};

enum MPMovieMediaTypeMask : int64_t
{
    MPMovieMediaTypeMaskNone = 0,
    MPMovieMediaTypeMaskVideo = 1,
};

enum MPMovieScalingMode : int64_t
{
    MPMovieScalingModeNone = 0,
    MPMovieScalingModeAspectFit = 1,
    MPMovieScalingModeAspectFill = 2,
    MPMovieScalingModeFill = 3,
};

bool IsMediaPlayerFrameworkPresent();
void SetMediaPlayerFrameworkPresent(bool present);

class MPMoviePlayerController
{
  public:
    using Clock = std::function<double()>;

    // Null when the framework is absent or the URL is not a file URL.
    static std::unique_ptr<MPMoviePlayerController> Create(const std::string& url, Clock clock);
    MPMoviePlayerController(const MPMoviePlayerController&) = delete;
    MPMoviePlayerController& operator=(const MPMoviePlayerController&) = delete;

    UIView& View() { return m_View; }
    uint32_t backgroundColor = 0;
    // 0 none, 1 embedded, 2 full screen, 3 default.
    int64_t controlStyle = 3;
    int64_t scalingMode = MPMovieScalingModeAspectFit;
    bool shouldAutoplay = true;

    void PrepareToPlay();
    void Play();
    void Pause();
    // Back to the start, not playing; no notification.
    void Stop();
    bool IsPlaying() const { return m_Rate != 0.0; }
    double CurrentPlaybackTime() const;

    // Known once the source type has been posted.
    int64_t MovieSourceType() const { return m_SourceType; }
    int64_t MovieMediaTypes() const { return m_MediaTypes; }
    CGSize NaturalSize() const { return m_NaturalSize; }

    void Update();

  private:
    MPMoviePlayerController(std::string path, Clock clock);
    void Post(const char* name);

    std::string m_Path;
    Clock m_Clock;
    UIView m_View;
    bool m_Prepared = false;
    bool m_AvailabilityPosted = false;
    bool m_Readable = false;
    double m_Duration = 0.0;
    int64_t m_SourceType = MPMovieSourceTypeUnknown;
    int64_t m_MediaTypes = MPMovieMediaTypeMaskNone;
    CGSize m_NaturalSize{0, 0};
    double m_Rate = 0.0;
    double m_TimeAtRateChange = 0.0;
    double m_ClockAtRateChange = 0.0;
};
