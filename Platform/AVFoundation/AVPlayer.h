#pragma once
// The player of movie assets on this host: a player item per asset (its status, duration and
// end-of-playback observers) and the player (its current item, rate and time on a clock the
// owner gives, seeking). The player's work happens in `Update`, which the owner calls on the main
// thread each frame: a replaced item becomes the current item there (its "currentItem"
// observers are told), then the item's status turns ready to play (its asset's "tracks" loaded)
// or failed (its "status" observers are told), and a playing item that reaches its duration stops
// and tells its end-of-playback observers. Observers are told the initial value when added.
// Main thread.
#include "Platform/AVFoundation/AVAsset.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

enum AVPlayerItemStatus : int32_t
{
    AVPlayerItemStatusUnknown = 0,
    AVPlayerItemStatusReadyToPlay = 1,
    AVPlayerItemStatusFailed = 2,
};

class AVPlayerItem
{
  public:
    using StatusObserver = std::function<void(AVPlayerItemStatus status)>;
    explicit AVPlayerItem(std::shared_ptr<AVURLAsset> asset);

    const std::shared_ptr<AVURLAsset>& Asset() const { return m_Asset; }
    AVPlayerItemStatus Status() const { return m_Status; }
    // The asset's duration once ready; 0 before.
    double Duration() const;
    // Why the item failed; empty otherwise.
    const std::string& Error() const { return m_Error; }

    // Returns a token for the removal.
    int AddStatusObserver(StatusObserver observer);
    int AddEndObserver(std::function<void()> observer);
    void RemoveObserver(int token);

    // The player's steps.
    void SetStatus(AVPlayerItemStatus status, std::string error = std::string());
    void ReachEnd();

  private:
    std::shared_ptr<AVURLAsset> m_Asset;
    AVPlayerItemStatus m_Status = AVPlayerItemStatusUnknown;
    std::string m_Error;
    std::vector<std::pair<int, StatusObserver>> m_StatusObservers;
    std::vector<std::pair<int, std::function<void()>>> m_EndObservers;
    int m_NextToken = 1;
};

class AVPlayer
{
  public:
    using Clock = std::function<double()>;
    using ItemObserver = std::function<void(AVPlayerItem* item)>;
    AVPlayer(std::shared_ptr<AVPlayerItem> item, Clock clock);

    AVPlayerItem* CurrentItem() const { return m_CurrentItem.get(); }
    // The current item becomes this one at the next update.
    void ReplaceCurrentItem(std::shared_ptr<AVPlayerItem> item);
    int AddCurrentItemObserver(ItemObserver observer);
    void RemoveObserver(int token);

    float Rate() const { return m_Rate; }
    void SetRate(float rate);
    void Play() { SetRate(1.0f); }
    void Pause() { SetRate(0.0f); }
    // Seconds into the current item, from the clock at the rate, within its duration.
    double CurrentTime() const;
    // Moves the time, within the current item's duration.
    void Seek(double seconds);
    bool allowsExternalPlayback = true;

    void Update();

  private:
    double m_TimeAtRateChange = 0.0;
    double m_ClockAtRateChange = 0.0;
    float m_Rate = 0.0f;
    Clock m_Clock;
    std::shared_ptr<AVPlayerItem> m_CurrentItem;
    std::shared_ptr<AVPlayerItem> m_PendingItem;
    std::vector<std::pair<int, ItemObserver>> m_ItemObservers;
    int m_NextToken = 1;
};

// The audio session: the route-change observers are told by `PostRouteChange` (the event file's
// or a test's). Main thread.
class AVAudioSession
{
  public:
    static AVAudioSession& SharedInstance();
    void SetActive(bool active) { m_Active = active; }
    bool Active() const { return m_Active; }
    int AddRouteChangeObserver(std::function<void()> observer);
    void RemoveObserver(int token);
    void PostRouteChange();

  private:
    bool m_Active = false;
    std::vector<std::pair<int, std::function<void()>>> m_Observers;
    int m_NextToken = 1;
};
