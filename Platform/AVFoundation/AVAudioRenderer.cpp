/*
 * Renders queued jobs on one background thread that lives as long as the object. Submitting pushes
 * a job under the mutex and wakes the thread, which renders it with the mutex released and then
 * stores frames and peak per track under the mutex again, where other threads read them. The
 * prepared taps and the sample buffers need no lock, because the worker alone touches them until
 * the destructor has joined it. Jobs run in submission order, and each one first unprepares the
 * taps it no longer names.
 */
#include "Platform/AVFoundation/AVAudioRenderer.h"

#include <algorithm>
#include <cmath>

// m_Thread is declared last in the class, so the mutex, the conditions and the queue are already
// constructed when Work starts to use them.
AVAudioRenderer::AVAudioRenderer() : m_Thread([this] { Work(); }) {}

AVAudioRenderer::~AVAudioRenderer()
{
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Stopping = true;
    }
    m_Wake.notify_one();
    m_Thread.join();
    // The taps are unprepared on the thread that ends the renderer, the audio thread being gone.
    for (PreparedTap& prepared : m_Prepared)
        prepared.tap->Unprepare();
}

void AVAudioRenderer::Submit(AVAudioRenderJob job)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Jobs.push_back(std::move(job));
    m_Wake.notify_one();
}

void AVAudioRenderer::WaitUntilIdle()
{
    std::unique_lock<std::mutex> lock(m_Mutex);
    m_Idle.wait(lock, [this] { return m_Jobs.empty() && !m_Busy; });
}

AVAudioOutputLevel AVAudioRenderer::OutputLevel(int32_t trackID) const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    const auto found = m_Levels.find(trackID);
    return found != m_Levels.end() ? found->second : AVAudioOutputLevel();
}

void AVAudioRenderer::Work()
{
    std::unique_lock<std::mutex> lock(m_Mutex);
    for (;;)
    {
        m_Wake.wait(lock, [this] { return m_Stopping || !m_Jobs.empty(); });
        // Waking with an empty queue can only mean stopping, so jobs queued before the destructor
        // ran are still rendered before the thread ends.
        if (m_Jobs.empty())
            return;
        AVAudioRenderJob job = std::move(m_Jobs.front());
        m_Jobs.pop_front();
        m_Busy = true;
        // RenderTrack locks this same non-recursive mutex to store its level, so holding it across
        // Render would deadlock. Submit can also queue more work meanwhile.
        lock.unlock();
        Render(job);
        // The job's asset and tap references are released before m_Busy clears, so they are gone
        // when WaitUntilIdle returns.
        job = AVAudioRenderJob();
        lock.lock();
        m_Busy = false;
        if (m_Jobs.empty())
            m_Idle.notify_all();
    }
}

void AVAudioRenderer::Render(const AVAudioRenderJob& job)
{
    // Runs ahead of the asset check, so a job with neither asset nor tracks plays nothing yet
    // still unprepares every tap.
    DropTapsNotIn(job);
    if (!job.asset)
        return;
    for (const AVAudioRenderTrack& track : job.tracks)
        if (track.enabled && track.channels != 0)
            RenderTrack(*job.asset, track);
}

void AVAudioRenderer::DropTapsNotIn(const AVAudioRenderJob& job)
{
    for (auto it = m_Prepared.begin(); it != m_Prepared.end();)
    {
        // Only the tap is compared, so a disabled track in the job still keeps its tap prepared.
        const bool kept = std::any_of(job.tracks.begin(), job.tracks.end(),
                                      [&it](const AVAudioRenderTrack& track) { return track.tap == it->tap; });
        if (kept)
        {
            ++it;
            continue;
        }
        it->tap->Unprepare();
        it = m_Prepared.erase(it);
    }
}

MTAudioProcessingTap* AVAudioRenderer::PrepareTap(const AVAudioRenderTrack& track)
{
    if (!track.tap)
        return nullptr;
    // A prepared tap is reused only if channels and rate both match. Otherwise it is prepared
    // again and its entry replaced, which keeps one entry per tap.
    for (const PreparedTap& prepared : m_Prepared)
        if (prepared.tap == track.tap && prepared.channels == track.channels && prepared.sampleRate == track.sampleRate)
            return track.tap.get();
    AudioStreamBasicDescription format;
    format.mSampleRate = track.sampleRate;
    format.mFormatID = kAudioFormatLinearPCM;
    format.mFormatFlags = kAudioFormatFlagIsFloat | kAudioFormatFlagIsNonInterleaved;
    // Non-interleaved buffers hold one channel each, so a frame in a buffer is a single 4-byte
    // float whatever the channel count.
    format.mBytesPerPacket = 4;
    format.mFramesPerPacket = 1;
    format.mBytesPerFrame = 4;
    format.mChannelsPerFrame = track.channels;
    format.mBitsPerChannel = 32;
    track.tap->Prepare(kAVAudioRenderMaxFrames, format);
    m_Prepared.erase(std::remove_if(m_Prepared.begin(), m_Prepared.end(),
                                    [&track](const PreparedTap& prepared) { return prepared.tap == track.tap; }),
                     m_Prepared.end());
    m_Prepared.push_back({track.tap, track.channels, track.sampleRate});
    return track.tap.get();
}

