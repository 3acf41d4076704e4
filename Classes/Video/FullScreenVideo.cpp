/*
 * Plays a movie over the engine's view, through AVKit where its controller class exists and
 * otherwise through the media player framework. An AVKitVideoPlayback pauses the engine, loads the
 * movie on a queued task, then drives itself with repeated Tick tasks until Finish dismisses the
 * controller and resumes the engine. Ways to end it, such as a tap, a dismissal or a new movie,
 * meet in Finish, which takes effect once. Scheduling, pausing and view lookups go through the
 * host set by SetFullScreenVideoHost, so it should be set before a movie starts.
 */
#include "Classes/Video/FullScreenVideo.h"

#include "Classes/Video/MPVideoPlayback.h"
#include "Platform/MediaPlayer/MPMoviePlayerController.h"

#include <utility>

namespace
{
FullScreenVideoHost& Host()
{
    static FullScreenVideoHost host;
    return host;
}

constexpr double kTickInterval = 1.0 / 60.0;

// Points to the playback in progress without owning it. Finish clears it, but Owned() keeps the
// finished object until the next movie replaces it, so Finish may run inside the object's own
// methods.
AVKitVideoPlayback* g_Current = nullptr;
std::unique_ptr<AVKitVideoPlayback>& Owned()
{
    static std::unique_ptr<AVKitVideoPlayback> owned;
    return owned;
}

UIViewController* RootViewController() { return Host().rootViewController ? Host().rootViewController() : nullptr; }
UIViewController* TopMostController() { return Host().topMostController ? Host().topMostController() : nullptr; }

// The player view controller's class, set up for the playbacks; null without AVKit.
AVPlayerViewControllerClass* PlayerViewControllerClass()
{
    AVPlayerViewControllerClass* klass = AVKitBundleClassNamed(kAVKitFrameworkPath, "AVPlayerViewController");
    if (klass == nullptr)
        return nullptr;
    // Filled in only when empty, so an existing implementation is kept; the two callbacks below
    // are set again on each call.
    if (!klass->setAllowsPictureInPicturePlayback)
        klass->setAllowsPictureInPicturePlayback = [](AVPlayerViewController&, bool) {};
    klass->supportedInterfaceOrientations = [](const AVPlayerViewController&)
    {
        const UIViewController* root = RootViewController();
        return root != nullptr ? root->SupportedInterfaceOrientations() : kUIInterfaceOrientationMaskAll;
    };
    klass->prefersStatusBarHidden = [](const AVPlayerViewController&)
    {
        // During playback the status bar follows the player's controls, hidden when they are;
        // without a playing controller the root view controller decides.
        if (g_Current != nullptr && g_Current->Controller() != nullptr)
            return !g_Current->Controller()->showsPlaybackControls;
        const UIViewController* root = RootViewController();
        return root != nullptr && root->PrefersStatusBarHidden();
    };
    return klass;
}

int64_t ScalingModeOfGravity(const std::string& gravity)
{
    if (gravity == kAVLayerVideoGravityResizeAspectFill)
        return MPMovieScalingModeAspectFill;
    if (gravity == kAVLayerVideoGravityResize)
        return MPMovieScalingModeFill;
    // Any other gravity, an unknown one included, falls back to aspect fit.
    return MPMovieScalingModeAspectFit;
}
} // namespace

void SetFullScreenVideoHost(FullScreenVideoHost host) { Host() = std::move(host); }

const FullScreenVideoHost& GetFullScreenVideoHost() { return Host(); }

void PerformFullScreenVideoTask(double delay, std::function<void()> task)
{
    // Without a scheduler in the host the task is dropped, not run at once, so no movie would
    // start.
    if (Host().performAfterDelay)
        Host().performAfterDelay(delay, std::move(task));
}

void ResumeEngineAfterFullScreenVideo()
{
    // The engine is resumed only if the host reports it as paused, so a host without
    // engineIsPaused is left alone.
    if (Host().engineIsPaused && Host().engineIsPaused() && Host().pauseEngine)
        Host().pauseEngine(false);
}

