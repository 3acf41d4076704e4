/*
 * Computes playback as arithmetic on the owner's clock: the position is the movie time stored at
 * the last rate change plus the clock time since then, multiplied by the rate. Play, Pause and
 * Stop work by rewriting those three values. Nothing advances by itself: the owner has to call
 * Update, which posts the availability notifications once after preparation and from then on
 * watches for the end.
 */
#include "Platform/MediaPlayer/MPMoviePlayerController.h"

#include "Platform/AVFoundation/AVMovieFile.h"
#include "Platform/Foundation/NSNotificationCenter.h"

#include <algorithm>
#include <utility>

namespace
{
bool g_FrameworkPresent = true;
constexpr const char kFileScheme[] = "file://";
} // namespace

bool IsMediaPlayerFrameworkPresent() { return g_FrameworkPresent; }

void SetMediaPlayerFrameworkPresent(bool present) { g_FrameworkPresent = present; }

std::unique_ptr<MPMoviePlayerController> MPMoviePlayerController::Create(const std::string& url, Clock clock)
{
    if (!g_FrameworkPresent || url.rfind(kFileScheme, 0) != 0 || !clock)
        return nullptr;
    // sizeof counts the terminating null, so 8 - 1 drops the seven characters of the scheme and
    // leaves the path.
    return std::unique_ptr<MPMoviePlayerController>(
        new MPMoviePlayerController(url.substr(sizeof(kFileScheme) - 1), std::move(clock)));
}

MPMoviePlayerController::MPMoviePlayerController(std::string path, Clock clock)
    : m_Path(std::move(path)), m_Clock(std::move(clock))
{
}

void MPMoviePlayerController::PrepareToPlay()
{
    if (m_Prepared)
        return;
    // Set before the read, so a movie that could not be read is not tried again by later calls.
    m_Prepared = true;
    AVMovieHeader header;
    std::string error;
    m_Readable = ReadAVMovieHeader(m_Path, header, error);
    if (!m_Readable)
        return;
    m_Duration = header.duration;
    m_NaturalSize = CGSize{static_cast<double>(header.width), static_cast<double>(header.height)};
}

double MPMoviePlayerController::CurrentPlaybackTime() const
{
    const double elapsed = (m_Clock() - m_ClockAtRateChange) * m_Rate;
    // In a movie of 1.0 s, a stored 0.5 with 0.7 elapsed gives 1.0, not 1.2. An unread movie has
    // duration 0 and so stays at 0.
    return std::clamp(m_TimeAtRateChange + elapsed, 0.0, m_Duration);
}

void MPMoviePlayerController::Play()
{
    PrepareToPlay();
    if (!m_Readable || IsPlaying())
        return;
    m_ClockAtRateChange = m_Clock();
    // At the end, playing starts over; anywhere else it resumes from the stored time.
    if (m_TimeAtRateChange >= m_Duration)
        m_TimeAtRateChange = 0.0;
    m_Rate = 1.0;
}

void MPMoviePlayerController::Pause()
{
    // Must come first: the position depends on the old clock reading and rate, which the next
    // lines overwrite.
    m_TimeAtRateChange = CurrentPlaybackTime();
    m_ClockAtRateChange = m_Clock();
    m_Rate = 0.0;
}

void MPMoviePlayerController::Stop()
{
    m_Rate = 0.0;
    m_TimeAtRateChange = 0.0;
    m_ClockAtRateChange = m_Clock();
}

void MPMoviePlayerController::Post(const char* name)
{
    NSNotificationCenter::DefaultCenter().Post(NSNotification{name, this, {}});
}

void MPMoviePlayerController::Update()
{
    // Observers run inside the posts: the owner keeps the player alive through them, an observer
    // that ends the movie drops it later.
    if (m_Prepared && !m_AvailabilityPosted)
    {
        // Set before the posts, so an observer that calls Update from inside one does not set them
        // off again.
        m_AvailabilityPosted = true;
        m_SourceType = m_Readable ? MPMovieSourceTypeFile : MPMovieSourceTypeUnknown;
        m_MediaTypes = m_Readable ? MPMovieMediaTypeMaskVideo : MPMovieMediaTypeMaskNone;
        Post(kMPMovieSourceTypeAvailableNotification);
        if (!m_Readable)
            return;
        Post(kMPMovieMediaTypesAvailableNotification);
        Post(kMPMovieNaturalSizeAvailableNotification);
        // Read after the posts, so an observer can still turn autoplay off.
        if (shouldAutoplay)
            Play();
        return;
    }
    if (IsPlaying() && CurrentPlaybackTime() >= m_Duration)
    {
        // The player is already stopped at its end when observers run, so one that calls Play
        // restarts the movie from zero.
        m_TimeAtRateChange = m_Duration;
        m_Rate = 0.0;
        Post(kMPMoviePlayerPlaybackDidFinishNotification);
    }
}
