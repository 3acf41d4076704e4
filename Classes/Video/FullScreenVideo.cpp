#include "Classes/Video/FullScreenVideo.h"

#include <utility>

namespace
{
FullScreenVideoHost& Host()
{
    static FullScreenVideoHost host;
    return host;
}

constexpr double kTickInterval = 1.0 / 60.0;

AVKitVideoPlayback* g_Current = nullptr;
std::unique_ptr<AVKitVideoPlayback>& Owned()
{
    static std::unique_ptr<AVKitVideoPlayback> owned;
    return owned;
}

void PerformAfterDelay(double delay, std::function<void()> task)
{
    if (Host().performAfterDelay)
        Host().performAfterDelay(delay, std::move(task));
}
} // namespace

void SetFullScreenVideoHost(FullScreenVideoHost host) { Host() = std::move(host); }

void AVPlayerViewController::PresentOver(UIView& rootView)
{
    view.SetFrame(rootView.GetBounds());
    rootView.AddSubview(&view);
    m_Presented = true;
}

void AVPlayerViewController::Dismiss()
{
    view.RemoveFromSuperview();
    m_Presented = false;
}

void AVPlayerViewController::DismissByUser()
{
    if (!m_Presented)
        return;
    if (transitioningDelegate != nullptr)
        transitioningDelegate->AnimationControllerForDismissedController(this);
    Dismiss();
}

AVKitVideoPlayback::AVKitVideoPlayback(const std::string& url, uint32_t backgroundColor, bool showControls,
                                       std::string videoGravity, bool cancelOnTouch)
    : m_BackgroundColor(backgroundColor), m_VideoGravity(std::move(videoGravity)), m_ShowControls(showControls),
      m_CancelOnTouch(cancelOnTouch), m_Self(std::make_shared<AVKitVideoPlayback*>(this))
{
    if (Host().pauseEngine)
        Host().pauseEngine(true);
    std::shared_ptr<AVKitVideoPlayback*> self = m_Self;
    PerformAfterDelay(0.0,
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
    if (m_Finished)
        return;
    m_Controller = std::make_unique<AVPlayerViewController>();
    m_Controller->showsPlaybackControls = m_ShowControls;
    m_Controller->backgroundColor = m_BackgroundColor;
    m_Controller->videoGravity = m_VideoGravity;
    m_Controller->transitioningDelegate = this;
    m_Controller->allowsPictureInPicturePlayback = false;
    m_Controller->hasCancelRecognizer = m_CancelOnTouch;
    m_VideoPlayer = std::make_unique<VideoPlayer>();
    m_VideoPlayer->delegate = this;
    m_VideoPlayer->LoadVideo(url);
    Tick();
}

void AVKitVideoPlayback::Tick()
{
    if (m_Finished || !m_VideoPlayer)
        return;
    VideoPlayer::RunMainQueue();
    if (m_VideoPlayer)
        m_VideoPlayer->Update();
    if (m_Finished)
        return;
    std::shared_ptr<AVKitVideoPlayback*> self = m_Self;
    PerformAfterDelay(kTickInterval,
                      [self]
                      {
                          if (*self != nullptr)
                              (*self)->Tick();
                      });
}

void AVKitVideoPlayback::OnPlayerReady()
{
    m_Controller->player = m_VideoPlayer->Player();
    UIView* root = Host().rootView;
    if (root != nullptr && m_Controller->videoGravity == kAVLayerVideoGravityResizeAspect &&
        VideoPlayer::CheckScalingModeAspectFill(m_VideoPlayer->VideoSize(), root->GetBounds().size))
        m_Controller->videoGravity = kAVLayerVideoGravityResizeAspectFill;
    m_VideoGravity = m_Controller->videoGravity;
    m_VideoPlayer->PlayVideoPlayer();
    if (root != nullptr && !m_Controller->IsPresented())
        m_Controller->PresentOver(*root);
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

void AVKitVideoPlayback::AnimationControllerForDismissedController(const AVPlayerViewController* controller)
{
    if (controller != nullptr && controller == m_Controller.get())
        Finish();
}

void AVKitVideoPlayback::Finish()
{
    std::lock_guard<std::recursive_mutex> lock(m_Lock);
    if (m_Finished)
        return;
    m_Finished = true;
    if (m_Controller && m_Controller->IsPresented())
        m_Controller->Dismiss();
    // The delegate's calls end here. The player is unloaded and dropped with the controller on
    // the next run-loop turn: this may run inside the player's own report.
    if (m_VideoPlayer)
        m_VideoPlayer->delegate = nullptr;
    auto retired = std::make_shared<std::pair<std::unique_ptr<VideoPlayer>, std::unique_ptr<AVPlayerViewController>>>(
        std::move(m_VideoPlayer), std::move(m_Controller));
    if (Host().performAfterDelay)
        Host().performAfterDelay(0.0,
                                 [retired]
                                 {
                                     if (retired->first)
                                         retired->first->UnloadPlayer();
                                     retired->first.reset();
                                     retired->second.reset();
                                 });
    else
        m_Retired.push_back(retired);
    if (g_Current == this)
        g_Current = nullptr;
    if (Host().engineIsPaused && Host().engineIsPaused() && Host().pauseEngine)
        Host().pauseEngine(false);
}

void VorunPlayFullScreenMovie(const std::string& url, uint32_t backgroundColor, bool showControls,
                              const std::string& videoGravity, bool cancelOnTouch)
{
    if (g_Current != nullptr)
        g_Current->Finish();
    Owned() = std::make_unique<AVKitVideoPlayback>(url, backgroundColor, showControls, videoGravity, cancelOnTouch);
    g_Current = Owned().get();
}

AVKitVideoPlayback* CurrentAVKitVideoPlayback() { return g_Current; }

bool VorunIsFullScreenVideoPlaying() { return g_Current != nullptr; }

void VorunTryResumeFullScreenVideo()
{
    if (g_Current != nullptr)
        g_Current->OnPlayerTryResume();
}