void AVAudioRenderer::RenderTrack(const AVURLAsset& asset, const AVAudioRenderTrack& track)
{
    MTAudioProcessingTap* tap = PrepareTap(track);
    const CMTimeScale scale = static_cast<CMTimeScale>(track.sampleRate);
    m_Channels.resize(track.channels);
    for (std::vector<float>& channel : m_Channels)
        channel.assign(kAVAudioRenderMaxFrames, 0.0f);
    m_Interleaved.resize(size_t{kAVAudioRenderMaxFrames} * track.channels);
    AudioBufferList buffers;
    const auto resetBuffers = [&]
    {
        // Processing may change the list, so the full capacity is restored before each use: 1024
        // frames of 4 bytes make 4096 bytes per channel.
        buffers.mBuffers.resize(track.channels);
        for (uint16_t c = 0; c < track.channels; ++c)
            buffers.mBuffers[c] = {1, kAVAudioRenderMaxFrames * 4, m_Channels[c].data()};
    };
    if (track.flush && tap != nullptr)
    {
        resetBuffers();
        const MTAudioProcessingTap::Source flush =
            [&](CMItemCount, AudioBufferList& list, MTAudioProcessingTapFlags&, CMTimeRange& range, CMItemCount& frames)
        {
            for (AudioBuffer& buffer : list.mBuffers)
                buffer.mDataByteSize = 0;
            range = CMTimeRangeMake(CMTimeMake(track.firstFrame, scale), kCMTimeZero);
            frames = 0;
            return kMTAudioProcessingTapNoErr;
        };
        tap->Process(kAVAudioRenderMaxFrames, buffers, flush);
    }
    AVAudioOutputLevel level;
    uint32_t frame = track.firstFrame;
    const uint32_t end = track.firstFrame + track.frameCount;
    while (frame < end)
    {
        // A stretch of 2500 frames is read as blocks of 1024, 1024 and 452.
        const uint32_t block = std::min(kAVAudioRenderMaxFrames, end - frame);
        const uint32_t read = asset.ReadAudio(track.audioIndex, frame, block, m_Interleaved.data());
        if (read == 0)
            break;
        resetBuffers();
        const auto deinterleave = [&](AudioBufferList& list, uint32_t frames)
        {
            for (uint16_t c = 0; c < track.channels && c < list.mBuffers.size(); ++c)
            {
                float* out = static_cast<float*>(list.mBuffers[c].mData);
                // In stereo, frame 3 of channel 1 comes from index 3 * 2 + 1 = 7.
                for (uint32_t i = 0; i < frames; ++i)
                    out[i] = m_Interleaved[size_t{i} * track.channels + c];
                list.mBuffers[c].mDataByteSize = frames * 4;
            }
        };
        CMItemCount played = read;
        if (tap != nullptr)
        {
            const MTAudioProcessingTap::Source source = [&](CMItemCount asked, AudioBufferList& list,
                                                            MTAudioProcessingTapFlags&, CMTimeRange& range,
                                                            CMItemCount& frames)
            {
                // The tap gets no more than was read, even when it asks for the whole block near
                // the end of the track.
                const uint32_t given = static_cast<uint32_t>(std::min<CMItemCount>(asked, read));
                deinterleave(list, given);
                range = CMTimeRangeMake(CMTimeMake(frame, scale), CMTimeMake(given, scale));
                frames = given;
                return kMTAudioProcessingTapNoErr;
            };
            played = tap->Process(block, buffers, source);
        }
        else
            deinterleave(buffers, read);
        // What the device would play: each channel's bytes as the tap left them, at the mix volume.
        for (const AudioBuffer& buffer : buffers.mBuffers)
        {
            const uint32_t frames = std::min<uint32_t>(static_cast<uint32_t>(played), buffer.mDataByteSize / 4);
            const float* samples = static_cast<const float*>(buffer.mData);
            for (uint32_t i = 0; i < frames; ++i)
                level.peak = std::max(level.peak, std::fabs(samples[i] * track.volume));
        }
        bool audible = false;
        for (const AudioBuffer& buffer : buffers.mBuffers)
            audible = audible || buffer.mDataByteSize != 0;
        // When the tap leaves every buffer with zero bytes the block counts as unplayed, though
        // the position still advances by the frames read.
        level.frames += audible ? static_cast<uint64_t>(played) : 0;
        frame += read;
    }
    std::lock_guard<std::mutex> lock(m_Mutex);
    AVAudioOutputLevel& total = m_Levels[track.trackID];
    total.frames += level.frames;
    // A job that only flushes has a frameCount of 0 and must not overwrite the peak of the stretch
    // before it.
    if (track.frameCount != 0)
        total.peak = level.peak;
}
