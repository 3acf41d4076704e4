/*
 * Checks the phone's file system against a temporary home and bundle: the folder getters must
 * follow those two settings, and SetAttributes must turn its mask and values into the backup mark.
 * The home and bundle paths are shared settings outside the fixture, so each test swaps them in
 * and hands them back.
 */
#include "Runtime/Files/LocalFileSystemiPhone.h"

#include "Platform/System/PlatformExtendedAttributes.h"
#include "Runtime/Files/FileSystemEntry.h"
#include "Runtime/Files/FilesTestHelpers.h"
#include "Runtime/Files/PlatformFolders.h"

namespace
{
// Points the phone folders at a temporary home and bundle, restoring the previous ones.
class LocalFileSystemiPhoneTest : public testing::Test
{
  protected:
    void SetUp() override
    {
        // Copied before anything is changed: when an assertion in SetUp fails, TearDown still runs
        // and needs the old values.
        m_PreviousHome = PlatformHomeFolder().to_std_string();
        m_PreviousBundle = VorunBundlePath().to_std_string();
        ASSERT_TRUE(SetPlatformHomeFolder((m_Directory / "home").c_str()));
        ASSERT_TRUE(SetPlatformMainBundlePath((m_Directory / "App.app").c_str()));
    }
    void TearDown() override
    {
        SetPlatformHomeFolder(m_PreviousHome.c_str());
        SetPlatformMainBundlePath(m_PreviousBundle.c_str());
    }

    ScopedTemporaryDirectory m_Directory;
    LocalFileSystemiPhone m_Local;
    std::string m_PreviousHome;
    std::string m_PreviousBundle;
};

TEST_F(LocalFileSystemiPhoneTest, FoldersComeFromTheBundleAndTheHome)
{
    EXPECT_EQ(m_Local.GetApplicationPath().to_std_string(), m_Directory / "App.app");
    EXPECT_EQ(m_Local.GetApplicationFolder().to_std_string(), m_Directory / "App.app");
    EXPECT_EQ(m_Local.GetDataFolder().to_std_string(), m_Directory / "App.app/Data");
    EXPECT_EQ(m_Local.GetUserAppDataFolder().to_std_string(), m_Directory / "home/Library");
    EXPECT_EQ(m_Local.GetCachesFolder().to_std_string(), m_Directory / "home/Library/Caches");
    EXPECT_EQ(VorunDocumentsPath().to_std_string(), m_Directory / "home/Documents");

    // A path as long as the whole capacity is refused, and the home set before stays in force.
    const std::string tooLong(kFileSystemPathCapacity, 'x');
    EXPECT_FALSE(SetPlatformHomeFolder(tooLong.c_str()));
    EXPECT_EQ(PlatformHomeFolder().to_std_string(), m_Directory / "home");
}

TEST_F(LocalFileSystemiPhoneTest, BackupAttributeFollowsTheMaskRules)
{
    const std::string path = m_Directory / "save";
    ASSERT_TRUE(WriteTestFile(path, "x"));
    // Some file systems store no extended attributes; the probe tells that case apart from a real
    // failure.
    const unsigned char probe = 1;
    if (!Platform::SetExtendedAttribute(path.c_str(), "vorun.probe", &probe, 1))
        GTEST_SKIP() << "the temporary folder does not keep extended attributes";

    FileSystemEntry entry(path.c_str());
    auto marked = [&] { return Platform::HasExtendedAttribute(path.c_str(), kBackupExclusionAttribute); };

    // Bit 1 is no backup bit, so the call succeeds and leaves no mark.
    EXPECT_TRUE(m_Local.SetAttributes(entry, 0x2, 0x2));
    EXPECT_FALSE(marked());
    EXPECT_TRUE(m_Local.SetAttributes(entry, 0x1, 0x1));
    EXPECT_TRUE(marked());
    // Bit 0 in the mask with neither bit in the values leaves the mark alone.
    EXPECT_TRUE(m_Local.SetAttributes(entry, 0x1, 0x0));
    EXPECT_TRUE(marked());
    // Unlike bit 0 in the step before, bit 3 in the mask clears the mark.
    EXPECT_TRUE(m_Local.SetAttributes(entry, 0x8, 0x0));
    EXPECT_FALSE(marked());
    EXPECT_TRUE(m_Local.SetAttributes(entry, 0x9, 0x8));
    EXPECT_TRUE(marked());

    // With no file to mark, the failure of the system call must reach the caller.
    FileSystemEntry missing((m_Directory / "missing").c_str());
    EXPECT_FALSE(m_Local.SetAttributes(missing, 0x1, 0x1));
}
} // namespace
