#include "Modules/CloudWebServices/ArchivedEventsFile.h"
#include "Modules/CloudWebServices/EventGroup.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Files/FilesTestHelpers.h"

#include <gtest/gtest.h>

#include <xxhash.h>

#include <string>
#include <vector>

namespace
{
struct Line
{
    std::string text;
    uint32_t flags;
};

std::vector<Line> Lines(const EventRecordList& records)
{
    std::vector<Line> lines;
    for (const EventRecord* record : records)
        lines.push_back({std::string(record->text.c_str(), record->text.size()), record->flags});
    return lines;
}

void ReleaseAll(EventRecordList& records)
{
    for (EventRecord* record : records)
        record->Release();
    records.clear();
}

class ArchivedEventsTest : public ::testing::Test
{
  protected:
    void SetUp() override { CreateFileSystem(); }
    void TearDown() override { DestroyFileSystem(); }

    std::vector<Line> Load(const std::string& contents, size_t bufferSize = 2048)
    {
        const std::string path = m_Folder / "e";
        EXPECT_TRUE(WriteTestFile(path, contents));
        std::vector<char> buffer(bufferSize);
        EventRecordList records;
        EXPECT_TRUE(ReadArchivedEvents(path.c_str(), buffer.data(), buffer.size(), records));
        std::vector<Line> lines = Lines(records);
        ReleaseAll(records);
        return lines;
    }

    ScopedTemporaryDirectory m_Folder;
};
} // namespace

TEST(ArchivedEventLine, FlagsAreReadOnlyFromALeadingParenthesisedNumber)
{
    struct Case
    {
        const char* line;
        uint32_t flags;
        const char* text;
    } const cases[] = {
        {"(3){\"a\":1}", 3, "{\"a\":1}"},
        {"(3)", 3, ""},
        {"{\"a\":1}", 0, "{\"a\":1}"},
        {"(x){\"a\":1}", 0, "(x){\"a\":1}"},
        {"(3{\"a\":1}", 0, "(3{\"a\":1}"},
        {"()", 0, "()"},
        {"( 12)b", 12, "b"},
        {"(12abc)b", 12, "b"},
        {" (3)b", 0, " (3)b"},
        {"", 0, ""},
    };
    for (const Case& c : cases)
    {
        uint32_t flags = 99;
        const char* text = nullptr;
        size_t length = 0;
        ParseArchivedEventLine(c.line, std::strlen(c.line), flags, text, length);
        EXPECT_EQ(flags, c.flags) << c.line;
        EXPECT_EQ(std::string(text, length), c.text) << c.line;
    }
}

TEST_F(ArchivedEventsTest, WrittenEventsReadBackWithTheirFlags)
{
    EventRecordList written;
    written.push_back(EventRecord::Create("{\"a\":1}", 7, 0, 2));
    written.push_back(EventRecord::Create("{\"b\":2}", 7, 3, 2));
    written.push_back(EventRecord::Create("", 0, 1, 2));
    const EngineString contents = FormatArchivedEvents(written);
    EXPECT_STREQ(contents.c_str(), "{\"a\":1}\n(3){\"b\":2}\n(1)\n");
    const std::vector<Line> lines = Load(contents.c_str());
    ReleaseAll(written);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].text, "{\"a\":1}");
    EXPECT_EQ(lines[0].flags, 0u);
    EXPECT_EQ(lines[1].text, "{\"b\":2}");
    EXPECT_EQ(lines[1].flags, 3u);
    EXPECT_EQ(lines[2].text, "");
    EXPECT_EQ(lines[2].flags, 1u);
}

TEST_F(ArchivedEventsTest, LinesLongerThanTheBufferAreCarriedWhole)
{
    // Lines that end exactly on, just before and just after a chunk border, and one spanning
    // several chunks.
    const std::string borderLine = "{\"" + std::string(2048 - 5, 'b') + "\"}";
    const std::string longLine = "{\"" + std::string(5000, 'x') + "\"}";
    const std::string contents = borderLine + "\n(2)" + longLine + "\nshort\n" + longLine + "\n";
    const std::vector<Line> lines = Load(contents);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0].text, borderLine);
    EXPECT_EQ(lines[1].text, longLine);
    EXPECT_EQ(lines[1].flags, 2u);
    EXPECT_EQ(lines[2].text, "short");
    EXPECT_EQ(lines[3].text, longLine);

    // A tiny buffer splits even the short lines.
    const std::vector<Line> small = Load(contents, 3);
    ASSERT_EQ(small.size(), 4u);
    EXPECT_EQ(small[1].text, longLine);
    EXPECT_EQ(small[2].text, "short");
}

