#pragma once
// The player's audio thread: it plays the audio tracks of the current item block by block, each
// block read from the asset, run through the track's audio processing tap when the item's audio
// mix has one (prepared for the track's format on first use, unprepared when the mix drops it)
// and then scaled by the mix's volume. This host has no sound device: what a track would play is
// kept as its output level (frames and peak sample), which tests read. A restart (after a seek,
// a new item or a resumed play) first gives each tap a flush: an empty block of zero duration at
// the new position. The main thread submits jobs; `WaitUntilIdle` waits for those submitted.
#include "Platform/AVFoundation/AVAsset.h"
#include "Platform/AVFoundation/AVAudioMix.h"

#include <condition_variable>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

// The largest block a tap is given.
inline constexpr uint32_t kAVAudioRenderMaxFrames = 1024;

struct AVAudioRenderTrack
{
    int32_t trackID = 0;
    uint32_t audioIndex = 0;
    uint16_t channels = 0;
    double sampleRate = 0.0;
    bool enabled = true;
    float volume = 1.0f;
    MTAudioProcessingTapRef tap;
    // Track frames to play, from the first.
    uint32_t firstFrame = 0;
    uint32_t frameCount = 0;
    bool flush = false;
};

struct AVAudioRenderJob
{
    std::shared_ptr<const AVURLAsset> asset;
    std::vector<AVAudioRenderTrack> tracks;
};

struct AVAudioOutputLevel
{
    // Frames played since the start.
    uint64_t frames = 0;
    // The largest sample of the stretch played last.
    float peak = 0.0f;
};

class AVAudioRenderer
{
  public:
    AVAudioRenderer();
    ~AVAudioRenderer();
    AVAudioRenderer(const AVAudioRenderer&) = delete;
    AVAudioRenderer& operator=(const AVAudioRenderer&) = delete;

    void Submit(AVAudioRenderJob job);
    void WaitUntilIdle();
    // What the track has played since the start; zeros for a track that played nothing.
    AVAudioOutputLevel OutputLevel(int32_t trackID) const;
    // True on the audio thread.
    bool IsAudioThread() const { return std::this_thread::get_id() == m_Thread.get_id(); }

  private:
    struct PreparedTap
    {
        MTAudioProcessingTapRef tap;
        uint16_t channels;
        double sampleRate;
    };

    void Work();
    void Render(const AVAudioRenderJob& job);
    void RenderTrack(const AVURLAsset& asset, const AVAudioRenderTrack& track);
    MTAudioProcessingTap* PrepareTap(const AVAudioRenderTrack& track);
    void DropTapsNotIn(const AVAudioRenderJob& job);

    mutable std::mutex m_Mutex;
    std::condition_variable m_Wake;
    std::condition_variable m_Idle;
    std::deque<AVAudioRenderJob> m_Jobs;
    bool m_Busy = false;
    bool m_Stopping = false;
    std::map<int32_t, AVAudioOutputLevel> m_Levels;
    // Audio thread only.
    std::vector<PreparedTap> m_Prepared;
    std::vector<float> m_Interleaved;
    std::vector<std::vector<float>> m_Channels;
    std::thread m_Thread;
};
