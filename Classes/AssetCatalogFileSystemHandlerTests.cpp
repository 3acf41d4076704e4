/*
 * Checks the read-only asset catalog handler against a temporary folder of real files that takes
 * the catalog's place. The fixture writes the files, points NSDataAsset at the folder and mounts
 * the handler; the tests then call the handler directly, with a FileSystemEntry carrying the open
 * state and last error from call to call. The catalog folder, the mount and the device's version
 * are shared by the whole process, so a test here can affect what later ones see.
 */
#include "Classes/AssetCatalogFileSystemHandler.h"

#include "Platform/UIKit/NSDataAsset.h"
#include "Platform/UIKit/Views/UIDevice.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Files/FileSystemEntry.h"
#include "Runtime/Files/FilesTestHelpers.h"
#include "Runtime/TestSupport/ConsoleCapture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <vector>

namespace
{
class AssetCatalogFileSystemHandlerTest : public testing::Test
{
  protected:
    void SetUp() override
    {
        const std::string catalog = m_Folder / "DataAssets";
        std::filesystem::create_directories(catalog + "/images");
        std::ofstream(catalog + "/ten", std::ios::binary) << "0123456789";
        std::ofstream(catalog + "/images/a", std::ios::binary) << "abc";
        std::ofstream(m_Folder / "outside", std::ios::binary) << "secret";
        // The link's target exists and is readable, so simply opening the joined path would
        // succeed; the res:/link case expects the lookup to refuse it.
        std::filesystem::create_symlink(m_Folder / "outside", catalog + "/link");
        NSDataAsset::SetCatalogFolder(catalog);
        GetFileSystem().Mount(&m_Handler);
    }
    void TearDown() override
    {
        // Mount received the address of a fixture member, so the handler is taken out here, while
        // that member still exists.
        GetFileSystem().Unmount(&m_Handler);
        NSDataAsset::SetCatalogFolder("");
    }