TEST_F(ArchivedEventsTest, AnUnfinishedLastLineIsDroppedAndEmptyLinesAreKept)
{
    const std::vector<Line> lines = Load("{\"a\":1}\n\n{\"cut");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].text, "{\"a\":1}");
    EXPECT_EQ(lines[1].text, "");
    EXPECT_TRUE(Load("").empty());
}

TEST_F(ArchivedEventsTest, AMissingFileIsAFailedRead)
{
    char buffer[16];
    EventRecordList records;
    EXPECT_FALSE(ReadArchivedEvents((m_Folder / "none").c_str(), buffer, sizeof(buffer), records));
    EXPECT_TRUE(records.empty());
}

TEST_F(ArchivedEventsTest, ReplacingAFileLeavesTheOldOneWhenTheNewOneCannotBeWritten)
{
    const std::string path = m_Folder / "e";
    ASSERT_TRUE(WriteTestFile(path, "old\n"));
    ASSERT_TRUE(ReplaceWholeFile(path.c_str(), "new\n", 4));
    EXPECT_EQ(ReadTestFile(path), "new\n");
    EXPECT_EQ(ReadTestFile(path + ".tmp"), "<missing>");

    // The temporary file's place is taken by a folder: the write fails, the old file stays.
    ASSERT_EQ(mkdir((path + ".tmp").c_str(), 0700), 0);
    EXPECT_FALSE(ReplaceWholeFile(path.c_str(), "lost\n", 5));
    EXPECT_EQ(ReadTestFile(path), "new\n");
}

TEST_F(ArchivedEventsTest, AGroupWritesItsFolderAndLoadsBackFromIt)
{
    EventGroup group;
    group.archiveFolder = m_Folder.Path().c_str();
    group.sessionHeader = "{\"session\":1}";
    group.groupKey = "2";
    group.headerDirty = true;
    // Created at T with sequence 7.
    const uint64_t time = 1700000000;
    group.groupId = time * EventGroup::kSequenceFactor + 7;
    group.creationTime = uint32_t(time);
    group.Append(EventRecord::Create("{\"a\":1}", 7, 0, 2));
    group.Append(EventRecord::Create("{\"b\":2}", 7, kEventWriteNow, 2));
    ASSERT_TRUE(group.WriteToDisk(uint32_t(time)));
    EXPECT_FALSE(group.dirty);
    EXPECT_FALSE(group.headerDirty);

    char hash[16];
    std::snprintf(hash, sizeof(hash), "%08x", XXH32("{\"session\":1}", 13, 0x8f37154b));
    const std::string name = "170000000000007." + std::string(hash);
    EXPECT_STREQ(group.folderName.c_str(), name.c_str());
    const std::string folder = m_Folder / name;
    EXPECT_EQ(ReadTestFile(folder + "/s"), "{\"session\":1}");
    EXPECT_EQ(ReadTestFile(folder + "/g"), "2");
    EXPECT_EQ(ReadTestFile(folder + "/e"), "{\"a\":1}\n(2){\"b\":2}\n");

    EventGroup loaded;
    loaded.archiveFolder = m_Folder.Path().c_str();
    char buffer[2048];
    ASSERT_TRUE(loaded.LoadFromFolder(name.c_str(), buffer, sizeof(buffer)));
    EXPECT_EQ(loaded.creationTime, uint32_t(time));
    EXPECT_EQ(loaded.sequence, 7u);
    EXPECT_STREQ(loaded.sessionHeader.c_str(), "{\"session\":1}");
    EXPECT_STREQ(loaded.groupKey.c_str(), "2");
    ASSERT_EQ(loaded.events.size(), 2u);
    EXPECT_EQ(loaded.events[1]->flags, uint32_t(kEventWriteNow));

    // A folder without "e" and "s" does not load.
    ASSERT_EQ(mkdir((m_Folder / "5.0").c_str(), 0700), 0);
    EXPECT_FALSE(loaded.LoadFromFolder("5.0", buffer, sizeof(buffer)));
}

TEST_F(ArchivedEventsTest, AnEmptyHeaderWritesNoKeyFileAndAnEmptyEventFile)
{
    EventGroup group;
    group.archiveFolder = m_Folder.Path().c_str();
    group.headerDirty = true;
    ASSERT_TRUE(group.WriteToDisk(1000));
    const std::string folder = m_Folder / group.folderName.c_str();
    EXPECT_EQ(ReadTestFile(folder + "/s"), "");
    EXPECT_EQ(ReadTestFile(folder + "/g"), "<missing>");
    EXPECT_EQ(ReadTestFile(folder + "/e"), "");
    EXPECT_EQ(group.creationTime, 1000u);
}
