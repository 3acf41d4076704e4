/*
 * Drives the player with a hand-moved clock and compares the notifications it posts, in order,
 * with those expected. The fixture writes small movies into a temporary folder and records the
 * name and object of each notification it observes. Time passes only when a test adds to the
 * fixture's clock, and the player reports the end of a movie only at the next Update. The
 * notification center and the framework switch are shared by the whole process, so TearDown
 * restores both.
 */
#include "Platform/MediaPlayer/MPMoviePlayerController.h"

#include "Platform/AVFoundation/AVMovieFile.h"
#include "Platform/Foundation/NSNotificationCenter.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
// A clock the test moves, the notifications the players post, and movies of 4 x 2 pixels.
class MPMoviePlayerControllerTest : public testing::Test
{
  protected:
    void SetUp() override
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "vorun-mpplayer-XXXXXX").string();
        // mkdtemp writes the created folder's name into the pattern, so the path is copied from it
        // only after the call succeeds.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_Folder = pattern;
        for (const char* name : {kMPMovieSourceTypeAvailableNotification, kMPMovieMediaTypesAvailableNotification,
                                 kMPMovieNaturalSizeAvailableNotification, kMPMoviePlayerPlaybackDidFinishNotification})
            m_Tokens.push_back(
                NSNotificationCenter::DefaultCenter().AddObserver(name,
                                                                  [this](const NSNotification& n) {
                                                                      // The object is kept just to compare its address
                                                                      // with the player's.
                                                                      m_Posted.push_back({n.name, n.object});
                                                                  }));
    }
    void TearDown() override
    {
        // The observers capture this fixture, so they have to leave the default center before it
        // is destroyed.
        for (int token : m_Tokens)
            NSNotificationCenter::DefaultCenter().RemoveObserver(token);
        // Without this, a test that switched the framework off would make Create return null in
        // the tests that run after it.
        SetMediaPlayerFrameworkPresent(true);
        std::filesystem::remove_all(m_Folder);
    }

    std::string WriteMovie(uint32_t frames)
    {
        std::vector<AVMovieFrame> written;
        // Frames are 0.25 s apart, so four of them make a movie of 1.0 s. Each holds 4 * 2 pixels
        // of 4 bytes, 32 zero bytes in all.
        for (uint32_t i = 0; i < frames; ++i)
            written.push_back({i * 0.25, std::vector<uint8_t>(4 * 2 * 4, 0)});
        const std::string path = (m_Folder / "movie.vmov").string();
        EXPECT_TRUE(WriteAVMovieFile(path, {4, 2, frames, frames * 0.25, {}}, written));
        return "file://" + path;
    }
    std::unique_ptr<MPMoviePlayerController> Create(const std::string& url)
    {
        // The lambda reads m_Now at each call, so changing it moves the time of players already
        // made. They must not use their clock after the fixture is gone.
        return MPMoviePlayerController::Create(url, [this] { return m_Now; });
    }
    std::vector<std::string> Names() const
    {
        std::vector<std::string> names;
        for (const auto& posted : m_Posted)
            names.push_back(posted.first);
        return names;
    }

    std::filesystem::path m_Folder;
    // A start other than zero would expose a position taken from the raw clock instead of from a
    // difference of two readings.
    double m_Now = 5.0;
    std::vector<int> m_Tokens;
    std::vector<std::pair<std::string, const void*>> m_Posted;
};

