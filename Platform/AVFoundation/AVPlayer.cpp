#include "Platform/AVFoundation/AVPlayer.h"

#include <algorithm>
#include <utility>

namespace
{
template <typename Observers> void RemoveToken(Observers& observers, int token)
{
    observers.erase(
        std::remove_if(observers.begin(), observers.end(), [token](const auto& entry) { return entry.first == token; }),
        observers.end());
}
} // namespace

AVPlayerItem::AVPlayerItem(std::shared_ptr<AVURLAsset> asset) : m_Asset(std::move(asset)) {}

double AVPlayerItem::Duration() const
{
    return m_Status == AVPlayerItemStatusReadyToPlay && m_Asset ? m_Asset->Header().duration : 0.0;
}

int AVPlayerItem::AddStatusObserver(StatusObserver observer)
{
    const int token = m_NextToken++;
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
    RemoveToken(m_StatusObservers, token);
    RemoveToken(m_EndObservers, token);
}

void AVPlayerItem::SetStatus(AVPlayerItemStatus status, std::string error)
{
    m_Status = status;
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
    ReplaceCurrentItem(std::move(item));
}

void AVPlayer::ReplaceCurrentItem(std::shared_ptr<AVPlayerItem> item) { m_PendingItem = std::move(item); }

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
    m_TimeAtRateChange = CurrentTime();
    m_ClockAtRateChange = m_Clock ? m_Clock() : 0.0;
    m_Rate = rate;
}

double AVPlayer::CurrentTime() const
{
    const double now = m_Clock ? m_Clock() : 0.0;
    const double time = m_TimeAtRateChange + (now - m_ClockAtRateChange) * m_Rate;
    const double duration = m_CurrentItem ? m_CurrentItem->Duration() : 0.0;
    return std::clamp(time, 0.0, duration);
}

void AVPlayer::Seek(double seconds)
{
    const double duration = m_CurrentItem ? m_CurrentItem->Duration() : 0.0;
    m_TimeAtRateChange = std::clamp(seconds, 0.0, duration);
    m_ClockAtRateChange = m_Clock ? m_Clock() : 0.0;
}

void AVPlayer::Update()
{
    if (m_PendingItem)
    {
        m_CurrentItem = std::move(m_PendingItem);
        m_TimeAtRateChange = 0.0;
        m_ClockAtRateChange = m_Clock ? m_Clock() : 0.0;
        const auto observers = m_ItemObservers;
        for (const auto& entry : observers)
            entry.second(m_CurrentItem.get());
    }
    AVPlayerItem* item = m_CurrentItem.get();
    if (item == nullptr)
        return;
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
    if (item->Status() == AVPlayerItemStatusReadyToPlay && m_Rate != 0.0f && CurrentTime() >= item->Duration())
    {
        SetRate(0.0f);
        item->ReachEnd();
    }
}

AVAudioSession& AVAudioSession::SharedInstance()
{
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