bool AVKitVideoPlayback::IsSupported() { return PlayerViewControllerClass() != nullptr; }

AVKitVideoPlayback::AVKitVideoPlayback(const std::string& url, uint32_t backgroundColor, bool showControls,
                                       std::string videoGravity, bool cancelOnTouch)
    : m_BackgroundColor(backgroundColor), m_VideoGravity(std::move(videoGravity)), m_ShowControls(showControls),
      m_CancelOnTouch(cancelOnTouch), m_Self(std::make_shared<AVKitVideoPlayback*>(this))
{
    if (Host().pauseEngine)
        Host().pauseEngine(true);
    // Queued tasks hold this shared cell and not the object. The destructor sets the cell to null,
    // so a task that runs later finds nothing to call instead of a destroyed playback.
    std::shared_ptr<AVKitVideoPlayback*> self = m_Self;
    PerformFullScreenVideoTask(0.0,
                               [self, url]
                               {
                                   if (*self != nullptr)
                                       (*self)->ActuallyStartTheMovie(url);
                               });
}

AVKitVideoPlayback::~AVKitVideoPlayback()
{
    Finish();
    *m_Self = nullptr;
}

void AVKitVideoPlayback::ActuallyStartTheMovie(const std::string& url)
{
    // The playback may have been finished between queueing and now; loading then would bring back
    // a player nobody ends.
    if (m_Finished || PlayerViewControllerClass() == nullptr)
        return;
    m_Controller = std::make_unique<AVPlayerViewController>();
    m_Controller->showsPlaybackControls = m_ShowControls;
    m_Controller->backgroundColor = m_BackgroundColor;
    m_Controller->videoGravity = m_VideoGravity;
    m_Controller->transitioningDelegate = this;
    m_Controller->SetAllowsPictureInPicturePlayback(false);
    m_Controller->hasCancelRecognizer = m_CancelOnTouch;
    m_VideoPlayer = std::make_unique<VideoPlayer>();
    // The delegate is set before LoadVideo so that no report from loading is missed.
    m_VideoPlayer->delegate = this;
    m_VideoPlayer->LoadVideo(url);
    Tick();
}

void AVKitVideoPlayback::Tick()
{
    if (m_Finished || !m_VideoPlayer)
        return;
    VideoPlayer::RunMainQueue();
    // Work run from the main queue may end the playback, and Finish moves the player out, so it is
    // tested again here. Update may end it as well, hence the check after it, which stops the
    // chain of ticks.
    if (m_VideoPlayer)
        m_VideoPlayer->Update();
    if (m_Finished)
        return;
    std::shared_ptr<AVKitVideoPlayback*> self = m_Self;
    PerformFullScreenVideoTask(kTickInterval,
                               [self]
                               {
                                   if (*self != nullptr)
                                       (*self)->Tick();
                               });
}

void AVKitVideoPlayback::OnPlayerReady()
{
    // Both members exist here: the controller is made before the player, and Finish removes the
    // delegate as it takes them away.
    m_Controller->player = m_VideoPlayer->Player();
    UIView* root = Host().rootView;
    // Only a movie asked to fit is widened to fill; the other gravities stay as the caller chose
    // them.
    if (root != nullptr && m_Controller->videoGravity == kAVLayerVideoGravityResizeAspect &&
        VideoPlayer::CheckScalingModeAspectFill(m_VideoPlayer->VideoSize(), root->GetBounds().size))
        m_Controller->videoGravity = kAVLayerVideoGravityResizeAspectFill;
    m_VideoGravity = m_Controller->videoGravity;
    m_VideoPlayer->PlayVideoPlayer();
    UIViewController* top = TopMostController();
    // Skipped when the controller is already on screen, so a repeated ready report does not
    // present it twice.
    if (root != nullptr && top != nullptr && top != m_Controller.get() && !m_Controller->IsPresented())
        m_Controller->PresentFrom(*top, *root);
}

