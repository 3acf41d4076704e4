/*
 * Plays one movie through the MediaPlayer framework over the root view, with the engine paused for
 * as long as the playback is unfinished. The constructor pauses the engine and queues
 * ActuallyStartTheMovie, which creates the player, subscribes to its notifications and starts a
 * chain of Tick calls that keeps rescheduling itself. Notifications, ticks and taps all end in
 * Finish when the movie is over, and Finish undoes the set-up once. Queued tasks and observers
 * hold a shared cell with the playback's address instead of the address itself; the destructor
 * empties the cell, so late calls do nothing.
 */
#include "Classes/Video/MPVideoPlayback.h"

#include "Classes/Video/FullScreenVideo.h"
#include "Classes/Video/VideoPlayer.h"
#include "Platform/AVFoundation/AVPlayer.h"
#include "Platform/Foundation/NSNotificationCenter.h"

#include <utility>

namespace
{
constexpr double kPlaybackTickInterval = 1.0 / 60.0;

// The playback in progress, not owned here. Finish clears it, while OwnedPlayback keeps the
// finished object until the next start, so a pointer taken earlier can still be used after a
// Finish.
MPVideoPlayback* g_CurrentPlayback = nullptr;
std::unique_ptr<MPVideoPlayback>& OwnedPlayback()
{
    static std::unique_ptr<MPVideoPlayback> owned;
    return owned;
}

// Runs the member on the playback while it lives.
template <typename Member>
std::function<void()> WhileAlive(const std::shared_ptr<MPVideoPlayback*>& self, Member member)
{
    // The lambda shares ownership of the cell, so reading it stays valid after the playback is
    // destroyed; it then holds null.
    return [self, member]
    {
        if (*self != nullptr)
            ((*self)->*member)();
    };
}
} // namespace

MPVideoPlayback::MPVideoPlayback(const std::string& url, uint32_t backgroundColor, int64_t controlMode,
                                 int64_t scalingMode, bool cancelOnTouch)
    : m_BackgroundColor(backgroundColor), m_ControlMode(controlMode), m_ScalingMode(scalingMode),
      m_CancelOnTouch(cancelOnTouch), m_Self(std::make_shared<MPVideoPlayback*>(this))
{
    const FullScreenVideoHost& host = GetFullScreenVideoHost();
    if (host.pauseEngine)
        host.pauseEngine(true);
    // Captured in place of this, because the task and the listener may be called after the
    // playback has gone.
    std::shared_ptr<MPVideoPlayback*> self = m_Self;
    m_Listener.viewDidLayoutSubviews = [self](const NSNotification&)
    { WhileAlive(self, &MPVideoPlayback::ViewDidLayoutSubviews)(); };
    AddViewControllerObserver(m_Listener);
    // Deferred, so that StartMPVideoPlayback has made this playback the current one before the
    // movie can start or fail.
    PerformFullScreenVideoTask(0.0,
                               [self, url]
                               {
                                   if (*self != nullptr)
                                       (*self)->ActuallyStartTheMovie(url);
                               });
}

MPVideoPlayback::~MPVideoPlayback()
{
    // Runs while the cell still points here. Afterwards the cell is emptied, which turns a Tick
    // still waiting in the run loop into a no-op.
    Finish();
    *m_Self = nullptr;
}