    ScopedTemporaryDirectory m_Folder;
    AssetCatalogFileSystemHandler m_Handler{"res:"};
};

TEST_F(AssetCatalogFileSystemHandlerTest, AnAssetReadsInPiecesToItsEnd)
{
    FileSystemEntry entry("res:/ten");
    ASSERT_EQ(entry.Handler(), &m_Handler);
    ASSERT_TRUE(m_Handler.Open(entry, kFilePermissionRead, 0));
    char buffer[4];
    uint64_t read = 0;
    // Ten bytes in pieces of four: the short last piece still counts as a success, so callers must
    // look at the count.
    const uint64_t expected[] = {4, 4, 2};
    for (uint64_t count : expected)
    {
        ASSERT_TRUE(m_Handler.Read(entry, 4, buffer, read));
        EXPECT_EQ(read, count);
    }
    EXPECT_EQ(m_Handler.GetPosition(entry), 10);
    EXPECT_TRUE(m_Handler.Read(entry, 4, buffer, read)) << "past the end: true with nothing read";
    EXPECT_EQ(read, 0u);
    // From the end, a positive offset counts backwards: 10 - 2 = 8.
    EXPECT_TRUE(m_Handler.Seek(entry, 2, kFileOriginEnd));
    EXPECT_EQ(m_Handler.GetPosition(entry), 8);
    EXPECT_FALSE(m_Handler.Seek(entry, 11, kFileOriginBegin));
    EXPECT_EQ(m_Handler.GetPosition(entry), 8) << "a failed seek keeps the position";
    EXPECT_TRUE(m_Handler.Seek(entry, -3, kFileOriginCurrent));
    EXPECT_EQ(m_Handler.GetPosition(entry), 5);
    // From offset 6 only 4 of the 10 bytes asked for remain, which is just what the buffer holds.
    // The read position, 5 at this point, plays no part.
    ASSERT_TRUE(m_Handler.ReadAt(entry, 6, 10, buffer, read));
    EXPECT_EQ(read, 4u);
    EXPECT_EQ(std::string(buffer, 4), "6789");
    EXPECT_EQ(m_Handler.GetSize(entry), 10u);
    EXPECT_TRUE(m_Handler.Close(entry));
    EXPECT_FALSE(m_Handler.Close(entry)) << "closing twice";
    EXPECT_FALSE(m_Handler.Read(entry, 4, buffer, read));
}

TEST_F(AssetCatalogFileSystemHandlerTest, NamesLookUpInsideTheCatalogOnly)
{
    // Slashes right after the prefix are skipped, but within the name an empty, "." or ".."
    // component fails even where the disk would resolve it: images/../ten would otherwise reach
    // ten. A folder such as images is no asset either.
    const struct
    {
        const char* path;
        bool exists;
        uint64_t size;
    } cases[] = {
        {"res:/ten", true, 10},     {"res:ten", true, 10},         {"res://images/a", true, 3},
        {"res:/missing", false, 0}, {"res:/../outside", false, 0}, {"res:/images/../ten", false, 0},
        {"res:/images", false, 0},  {"res:/", false, 0},           {"res:/images//a", false, 0},
        {"res:/./ten", false, 0},   {"res:/link", false, 0},
    };
    for (const auto& entry : cases)
    {
        FileSystemEntry file(entry.path);
        EXPECT_EQ(m_Handler.Exists(file), entry.exists) << entry.path;
        EXPECT_EQ(m_Handler.GetSize(file), entry.size) << entry.path;
        EXPECT_EQ(m_Handler.Open(file, kFilePermissionRead, 0), entry.exists) << entry.path;
        if (entry.exists)
            m_Handler.Close(file);
    }
}

TEST_F(AssetCatalogFileSystemHandlerTest, ItIsReadOnly)
{
    FileSystemEntry entry("res:/ten");
    // Read-write is refused outright, not reduced to reading.
    EXPECT_FALSE(m_Handler.Open(entry, kFilePermissionWrite, 0));
    EXPECT_FALSE(m_Handler.Open(entry, kFilePermissionReadWrite, 0));
    uint64_t written = 0;
    EXPECT_FALSE(m_Handler.Write(entry, 1, "x", written));
    EXPECT_FALSE(m_Handler.Delete(entry, false));
    EXPECT_FALSE(m_Handler.CreateAsFile(entry));
    EngineString path;
    uint64_t offset = 0;
    uint64_t size = 0;
    EXPECT_FALSE(m_Handler.GetUnderlyingFile(entry, path, offset, size));
    EXPECT_EQ(entry.Error(), kFileErrorNotSupported);
    EXPECT_STREQ(m_Handler.GetName(), "AssetCatalog");
}

TEST_F(AssetCatalogFileSystemHandlerTest, PathsUnderThePrefixAreAbsolute)
{
    EXPECT_EQ(m_Handler.ToAbsolute("a/b"), "res:/a/b");
    EXPECT_TRUE(m_Handler.IsAbsolute("res:/a/b"));
    EXPECT_FALSE(m_Handler.IsAbsolute("/var/a"));
    EXPECT_STREQ(AssetCatalogAssetName("res:/images/a", "res:"), "images/a");
    EXPECT_STREQ(AssetCatalogAssetName("res:images/a", "res:"), "images/a");
}
TEST_F(AssetCatalogFileSystemHandlerTest, BeforeIOS9EveryLookUpFailsWithAConsoleLine)
{
    // A reference, so assigning to it changes the version that the handler's lookups see.
    std::string& version = UIDevice::CurrentDevice().systemVersion;
    const std::string kept = version;
    version = "8.4";
    FileSystemEntry entry("res:ten");
    {
        ConsoleCapture console;
        EXPECT_FALSE(m_Handler.Open(entry, kFilePermissionRead, 0));
        EXPECT_EQ(m_Handler.GetSize(entry), 0u);
        EXPECT_FALSE(m_Handler.Exists(entry));
        const std::vector<CapturedConsoleText> prints = console.GetPrints();
        // Open, GetSize and Exists each look the asset up once, hence three lines.
        ASSERT_EQ(prints.size(), 3u);
        for (const CapturedConsoleText& print : prints)
            EXPECT_EQ(print.text, "Asset catalog file system is since iOS9 (path: \"res:ten\")");
    }
    // The same entry now succeeds, so neither the version nor the earlier failure is remembered.
    version = "9.0";
    EXPECT_TRUE(m_Handler.Exists(entry));
    version = kept;
}
} // namespace
