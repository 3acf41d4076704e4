#include "Platform/AVFoundation/AVPlayer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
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
        std::string pattern = (std::filesystem::temp_directory_path() / "vorun-avplayer-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_Folder = pattern;
        const std::string path = (m_Folder / "movie.vmov").string();
        ASSERT_TRUE(WriteAVMovieFile(path, {1, 1, 2, 2.0, {}}, {{0.0, {1, 2, 3, 4}}, {1.0, {5, 6, 7, 8}}}));
        m_Asset = Loaded("file://" + path);
    }
    void TearDown() override { std::filesystem::remove_all(m_Folder); }

    static std::shared_ptr<AVURLAsset> Loaded(const std::string& url)
    {
        auto asset = std::make_shared<AVURLAsset>(url);
        asset->LoadValuesAsynchronously({kAVAssetTracksKey, kAVAssetPlayableKey}, nullptr);
        asset->WaitUntilLoaded();
        return asset;
    }
    AVPlayer::Clock Clock()
    {
        return [this] { return m_Now; };
    }

    std::filesystem::path m_Folder;
    std::shared_ptr<AVURLAsset> m_Asset;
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
    EXPECT_DOUBLE_EQ(player.CurrentTime(), 0.75) << "paused";
    player.Seek(1.5);
    EXPECT_DOUBLE_EQ(player.CurrentTime(), 1.5);
    player.Seek(9.0);
    EXPECT_DOUBLE_EQ(player.CurrentTime(), 2.0) << "within the duration";
    player.Seek(0.0);
    player.Play();
    m_Now += 2.5;
    player.Update();
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(player.Rate(), 0.0f);
    player.Update();
    EXPECT_EQ(ends, 1) << "told once";
}

TEST_F(AVPlayerTest, AnItemOfAFailedAssetFails)
{
    auto item = std::make_shared<AVPlayerItem>(Loaded("http://example.invalid/movie.vmov"));
    AVPlayer player(item, Clock());
    player.Update();
    EXPECT_EQ(item->Status(), AVPlayerItemStatusFailed);
    EXPECT_EQ(item->Error(), "not a file URL");
}

TEST(AVAudioSession, RouteChangesReachTheObservers)
{
    int changes = 0;
    AVAudioSession& session = AVAudioSession::SharedInstance();
    const int token = session.AddRouteChangeObserver([&changes] { ++changes; });
    session.PostRouteChange();
    session.RemoveObserver(token);
    session.PostRouteChange();
    EXPECT_EQ(changes, 1);
}
} // namespace
