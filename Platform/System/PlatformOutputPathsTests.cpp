/*
 * Runs the folder and output-file functions against a real temporary directory. Each test gets a
 * fresh directory holding one file with known content, which serves both as an obstacle in folder
 * paths and as an existing output that must survive. Expected errors are compared as whole texts,
 * so they pin the path named as well as the reason.
 */
#include "Platform/System/PlatformOutputPaths.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
// Gives each test its own folder, so that tests neither see each other's files nor depend on their
// order.
class PlatformOutputPaths : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        // A writable array, because mkdtemp replaces the X characters in place with the name it
        // chose.
        char name[] = "/tmp/vorun-output-paths-XXXXXX";
        ASSERT_NE(mkdtemp(name), nullptr) << std::strerror(errno);
        m_Folder = name;
        // The temporary stream closes at the end of the statement, so the content is on disk
        // before the test body starts.
        std::ofstream(m_Folder + "/file") << "kept";
    }
    void TearDown() override { std::system(("rm -rf '" + m_Folder + "'").c_str()); }

    static bool IsFolder(const std::string& path)
    {
        struct stat info;
        return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
    }
    static bool Exists(const std::string& path) { return access(path.c_str(), F_OK) == 0; }

    std::string m_Folder;
};

TEST_F(PlatformOutputPaths, FoldersAreMadeWithTheirMissingParents)
{
    // The repeated entry checks that existing folders are accepted, "/d//e/" covers a doubled and
    // a trailing slash, and "/a/f" adds to a parent that is already there.
    for (const std::string folder : {"/a/b/c", "/a/b/c", "/d//e/", "/a/f"})
    {
        std::string error;
        EXPECT_TRUE(Platform::MakeFolders(m_Folder + folder, error)) << folder << ": " << error;
        EXPECT_TRUE(IsFolder(m_Folder + folder)) << folder;
    }
    std::string error;
    EXPECT_TRUE(Platform::MakeParentFolders(m_Folder + "/g/h/out.wav", error)) << error;
    EXPECT_TRUE(IsFolder(m_Folder + "/g/h"));
    // Only the parents are made; the last component is taken as a file name and left alone.
    EXPECT_FALSE(Exists(m_Folder + "/g/h/out.wav"));
}

// The path named is the part that is in the way, with the system's reason.
TEST_F(PlatformOutputPaths, APathThatCannotBeMadeIsNamedWithTheReason)
{
    // All three cases expect the same text: the walk stops at the first component that is not a
    // folder, so "/file/a/b" is reported as "/file".
    const struct
    {
        const char* name;
        std::string folder;
        std::string error;
    } cases[] = {
        {"a file as the folder", m_Folder + "/file", m_Folder + "/file: Not a directory"},
        {"a file on the way", m_Folder + "/file/a/b", m_Folder + "/file: Not a directory"},
        {"an empty name on the way", m_Folder + "/file/", m_Folder + "/file: Not a directory"},
    };
    for (const auto& entry : cases)
    {
        std::string error;
        EXPECT_FALSE(Platform::MakeFolders(entry.folder, error)) << entry.name;
        EXPECT_EQ(error, entry.error) << entry.name;
    }
    std::string error;
    EXPECT_FALSE(Platform::MakeParentFolders(m_Folder + "/file/out.png", error));
    EXPECT_EQ(error, m_Folder + "/file: Not a directory");
}

TEST_F(PlatformOutputPaths, AnOutputFileIsCheckedAndLeftAsItWas)
{
    std::string error;
    EXPECT_TRUE(Platform::PrepareOutputFile(m_Folder + "/new/demo.wav", error)) << error;
    EXPECT_TRUE(IsFolder(m_Folder + "/new"));
    EXPECT_FALSE(Exists(m_Folder + "/new/demo.wav")) << "the check leaves no file behind";

    // The file exists with content, so this takes the path that opens without creating, and the
    // content read back shows that nothing was truncated.
    EXPECT_TRUE(Platform::PrepareOutputFile(m_Folder + "/file", error)) << error;
    std::stringstream kept;
    kept << std::ifstream(m_Folder + "/file").rdbuf();
    EXPECT_EQ(kept.str(), "kept");

    // A folder refuses to open for writing with a reason other than ENOENT, so no creation is
    // tried and the path itself is named.
    EXPECT_FALSE(Platform::PrepareOutputFile(m_Folder + "/new", error));
    EXPECT_EQ(error, m_Folder + "/new: Is a directory");
    // This one fails earlier, while the parents are made, which is why the error names "/file" and
    // not "demo.wav".
    EXPECT_FALSE(Platform::PrepareOutputFile(m_Folder + "/file/demo.wav", error));
    EXPECT_EQ(error, m_Folder + "/file: Not a directory");
}
} // namespace
