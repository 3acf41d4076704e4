#pragma once
// The video backend's table of audio tracks and the operations that connect a track's decoded
// audio to its audio source through a sample provider. Every operation takes a track index; an
// index at or past the count gives false, 0 or the empty handle. Main thread.
#include "Modules/Video/AudioSampleProvider.h"
#include "Runtime/Serialize/Transfer/InstanceID.h"

#include <cstdint>
#include <vector>

// An audio source's video audio track, owned by that source (Modules/Audio/Public/AudioSource.h).
struct VideoAudioData;

struct VideoAudioTrack
{
    // The audio source that plays the track; 0 when none.
    InstanceID targetSource = 0;
    // The source's track that plays the provider; the source owns it, and it is not valid once
    // the source or the audio kit is gone.
    VideoAudioData* audioLink = nullptr;
    AudioSampleProviderHandle sampleProvider;
    bool enabled = false;
    bool hasProvider = false;
    bool providerWithoutSource = false;
};

struct VideoAudioTrackTable
{
    std::vector<VideoAudioTrack> tracks;
};

bool TrackNeedsAudioOutput(const VideoAudioTrackTable& table, uint32_t index);
bool IsTrackEnabled(const VideoAudioTrackTable& table, uint32_t index);
// The track's provider handle, or the one process-wide empty handle.
const AudioSampleProviderHandle& TrackSampleProviderSlot(const VideoAudioTrackTable& table, uint32_t index);
uint32_t TrackSampleProviderId(const VideoAudioTrackTable& table, uint32_t index);
bool ConfigureTrackAudioOutput(VideoAudioTrackTable& table, uint32_t index, uint16_t channelCount, uint32_t sampleRate);
// Playback is back at time zero: every provider drops the frames it holds.
void FlushTrackSampleProviders(VideoAudioTrackTable& table);

// Makes the source's video audio track for the provider; null without one (no audio module,
// audio disabled, no such source or provider). The audio module installs it.
using VideoAudioDataFactory = VideoAudioData* (*)(InstanceID source, uint32_t providerId);
void SetVideoAudioDataFactory(VideoAudioDataFactory factory);
VideoAudioData* CreateVideoAudioData(InstanceID source, uint32_t providerId);