TEST_F(MPMoviePlayerControllerTest, AMovieFilePostsItsTypesAndSizeThenPlaysToItsEnd)
{
    std::unique_ptr<MPMoviePlayerController> player = Create(WriteMovie(4));
    ASSERT_NE(player, nullptr);
    // Keeps the movie still after the availability posts, so the playback checks below begin from
    // a stopped player at time 0.
    player->shouldAutoplay = false;
    player->Update();
    EXPECT_TRUE(m_Posted.empty()) << "nothing before prepareToPlay";
    player->PrepareToPlay();
    EXPECT_TRUE(m_Posted.empty()) << "posted from the next update";
    player->Update();
    EXPECT_EQ(Names(), (std::vector<std::string>{kMPMovieSourceTypeAvailableNotification,
                                                 kMPMovieMediaTypesAvailableNotification,
                                                 kMPMovieNaturalSizeAvailableNotification}));
    for (const auto& posted : m_Posted)
        EXPECT_EQ(posted.second, player.get());
    EXPECT_EQ(player->MovieSourceType(), MPMovieSourceTypeFile);
    EXPECT_EQ(player->MovieMediaTypes(), MPMovieMediaTypeMaskVideo);
    EXPECT_EQ(player->NaturalSize(), (CGSize{4, 2}));
    EXPECT_FALSE(player->IsPlaying());

    m_Posted.clear();
    // Plays from clock 5.0 to 5.5, which stores a position of 0.5; the 10 seconds that follow
    // count for nothing because the rate is zero.
    player->Play();
    m_Now += 0.5;
    player->Pause();
    m_Now += 10.0;
    EXPECT_DOUBLE_EQ(player->CurrentPlaybackTime(), 0.5) << "a pause holds the time";
    player->Play();
    // 0.5 + 0.4 = 0.9 is short of the 1.0 s duration, so this Update posts nothing; the further
    // 0.1 reaches the end.
    m_Now += 0.4;
    player->Update();
    EXPECT_TRUE(m_Posted.empty());
    m_Now += 0.1;
    player->Update();
    EXPECT_EQ(Names(), std::vector<std::string>{kMPMoviePlayerPlaybackDidFinishNotification});
    EXPECT_FALSE(player->IsPlaying());
    player->Update();
    EXPECT_EQ(m_Posted.size(), 1u) << "the end is posted once";
    // The stored time equals the duration here, which makes Play reset it to zero.
    player->Play();
    EXPECT_DOUBLE_EQ(player->CurrentPlaybackTime(), 0.0) << "played again from the start";
    player->Stop();
    EXPECT_FALSE(player->IsPlaying());
}

TEST_F(MPMoviePlayerControllerTest, AReadyMoviePlaysByItself)
{
    std::unique_ptr<MPMoviePlayerController> player = Create(WriteMovie(4));
    ASSERT_NE(player, nullptr);
    player->PrepareToPlay();
    // Autoplay is on by default, so this one Update posts the availability notifications and then
    // starts the movie at clock 5.0.
    player->Update();
    EXPECT_TRUE(player->IsPlaying());
    m_Now += 0.25;
    EXPECT_DOUBLE_EQ(player->CurrentPlaybackTime(), 0.25);
}

TEST_F(MPMoviePlayerControllerTest, AnUnreadableMoviePostsAnUnknownSourceOnly)
{
    // Create looks only at the form of the URL, so a missing file still yields a player; the
    // failure shows when the header is read.
    std::unique_ptr<MPMoviePlayerController> player = Create("file://" + (m_Folder / "missing.vmov").string());
    ASSERT_NE(player, nullptr);
    player->PrepareToPlay();
    // Refused at once, before any Update, because the failed read is already recorded.
    player->Play();
    EXPECT_FALSE(player->IsPlaying());
    player->Update();
    EXPECT_EQ(Names(), std::vector<std::string>{kMPMovieSourceTypeAvailableNotification});
    EXPECT_EQ(player->MovieSourceType(), MPMovieSourceTypeUnknown);
    EXPECT_EQ(player->MovieMediaTypes(), MPMovieMediaTypeMaskNone);
}

TEST_F(MPMoviePlayerControllerTest, NoPlayerWithoutTheFrameworkOrAFileUrl)
{
    const std::string movie = WriteMovie(2);
    EXPECT_EQ(Create("https://example.invalid/movie.vmov"), nullptr);
    // Dropping seven characters removes the scheme and leaves the bare path of a movie that does
    // exist.
    EXPECT_EQ(Create(movie.substr(7)), nullptr) << "a path is not a URL";
    // The URL is a valid one, so the null below comes from the switch alone.
    SetMediaPlayerFrameworkPresent(false);
    EXPECT_FALSE(IsMediaPlayerFrameworkPresent());
    EXPECT_EQ(Create(movie), nullptr);
}
} // namespace
