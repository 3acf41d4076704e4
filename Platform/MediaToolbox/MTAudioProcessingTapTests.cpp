/*
 * Checks the tap against a client that logs the name of each callback as it runs. The Client's
 * address goes in as clientInfo, init stores it as the tap's storage, and the later callbacks
 * fetch it from there, so a test can read the log from outside. One test follows a tap through its
 * whole life with a single block; the other covers refused creations and a buffer too small for
 * its block.
 */
#include "Platform/MediaToolbox/MTAudioProcessingTap.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// A client that records its callbacks and halves the source block.
struct Client
{
    // Kept in call order and compared as a whole, so a missing, repeated or misplaced callback
    // shows.
    std::vector<std::string> calls;
    CMItemCount maxFrames = 0;
    uint32_t channels = 0;
    CMTimeRange lastRange = kCMTimeRangeInvalid;
};

MTAudioProcessingTapCallbacks HalvingCallbacks(Client& client)
{
    MTAudioProcessingTapCallbacks callbacks;
    callbacks.clientInfo = &client;
    // The callbacks are plain function pointers, which only lambdas without captures convert to;
    // that is why the client travels through the storage pointer.
    callbacks.init = [](MTAudioProcessingTap*, void* info, void** storage)
    {
        *storage = info;
        static_cast<Client*>(info)->calls.push_back("init");
    };
    // The storage can still be read here, because finalize runs inside the tap's destructor,
    // before its members go.
    callbacks.finalize = [](MTAudioProcessingTap* tap)
    { static_cast<Client*>(MTAudioProcessingTapGetStorage(tap))->calls.push_back("finalize"); };
    callbacks.prepare = [](MTAudioProcessingTap* tap, CMItemCount maxFrames, const AudioStreamBasicDescription* format)
    {
        Client* client = static_cast<Client*>(MTAudioProcessingTapGetStorage(tap));
        client->calls.push_back("prepare");
        client->maxFrames = maxFrames;
        client->channels = format->mChannelsPerFrame;
    };
    callbacks.unprepare = [](MTAudioProcessingTap* tap)
    { static_cast<Client*>(MTAudioProcessingTapGetStorage(tap))->calls.push_back("unprepare"); };
    callbacks.process = [](MTAudioProcessingTap* tap, CMItemCount frames, MTAudioProcessingTapFlags,
                           AudioBufferList* buffers, CMItemCount* framesOut, MTAudioProcessingTapFlags* flagsOut)
    {
        Client* client = static_cast<Client*>(MTAudioProcessingTapGetStorage(tap));
        client->calls.push_back("process");
        // The callback's own output pointers are handed on, so the source's frame count becomes
        // the client's answer without a copy. On an error the samples are left as they are.
        if (MTAudioProcessingTapGetSourceAudio(tap, frames, buffers, flagsOut, &client->lastRange, framesOut) !=
            kMTAudioProcessingTapNoErr)
            return;
        // Halves just the frames the source delivered, not the number asked for.
        for (AudioBuffer& buffer : buffers->mBuffers)
            for (CMItemCount i = 0; i < *framesOut; ++i)
                static_cast<float*>(buffer.mData)[i] *= 0.5f;
    };
    return callbacks;
}

