/*
 * Playback time is never counted frame by frame: it is worked out from a base time, the clock
 * reading taken with it and the rate, and both bases are taken anew whenever the rate, the time or
 * the item changes. `Update` drives the rest in a fixed order: item swap, status, seek completion,
 * audio, end of item. An item reaches its player through a bare pointer which the player sets and
 * clears. Observer lists are copied before they are called, so a callback may add or remove
 * entries.
 */
#include "Platform/AVFoundation/AVPlayer.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace
{
// Drops the entry with the token; a token that is not in the list changes nothing.
template <typename Observers> void RemoveToken(Observers& observers, int token)
{
    observers.erase(
        std::remove_if(observers.begin(), observers.end(), [token](const auto& entry) { return entry.first == token; }),
        observers.end());
}
} // namespace

AVPlayerItem::AVPlayerItem(std::shared_ptr<AVURLAsset> asset) : m_Asset(std::move(asset)) {}

// `m_Asset` is declared before `m_Composition`, so it is initialised first and reads the
// composition before the pointer is moved away. Swapping the two members in the class would break
// this.
AVPlayerItem::AVPlayerItem(std::shared_ptr<AVMutableComposition> composition)
    : m_Asset(composition ? composition->Asset() : nullptr), m_Composition(std::move(composition))
{
}

double AVPlayerItem::Duration() const
{
    if (m_Status != AVPlayerItemStatusReadyToPlay || !m_Asset)
        return 0.0;
    return m_Composition ? CMTimeGetSeconds(m_Composition->Duration()) : m_Asset->Header().duration;
}

// Example: a 2 s asset scaled to 0.5 s runs 4 asset seconds per item second, so 0.25 s in the item
// is 1.0 s in the asset.
double AVPlayerItem::AssetSeconds(double itemSeconds) const
{
    return m_Composition ? itemSeconds * m_Composition->AssetSecondsPerSecond() : itemSeconds;
}

void AVPlayerItem::AddOutput(const std::shared_ptr<AVPlayerItemVideoOutput>& output)
{
    // An output is held once; adding it again, or adding null, does nothing.
    if (!output || std::find(m_Outputs.begin(), m_Outputs.end(), output) != m_Outputs.end())
        return;
    output->AttachToItem(this);
    m_Outputs.push_back(output);
}

void AVPlayerItem::RemoveOutput(const std::shared_ptr<AVPlayerItemVideoOutput>& output)
{
    const auto found = std::find(m_Outputs.begin(), m_Outputs.end(), output);
    if (found == m_Outputs.end())
        return;
    (*found)->AttachToItem(nullptr);
    m_Outputs.erase(found);
}

CMTime AVPlayerItem::CurrentTime() const
{
    return m_Player != nullptr ? CMTimeMakeWithSeconds(m_Player->CurrentTime(), kAVPlayerTimeScale) : kCMTimeZero;
}

bool AVPlayerItem::CanStepForward() const
{
    if (m_Status != AVPlayerItemStatusReadyToPlay)
        return false;
    for (const AVPlayerItemTrack& track : m_Tracks)
        if (track.assetTrack.mediaType == AVMediaTypeVideo && track.assetTrack.nominalFrameRate > 0.0f)
            return true;
    return false;
}

void AVPlayerItem::StepByCount(int32_t count)
{
    if (m_Player == nullptr || !CanStepForward())
        return;
    for (const AVPlayerItemTrack& track : m_Tracks)
        if (track.assetTrack.mediaType == AVMediaTypeVideo)
        {
            // The frame rate counts asset seconds, while the player's time is in item seconds, so
            // the step is divided by the asset seconds in one item second. At 1 frame a second and
            // 4 asset seconds per item second, one frame moves the player 0.25 s. `Seek` keeps the
            // result within the item.
            const double assetStep = count / static_cast<double>(track.assetTrack.nominalFrameRate);
            m_Player->Seek(m_Player->CurrentTime() + assetStep / AssetSeconds(1.0));
            return;
        }
}

int AVPlayerItem::AddStallObserver(std::function<void()> observer)
{
    const int token = m_NextToken++;
    m_StallObservers.emplace_back(token, std::move(observer));
    return token;
}

