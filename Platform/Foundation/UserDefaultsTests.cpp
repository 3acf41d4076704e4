/*
 * Checks the store through its public methods, with files in a temporary folder that each test
 * gets for itself. Several tests write through one store and read through a second one over the
 * same path, so the values must have passed through the file. Others feed in text made by hand,
 * and LogCapture counts the reports this causes. Integer, Float and Text build the values compared
 * against.
 */
#include "Platform/Foundation/UserDefaults.h"

#include "Runtime/Files/FilesTestHelpers.h"
#include "Runtime/TestSupport/LogCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <dirent.h>
#include <fstream>
#include <limits>
#include <map>
#include <sstream>
#include <thread>

namespace
{
std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

void WriteFile(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// The fuzz target's seed corpus is made from the files these tests read: when
// VORUN_FUZZ_SEED_DIRECTORY names a folder, they are also written there.
void WriteFuzzSeed(const std::string& name, const std::string& text)
{
    // The seed is named after the running test, so this must be called from inside one; without
    // the variable nothing is written.
    if (const char* seeds = std::getenv("VORUN_FUZZ_SEED_DIRECTORY"))
        WriteFile(std::string(seeds) + "/" + testing::UnitTest::GetInstance()->current_test_info()->name() + "-" + name,
                  text);
}

size_t CountFiles(const std::string& folder)
{
    size_t count = 0;
    if (DIR* dir = opendir(folder.c_str()))
    {
        // Names starting with a dot are left out, and a folder that cannot be opened counts as 0.
        // A leftover temporary such as "app.json.a1B2c3" would be counted.
        while (dirent* entry = readdir(dir))
            count += entry->d_name[0] != '.';
        closedir(dir);
    }
    return count;
}

// These helpers leave the members a kind does not use at 0 or empty, as the setters do, because
// UserDefaultsValue compares all of its members.
UserDefaultsValue Integer(int64_t value, char typeCode = 'q')
{
    return {UserDefaultsValue::kInteger, typeCode, value, 0.0, {}};
}
UserDefaultsValue Float(double value, char typeCode = 'd')
{
    return {UserDefaultsValue::kFloat, typeCode, 0, value, {}};
}
UserDefaultsValue Text(std::string value) { return {UserDefaultsValue::kString, 0, 0, 0.0, std::move(value)}; }

class UserDefaultsTest : public testing::Test
{
  protected:
    std::string PathOf(const char* name = "Preferences/app.json") const { return m_Folder / name; }
    ScopedTemporaryDirectory m_Folder;
};
} // namespace

TEST_F(UserDefaultsTest, ValuesKeepTheirKindAndAreVisibleAtOnce)
{
    UserDefaults defaults(PathOf());
    EXPECT_FALSE(defaults.ValueForKey("missing").has_value());
    defaults.SetInteger("level", 3);
    defaults.SetInteger("small", -7, 'i');
    defaults.SetFloat("volume", 0.5);
    defaults.SetString("name", "abc");
    EXPECT_EQ(defaults.ValueForKey("level"), Integer(3));
    EXPECT_EQ(defaults.ValueForKey("small"), Integer(-7, 'i'));
    EXPECT_EQ(defaults.ValueForKey("volume"), Float(0.5));
    EXPECT_EQ(defaults.ValueForKey("name"), Text("abc"));
    // A later value of another kind replaces the entry.
    defaults.SetString("level", "three");
    EXPECT_EQ(defaults.ValueForKey("level"), Text("three"));
    defaults.RemoveObjectForKey("level");
    EXPECT_FALSE(defaults.ValueForKey("level").has_value());
    defaults.RemoveObjectForKey("never there");
}

TEST_F(UserDefaultsTest, SynchronizeWritesAFileThatANewStoreReads)
{
    {
        UserDefaults defaults(PathOf());
        defaults.SetInteger("level", std::numeric_limits<int64_t>::min());
        // The type code is only a label: marked 'f', 1.0 / 3.0 still has to come back with all the
        // bits of a double.
        defaults.SetFloat("ratio", 1.0 / 3.0, 'f');
        defaults.SetString("name", "abc");
        ASSERT_TRUE(defaults.Synchronize());
    }
    WriteFuzzSeed("synced", ReadFile(PathOf()));
    UserDefaults reread(PathOf());
    EXPECT_EQ(reread.ValueForKey("level"), Integer(std::numeric_limits<int64_t>::min()));
    EXPECT_EQ(reread.ValueForKey("ratio"), Float(1.0 / 3.0, 'f'));
    EXPECT_EQ(reread.ValueForKey("name"), Text("abc"));
    EXPECT_TRUE(reread.GetLoadProblems().empty());
    // Only the file itself remains in the folder.
    EXPECT_EQ(CountFiles(m_Folder / "Preferences"), 1u);
}

TEST_F(UserDefaultsTest, UnusualKeysAndValuesRoundTripExactly)
{
    const std::string notUtf8("\xff\xfe\xc3(\x80", 5);
    // The explicit length keeps the bytes after an embedded NUL: 3 bytes here, not the 1 a plain
    // literal would give.
    const std::string withNul("a\0b", 3);
    // 65536 characters, the size of the chunk LoadIfNeeded reads, so this entry's line spans
    // several chunks and tests that they are joined.
    const std::string longText(1 << 16, 'x');
    const std::string controls = "line\nbreak\t\"quoted\" \\ \x01";
    const std::pair<std::string, UserDefaultsValue> entries[] = {
        {"", Text("")},
        {notUtf8, Text(notUtf8)},
        {withNul, Text(withNul)},
        {longText, Text(longText)},
        {controls, Text(controls)},
        {"key@with_at", Integer(std::numeric_limits<int64_t>::max(), 'Q')},
        {"nan", Float(std::numeric_limits<double>::quiet_NaN())},
        {"inf", Float(-std::numeric_limits<double>::infinity())},
    };
    {
        UserDefaults defaults(PathOf());
        for (const auto& [key, value] : entries)
        {
            if (value.kind == UserDefaultsValue::kString)
                defaults.SetString(key, value.text);
            else if (value.kind == UserDefaultsValue::kInteger)
                defaults.SetInteger(key, value.integer, value.typeCode);
            else
                defaults.SetFloat(key, value.number, value.typeCode);
        }
        ASSERT_TRUE(defaults.Synchronize());
    }
    UserDefaults reread(PathOf());
    EXPECT_TRUE(reread.GetLoadProblems().empty());
    for (const auto& [key, value] : entries)
    {
        const std::optional<UserDefaultsValue> read = reread.ValueForKey(key);
        ASSERT_TRUE(read.has_value()) << key.substr(0, 20);
        // NaN is not equal to itself, so comparing the whole value would fail even after an exact
        // round trip.
        if (value.kind == UserDefaultsValue::kFloat && std::isnan(value.number))
            EXPECT_TRUE(std::isnan(read->number));
        else
            EXPECT_EQ(*read, value) << key.substr(0, 20);
    }
}

TEST_F(UserDefaultsTest, FloatsWrittenWithManyDigitsReadBackTheSameAfterASync)
{
    // The reader may round such decimals in the last bit, so the test does not compare with
    // literals: the value first loaded must survive Serialize and Parse unchanged. The third
    // number exceeds 64 bits and arrives as a double.
    const std::string text =
        "{\"key\":\"a\",\"float\":0.33334444444444444444444444444444333233333333}\n"
        "{\"key\":\"b\",\"float\":1e-320}\n{\"key\":\"c\",\"float\":123456789012345678901234567890}\n";
    std::map<std::string, UserDefaultsValue> loaded, reloaded;
    std::vector<std::string> problems;
    UserDefaults::Parse(text.data(), text.size(), loaded, problems);
    const std::string synced = UserDefaults::Serialize(loaded);
    UserDefaults::Parse(synced.data(), synced.size(), reloaded, problems);
    EXPECT_TRUE(problems.empty());
    EXPECT_EQ(loaded, reloaded);
    EXPECT_EQ(loaded.size(), 3u);
}

TEST_F(UserDefaultsTest, ACorruptFileLoadsWhatItCanAndTheNextSyncWritesItAfresh)
{
    const std::string good = UserDefaults::Serialize({{"a", Integer(1)}, {"b", Text("two")}});
    // expectedEntries counts those of the keys a, b and c that load. In the binary case the first
    // line holds a NUL and fails, the empty second one is skipped silently and the third gives a,
    // hence 1 and 1. Each of the nine lines of wrong shapes gives one problem.
    const struct
    {
        const char* name;
        std::string text;
        size_t expectedEntries;
        size_t expectedProblems;
    } cases[] = {
        {"garbage line", good + "{not json\n" + "{\"key\":\"c\",\"float\":3}\n", 3, 1},
        {"truncated", good + "{\"key\":\"c\",\"str", 2, 1},
        {"wrong shapes",
         "[1,2]\n\"text\"\n{\"integer\":4}\n{\"key\":5,\"integer\":4}\n{\"key\":\"x\"}\n"
         "{\"key\":\"y\",\"integer\":1.5}\n{\"key\":\"z\",\"integer\":1,\"type\":\"qq\"}\n"
         "{\"key\":\"w\",\"string\":7}\n{\"key\":\"v\",\"float\":\"one\"}\n",
         0, 9},
        {"binary", std::string("\0\xff\n\n{\"key\":\"a\",\"integer\":9}\n", 28), 1, 1},
        {"empty", "", 0, 0},
    };
    for (const auto& c : cases)
    {
        WriteFile(PathOf("corrupt.json"), c.text);
        WriteFuzzSeed(c.name, c.text);
        UserDefaults defaults(PathOf("corrupt.json"));
        // The capture must start before GetLoadProblems, because the constructor reads nothing and
        // the first access loads and reports.
        LogCapture log;
        const std::vector<std::string> problems = defaults.GetLoadProblems();
        EXPECT_EQ(problems.size(), c.expectedProblems) << c.name;
        EXPECT_EQ(log.GetCount(), c.expectedProblems) << c.name;
        size_t found = 0;
        for (const char* key : {"a", "b", "c"})
            found += defaults.ValueForKey(key).has_value();
        EXPECT_EQ(found, c.expectedEntries) << c.name;

        // After this synchronize the file holds only what could be read plus this entry, so the
        // reread has nothing to report.
        defaults.SetString("later", "kept");
        ASSERT_TRUE(defaults.Synchronize());
        UserDefaults reread(PathOf("corrupt.json"));
        EXPECT_TRUE(reread.GetLoadProblems().empty()) << c.name;
        EXPECT_EQ(reread.ValueForKey("later"), Text("kept")) << c.name;
    }
}

TEST_F(UserDefaultsTest, AFailedSyncIsReportedAndKeepsTheStore)
{
    // A plain file where a folder is needed makes creating the folder and then mkstemp fail, even
    // for a user allowed to write anywhere.
    WriteFile(PathOf("plain-file"), "x");
    UserDefaults defaults(PathOf("plain-file/sub/app.json"));
    defaults.SetInteger("n", 5);
    LogCapture log;
    EXPECT_FALSE(defaults.Synchronize());
    EXPECT_EQ(log.GetCount(), 1u);
    EXPECT_EQ(defaults.ValueForKey("n"), Integer(5));

    // An empty path is the case of a missing Library folder: saving fails while the values stay
    // usable in memory.
    UserDefaults homeless("");
    homeless.SetInteger("n", 5);
    EXPECT_FALSE(homeless.Synchronize());
    EXPECT_EQ(homeless.ValueForKey("n"), Integer(5));
}

TEST_F(UserDefaultsTest, ThreadsSeeEachOthersWritesAndSyncsNeverTear)
{
    UserDefaults defaults(PathOf());
    constexpr int kThreads = 4;
    constexpr int kWrites = 200;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back(
            [&, t]
            {
                for (int i = 0; i < kWrites; ++i)
                {
                    // Each thread has a key of its own, so the last value is certain: 199.
                    defaults.SetInteger("thread" + std::to_string(t), i);
                    // True at i = 0, 50, 100 and 150, so 16 synchronizes run among the writes of
                    // the four threads.
                    if (i % 50 == 0)
                        defaults.Synchronize();
                }
            });
    for (std::thread& thread : threads)
        thread.join();
    for (int t = 0; t < kThreads; ++t)
        EXPECT_EQ(defaults.ValueForKey("thread" + std::to_string(t)), Integer(kWrites - 1));
    // The last synchronize inside a thread came at 150, so one more is needed after the joins to
    // put 199 in the file.
    ASSERT_TRUE(defaults.Synchronize());
    UserDefaults reread(PathOf());
    EXPECT_TRUE(reread.GetLoadProblems().empty());
    EXPECT_EQ(reread.ValueForKey("thread0"), Integer(kWrites - 1));
}
