#pragma once
// The player of movie assets on this host: a player item per asset or composition (its status,
// duration, tracks, audio mix, outputs and its end-of-playback and playback-stalled observers) and
// the player (its current item, rate and time on a clock the owner gives, seeking with a
// completion, the action at the item's end, the audio of the item's tracks played on the audio
// thread). The player's work happens in `Update`, which the owner calls on the main thread each
// frame: a replaced item becomes the current item there (its "currentItem" observers are told),
// then the item's status turns ready to play (its asset's "tracks" loaded) or failed (its "status"
// observers are told), seeks complete, a playing item that reaches its duration does the action
// at the end (pause, or nothing) and tells its end-of-playback observers once, and the audio due
// up to the item's time goes to the audio thread. Observers are told the initial value when
// added. Main thread.
#include "Platform/AVFoundation/AVAsset.h"
#include "Platform/AVFoundation/AVAudioMix.h"
#include "Platform/AVFoundation/AVAudioRenderer.h"
#include "Platform/AVFoundation/AVComposition.h"
#include "Platform/AVFoundation/AVPlayerItemVideoOutput.h"
#include "Platform/CoreMedia/CMTime.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

enum AVPlayerItemStatus : int32_t
{
    AVPlayerItemStatusUnknown = 0,
    AVPlayerItemStatusReadyToPlay = 1,
    AVPlayerItemStatusFailed = 2,
};

inline constexpr const char* AVAudioTimePitchAlgorithmTimeDomain = "TimeDomain";
inline constexpr const char* AVAudioTimePitchAlgorithmVarispeed = "Varispeed";
// The time scale of the times a player gives.
inline constexpr CMTimeScale kAVPlayerTimeScale = 1000000000;

struct AVPlayerItemTrack
{
    AVAssetTrack assetTrack;
    bool enabled = true;
};

class AVPlayer;

class AVPlayerItem
{
  public:
    using StatusObserver = std::function<void(AVPlayerItemStatus status)>;
    explicit AVPlayerItem(std::shared_ptr<AVURLAsset> asset);
    // An item over a composition: its times are the composition's.
    explicit AVPlayerItem(std::shared_ptr<AVMutableComposition> composition);

    const std::shared_ptr<AVURLAsset>& Asset() const { return m_Asset; }
    const std::shared_ptr<AVMutableComposition>& Composition() const { return m_Composition; }
    AVPlayerItemStatus Status() const { return m_Status; }
    // The duration once ready (the composition's for an item over one); 0 before.
    double Duration() const;
    // The asset's seconds at the item's.
    double AssetSeconds(double itemSeconds) const;
    // Why the item failed; empty otherwise.
    const std::string& Error() const { return m_Error; }
    // One per asset track once ready, all enabled at first.
    std::vector<AVPlayerItemTrack>& Tracks() { return m_Tracks; }
    const std::vector<AVPlayerItemTrack>& Tracks() const { return m_Tracks; }
    // The mix replaces the previous one whole; null for none.
    void SetAudioMix(std::shared_ptr<const AVAudioMix> mix) { m_AudioMix = std::move(mix); }
    const std::shared_ptr<const AVAudioMix>& AudioMix() const { return m_AudioMix; }
    std::string audioTimePitchAlgorithm = AVAudioTimePitchAlgorithmTimeDomain;

    void AddOutput(const std::shared_ptr<AVPlayerItemVideoOutput>& output);
    void RemoveOutput(const std::shared_ptr<AVPlayerItemVideoOutput>& output);
    const std::vector<std::shared_ptr<AVPlayerItemVideoOutput>>& Outputs() const { return m_Outputs; }

    // The time of the player whose current item this is; zero otherwise.
    CMTime CurrentTime() const;
    // True when ready with a video track of a frame rate.
    bool CanStepForward() const;
    // Moves the player's time by frames of the video track; ignored when the item cannot step.
    void StepByCount(int32_t count);

    // Returns a token for the removal.
    int AddStatusObserver(StatusObserver observer);
    int AddEndObserver(std::function<void()> observer);
    int AddStallObserver(std::function<void()> observer);
    void RemoveObserver(int token);

    // The player's steps, and the host's report of a stall (its network or a test).
    void SetStatus(AVPlayerItemStatus status, std::string error = std::string());
    void ReachEnd();
    void PostPlaybackStalled();
    void SetPlayer(AVPlayer* player) { m_Player = player; }

  private:
    std::shared_ptr<AVURLAsset> m_Asset;
    std::shared_ptr<AVMutableComposition> m_Composition;
    AVPlayerItemStatus m_Status = AVPlayerItemStatusUnknown;
    std::string m_Error;
    std::vector<AVPlayerItemTrack> m_Tracks;
    std::shared_ptr<const AVAudioMix> m_AudioMix;
    std::vector<std::shared_ptr<AVPlayerItemVideoOutput>> m_Outputs;
    AVPlayer* m_Player = nullptr;
    std::vector<std::pair<int, StatusObserver>> m_StatusObservers;
    std::vector<std::pair<int, std::function<void()>>> m_EndObservers;
    std::vector<std::pair<int, std::function<void()>>> m_StallObservers;
    int m_NextToken = 1;
};

enum AVPlayerActionAtItemEnd : int32_t
{
    AVPlayerActionAtItemEndAdvance = 0,
    AVPlayerActionAtItemEndPause = 1,
    AVPlayerActionAtItemEndNone = 2,
};

class AVPlayer
{
  public:
    using Clock = std::function<double()>;
    using ItemObserver = std::function<void(AVPlayerItem* item)>;
    using SeekCompletion = std::function<void(bool finished)>;
    AVPlayer(std::shared_ptr<AVPlayerItem> item, Clock clock);
    ~AVPlayer();
    AVPlayer(const AVPlayer&) = delete;
    AVPlayer& operator=(const AVPlayer&) = delete;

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
    // Moves the time exactly (within any tolerance); the completion runs in the next update with
    // true, or at once with false when another seek replaces this one first.
    void Seek(CMTime time, CMTime toleranceBefore, CMTime toleranceAfter, SeekCompletion completion);
    bool allowsExternalPlayback = true;
    AVPlayerActionAtItemEnd actionAtItemEnd = AVPlayerActionAtItemEndPause;

    void Update();

    // The audio thread's: waits for the audio submitted so far, and what a track has played.
    void WaitForAudio();
    AVAudioOutputLevel AudioOutputLevel(int32_t trackID) const;
    // True on the audio thread of this player.
    bool IsAudioThread() const { return m_Audio && m_Audio->IsAudioThread(); }

  private:
    // The audio starts over from the current time at the next update.
    void RestartAudio();
    void SubmitAudio();

    double m_TimeAtRateChange = 0.0;
    double m_ClockAtRateChange = 0.0;
    float m_Rate = 0.0f;
    Clock m_Clock;
    std::shared_ptr<AVPlayerItem> m_CurrentItem;
    std::shared_ptr<AVPlayerItem> m_PendingItem;
    bool m_ReplacePending = false;
    std::vector<std::pair<int, ItemObserver>> m_ItemObservers;
    int m_NextToken = 1;
    SeekCompletion m_PendingSeek;
    bool m_EndReported = false;
    bool m_AudioRestart = true;
    double m_AudioRestartTime = 0.0;
    std::map<int32_t, uint32_t> m_AudioFrames;
    std::unique_ptr<AVAudioRenderer> m_Audio;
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
