/*
 * Checks the boot configuration store by filling it from text, argument lists, direct calls and
 * real files, then reading the keys back. Table-driven tests build a fresh store for each row, so
 * no key leaks from one case into the next. ExpectKey does most of the comparing, and looks at the
 * count and order of the values as well as their text. The file tests share a fixture that gives
 * each test its own temporary folder and removes it afterwards.
 */
#include "Runtime/Utilities/BootConfigData.h"

#include "Runtime/Files/FileSystemTypes.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace
{
using KeyValues = std::pair<std::string, std::vector<std::string>>;

// Passes only when the key holds exactly these values in this order; an empty list means the key
// is present without values. A failed ASSERT leaves this helper alone, so the calling test goes on
// to its next check.
void ExpectKey(const BootConfigData& store, const std::string& key, const std::vector<std::string>& values)
{
    SCOPED_TRACE("key \"" + key + "\"");
    ASSERT_TRUE(store.HasKey(key.c_str()));
    ASSERT_EQ(store.GetValueCount(key.c_str()), int32_t(values.size()));
    for (size_t i = 0; i < values.size(); ++i)
    {
        const char* value = store.GetValue(key.c_str(), int32_t(i));
        ASSERT_NE(value, nullptr);
        EXPECT_EQ(std::string(value), values[i]);
    }
    // One past the last value must read as null, which for an empty list is index 0.
    EXPECT_EQ(store.GetValue(key.c_str(), int32_t(values.size())), nullptr);
}

TEST(BootConfigDataTest, TextLinesGiveKeysAndValues)
{
    // The array form keeps the embedded NULs. Its size less one drops only the terminator, leaving
    // 13 bytes, whereas building the string from a plain pointer would stop after "a=1".
    constexpr char kNulText[] = "a=1\0b=2\nc=x\0y";
    const std::string longKey(100000, 'k');
    const std::string longValue(200000, 'v');
    struct Case
    {
        const char* name;
        std::string text;
        std::vector<KeyValues> expected;
        // Keys that wrong splitting or trimming would create, such as "a\r" when a carriage return
        // stays on the key.
        std::vector<std::string> absent;
    };
    const Case cases[] = {
        {"plain line", "gfx-enable-gfx-jobs=1", {{"gfx-enable-gfx-jobs", {"1"}}}, {"", "gfx-enable-gfx-jobs=1"}},
        {"blanks around key and words", "   my key \t = \t two  words \t", {{"my key", {"two  words"}}}, {""}},
        {"repeated key folds case", "k=1\nK=2\nk=3\n", {{"k", {"1", "2", "3"}}}, {}},
        {"CR LF endings", "a=1\r\nb=2\r\n\r\n", {{"a", {"1"}}, {"b", {"2"}}}, {"a\r", "\n"}},
        {"other line ends", "a=1\vb=2\fc=3\rd=4", {{"a", {"1"}}, {"b", {"2"}}, {"c", {"3"}}, {"d", {"4"}}}, {}},
        {"line without equals", "novalue\nnext = x", {{"novalue", {""}}, {"next", {"x"}}}, {""}},
        {"line without equals, trailing blanks", "spaced  \t \n", {{"spaced", {""}}}, {"spaced  \t "}},
        {"only equals", "=", {{"", {""}}}, {}},
        {"empty key", "  = value", {{"", {"value"}}}, {}},
        {"empty value", "key=\nother=   \n", {{"key", {""}}, {"other", {""}}}, {}},
        {"equals in value", "key = a=b = c", {{"key", {"a=b = c"}}}, {"key = a"}},
        {"white space only", " \t\n\n \r\n\t", {}, {"", " "}},
        {"empty text", "", {}, {""}},
        {"not UTF-8", "\xff\xfe key = \x80\xc3(\n", {{"\xff\xfe key", {"\x80\xc3("}}}, {}},
        {"NUL ends a line",
         std::string(kNulText, sizeof(kNulText) - 1),
         {{"a", {"1"}}, {"b", {"2"}}, {"c", {"x"}}, {"y", {""}}},
         {}},
        {"very long line", longKey + " = " + longValue + "\nafter=1", {{longKey, {longValue}}, {"after", {"1"}}}, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        BootConfigData store;
        // The explicit length carries the text past embedded NULs, which the overload without a
        // length would take for the end.
        store.InitFromText(nullptr, 0, c.text.data(), c.text.size());
        for (const KeyValues& expected : c.expected)
            ExpectKey(store, expected.first, expected.second);
        for (const std::string& key : c.absent)
            EXPECT_FALSE(store.HasKey(key.c_str())) << key;
    }
}

TEST(BootConfigDataTest, TerminatedTextStopsAtItsEnd)
{
    BootConfigData store;
    store.InitFromText(nullptr, 0, "a=1\nb = 2");
    ExpectKey(store, "a", {"1"});
    ExpectKey(store, "b", {"2"});
    // A null text counts as an empty one: the store is still cleared, so "a" from the earlier call
    // is gone.
    store.InitFromText(nullptr, 0, nullptr);
    EXPECT_FALSE(store.HasKey("a"));
}

TEST(BootConfigDataTest, ArgumentsSetKeysAndCollectValues)
{
    // "x" comes before any key and so lands under the empty key, while "-3" has a digit after the
    // minus and stays a value of "b".
    const char* arguments[] = {"x", "-a", "1", "2", "-b", "-3"};
    BootConfigData store;
    store.InitFromArguments(arguments, 6);
    ExpectKey(store, "", {"x"});
    ExpectKey(store, "a", {"1", "2"});
    ExpectKey(store, "b", {"-3"});

    // A lone "-" has nothing after the minus, so it is a value. "--long" loses one minus and
    // becomes "-long", then collects two empty texts, one from "" and one from the null entry.
    const char* unusual[] = {"-", "--long", "", nullptr, "-flag", "-A", "v", "-9"};
    store.InitFromArguments(unusual, 8);
    ExpectKey(store, "", {"-"});
    ExpectKey(store, "-long", {"", ""});
    ExpectKey(store, "flag", {});
    // "-A" sets the key found as "a".
    ExpectKey(store, "a", {"v", "-9"});
    // Keys of the first call are gone, so a second InitFromArguments starts afresh instead of
    // adding to what was there.
    EXPECT_FALSE(store.HasKey("x"));
    EXPECT_FALSE(store.HasKey("b"));
}

TEST(BootConfigDataTest, ArgumentKeysReplaceWhatTheTextGave)
{
    // "-Quality" is followed by another key and gets no value; its capital must still match the
    // text's "quality".
    const char* arguments[] = {"-screen-width", "800", "-Quality", "-late", "1"};
    BootConfigData store;
    store.InitFromText(arguments, 5, "screen-width=1024\nscreen-width=2048\nquality=high\nkept=yes\n");
    ExpectKey(store, "screen-width", {"800"});
    // A key on the command line without a value drops the text's values but stays present.
    ExpectKey(store, "quality", {});
    ExpectKey(store, "kept", {"yes"});
    ExpectKey(store, "late", {"1"});
}

TEST(BootConfigDataTest, AppendSetAndQueries)
{
    BootConfigData store;
    EXPECT_FALSE(store.HasKey("key"));
    EXPECT_EQ(store.GetValue("key", 0), nullptr);
    EXPECT_EQ(store.GetValueCount("key"), 0);

    // A null value creates the key without adding a value, so HasKey and GetValue differ here.
    store.Append("key", nullptr);
    EXPECT_TRUE(store.HasKey("key"));
    EXPECT_EQ(store.GetValue("key", 0), nullptr);
    store.Append("KEY", "one");
    store.Append("Key", "two");
    ExpectKey(store, "key", {"one", "two"});
    EXPECT_EQ(store.GetValue("key", -1), nullptr);
    // Keys match over their whole length: neither a prefix nor a longer name finds "key".
    EXPECT_FALSE(store.HasKey("ke"));
    EXPECT_FALSE(store.HasKey("keys"));

    store.Set("key", "three");
    ExpectKey(store, "key", {"three"});
    store.Set("key", nullptr);
    ExpectKey(store, "key", {});
    // A null key is stored under the empty key.
    store.Set(nullptr, "empty");
    ExpectKey(store, "", {"empty"});

    store.Clear();
    EXPECT_FALSE(store.HasKey("key"));
    EXPECT_FALSE(store.HasKey(""));
}

TEST(BootConfigDataTest, TheProcessStoreIsOneObject) { EXPECT_EQ(&GetBootConfigData(), &GetBootConfigData()); }

class BootConfigDataFileTest : public testing::Test
{
  protected:
    void SetUp() override
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "bootconfig-XXXXXX").string();
        // mkdtemp replaces the six X characters in place, so it needs the string's own writable
        // buffer. m_Folder is assigned only after success and stays empty if the call fails.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_Folder = pattern;
        std::filesystem::create_directories(m_Folder / "Data");
    }
    void TearDown() override { std::filesystem::remove_all(m_Folder); }

    void WriteBootConfig(const std::string& contents)
    {
        // The temporary stream closes at the end of the statement, so the contents are on disk
        // before the test reads them. Binary mode keeps CR LF as written, and opening truncates
        // what an earlier call left.
        std::ofstream(m_Folder / "Data" / "boot.config", std::ios::binary) << contents;
    }
    bool Init(BootConfigData& store, const char* const* arguments, int32_t count)
    {
        // Passing the path in three parts also exercises the printf-style formatting.
        return store.InitFromFile(arguments, count, "%s/%s/%s", m_Folder.c_str(), "Data", "boot.config");
    }

    std::filesystem::path m_Folder;
};

