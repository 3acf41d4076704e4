/*
 * Points the platform roots into a temporary directory and checks the paths that come back, as
 * well as the folders made on disk. The fixture saves both roots before a test and puts them back
 * afterwards, because they are process-wide state that other tests would otherwise inherit.
 */
#include "Runtime/Files/WellKnownFolders.h"

#include "Runtime/Files/FileSystem.h"
#include "Runtime/Files/FilesTestHelpers.h"
#include "Runtime/Files/PlatformFolders.h"

namespace
{
class WellKnownFoldersTest : public testing::Test
{
  protected:
    void SetUp() override
    {
        m_PreviousHome = PlatformHomeFolder().to_std_string();
        m_PreviousBundle = VorunBundlePath().to_std_string();
        // Only the bundle is redirected here; a test that uses the home sets its own, and TearDown
        // restores it in either case.
        SetPlatformMainBundlePath((m_Directory / "Player.app").c_str());
    }
    void TearDown() override
    {
        SetPlatformHomeFolder(m_PreviousHome.c_str());
        SetPlatformMainBundlePath(m_PreviousBundle.c_str());
    }

    ScopedTemporaryDirectory m_Directory;
    std::string m_PreviousHome;
    std::string m_PreviousBundle;
};

TEST_F(WellKnownFoldersTest, DataFoldersSitInTheBundle)
{
    EXPECT_EQ(GetDataFolderPath().to_std_string(), m_Directory / "Player.app/Data");
    EXPECT_EQ(GetStreamingAssetsPath().to_std_string(), m_Directory / "Player.app/Data/Raw");
}

TEST_F(WellKnownFoldersTest, PersistentAndCacheFoldersAreCreatedWithTheirParents)
{
    ASSERT_TRUE(SetPlatformHomeFolder((m_Directory / "sandbox/home").c_str()));
    EXPECT_EQ(GetPersistentDataPath().to_std_string(), m_Directory / "sandbox/home/Documents");
    EXPECT_TRUE(PathExists(m_Directory / "sandbox/home/Documents"));
    // Library does not exist yet, since the documents call made only sandbox/home and Documents,
    // so this also covers a missing parent below the home.
    EXPECT_EQ(GetTemporaryCachePath().to_std_string(), m_Directory / "sandbox/home/Library/Caches");
    EXPECT_TRUE(PathExists(m_Directory / "sandbox/home/Library/Caches"));
    // Existing folders are returned as they are.
    EXPECT_EQ(GetPersistentDataPath().to_std_string(), m_Directory / "sandbox/home/Documents");
}

TEST_F(WellKnownFoldersTest, NoFolderWhenThePlatformHasNoneOrItCannotBeMade)
{
    ASSERT_TRUE(SetPlatformHomeFolder(""));
    EXPECT_EQ(GetPersistentDataPath(), "");
    EXPECT_EQ(GetTemporaryCachePath(), "");

    // A regular file as the home makes creation fail at the parent, so Documents is never
    // attempted.
    ASSERT_TRUE(WriteTestFile(m_Directory / "file", ""));
    ASSERT_TRUE(SetPlatformHomeFolder((m_Directory / "file").c_str()));
    EXPECT_EQ(GetPersistentDataPath(), "");
}
} // namespace
