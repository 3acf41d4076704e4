/*
 * Decides whether a track's audio has somewhere to go, makes the sample provider for it and links
 * that provider to a live audio source. ConfigureTrackAudioOutput does the connecting; the other
 * track functions read or flush what it left in the table. The link comes from a factory held in a
 * process-wide pointer, which must be installed before a track with a live source can be
 * configured successfully.
 */
#include "Modules/Video/VideoAudioTrackTable.h"

#include "Runtime/BaseClasses/Object.h"

namespace
{
VideoAudioDataFactory g_VideoAudioDataFactory = nullptr;

// Zero is rejected before the lookup; an ID whose object no longer resolves also counts as no
// source.
bool SourceIsLive(InstanceID source) { return source != 0 && Object::IDToPointerThreadSafe(source, 0) != nullptr; }

const AudioSampleProviderHandle& EmptyHandle()
{
    static const AudioSampleProviderHandle s_Empty;
    return s_Empty;
}
} // namespace

bool TrackNeedsAudioOutput(const VideoAudioTrackTable& table, uint32_t index)
{
    if (index >= table.tracks.size())
        return false;
    const VideoAudioTrack& track = table.tracks[index];
    return track.providerWithoutSource || SourceIsLive(track.targetSource);
}

bool IsTrackEnabled(const VideoAudioTrackTable& table, uint32_t index)
{
    return index < table.tracks.size() && table.tracks[index].enabled;
}

const AudioSampleProviderHandle& TrackSampleProviderSlot(const VideoAudioTrackTable& table, uint32_t index)
{
    // The flag decides, so after a failed configuration callers get the empty handle whatever the
    // track's own handle holds.
    if (index >= table.tracks.size() || !table.tracks[index].hasProvider)
        return EmptyHandle();
    return table.tracks[index].sampleProvider;
}

uint32_t TrackSampleProviderId(const VideoAudioTrackTable& table, uint32_t index)
{
    const AudioSampleProviderHandle& slot = TrackSampleProviderSlot(table, index);
    return slot ? slot->GetId() : 0;
}

bool ConfigureTrackAudioOutput(VideoAudioTrackTable& table, uint32_t index, uint16_t channelCount, uint32_t sampleRate)
{
    if (index >= table.tracks.size())
        return false;
    // Zero channels or a zero rate counts as success and leaves the provider the track already
    // had.
    if (channelCount == 0 || sampleRate == 0)
        return true;
    VideoAudioTrack& track = table.tracks[index];
    const bool hasSource = SourceIsLive(track.targetSource);
    if (hasSource || track.providerWithoutSource)
    {
        const uint32_t id = AudioSampleProvider::Create(channelCount, sampleRate);
        AudioSampleProvider::Release(track.sampleProvider);
        track.hasProvider = id != 0 && AudioSampleProvider::Acquire(id, track.sampleProvider);
        if (!track.hasProvider)
            return false;
    }
    if (!hasSource)
        return true;
    // A live source has been through the block above, so the provider is not null here. If no link
    // results, the call fails but the track keeps its new provider.
    track.audioLink = CreateVideoAudioData(track.targetSource, track.sampleProvider->GetId());
    return track.audioLink != nullptr;
}

void FlushTrackSampleProviders(VideoAudioTrackTable& table)
{
    for (VideoAudioTrack& track : table.tracks)
    {
        if (track.hasProvider && track.sampleProvider)
            track.sampleProvider->SkipQueuedFrames();
    }
}

void SetVideoAudioDataFactory(VideoAudioDataFactory factory) { g_VideoAudioDataFactory = factory; }

VideoAudioData* CreateVideoAudioData(InstanceID source, uint32_t providerId)
{
    return g_VideoAudioDataFactory ? g_VideoAudioDataFactory(source, providerId) : nullptr;
}