TEST_F(BootConfigDataFileTest, ReadsTheFileAndLaysTheArgumentsOverIt)
{
    // "1 2" is a single value with an inner blank, and the argument "3" replaces it whole.
    WriteBootConfig("gfx-enable-gfx-jobs=1\r\nwait-for-native-debugger=off\r\nscreen = 1 2\r\n");
    const char* arguments[] = {"-screen", "3"};
    BootConfigData store;
    ASSERT_TRUE(Init(store, arguments, 2));
    ExpectKey(store, "gfx-enable-gfx-jobs", {"1"});
    ExpectKey(store, "wait-for-native-debugger", {"off"});
    ExpectKey(store, "screen", {"3"});
}

TEST_F(BootConfigDataFileTest, FilesOfEverySizeAreReadWhole)
{
    // From 1999 bytes on the file goes to a heap buffer instead of the stack.
    for (const size_t size : {size_t(15), size_t(1998), size_t(1999), size_t(100000)})
    {
        SCOPED_TRACE(size);
        // The fixed parts take 8 and 7 bytes, so size - 15 filler characters give exactly the
        // wanted size; at 15 the filler is an empty line. Finding "last" proves the end of the
        // file was read.
        const std::string contents = "first=1\n" + std::string(size - 15, '#') + "\nlast=2";
        ASSERT_EQ(contents.size(), size);
        WriteBootConfig(contents);
        BootConfigData store;
        ASSERT_TRUE(Init(store, nullptr, 0));
        ExpectKey(store, "first", {"1"});
        ExpectKey(store, "last", {"2"});
    }

    // An empty file is a success, not a failure: the earlier key is cleared and the arguments are
    // still applied.
    WriteBootConfig("");
    const char* arguments[] = {"-only"};
    BootConfigData store;
    store.Append("earlier", "1");
    ASSERT_TRUE(Init(store, arguments, 1));
    EXPECT_FALSE(store.HasKey("earlier"));
    EXPECT_TRUE(store.HasKey("only"));
}

TEST_F(BootConfigDataFileTest, UnreadablePathsFailAndLeaveTheStoreAlone)
{
    const std::string folder = m_Folder.string();
    // The last component alone has kFileSystemPathCapacity characters, so the path is too long
    // whatever the temporary folder is called.
    const std::string tooLong = folder + "/" + std::string(kFileSystemPathCapacity, 'p');
    struct Case
    {
        const char* name;
        std::string path;
    };
    const Case cases[] = {
        {"missing file", folder + "/Data/missing.config"},
        {"directory", folder + "/Data"},
        {"path longer than an entry holds", tooLong},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const char* arguments[] = {"-kept"};
        BootConfigData store;
        store.InitFromArguments(arguments, 1);
        // No arguments are passed, so "kept" can survive only if the failed call did not clear the
        // store. The path goes through "%s" so that a percent sign in it is not read as a format.
        EXPECT_FALSE(store.InitFromFile(nullptr, 0, "%s", c.path.c_str()));
        EXPECT_TRUE(store.HasKey("kept"));
    }
}
} // namespace
