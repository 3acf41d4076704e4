/*
 * Runs the player against small movie files written to a temporary folder, with a clock that moves
 * only when a test changes `m_Now`, so times can be compared exactly. Most tests follow one
 * pattern: load the asset to the end, make the item and player, call `Update` once to make the
 * item current and ready, then move the clock and update again. The audio test also waits for the
 * audio thread before it reads the results.
 */
#include "Platform/AVFoundation/AVPlayer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace
{
// A 2-second movie of one 1 x 1 frame a second, its asset loaded, on a clock the test moves.
class AVPlayerTest : public testing::Test
{
  protected:
    void SetUp() override
    {
        // `mkdtemp` replaces the six X in place with a unique name, so it needs a writable string.
        std::string pattern = (std::filesystem::temp_directory_path() / "vorun-avplayer-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_Folder = pattern;
        const std::string path = (m_Folder / "movie.vmov").string();
        // In order: width, height, frame count, duration and no audio tracks. Each frame has 4
        // bytes, one BGRA pixel.
        ASSERT_TRUE(WriteAVMovieFile(path, {1, 1, 2, 2.0, {}}, {{0.0, {1, 2, 3, 4}}, {1.0, {5, 6, 7, 8}}}));
        m_Asset = Loaded("file://" + path);
    }
    void TearDown() override { std::filesystem::remove_all(m_Folder); }

    static std::shared_ptr<AVURLAsset> Loaded(const std::string& url)
    {
        auto asset = std::make_shared<AVURLAsset>(url);
        asset->LoadValuesAsynchronously({kAVAssetTracksKey, kAVAssetPlayableKey}, nullptr);
        // Waits for the load to end, in success or failure, so the first `Update` already finds
        // its outcome.
        asset->WaitUntilLoaded();
        return asset;
    }
    AVPlayer::Clock Clock()
    {
        // Reads `m_Now` at each call, so a change shows at once in the player. The fixture
        // outlives the players made in the test bodies.
        return [this] { return m_Now; };
    }

    std::filesystem::path m_Folder;
    std::shared_ptr<AVURLAsset> m_Asset;
    // Not 0, so a time that was not measured from the clock reading at the start would show up.
    double m_Now = 100.0;
};

TEST_F(AVPlayerTest, TheItemBecomesCurrentThenReadyInTheUpdates)
{
    auto item = std::make_shared<AVPlayerItem>(m_Asset);
    std::vector<int> statuses;
    item->AddStatusObserver([&statuses](AVPlayerItemStatus status) { statuses.push_back(status); });
    AVPlayer player(item, Clock());
    std::vector<AVPlayerItem*> items;
    player.AddCurrentItemObserver([&items](AVPlayerItem* current) { items.push_back(current); });
    EXPECT_EQ(items, std::vector<AVPlayerItem*>{nullptr}) << "the initial value";
    EXPECT_DOUBLE_EQ(item->Duration(), 0.0) << "not ready yet";
    player.Update();
    EXPECT_EQ(items, (std::vector<AVPlayerItem*>{nullptr, item.get()}));
    // The first entry comes from adding the observer; the second shows that one update both swaps
    // the item in and makes it ready.
    EXPECT_EQ(statuses, (std::vector<int>{AVPlayerItemStatusUnknown, AVPlayerItemStatusReadyToPlay}));
    EXPECT_DOUBLE_EQ(item->Duration(), 2.0);
}

TEST_F(AVPlayerTest, TimeRunsAtTheRateOnTheClockAndStopsAtTheEnd)
{
    auto item = std::make_shared<AVPlayerItem>(m_Asset);
    int ends = 0;
    item->AddEndObserver([&ends] { ++ends; });
    AVPlayer player(item, Clock());
    player.Update();
    player.Play();
    m_Now += 0.75;
    EXPECT_DOUBLE_EQ(player.CurrentTime(), 0.75);
    player.Pause();
    m_Now += 5.0;
    // The 5 s on the clock count at rate 0 and add nothing.
    EXPECT_DOUBLE_EQ(player.CurrentTime(), 0.75) << "paused";
    player.Seek(1.5);
    EXPECT_DOUBLE_EQ(player.CurrentTime(), 1.5);
    player.Seek(9.0);
    EXPECT_DOUBLE_EQ(player.CurrentTime(), 2.0) << "within the duration";
    player.Seek(0.0);
    player.Play();
    // 2.5 s is past the 2 s duration, so the time clamps to 2.0 and the end is reached.
    m_Now += 2.5;
    player.Update();
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(player.Rate(), 0.0f);
    // The time still stands at the end, but the rate is 0, so the end is not reported again.
    player.Update();
    EXPECT_EQ(ends, 1) << "told once";
}

TEST_F(AVPlayerTest, AnItemOfAFailedAssetFails)
{
    // The URL is not a file URL, so the load fails without any network and the asset's own reason
    // reaches the item.
    auto item = std::make_shared<AVPlayerItem>(Loaded("http://example.invalid/movie.vmov"));
    AVPlayer player(item, Clock());
    player.Update();
    EXPECT_EQ(item->Status(), AVPlayerItemStatusFailed);
    EXPECT_EQ(item->Error(), "not a file URL");
}

TEST_F(AVPlayerTest, SeeksCompleteInTheUpdateAndAReplacedSeekIsToldItDidNotFinish)
{
    auto item = std::make_shared<AVPlayerItem>(m_Asset);
    AVPlayer player(item, Clock());
    player.Update();
    // Holds 1 or 2 for the seek that finished and 0 for one that did not.
    std::vector<int> completions;
    player.Seek(CMTimeMake(1, 2), kCMTimeZero, kCMTimeZero,
                [&](bool finished) { completions.push_back(finished ? 1 : 0); });
    EXPECT_DOUBLE_EQ(player.CurrentTime(), 0.5) << "the time moves at once";
    // The first seek is still pending, so its completion runs with false inside this call; its own
    // completion waits for the update.
    player.Seek(CMTimeMake(3, 2), kCMTimeZero, kCMTimeZero,
                [&](bool finished) { completions.push_back(finished ? 2 : 0); });
    EXPECT_EQ(completions, std::vector<int>{0});
    player.Update();
    EXPECT_EQ(completions, (std::vector<int>{0, 2}));
    EXPECT_EQ(CMTimeGetSeconds(item->CurrentTime()), 1.5);

    // With nothing to do at the end the player keeps its rate and tells the end once.
    int ends = 0;
    item->AddEndObserver([&ends] { ++ends; });
    player.actionAtItemEnd = AVPlayerActionAtItemEndNone;
    player.Play();
    // From 1.5 s this gives 2.5 s, past the end. The second update finds the end already reported.
    m_Now += 1.0;
    player.Update();
    player.Update();
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(player.Rate(), 1.0f);
    // The seek clears the end report while the rate stays 1, so 3 s on the clock reach the end
    // anew.
    player.Seek(0.0);
    m_Now += 3.0;
    player.Update();
    EXPECT_EQ(ends, 2) << "told again after a seek back";
}

TEST_F(AVPlayerTest, AnItemOverAScaledCompositionPlaysTheAssetFaster)
{
    auto composition = std::make_shared<AVMutableComposition>();
    EXPECT_FALSE(composition->InsertTimeRange(CMTimeRangeMake(kCMTimeZero, CMTimeMake(1, 1)), m_Asset, kCMTimeZero))
        << "not the whole asset";
    ASSERT_TRUE(composition->InsertTimeRange(CMTimeRangeMake(kCMTimeZero, m_Asset->Duration()), m_Asset, kCMTimeZero));
    EXPECT_FALSE(composition->ScaleTimeRange(CMTimeRangeMake(kCMTimeZero, CMTimeMake(1, 1)), CMTimeMake(1, 1)));
    // Squeezes 2 s into 0.5 s, so each item second covers 4 asset seconds.
    ASSERT_TRUE(composition->ScaleTimeRange(CMTimeRangeMake(kCMTimeZero, composition->Duration()), CMTimeMake(1, 2)));
    auto item = std::make_shared<AVPlayerItem>(composition);
    AVPlayer player(item, Clock());
    player.Update();
    EXPECT_DOUBLE_EQ(item->Duration(), 0.5);
    EXPECT_DOUBLE_EQ(item->AssetSeconds(0.25), 1.0);
    auto output = AVPlayerItemVideoOutput::Create({kAVMovieVideoSubType, true, true, true});
    ASSERT_NE(output, nullptr);
    EXPECT_EQ(AVPlayerItemVideoOutput::Create({0x79343230, false, false, false}), nullptr) << "not BGRA";
    item->AddOutput(output);
    AVMovieFrame frame;
    uint32_t width = 0;
    uint32_t height = 0;
    // 1/4 s in the item is 1.0 s in the asset, exactly the time of the second frame, which counts
    // as shown from then on.
    EXPECT_TRUE(output->HasNewPixelBufferForItemTime(CMTimeMake(1, 4)));
    ASSERT_TRUE(output->CopyPixelBufferForItemTime(CMTimeMake(1, 4), frame, width, height));
    EXPECT_EQ(frame.bgra, (std::vector<uint8_t>{5, 6, 7, 8})) << "the asset's frame at 1 s";
    // 3/10 s maps to 1.2 s in the asset, still the second frame, which was just copied.
    EXPECT_FALSE(output->HasNewPixelBufferForItemTime(CMTimeMake(3, 10)));
    EXPECT_TRUE(item->CanStepForward());
    // One frame back is 0.25 item seconds; from 0 that would be -0.25, which clamps to 0.
    item->StepByCount(-1);
    EXPECT_DOUBLE_EQ(player.CurrentTime(), 0.0) << "one frame of 1 s back, within the item";
    item->RemoveOutput(output);
    // Without an item no frame is found, so nothing is new.
    EXPECT_FALSE(output->HasNewPixelBufferForItemTime(kCMTimeZero));
}

// A tap that records what it is given on the audio thread and keeps the blocks it passes on.
struct TapRecord
{
    // This list and the two below gain one entry per call of the tap, so the same index means the
    // same block in all three.
    std::vector<int64_t> blockFrames;
    std::vector<double> rangeStarts;
    std::vector<float> firstSamples;
    // Combined by "and" at each call, so a single call on the main thread makes it false for good.
    bool offMainThread = true;
    // The thread that creates the record, which here is the one running the test.
    std::thread::id mainThread = std::this_thread::get_id();
};

// The callbacks capture nothing and reach the record through the tap's storage, so the record must
// live as long as the tap may be called.
MTAudioProcessingTapRef RecordingTap(TapRecord& record)
{
    MTAudioProcessingTapCallbacks callbacks;
    callbacks.clientInfo = &record;
    // Hands the client info on as the tap's storage, where `process` finds it again.
    callbacks.init = [](MTAudioProcessingTap*, void* info, void** storage) { *storage = info; };
    callbacks.process = [](MTAudioProcessingTap* tap, CMItemCount frames, MTAudioProcessingTapFlags,
                           AudioBufferList* buffers, CMItemCount* framesOut, MTAudioProcessingTapFlags* flags)
    {
        TapRecord* record = static_cast<TapRecord*>(MTAudioProcessingTapGetStorage(tap));
        record->offMainThread = record->offMainThread && std::this_thread::get_id() != record->mainThread;
        CMTimeRange range;
        // Fetches the track's samples into the buffers; the lines below need the range and frame
        // count it fills in.
        MTAudioProcessingTapGetSourceAudio(tap, frames, buffers, flags, &range, framesOut);
        record->blockFrames.push_back(*framesOut);
        record->rangeStarts.push_back(CMTimeGetSeconds(range.start));
        // A flush brings 0 frames, so there is no sample to read and 0 is recorded.
        record->firstSamples.push_back(*framesOut > 0 ? static_cast<float*>(buffers->mBuffers[0].mData)[0] : 0.0f);
    };
    MTAudioProcessingTapRef tap;
    EXPECT_EQ(MTAudioProcessingTapCreate(&callbacks, kMTAudioProcessingTapCreationFlag_PreEffects, &tap),
              kMTAudioProcessingTapNoErr);
    return tap;
}

TEST_F(AVPlayerTest, TheAudioThreadPlaysTracksThroughTheirTapsAfterAFlush)
{
    // 2 s of mono audio at 1000 Hz whose sample i is i / 1000.
    const std::string path = (m_Folder / "audio.vmov").string();
    std::vector<float> samples(2000);
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<float>(i) / 1000.0f;
    ASSERT_TRUE(WriteAVMovieFile(path, {1, 1, 1, 2.0, {{1, 1000, 2000, ""}}}, {{0.0, {1, 2, 3, 4}}}, {samples}));
    auto item = std::make_shared<AVPlayerItem>(Loaded("file://" + path));
    // Declared before the player, so it is destroyed after it: the audio thread writes here until
    // the player has ended it.
    TapRecord record;
    auto mix = std::make_shared<AVAudioMix>();
    // 2 is the ID of the audio track, the same one the output level is read for below.
    mix->inputParameters.push_back({2, 1.0f, RecordingTap(record)});
    item->SetAudioMix(mix);
    AVPlayer player(item, Clock());
    player.Update();
    player.Seek(0.5);
    player.Play();
    // From 0.5 s at rate 1 this reaches 2.0 s, which makes frames 500 to 1999 due.
    m_Now += 1.5;
    player.Update();
    // The record is filled on the audio thread; reading it before this wait would race with the
    // tap.
    player.WaitForAudio();
    // The flush at 0.5 s, then 1500 frames in blocks of at most 1024.
    EXPECT_EQ(record.blockFrames, (std::vector<int64_t>{0, 1024, 476}));
    // The second block begins 1024 frames after 0.5 s: 0.5 + 1024 / 1000 = 1.524. Its first sample
    // is number 1524, which has the same value.
    EXPECT_EQ(record.rangeStarts, (std::vector<double>{0.5, 0.5, 1.524}));
    EXPECT_FLOAT_EQ(record.firstSamples[2], 1.524f);
    EXPECT_TRUE(record.offMainThread);
    EXPECT_EQ(player.AudioOutputLevel(2).frames, 1500u) << "the tap passed its blocks on";
    // The samples rise steadily, so the peak is the last one, 1999 / 1000.
    EXPECT_NEAR(player.AudioOutputLevel(2).peak, 1.999f, 1e-6);
}

TEST(AVAudioSession, RouteChangesReachTheObservers)
{
    int changes = 0;
    AVAudioSession& session = AVAudioSession::SharedInstance();
    const int token = session.AddRouteChangeObserver([&changes] { ++changes; });
    session.PostRouteChange();
    // The session is shared by the whole process, and the observer refers to a local variable, so
    // it must be gone before the test ends.
    session.RemoveObserver(token);
    session.PostRouteChange();
    EXPECT_EQ(changes, 1);
}
} // namespace