void MPVideoPlayback::ActuallyStartTheMovie(const std::string& url)
{
    // Recursive, because the first Tick below runs under this lock and the player may post its end
    // or a missing source from it, which calls Finish on the same thread.
    std::lock_guard<std::recursive_mutex> lock(m_Lock);
    // A Finish may come between the constructor and this task, for example when another movie is
    // started in the same turn; no player is created then.
    if (m_Finished)
        return;
    // The clock is asked through VideoPlayer::Now on each call, so the player follows a clock set
    // with SetClock. Create can give null, for instance for an https URL; the playback then stays
    // current and the engine paused until Finish is called.
    m_MoviePlayer = MPMoviePlayerController::Create(url, [] { return VideoPlayer::Now(); });
    if (!m_MoviePlayer)
        return;
    m_MoviePlayer->backgroundColor = m_BackgroundColor;
    m_MoviePlayer->PrepareToPlay();
    m_MoviePlayer->controlStyle = m_ControlMode;
    m_MoviePlayer->scalingMode = m_ScalingMode;

    NSNotificationCenter& center = NSNotificationCenter::DefaultCenter();
    const MPMoviePlayerController* player = m_MoviePlayer.get();
    const std::shared_ptr<MPVideoPlayback*> self = m_Self;
    const std::pair<const char*, void (MPVideoPlayback::*)()> observed[] = {
        {kMPMoviePlayerPlaybackDidFinishNotification, &MPVideoPlayback::MoviePlayBackDidFinish},
        {kMPMoviePlayerDidExitFullscreenNotification, &MPVideoPlayback::MoviePlayBackDidFinish},
        {kMPMovieSourceTypeAvailableNotification, &MPVideoPlayback::MoviePlayBackSourceTypeAvailable},
        {kMPMovieMediaTypesAvailableNotification, &MPVideoPlayback::MoviePlayBackMediaTypesAvailable},
        {kMPMovieNaturalSizeAvailableNotification, &MPVideoPlayback::MoviePlayBackNaturalSizeAvailable},
    };
    // Subscribed before the first Tick, whose Update can already post the source type, media types
    // and natural size.
    for (const auto& entry : observed)
    {
        const std::function<void()> handler = WhileAlive(self, entry.second);
        m_NotificationTokens.push_back(center.AddObserver(entry.first,
                                                          [player, handler](const NSNotification& notification)
                                                          {
                                                              // The centre is shared by the whole process, so
                                                              // posts of other players, such as one just retired,
                                                              // are ignored. The pointer is compared and never
                                                              // dereferenced.
                                                              if (notification.object == player)
                                                                  handler();
                                                          }));
    }
    m_RouteToken =
        AVAudioSession::SharedInstance().AddRouteChangeObserver(WhileAlive(self, &MPVideoPlayback::AudioRouteChanged));

    UIView* root = GetFullScreenVideoHost().rootView;
    if (root != nullptr)
        m_MoviePlayer->View().SetFrame(root->GetBounds());
    m_HasCancelRecognizer = m_CancelOnTouch;
    if (root != nullptr)
        root->AddSubview(&m_MoviePlayer->View());
    // Starts the chain; each further Tick is scheduled by the one before it.
    Tick();
}

void MPVideoPlayback::Tick()
{
    if (!m_MoviePlayer)
        return;
    m_MoviePlayer->Update();
    // Update may have posted a notification that led to Finish, which moves the player out.
    // Checking again ends the chain here instead of queuing another turn.
    if (!m_MoviePlayer)
        return;
    PerformFullScreenVideoTask(kPlaybackTickInterval, WhileAlive(m_Self, &MPVideoPlayback::Tick));
}

// An unreadable file is noticed here: its source type stays unknown, so the playback finishes
// instead of covering the app with an empty view.
void MPVideoPlayback::MoviePlayBackSourceTypeAvailable()
{
    if (m_MoviePlayer && m_MoviePlayer->MovieSourceType() == MPMovieSourceTypeUnknown)
        Finish();
}

void MPVideoPlayback::MoviePlayBackMediaTypesAvailable()
{
    if (m_MoviePlayer && m_MoviePlayer->MovieMediaTypes() == MPMovieMediaTypeMaskNone)
        Finish();
}

// Only aspect fit is ever changed. On a 1334 x 750 root view a 1920 x 1080 movie (1.778 against
// 1.779) goes to aspect fill, a 1440 x 1080 one (1.333) keeps its bars, and a movie asked to
// stretch keeps stretching.
void MPVideoPlayback::MoviePlayBackNaturalSizeAvailable()
{
    UIView* root = GetFullScreenVideoHost().rootView;
    if (!m_MoviePlayer || root == nullptr)
        return;
    if (VideoPlayer::CheckScalingModeAspectFill(m_MoviePlayer->NaturalSize(), root->GetBounds().size) &&
        m_MoviePlayer->scalingMode == MPMovieScalingModeAspectFit)
        m_MoviePlayer->scalingMode = MPMovieScalingModeAspectFill;
}