void AVPlayerItem::PostPlaybackStalled()
{
    // Works on a copy, so an observer removed during the round is still called in that round.
    const auto observers = m_StallObservers;
    for (const auto& entry : observers)
        entry.second();
}

int AVPlayerItem::AddStatusObserver(StatusObserver observer)
{
    const int token = m_NextToken++;
    // Copied rather than moved, because the observer is called just below with the present status.
    m_StatusObservers.emplace_back(token, observer);
    observer(m_Status);
    return token;
}

int AVPlayerItem::AddEndObserver(std::function<void()> observer)
{
    const int token = m_NextToken++;
    m_EndObservers.emplace_back(token, std::move(observer));
    return token;
}

void AVPlayerItem::RemoveObserver(int token)
{
    // The three lists draw their tokens from one counter, so a token is found in one list at most
    // and trying all of them is harmless.
    RemoveToken(m_StatusObservers, token);
    RemoveToken(m_EndObservers, token);
    RemoveToken(m_StallObservers, token);
}

void AVPlayerItem::SetStatus(AVPlayerItemStatus status, std::string error)
{
    m_Status = status;
    // The tracks are filled before the observers run, so they can already read them. A list that
    // is not empty is kept, and with it the `enabled` flags the owner has set.
    if (status == AVPlayerItemStatusReadyToPlay && m_Tracks.empty() && m_Asset)
        for (const AVAssetTrack& track : m_Asset->Tracks())
            m_Tracks.push_back({track, true});
    m_Error = std::move(error);
    // A copy: an observer may remove itself.
    const auto observers = m_StatusObservers;
    for (const auto& entry : observers)
        entry.second(status);
}

void AVPlayerItem::ReachEnd()
{
    const auto observers = m_EndObservers;
    for (const auto& entry : observers)
        entry.second();
}

AVPlayer::AVPlayer(std::shared_ptr<AVPlayerItem> item, Clock clock) : m_Clock(std::move(clock))
{
    // Goes through the same path as a later replacement: the item is not current until the first
    // `Update`.
    ReplaceCurrentItem(std::move(item));
}

AVPlayer::~AVPlayer()
{
    // The audio thread ends before the items it plays.
    m_Audio.reset();
    // The item is shared and may outlive the player; with the pointer cleared its time reads zero.
    if (m_CurrentItem)
        m_CurrentItem->SetPlayer(nullptr);
}

void AVPlayer::ReplaceCurrentItem(std::shared_ptr<AVPlayerItem> item)
{
    // Null clears the current item at the next update.
    m_PendingItem = item ? std::move(item) : nullptr;
    // A flag of its own is needed because a null pending item is a valid request. Of several calls
    // before one update, the last wins.
    m_ReplacePending = true;
}

int AVPlayer::AddCurrentItemObserver(ItemObserver observer)
{
    const int token = m_NextToken++;
    m_ItemObservers.emplace_back(token, observer);
    observer(m_CurrentItem.get());
    return token;
}

void AVPlayer::RemoveObserver(int token) { RemoveToken(m_ItemObservers, token); }

void AVPlayer::SetRate(float rate)
{
    // Only a start from rest restarts the audio; a change between two non-zero rates goes on from
    // the frames already submitted.
    if (m_Rate == 0.0f && rate != 0.0f)
        RestartAudio();
    // Must come before `m_Rate` changes, since the time run so far is computed at the old rate.
    // After 0.75 s at rate 1, a pause stores 0.75 and later clock readings add nothing.
    m_TimeAtRateChange = CurrentTime();
    m_ClockAtRateChange = m_Clock ? m_Clock() : 0.0;
    m_Rate = rate;
}

double AVPlayer::CurrentTime() const
{
    const double now = m_Clock ? m_Clock() : 0.0;
    // With base 0 taken at clock 100, rate 1 and the clock at 100.75, the time is 0.75. Before the
    // item is ready its duration is 0, so the clamp gives 0.
    const double time = m_TimeAtRateChange + (now - m_ClockAtRateChange) * m_Rate;
    const double duration = m_CurrentItem ? m_CurrentItem->Duration() : 0.0;
    return std::clamp(time, 0.0, duration);
}