TEST(MTAudioProcessingTap, RunsTheClientsCallbacksOverTheSourceBlocks)
{
    Client client;
    const MTAudioProcessingTapCallbacks callbacks = HalvingCallbacks(client);
    MTAudioProcessingTapRef tap;
    ASSERT_EQ(MTAudioProcessingTapCreate(&callbacks, kMTAudioProcessingTapCreationFlag_PreEffects, &tap),
              kMTAudioProcessingTapNoErr);
    EXPECT_EQ(MTAudioProcessingTapGetStorage(tap.get()), &client);

    AudioStreamBasicDescription format;
    format.mChannelsPerFrame = 2;
    format.mSampleRate = 48000.0;
    tap->Prepare(4, format);
    EXPECT_EQ(client.maxFrames, 4);
    EXPECT_EQ(client.channels, 2u);

    std::vector<float> left(4, 0.0f), right(4, 0.0f);
    AudioBufferList buffers;
    // One buffer a channel, each 4 floats of 4 bytes: the 16 bytes that a block of four frames
    // needs.
    buffers.mBuffers = {{1, 16, left.data()}, {1, 16, right.data()}};
    // The source gives three frames of its own block of time 1 s.
    const MTAudioProcessingTap::Source source =
        [](CMItemCount, AudioBufferList& list, MTAudioProcessingTapFlags&, CMTimeRange& range, CMItemCount& frames)
    {
        for (size_t channel = 0; channel < list.mBuffers.size(); ++channel)
            for (int i = 0; i < 3; ++i)
                static_cast<float*>(list.mBuffers[channel].mData)[i] = channel == 0 ? 1.0f : -1.0f;
        // Starts at 48000 / 48000 = 1 s and lasts 3 frames at 48000 a second.
        range = CMTimeRangeMake(CMTimeMake(48000, 48000), CMTimeMake(3, 48000));
        frames = 3;
        return kMTAudioProcessingTapNoErr;
    };
    // Four frames are asked for and three delivered, so Process returns 3 and the fourth sample of
    // each channel keeps its 0.0.
    EXPECT_EQ(tap->Process(4, buffers, source), 3);
    EXPECT_EQ(left, (std::vector<float>{0.5f, 0.5f, 0.5f, 0.0f}));
    EXPECT_EQ(right, (std::vector<float>{-0.5f, -0.5f, -0.5f, 0.0f}));
    EXPECT_EQ(client.lastRange.duration.value, 3);

    CMItemCount frames = 7;
    // The source was withdrawn when Process returned, so the call fails before the buffers are
    // looked at.
    EXPECT_EQ(MTAudioProcessingTapGetSourceAudio(tap.get(), 4, &buffers, nullptr, nullptr, &frames),
              kMTAudioProcessingTapNotProcessingErr)
        << "outside a process callback";
    // Drops the only reference, so the destructor runs here and adds unprepare and finalize to the
    // log before it is compared.
    tap.reset();
    EXPECT_EQ(client.calls, (std::vector<std::string>{"init", "prepare", "process", "unprepare", "finalize"}));
}

TEST(MTAudioProcessingTap, RefusesCallbacksItCannotRunAndSourcesTooSmall)
{
    // Declared before the tap and so destroyed after it: finalize writes to this log when the tap
    // goes at the end of the test.
    Client client;
    MTAudioProcessingTapCallbacks callbacks = HalvingCallbacks(client);
    MTAudioProcessingTapRef tap;
    EXPECT_EQ(MTAudioProcessingTapCreate(&callbacks, 0, &tap), kMTAudioProcessingTapInvalidArgumentErr)
        << "neither before nor after the effects";
    EXPECT_EQ(MTAudioProcessingTapCreate(
                  &callbacks,
                  kMTAudioProcessingTapCreationFlag_PreEffects | kMTAudioProcessingTapCreationFlag_PostEffects, &tap),
              kMTAudioProcessingTapInvalidArgumentErr);
    // A copy, so the missing process callback is the only reason for the refusal and the original
    // stays usable.
    MTAudioProcessingTapCallbacks noProcess = callbacks;
    noProcess.process = nullptr;
    EXPECT_EQ(MTAudioProcessingTapCreate(&noProcess, kMTAudioProcessingTapCreationFlag_PreEffects, &tap),
              kMTAudioProcessingTapInvalidArgumentErr);
    callbacks.version = 1;
    EXPECT_EQ(MTAudioProcessingTapCreate(&callbacks, kMTAudioProcessingTapCreationFlag_PreEffects, &tap),
              kMTAudioProcessingTapInvalidArgumentErr);
    EXPECT_EQ(tap, nullptr);
    // The arguments are checked before a tap is constructed, so none of the four refusals reached
    // the client.
    EXPECT_TRUE(client.calls.empty()) << "no init for a refused tap";

    callbacks.version = 0;
    ASSERT_EQ(MTAudioProcessingTapCreate(&callbacks, kMTAudioProcessingTapCreationFlag_PostEffects, &tap),
              kMTAudioProcessingTapNoErr);
    // The value 9 differs from anything the halving would leave, so a write to the samples would
    // show.
    std::vector<float> samples(2, 9.0f);
    AudioBufferList buffers;
    // Two floats are 8 bytes, while the block of four frames asked for below needs 16.
    buffers.mBuffers = {{1, 8, samples.data()}};
    bool asked = false;
    const MTAudioProcessingTap::Source source =
        [&asked](CMItemCount, AudioBufferList&, MTAudioProcessingTapFlags&, CMTimeRange&, CMItemCount&)
    {
        asked = true;
        return kMTAudioProcessingTapNoErr;
    };
    // The process callback does run, but its request is refused on the buffer size before the
    // source is called. The client then returns without setting a count, which leaves the initial
    // 0.
    EXPECT_EQ(tap->Process(4, buffers, source), 0) << "a buffer of two frames for a block of four";
    EXPECT_FALSE(asked);
    EXPECT_EQ(samples, (std::vector<float>{9.0f, 9.0f}));
}
} // namespace