void MPVideoPlayback::AudioRouteChanged()
{
    // Playback goes on, for example after headphones are unplugged.
    if (m_MoviePlayer)
        m_MoviePlayer->Play();
}

// Layouts can arrive before the player exists or from any view controller; the former are ignored,
// as ActuallyStartTheMovie sets the frame itself.
void MPVideoPlayback::ViewDidLayoutSubviews()
{
    UIView* root = GetFullScreenVideoHost().rootView;
    if (m_MoviePlayer && root != nullptr)
        m_MoviePlayer->View().SetFrame(root->GetBounds());
}

void MPVideoPlayback::HandleTap(int32_t state)
{
    // Without cancel-by-tap no recogniser is installed, so no tap arrives.
    if (m_HasCancelRecognizer && state == 3)
        Finish();
}

void MPVideoPlayback::StopObserving()
{
    NSNotificationCenter& center = NSNotificationCenter::DefaultCenter();
    for (int token : m_NotificationTokens)
        center.RemoveObserver(token);
    m_NotificationTokens.clear();
    // 0 marks that no route observer is registered.
    if (m_RouteToken != 0)
        AVAudioSession::SharedInstance().RemoveObserver(m_RouteToken);
    m_RouteToken = 0;
}

void MPVideoPlayback::Finish()
{
    std::lock_guard<std::recursive_mutex> lock(m_Lock);
    // Only the first finish resumes the engine: a later one (the destruction of a finished
    // playback after a new one paused the engine) leaves it alone.
    if (m_Finished)
        return;
    // Set before the teardown, so a call that comes back in from the steps below returns at once.
    m_Finished = true;
    if (m_MoviePlayer)
    {
        // Observers go first, so that Pause and Stop below cannot reach the handlers with the
        // player half taken down.
        StopObserving();
        m_MoviePlayer->View().RemoveFromSuperview();
        m_MoviePlayer->Pause();
        m_MoviePlayer->Stop();
        m_HasCancelRecognizer = false;
        // Dropped on the next run-loop turn: this may run inside the player's own post.
        std::shared_ptr<MPMoviePlayerController> retired = std::move(m_MoviePlayer);
        // Without a run loop PerformFullScreenVideoTask would discard the task, and the player
        // would be destroyed at the end of this block, possibly under its own Update; m_Retired
        // keeps it until the playback is destroyed.
        if (GetFullScreenVideoHost().performAfterDelay)
            PerformFullScreenVideoTask(0.0, [retired]() mutable { retired.reset(); });
        else
            m_Retired.push_back(std::move(retired));
    }
    // Outside the block above, since the constructor registers the listener even when no player is
    // ever created.
    RemoveViewControllerObserver(m_Listener);
    if (g_CurrentPlayback == this)
        g_CurrentPlayback = nullptr;
    ResumeEngineAfterFullScreenVideo();
}

void StartMPVideoPlayback(const std::string& url, uint32_t backgroundColor, int64_t controlMode, int64_t scalingMode,
                          bool cancelOnTouch)
{
    // Must come before the new playback is built: its Finish resumes the engine and the new
    // constructor pauses it again. In the other order the old movie's end would resume the engine
    // under the new one.
    if (g_CurrentPlayback != nullptr)
        g_CurrentPlayback->Finish();
    // The new playback is constructed before the assignment destroys the old one. The old
    // destructor calls Finish again, and m_Finished keeps that call from resuming the engine just
    // paused.
    OwnedPlayback() = std::make_unique<MPVideoPlayback>(url, backgroundColor, controlMode, scalingMode, cancelOnTouch);
    g_CurrentPlayback = OwnedPlayback().get();
}

MPVideoPlayback* CurrentMPVideoPlayback() { return g_CurrentPlayback; }
