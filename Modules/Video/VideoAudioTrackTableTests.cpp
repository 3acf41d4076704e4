/*
 * Exercises the track table without any audio source: first the lookups that fall back to
 * defaults, then a provider made for a track that asks for one on its own. The second test fills
 * that provider and checks the flush through its skip count.
 */
#include "Modules/Video/VideoAudioTrackTable.h"

#include <gtest/gtest.h>

#include <vector>

TEST(VideoAudioTrackTable, IndicesPastTheCountGiveTheDefaults)
{
    VideoAudioTrackTable table;
    table.tracks.resize(1);
    table.tracks[0].enabled = true;
    EXPECT_TRUE(IsTrackEnabled(table, 0));
    EXPECT_FALSE(IsTrackEnabled(table, 1));
    EXPECT_FALSE(TrackNeedsAudioOutput(table, 0)) << "no source, no provider without one";
    EXPECT_FALSE(TrackNeedsAudioOutput(table, 5));
    EXPECT_EQ(TrackSampleProviderSlot(table, 3), nullptr);
    // Index 3 is past the count and track 0 has no provider; both paths must return the same
    // static object.
    EXPECT_EQ(&TrackSampleProviderSlot(table, 3), &TrackSampleProviderSlot(table, 0)) << "the one empty handle";
    EXPECT_EQ(TrackSampleProviderId(table, 0), 0u);
    EXPECT_FALSE(ConfigureTrackAudioOutput(table, 1, 2, 48000));
}

TEST(VideoAudioTrackTable, ConfiguresProvidersAndFlushesTheirFrames)
{
    VideoAudioTrackTable table;
    table.tracks.resize(2);
    table.tracks[0].providerWithoutSource = true;
    EXPECT_TRUE(TrackNeedsAudioOutput(table, 0));
    EXPECT_TRUE(ConfigureTrackAudioOutput(table, 0, 0, 48000)) << "nothing to configure";
    EXPECT_FALSE(table.tracks[0].hasProvider);
    EXPECT_TRUE(ConfigureTrackAudioOutput(table, 0, 2, 48000));
    ASSERT_TRUE(table.tracks[0].hasProvider);
    EXPECT_NE(TrackSampleProviderId(table, 0), 0u);
    // Two channels of 4-byte floats make an 8-byte frame.
    EXPECT_EQ(table.tracks[0].sampleProvider->GetFrameSize(), 8u);
    EXPECT_EQ(table.tracks[0].audioLink, nullptr) << "no source to link";
    EXPECT_TRUE(ConfigureTrackAudioOutput(table, 1, 2, 48000)) << "neither source nor provider wanted";
    EXPECT_FALSE(table.tracks[1].hasProvider);

    const std::vector<float> frames(200, 0.5f);
    ASSERT_EQ(table.tracks[0].sampleProvider->QueueSampleFrames(frames.data(), 100), 100u);
    FlushTrackSampleProviders(table);
    // The first flush leaves the 100 stereo frames queued and only raises the skip count, so the
    // second adds 100 again.
    FlushTrackSampleProviders(table);
    EXPECT_EQ(table.tracks[0].sampleProvider->GetFramesToSkip(), 200u) << "each flush skips what is queued";
    AudioSampleProvider::Release(table.tracks[0].sampleProvider);
}
