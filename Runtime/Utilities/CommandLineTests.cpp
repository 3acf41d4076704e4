#include "Runtime/Utilities/CommandLine.h"

#include "Runtime/Utilities/LogAssert.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Parses a command line for one test and leaves an empty one and the default settings behind.
class CommandLineTest : public testing::Test
{
  protected:
    void TearDown() override
    {
        ParseCommandLineFlags(0, nullptr);
        SetStackTraceLogTypeForAll(kStackTraceLogNone);
        SetBatchMode(false);
    }

    // argv[0] is the program name; the arguments follow.
    void Parse(std::vector<const char*> arguments)
    {
        m_Argv = {"vorun-player"};
        m_Argv.insert(m_Argv.end(), arguments.begin(), arguments.end());
        ParseCommandLineFlags(static_cast<int>(m_Argv.size()), m_Argv.data());
    }

    static std::vector<std::string> Values(const char* name)
    {
        std::vector<std::string> values;
        for (const EngineString& value : GetCommandLineArgumentValues(name))
            values.push_back(value.to_std_string());
        return values;
    }

    std::vector<const char*> m_Argv;
};

TEST_F(CommandLineTest, SwitchesAndTheirValues)
{
    using Strings = std::vector<std::string>;
    struct Case
    {
        std::vector<const char*> arguments;
        const char* name;
        bool has;
        Strings values;
    };
    const std::string longText(100000, 'a');
    const std::string longSwitch = "-" + longText;
    const Case cases[] = {
        {{"-debugallocator", "1"}, "debugallocator", true, {"1"}},
        {{"-x", "-5", "-y"}, "x", true, {"-5"}},
        {{"-x", "a", "b", "-y", "c"}, "x", true, {"a", "b"}},
        // Names compare ASCII case-insensitively.
        {{"-BatchMode"}, "batchmode", true, {}},
        {{"-x", "v"}, "X", true, {"v"}},
        {{"-x"}, "y", false, {}},
        {{"x", "v"}, "x", false, {}},
        {{"--x", "v"}, "x", false, {}},
        {{"--x", "v"}, "-x", true, {"v"}},
        // The first occurrence of the switch counts.
        {{"-x", "1", "-x", "2"}, "x", true, {"1"}},
        // A lone '-' is a value; so is '-' followed by a digit, but no other '-' argument.
        {{"-x", "-", "y"}, "x", true, {"-", "y"}},
        {{"-x", "-5.5", "-a5"}, "x", true, {"-5.5"}},
        {{"-x", "--5"}, "x", true, {}},
        // An empty argument is not a value and ends the values.
        {{"-x", "", "v"}, "x", true, {}},
        {{"-x", "a", "", "b"}, "x", true, {"a"}},
        // An argument whose second byte is not ASCII is not a value.
        {{"-x", "\xC3\xA9t\xC3\xA9"}, "x", true, {}},
        {{"-x", "a\xC3\xA9"}, "x", true, {}},
        {{"-x", "\xFF\xFE\xFD"}, "x", true, {}},
        {{"-x", "-\x80"}, "x", true, {}},
        // A truncated UTF-8 sequence of one byte has an ASCII (NUL) second byte.
        {{"-x", "\xC3"}, "x", true, {"\xC3"}},
        {{"-x", "ab\xC3"}, "x", true, {"ab\xC3"}},
        // The lone '-' argument is the switch with the empty name.
        {{"-", "v"}, "", true, {"v"}},
        {{"-x", nullptr, "v"}, "x", true, {}},
        {{nullptr, "-x", "v"}, "x", true, {"v"}},
        {{longSwitch.c_str(), longText.c_str()}, longText.c_str(), true, {longText}},
        {{"-x"}, "x", true, {}},
        {{}, "x", false, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "switch '" << std::string(c.name).substr(0, 20) << "', "
                                        << c.arguments.size() << " arguments");
        Parse(c.arguments);
        EXPECT_EQ(HasCommandLineArgument(c.name), c.has);
        EXPECT_EQ(Values(c.name), c.values);
        EXPECT_EQ(GetCommandLineArgumentValue(c.name).to_std_string(), c.values.empty() ? "" : c.values[0]);
    }
}

TEST_F(CommandLineTest, TheProgramNameAndNullInputAreNoArguments)
{
    const char* argv[] = {"-x", "v"};
    ParseCommandLineFlags(2, argv);
    EXPECT_FALSE(HasCommandLineArgument("x"));

    ParseCommandLineFlags(5, nullptr);
    EXPECT_FALSE(HasCommandLineArgument("x"));
    ParseCommandLineFlags(-3, argv);
    EXPECT_FALSE(HasCommandLineArgument("x"));
    EXPECT_TRUE(GetCommandLineArgumentValues("x").empty());

    Parse({"-x", "v"});
    EXPECT_FALSE(HasCommandLineArgument(nullptr));
    EXPECT_TRUE(GetCommandLineArgumentValues(nullptr).empty());
    EXPECT_TRUE(GetCommandLineArgumentValue(nullptr).empty());
}

TEST_F(CommandLineTest, RunKindsDecideWhetherTheSessionIsInteractive)
{
    struct Case
    {
        std::vector<const char*> arguments;
        bool batchMode;
        bool interactive;
    };
    const Case cases[] = {
        {{}, false, true},
        {{"-BATCHMODE"}, true, false},
        {{"-runTests"}, false, false},
        {{"-runeditortests"}, false, false},
        {{"-automated"}, false, false},
        {{"-batchmodeX", "-run", "automated"}, false, true},
    };
    for (const Case& c : cases)
    {
        Parse(c.arguments);
        EXPECT_EQ(IsBatchMode(), c.batchMode) << c.arguments.size();
        EXPECT_EQ(IsInteractiveSession(), c.interactive) << c.arguments.size();
    }

    // The shell's frame step overrides the switch.
    Parse({"-batchmode"});
    SetBatchMode(false);
    EXPECT_FALSE(IsBatchMode());
    EXPECT_TRUE(IsInteractiveSession());
    SetBatchMode(true);
    EXPECT_FALSE(IsInteractiveSession());

    EXPECT_FALSE(IsReservedRuntimeFeatureAEnabled());
    EXPECT_FALSE(IsReservedRuntimeFeatureBEnabled());
}

TEST_F(CommandLineTest, StackTraceLogTypeSetsEverySettingOnAnExactValue)
{
    struct Case
    {
        std::vector<const char*> arguments;
        StackTraceLogType expected;
    };
    const Case cases[] = {
        {{"-stackTraceLogType", "Full"}, kStackTraceLogFull},
        {{"-STACKTRACELOGTYPE", "ScriptOnly"}, kStackTraceLogScriptOnly},
        {{"-stackTraceLogType", "None"}, kStackTraceLogNone},
        // Values compare case-sensitively; anything else changes nothing.
        {{"-stackTraceLogType", "full"}, kStackTraceLogScriptOnly},
        {{"-stackTraceLogType", "Fullest"}, kStackTraceLogScriptOnly},
        {{"-stackTraceLogType"}, kStackTraceLogScriptOnly},
        {{"-stackTraceLogType", "-Full"}, kStackTraceLogScriptOnly},
    };
    for (const Case& c : cases)
    {
        // Each case starts from ScriptOnly.
        SetStackTraceLogTypeForAll(kStackTraceLogScriptOnly);
        Parse(c.arguments);
        for (int type = 0; type < kLogTypeCount; ++type)
            EXPECT_EQ(GetStackTraceLogType(static_cast<LogType>(type)), c.expected)
                << (c.arguments.size() > 1 ? c.arguments[1] : "(no value)");
    }
}
} // namespace