void AVPlayer::Seek(double seconds)
{
    const double duration = m_CurrentItem ? m_CurrentItem->Duration() : 0.0;
    m_TimeAtRateChange = std::clamp(seconds, 0.0, duration);
    m_ClockAtRateChange = m_Clock ? m_Clock() : 0.0;
    // Lets the end be reported again after the time has moved.
    m_EndReported = false;
    RestartAudio();
}

void AVPlayer::Seek(CMTime time, CMTime, CMTime, SeekCompletion completion)
{
    if (m_PendingSeek)
    {
        // The replaced seek is told at once that it did not finish.
        SeekCompletion replaced = std::move(m_PendingSeek);
        // Cleared before the call, so the callback does not find the old seek still pending.
        m_PendingSeek = nullptr;
        replaced(false);
    }
    // Infinite times clamp to the ends of the item. Any other time that is not numeric leaves the
    // position alone, but its completion is still stored.
    if (CMTimeIsNumeric(time) || CMTimeIsPositiveInfinity(time) || CMTimeIsNegativeInfinity(time))
        Seek(CMTimeGetSeconds(time));
    m_PendingSeek = completion ? std::move(completion) : [](bool) {};
}

void AVPlayer::RestartAudio()
{
    m_AudioRestart = true;
    // The time is kept now because the audio is submitted in a later update, and what played in
    // between must be included.
    m_AudioRestartTime = CurrentTime();
}

void AVPlayer::WaitForAudio()
{
    if (m_Audio)
        m_Audio->WaitUntilIdle();
}

AVAudioOutputLevel AVPlayer::AudioOutputLevel(int32_t trackID) const
{
    return m_Audio ? m_Audio->OutputLevel(trackID) : AVAudioOutputLevel();
}

void AVPlayer::SubmitAudio()
{
    AVPlayerItem* item = m_CurrentItem.get();
    // Returns before the restart flag is read, so a restart asked for too early waits until the
    // item is ready.
    if (item == nullptr || item->Status() != AVPlayerItemStatusReadyToPlay || !item->Asset())
        return;
    const bool restart = m_AudioRestart;
    // Cleared even at rate 0; the start from rest in `SetRate` asks for another restart.
    m_AudioRestart = false;
    if (m_Rate == 0.0f)
        return;
    AVAudioRenderJob job;
    job.asset = item->Asset();
    const double assetSeconds = item->AssetSeconds(CurrentTime());
    const double restartSeconds = item->AssetSeconds(m_AudioRestartTime);
    const std::shared_ptr<const AVAudioMix>& mix = item->AudioMix();
    for (const AVPlayerItemTrack& track : item->Tracks())
    {
        if (track.assetTrack.mediaType != AVMediaTypeAudio || track.assetTrack.formatDescriptions.empty())
            continue;
        const AVFormatDescription& format = track.assetTrack.formatDescriptions.front();
        const auto frameAt = [&format](double seconds)
        {
            const double frames = std::floor(std::max(seconds, 0.0) * format.sampleRate);
            // Converting a double beyond the range of `uint32_t` is undefined, so the count stops
            // at the largest value.
            return frames < 4294967295.0 ? static_cast<uint32_t>(frames) : 4294967295u;
        };
        const uint32_t target = frameAt(assetSeconds);
        // A reference into the map: a track seen for the first time starts at 0, and the changes
        // below last until the next update.
        uint32_t& position = m_AudioFrames[track.assetTrack.trackID];
        if (restart)
            position = frameAt(restartSeconds);
        AVAudioRenderTrack render;
        render.trackID = track.assetTrack.trackID;
        render.audioIndex = track.assetTrack.audioIndex;
        render.channels = static_cast<uint16_t>(format.channels);
        render.sampleRate = format.sampleRate;
        render.enabled = track.enabled;
        render.firstFrame = position;
        // A restart at 0.5 s with the time now at 2.0 s and 1000 Hz gives position 500, target
        // 2000 and 1500 frames. When the time has not passed the position, nothing is due.
        render.frameCount = target > position ? target - position : 0;
        render.flush = restart;
        if (const AVAudioMixInputParameters* parameters = mix ? mix->ParametersForTrack(render.trackID) : nullptr)
        {
            render.volume = parameters->volume;
            render.tap = parameters->audioTapProcessor;
        }
        // Moves on for a disabled track too, and never back except by a restart, so no frame is
        // submitted twice in one run.
        position = std::max(position, target);
        job.tracks.push_back(std::move(render));
    }
    if (job.tracks.empty())
        return;
    // Made on first need; a player whose items have no audio tracks never has one.
    if (!m_Audio)
        m_Audio = std::make_unique<AVAudioRenderer>();
    m_Audio->Submit(std::move(job));
}