void AVKitVideoPlayback::HandleTap(int32_t state)
{
    // Without cancel-by-tap no recogniser is installed, so no tap arrives.
    if (m_Controller && m_Controller->hasCancelRecognizer && state == 3)
        Finish();
}

void AVKitVideoPlayback::OnPlayerTryResume()
{
    if (m_VideoPlayer && !m_VideoPlayer->IsPlaying())
        m_VideoPlayer->Resume();
}

void AVKitVideoPlayback::AnimationControllerForDismissedController(const UIViewController* controller)
{
    // The dismissal of some other controller must not end the movie.
    if (controller != nullptr && controller == m_Controller.get())
        Finish();
}

void AVKitVideoPlayback::Finish()
{
    // The mutex is recursive and m_Finished is set before Dismiss, so a nested Finish on the same
    // thread gets through the lock and returns at once.
    std::lock_guard<std::recursive_mutex> lock(m_Lock);
    if (m_Finished)
        return;
    m_Finished = true;
    // A controller already on its way out, or not on top, is not dismissed again.
    if (m_Controller && TopMostController() == m_Controller.get() && !m_Controller->IsBeingDismissed())
        m_Controller->Dismiss();
    // The delegate's calls end here. The player is unloaded and dropped with the controller on
    // the next run-loop turn: this may run inside the player's own report.
    if (m_VideoPlayer)
        m_VideoPlayer->delegate = nullptr;
    // The pair is shared because std::function needs a copyable callable, and unique_ptr members
    // could not be captured by copy.
    auto retired = std::make_shared<std::pair<std::unique_ptr<VideoPlayer>, std::unique_ptr<AVPlayerViewController>>>(
        std::move(m_VideoPlayer), std::move(m_Controller));
    // The host is asked directly here because PerformFullScreenVideoTask would drop the task and
    // destroy the player on the spot. Without a scheduler the pair waits in m_Retired instead.
    if (Host().performAfterDelay)
        Host().performAfterDelay(0.0,
                                 [retired]
                                 {
                                     // The player is unloaded and released before the controller
                                     // that showed it.
                                     if (retired->first)
                                         retired->first->UnloadPlayer();
                                     retired->first.reset();
                                     retired->second.reset();
                                 });
    else
        m_Retired.push_back(retired);
    if (g_Current == this)
        g_Current = nullptr;
    ResumeEngineAfterFullScreenVideo();
}

void VorunPlayFullScreenMovie(const std::string& url, uint32_t backgroundColor, bool showControls,
                              const std::string& videoGravity, bool cancelOnTouch)
{
    if (AVKitVideoPlayback::IsSupported())
    {
        // The old movie must finish before the new one is constructed. Otherwise the old object's
        // destructor would call Finish after the new constructor had paused the engine, and resume
        // it under the new movie.
        if (g_Current != nullptr)
            g_Current->Finish();
        Owned() = std::make_unique<AVKitVideoPlayback>(url, backgroundColor, showControls, videoGravity, cancelOnTouch);
        g_Current = Owned().get();
    }
    else if (IsMediaPlayerFrameworkPresent())
        StartMPVideoPlayback(url, backgroundColor, showControls ? 3 : 0, ScalingModeOfGravity(videoGravity),
                             cancelOnTouch);
}

AVKitVideoPlayback* CurrentAVKitVideoPlayback() { return g_Current; }

// g_Current is set as soon as a playback is created, so a movie that is still loading counts as
// playing.
bool VorunIsFullScreenVideoPlaying() { return g_Current != nullptr || CurrentMPVideoPlayback() != nullptr; }

// Does nothing without an AVKit playback, and a player that is already playing is left as it is.
void VorunTryResumeFullScreenVideo()
{
    if (g_Current != nullptr)
        g_Current->OnPlayerTryResume();
}
