/*
 * Checks the preferences against the real user defaults, placed in a temporary home folder by a
 * global environment. The fixture tests run in this process and delete their keys afterwards, so
 * they share one store without seeing each other's entries. The restart test instead starts this
 * executable twice, once to write and once to read back, and hands both runs the same home folder
 * through an environment variable.
 */
#include "Runtime/Misc/PlayerPrefs/PlayerPrefs.h"

#include "Platform/Foundation/UserDefaults.h"
#include "Runtime/Files/FilesTestHelpers.h"
#include "Runtime/Files/PlatformFolders.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
// Set by the restart test for the two processes it starts: the home folder they share.
constexpr const char* kSharedHomeVariable = "VORUN_PLAYER_PREFS_TEST_HOME";

// The standard user defaults live in a folder of this run (or the one the restart test shares)
// before anything touches them.
class PlayerPrefsEnvironment : public testing::Environment
{
  public:
    void SetUp() override
    {
        // Unset in a normal run, which then uses its own temporary folder; set in the processes
        // that RunInNewProcess starts.
        const char* shared = std::getenv(kSharedHomeVariable);
        ASSERT_TRUE(SetPlatformHomeFolder(shared != nullptr ? shared : m_Home.Path().c_str()));
    }

  private:
    ScopedTemporaryDirectory m_Home;
};
// Registered during static initialization, before the tests run; GoogleTest takes ownership of the
// object.
testing::Environment* const g_Environment = testing::AddGlobalTestEnvironment(new PlayerPrefsEnvironment);

class PlayerPrefsTest : public testing::Test
{
  protected:
    void TearDown() override
    {
        // Deleting "a_b" also covers what a test stored as "a@b", since both convert to the same
        // key.
        for (const char* key : {"name", "n", "a_b", "wide", "double", "never", "flag", ""})
            PlayerPrefs::DeleteKey(key);
    }
};

// Runs one of the disabled helper tests below in a new process of this executable.
int RunInNewProcess(const char* test, const std::string& home)
{
    const pid_t child = fork();
    if (child == 0)
    {
        // Runs in the child only, so the parent's own environment stays as it was.
        setenv(kSharedHomeVariable, home.c_str(), 1);
        const std::string filter = std::string("--gtest_filter=PlayerPrefsRestart.") + test;
        // The helpers have the DISABLED_ prefix, so an ordinary run passes over them; the filter
        // picks one and the flag lets it run.
        execl("/proc/self/exe", "/proc/self/exe", filter.c_str(), "--gtest_also_run_disabled_tests",
              static_cast<char*>(nullptr));
        // Reached only when execl fails. _exit leaves without running the exit handlers inherited
        // from the parent, and 127 makes the caller's comparison with 0 fail.
        _exit(127);
    }
    int status = 0;
    waitpid(child, &status, 0);
    // A child ended by a signal has no exit status; -1 keeps it from passing as success.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
} // namespace

TEST_F(PlayerPrefsTest, ValuesOfTheOtherTypeReadAsTheDefault)
{
    EXPECT_TRUE(PlayerPrefs::SetString("name", "abc"));
    EXPECT_EQ(PlayerPrefs::GetInt("name", 7), 7);
    EXPECT_STREQ(PlayerPrefs::GetString("name", "x").c_str(), "abc");
    EXPECT_TRUE(PlayerPrefs::SetInt("n", 5));
    EXPECT_STREQ(PlayerPrefs::GetString("n", "x").c_str(), "x");
    EXPECT_EQ(PlayerPrefs::GetInt("n", 0), 5);
    EXPECT_STREQ(PlayerPrefs::GetString("never", "").c_str(), "");
    EXPECT_EQ(PlayerPrefs::GetInt("never", -3), -3);
}

TEST_F(PlayerPrefsTest, NumbersStoredByOtherCodeReadByTheirTypeCode)
{
    UserDefaults& defaults = UserDefaults::Standard();
    defaults.SetFloat("double", 2.5);
    EXPECT_EQ(PlayerPrefs::GetInt("double", 9), 9);
    EXPECT_TRUE(PlayerPrefs::HasKey("double"));
    const struct
    {
        char typeCode;
        int64_t stored;
        // The value -1 is also the default passed below, so it marks the codes GetInt refuses:
        // 'B', 'f' and 'd'.
        int32_t expected;
    } cases[] = {{'c', -5, -5}, {'C', 200, 200}, {'i', 7, 7},   {'I', 8, 8},   {'s', -9, -9},
                 {'S', 10, 10}, {'l', 11, 11},   {'L', 12, 12}, {'Q', 13, 13}, {'q', (int64_t{1} << 32) + 6, 6},
                 {'B', 1, -1},  {'f', 3, -1},    {'d', 4, -1}};
    for (const auto& c : cases)
    {
        defaults.SetInteger("wide", c.stored, c.typeCode);
        EXPECT_EQ(PlayerPrefs::GetInt("wide", -1), c.expected) << c.typeCode;
    }
}

TEST_F(PlayerPrefsTest, AtSignAndUnderscoreNameOneEntry)
{
    EXPECT_EQ(PlayerPrefs::ToDefaultsKey("a@b@"), "a_b_");
    PlayerPrefs::SetInt("a@b", 4);
    EXPECT_TRUE(PlayerPrefs::HasKey("a_b"));
    EXPECT_EQ(PlayerPrefs::GetInt("a_b", 0), 4);
    PlayerPrefs::SetInt("a_b", 6);
    EXPECT_EQ(PlayerPrefs::GetInt("a@b", 0), 6);
    PlayerPrefs::DeleteKey("a_b");
    EXPECT_FALSE(PlayerPrefs::HasKey("a@b"));
}

TEST_F(PlayerPrefsTest, EmptyKeysAndValuesAreEntriesLikeAnyOther)
{
    PlayerPrefs::SetString("", "");
    EXPECT_TRUE(PlayerPrefs::HasKey(""));
    EXPECT_STREQ(PlayerPrefs::GetString("", "default").c_str(), "");
}

TEST(PlayerPrefsRestart, ValuesSurviveARestart)
{
    ScopedTemporaryDirectory home;
    // Fatal on failure, because reading back means nothing if the writing process did not succeed.
    ASSERT_EQ(RunInNewProcess("DISABLED_WriteAndSync", home.Path()), 0);
    EXPECT_EQ(RunInNewProcess("DISABLED_ReadBack", home.Path()), 0);
}

TEST(PlayerPrefsRestart, DISABLED_WriteAndSync)
{
    PlayerPrefs::SetInt("VorunGraphicsQuality", 3);
    PlayerPrefs::SetString("vorun.cloud_userid", "user \xe2\x9c\x93");
    PlayerPrefs::SetString("gone", "x");
    // A deletion made before Sync must hold after the restart too, which the second process checks
    // with HasKey.
    PlayerPrefs::DeleteKey("gone");
    PlayerPrefs::Sync();
}

TEST(PlayerPrefsRestart, DISABLED_ReadBack)
{
    EXPECT_EQ(PlayerPrefs::GetInt("VorunGraphicsQuality", 0), 3);
    EXPECT_STREQ(PlayerPrefs::GetString("vorun.cloud_userid", "").c_str(), "user \xe2\x9c\x93");
    EXPECT_FALSE(PlayerPrefs::HasKey("gone"));
}