void AVPlayer::Update()
{
    if (m_ReplacePending)
    {
        m_ReplacePending = false;
        if (m_CurrentItem)
            m_CurrentItem->SetPlayer(nullptr);
        m_CurrentItem = std::move(m_PendingItem);
        m_PendingItem = nullptr;
        if (m_CurrentItem)
            m_CurrentItem->SetPlayer(this);
        m_TimeAtRateChange = 0.0;
        m_ClockAtRateChange = m_Clock ? m_Clock() : 0.0;
        m_EndReported = false;
        // Positions belong to the old item's tracks, whose IDs the new item may use again.
        m_AudioFrames.clear();
        RestartAudio();
        const auto observers = m_ItemObservers;
        for (const auto& entry : observers)
            entry.second(m_CurrentItem.get());
    }
    AVPlayerItem* item = m_CurrentItem.get();
    if (item == nullptr)
        return;
    // An asset still loading matches neither case below and is looked at again in the next update.
    // One whose load was never started counts as failed.
    if (item->Status() == AVPlayerItemStatusUnknown)
    {
        const std::shared_ptr<AVURLAsset>& asset = item->Asset();
        const AVKeyValueStatus tracks = asset ? asset->StatusOfValue(kAVAssetTracksKey) : AVKeyValueStatusFailed;
        if (tracks == AVKeyValueStatusLoaded)
            item->SetStatus(AVPlayerItemStatusReadyToPlay);
        else if (tracks == AVKeyValueStatusFailed || tracks == AVKeyValueStatusUnknown)
            item->SetStatus(AVPlayerItemStatusFailed,
                            asset && !asset->LoadError().empty() ? asset->LoadError() : "The item cannot be loaded");
        return;
    }
    if (m_PendingSeek)
    {
        // Taken out first, so a seek made inside the completion stays pending for the next update.
        SeekCompletion completion = std::move(m_PendingSeek);
        m_PendingSeek = nullptr;
        completion(true);
    }
    // The completion is the owner's code; if the current item is no longer the same, the steps
    // below do not apply.
    if (item != m_CurrentItem.get())
        return;
    // Comes before the end check, which may set the rate to 0 and so keep the last stretch of
    // audio from being submitted.
    SubmitAudio();
    if (item->Status() == AVPlayerItemStatusReadyToPlay && m_Rate != 0.0f && !m_EndReported &&
        CurrentTime() >= item->Duration())
    {
        // Every action but `None` pauses, and the zero rate then prevents a second report. With
        // `None` the rate stays, so the flag has to do it.
        if (actionAtItemEnd != AVPlayerActionAtItemEndNone)
            SetRate(0.0f);
        else
            m_EndReported = true;
        // Told last, so an observer sees the final rate and may seek or play again without being
        // overruled here.
        item->ReachEnd();
    }
}

AVAudioSession& AVAudioSession::SharedInstance()
{
    // Made on the first call and kept until the program ends, so observers stay registered until
    // they are removed.
    static AVAudioSession session;
    return session;
}

int AVAudioSession::AddRouteChangeObserver(std::function<void()> observer)
{
    const int token = m_NextToken++;
    m_Observers.emplace_back(token, std::move(observer));
    return token;
}

void AVAudioSession::RemoveObserver(int token) { RemoveToken(m_Observers, token); }

void AVAudioSession::PostRouteChange()
{
    const auto observers = m_Observers;
    for (const auto& entry : observers)
        entry.second();
}
