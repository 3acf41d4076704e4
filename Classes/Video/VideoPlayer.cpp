/*
 * Loads a movie, plays it and turns the frame due at the player's time into a native texture.
 * LoadVideo sends its completion through the process-wide task queue to PrepareAsset, which builds
 * the item and, the first time, the player. Two observers then set m_AssetReady and m_ItemReady;
 * with both set, BecomeReady raises m_PlayerReady, which gates the play calls. PlayToTexture also
 * opens an asset reader, from which CurFrameTexture pulls samples into the sampling record. The
 * clock and the route-change flag are shared by all players, and UnloadPlayer returns one to the
 * state in which it can load again.
 */
#include "Classes/Video/VideoPlayer.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <mutex>
#include <utility>
#include <vector>

namespace
{
struct MainQueueState
{
    std::mutex mutex;
    VideoPlayer::MainQueue queue;
    std::vector<std::function<void()>> pending;
};

MainQueueState& Queue()
{
    // A function-local static is built on first use, and the language makes that first use
    // thread-safe, so a load completion on another thread may be the first caller.
    static MainQueueState state;
    return state;
}

// Any thread: the shell's queue, or the built-in one.
void PerformOnMainQueue(std::function<void()> task)
{
    MainQueueState& state = Queue();
    std::unique_lock<std::mutex> lock(state.mutex);
    if (state.queue)
    {
        // The queue is copied and the lock released before the call, because a queue may run the
        // task at once; a task that queued another would then lock the same non-recursive mutex
        // again and hang.
        VideoPlayer::MainQueue queue = state.queue;
        lock.unlock();
        queue(std::move(task));
        return;
    }
    state.pending.push_back(std::move(task));
}

AVPlayer::Clock& PlayerClock()
{
    static AVPlayer::Clock clock;
    return clock;
}

// Looked up at each call rather than stored, so a clock set later also reaches players that
// already exist.
double ClockNow()
{
    if (PlayerClock())
        return PlayerClock()();
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Raised by whichever player hears of a route change; in this file ResetAudioRouteChangedForTests
// alone lowers it.
bool g_AudioRouteChanged = false;

constexpr const char kFileScheme[] = "file://";
} // namespace

void VideoPlayer::SetMainQueue(MainQueue queue)
{
    std::lock_guard<std::mutex> lock(Queue().mutex);
    Queue().queue = std::move(queue);
}

void VideoPlayer::RunMainQueue()
{
    // Swapping the list out lets the tasks run without the lock. A task queued by one of them
    // lands in the emptied list and waits for the next call.
    std::vector<std::function<void()>> due;
    {
        std::lock_guard<std::mutex> lock(Queue().mutex);
        due.swap(Queue().pending);
    }
    for (auto& task : due)
        task();
}

void VideoPlayer::SetClock(AVPlayer::Clock clock) { PlayerClock() = std::move(clock); }

double VideoPlayer::Now() { return ClockNow(); }

bool VideoPlayer::AudioRouteChanged() { return g_AudioRouteChanged; }

void VideoPlayer::ResetAudioRouteChangedForTests() { g_AudioRouteChanged = false; }

// With a start position of 0, rfind can match at the beginning only, which makes this a prefix
// test. The scheme is compared case-sensitively.
bool VideoPlayer::CanPlayToTexture(const std::string& url) { return url.rfind(kFileScheme, 0) == 0; }

bool VideoPlayer::CheckScalingModeAspectFill(CGSize videoSize, CGSize screenSize)
{
    // Scales both sides by the ratio of the aspects and rounds up, so a ratio slightly below 1
    // still counts as equal. For 1920 x 1080 on 1334 x 750 the aspects are 1.7778 and 1.7787: the
    // sides become 1919.04 and 1079.46, which round up to 1920 and 1080. Heights must not be zero.
    const float videoWidth = static_cast<float>(videoSize.width);
    const float videoHeight = static_cast<float>(videoSize.height);
    const float videoAspect = videoWidth / videoHeight;
    const float screenAspect = static_cast<float>(screenSize.width) / static_cast<float>(screenSize.height);
    return std::ceil(videoWidth * videoAspect / screenAspect) == videoWidth &&
           std::ceil(videoHeight * videoAspect / screenAspect) == videoHeight;
}

// The shared cell holds this object's address. Completions copy the cell, not the address, and so
// can see that the player has gone.
VideoPlayer::VideoPlayer() : m_Self(std::make_shared<VideoPlayer*>(this)) {}

VideoPlayer::~VideoPlayer()
{
    *m_Self = nullptr;
    UnloadPlayer();
}

bool VideoPlayer::LoadVideo(const std::string& url)
{
    if (url.empty())
        return false;
    // m_Loading owns the asset while it loads; the completion has a weak reference, so it does not
    // keep alive an asset whose player was destroyed.
    auto asset = std::make_shared<AVURLAsset>(url);
    m_Loading.push_back(asset);
    std::weak_ptr<AVURLAsset> weakAsset = asset;
    std::shared_ptr<VideoPlayer*> self = m_Self;
    asset->LoadValuesAsynchronously({kAVAssetTracksKey, kAVAssetPlayableKey},
                                    [weakAsset, self]
                                    {
                                        PerformOnMainQueue(
                                            [weakAsset, self]
                                            {
                                                std::shared_ptr<AVURLAsset> loaded = weakAsset.lock();
                                                // Tested when the task runs, not when it is queued,
                                                // since the player may be destroyed in between.
                                                if (*self != nullptr && loaded)
                                                    (*self)->PrepareAsset(loaded);
                                            });
                                    });
    return true;
}

void VideoPlayer::PrepareAsset(const std::shared_ptr<AVURLAsset>& asset)
{
    asset->WaitUntilLoaded();
    // The caller must hold its own reference to the asset, as the completion's `loaded` does: this
    // may erase the last other one, and the asset is still used below.
    std::erase(m_Loading, asset);
    // Both checks come before the old item is touched, so a load that fails here leaves the
    // current item and its readiness as they were.
    for (const char* key : {kAVAssetTracksKey, kAVAssetPlayableKey})
        if (asset->StatusOfValue(key) == AVKeyValueStatusFailed)
        {
            ReportError({asset->LoadError(), "The asset's \"" + std::string(key) + "\" did not load."}, "prepareAsset");
            return;
        }
    if (asset->StatusOfValue(kAVAssetPlayableKey) != AVKeyValueStatusLoaded)
    {
        ReportErrorWithString("Item cannot be played", "prepareAsset");
        return;
    }
    if (m_PlayerItem)
    {
        // The old item's callbacks capture this player; left in place, a late report from it could
        // be taken for one from the new item.
        m_PlayerItem->RemoveObserver(m_ItemStatusToken);
        m_PlayerItem->RemoveObserver(m_ItemEndToken);
        m_PlayerItem.reset();
    }
    // The new item is not ready until it reports so.
    m_AssetReady = false;
    m_PlayerReady = false;
    m_PlayerItem = std::make_shared<AVPlayerItem>(asset);
    m_ItemStatusToken =
        m_PlayerItem->AddStatusObserver([this](AVPlayerItemStatus status) { ObserveItemStatus(status); });
    m_ItemEndToken = m_PlayerItem->AddEndObserver([this] { PlayerItemDidReachEnd(); });
    // The player is made once and kept for later loads, so its current-item and route observers
    // are registered once too; CleanupPlayer removes them.
    if (!m_Player)
    {
        m_Player = std::make_unique<AVPlayer>(m_PlayerItem, [] { return ClockNow(); });
        m_CurrentItemToken = m_Player->AddCurrentItemObserver([this](AVPlayerItem* item) { ObserveCurrentItem(item); });
        m_Player->allowsExternalPlayback = false;
        AVAudioSession::SharedInstance().SetActive(true);
        m_RouteToken =
            AVAudioSession::SharedInstance().AddRouteChangeObserver([this] { AudioRouteChangedNotification(); });
    }
    else if (m_Player->CurrentItem() == m_PlayerItem.get())
        m_Player->Seek(0.0);
    else
        m_Player->ReplaceCurrentItem(m_PlayerItem);
}

void VideoPlayer::ObserveCurrentItem(AVPlayerItem* item)
{
    if (item == nullptr)
        return;
    // Stays set when another load replaces the item, so from then on the new item's own status is
    // enough for readiness.
    m_ItemReady = true;
    if (m_AssetReady)
        BecomeReady();
}

void VideoPlayer::ObserveItemStatus(AVPlayerItemStatus status)
{
    if (status == AVPlayerItemStatusReadyToPlay)
    {
        const AVMovieHeader header = m_PlayerItem ? m_PlayerItem->Asset()->Header() : AVMovieHeader();
        // A header without a width leaves the earlier size in place. Size and duration are stored
        // before BecomeReady, so the delegate can read them in its callback.
        if (header.width != 0)
            m_VideoSize = {static_cast<double>(header.width), static_cast<double>(header.height)};
        m_Duration = m_PlayerItem ? m_PlayerItem->Duration() : 0.0;
        m_DurationValid = m_PlayerItem != nullptr;
        m_AssetReady = true;
        if (m_ItemReady)
            BecomeReady();
    }
    else if (status == AVPlayerItemStatusFailed)
        ReportError({m_PlayerItem ? m_PlayerItem->Error() : std::string(), "The item failed."}, "prepareAsset");
}

void VideoPlayer::BecomeReady()
{
    // Once an item: a repeated report of the same readiness is not told again.
    if (m_PlayerReady)
        return;
    // Raised before the delegate is told, so that OnPlayerReady may itself call one of the play
    // methods, which refuse while this is false.
    m_PlayerReady = true;
    if (delegate != nullptr)
        delegate->OnPlayerReady();
}

// Callers check m_PlayerReady first, as m_Player is used here without a test. Zeroed timestamps
// make the first sample later than 0 count as new.
void VideoPlayer::StartPlaying()
{
    m_CurFrameTimestamp = 0.0;
    m_LastFrameTimestamp = 0.0;
    m_Player->Play();
}

bool VideoPlayer::PlayToView(VideoPlayerOutput& view)
{
    if (!m_PlayerReady)
        return false;
    view.SetPlayer(m_Player.get());
    StartPlaying();
    return true;
}

bool VideoPlayer::PlayToTexture()
{
    if (!m_PlayerReady || !PrepareReader())
        return false;
    StartPlaying();
    return true;
}

bool VideoPlayer::PlayVideoPlayer()
{
    if (!m_PlayerReady)
        return false;
    StartPlaying();
    return true;
}

bool VideoPlayer::PrepareReader()
{
    if (!m_PlayerReady)
        return false;
    // An asset reader goes through its file once and cannot be restarted, so each start gets a new
    // one.
    CleanupAssetReader();
    const std::shared_ptr<AVURLAsset>& asset = m_PlayerItem->Asset();
    if (!asset->IsFileURL())
    {
        ReportErrorWithString("non-file url. no video to texture.", "prepareReader");
        return false;
    }
    m_Reader = std::make_unique<AVAssetReader>(*asset);
    if (!m_Reader->CanAddOutput())
    {
        ReportErrorWithString("canAddOutput returned false", "prepareReader");
        // Dropping the reader on failure makes CurFrameTexture answer 0 instead of asking a reader
        // that never started.
        m_Reader.reset();
        return false;
    }
    if (!m_Reader->StartReading())
    {
        ReportError({"The reader cannot start.", "The movie file cannot be read."}, "prepareReader");
        m_Reader.reset();
        return false;
    }
    // The old image, texture and cache are released before the record is given a new cache.
    CleanupCVTextureCache();
    VideoSamplingInit(&m_VideoSampling);
    return true;
}

intptr_t VideoPlayer::CurFrameTexture()
{
    if (!m_Reader)
        return 0;
    intptr_t result = VideoSamplingLastTexture(&m_VideoSampling);
    const double now = m_Player ? m_Player->CurrentTime() : 0.0;
    // A route change may have stopped the player; the rate is set back to 1 here, at the next
    // request for a frame.
    if (g_AudioRouteChanged && m_Player && m_Player->Rate() == 0.0f)
        m_Player->SetRate(1.0f);
    // With the time unchanged or the reader finished, the last texture is still the answer.
    if (now == m_CurTime || m_Reader->Status() != AVAssetReaderStatusReading)
        return result;
    m_CurTime = now;
    // Reads until a sample lies beyond the player's time. With a frame every 0.25 s and the time
    // at 0.6, it takes 0, 0.25, 0.5 and 0.75, then stops; the earlier three are dropped without an
    // upload.
    while (m_Reader->Status() == AVAssetReaderStatusReading && !(m_CurFrameTimestamp > m_CurTime))
    {
        auto sample = std::make_unique<AVMovieFrame>();
        m_SampleBuffer.reset();
        if (!m_Reader->CopyNextFrame(*sample))
        {
            // No further frame: the texture and its cache are released, and 0 tells the renderer
            // that there is nothing to show.
            CleanupCVTextureCache();
            return 0;
        }
        ++m_SamplesRead;
        m_CurFrameTimestamp = sample->time;
        m_SampleBuffer = std::move(sample);
    }
    // The current timestamp passes the last one only through a read in the loop above, so
    // m_SampleBuffer is set here.
    if (m_LastFrameTimestamp < m_CurFrameTimestamp)
    {
        m_LastFrameTimestamp = m_CurFrameTimestamp;
        const AVMovieHeader header = m_PlayerItem->Asset()->Header();
        uint32_t width = 0;
        uint32_t height = 0;
        result =
            VideoSamplingTakeSample(&m_VideoSampling, *m_SampleBuffer, header.width, header.height, &width, &height);
        m_VideoSize = {static_cast<double>(width), static_cast<double>(height)};
    }
    return result;
}

bool VideoPlayer::SetAudioVolume(float volume)
{
    if (!m_PlayerReady)
        return false;
    // Our movie files hold no audio tracks: the mix is empty, its volume kept.
    m_AudioVolume = volume;
    return true;
}

void VideoPlayer::SeekTo(float seconds) { SeekToTimestamp(std::floor(static_cast<double>(seconds))); }

void VideoPlayer::SeekToTimestamp(double seconds)
{
    if (m_Player)
        m_Player->Seek(seconds);
    // Equal timestamps mean no upload until a sample later than the target is read. After a seek
    // from the start to 1.0, with frames 0.25 s apart, the next request reads on to 1.25 and
    // uploads that one.
    m_CurFrameTimestamp = seconds;
    m_LastFrameTimestamp = seconds;
}

void VideoPlayer::Rewind() { SeekToTimestamp(0.0); }

// m_PlayerReady is tested first, so m_Player is not touched before a load has made it.
bool VideoPlayer::IsPlaying() const { return m_PlayerReady && m_Player->Rate() != 0.0f; }

void VideoPlayer::Pause()
{
    if (m_PlayerReady && m_Player->Rate() != 0.0f)
        m_Player->Pause();
}

void VideoPlayer::Resume()
{
    if (m_PlayerReady && m_Player->Rate() == 0.0f)
        m_Player->Play();
}

float VideoPlayer::DurationSeconds() const { return m_DurationValid ? static_cast<float>(m_Duration) : 0.0f; }

void VideoPlayer::CleanupCVTextureCache()
{
    m_SampleBuffer.reset();
    VideoSamplingRelease(&m_VideoSampling);
}

void VideoPlayer::CleanupAssetReader()
{
    if (m_Reader)
        m_Reader->CancelReading();
    m_Reader.reset();
}

void VideoPlayer::CleanupPlayer()
{
    if (m_Player)
    {
        // The session is shared and outlives this player, so its observer, which captures this
        // object, has to be removed before the player goes.
        AVAudioSession::SharedInstance().RemoveObserver(m_RouteToken);
        m_Player->RemoveObserver(m_CurrentItemToken);
        m_Player->Pause();
        m_Player.reset();
    }
    if (m_PlayerItem)
    {
        m_PlayerItem->RemoveObserver(m_ItemStatusToken);
        m_PlayerItem->RemoveObserver(m_ItemEndToken);
        m_PlayerItem.reset();
    }
}

// Samples and reader go before the item they came from. Clearing all three readiness flags makes
// the next load wait for both reports again; the volume and the count of samples read are kept.
void VideoPlayer::UnloadPlayer()
{
    CleanupCVTextureCache();
    CleanupAssetReader();
    CleanupPlayer();
    m_VideoSize = CGSize();
    m_Duration = 0.0;
    m_DurationValid = false;
    m_CurTime = 0.0;
    m_CurFrameTimestamp = 0.0;
    m_LastFrameTimestamp = 0.0;
    m_PlayerReady = false;
    m_AssetReady = false;
    m_ItemReady = false;
}

void VideoPlayer::ReportError(const VideoPlayerError& error, const char* category)
{
    std::printf("[%s]Error: %s\n", category, error.localizedDescription.c_str());
    std::printf("%s\n", error.localizedFailureReason.c_str());
    std::fflush(stdout);
    if (delegate != nullptr)
        delegate->OnPlayerError(&error);
}

// For failures that have a text but no error object: one line is printed instead of two, and the
// delegate receives null.
void VideoPlayer::ReportErrorWithString(const char* text, const char* category)
{
    std::printf("[%s]Error: %s\n", category, text);
    std::fflush(stdout);
    if (delegate != nullptr)
        delegate->OnPlayerError(nullptr);
}

void VideoPlayer::PlayerItemDidReachEnd()
{
    if (delegate != nullptr)
        delegate->OnPlayerDidFinishPlayingVideo();
}

// Records the change and no more; CurFrameTexture acts on it at its next call.
void VideoPlayer::AudioRouteChangedNotification() { g_AudioRouteChanged = true; }

void VideoPlayer::Update()
{
    if (m_Player)
        m_Player->Update();
}
