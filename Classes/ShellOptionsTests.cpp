/*
 * Feeds argument lists to ParseShellOptions and checks the fields, the engine's argument list and
 * the exact error texts. The cases cover a full command line, the two-dash spelling and refused
 * values. No test touches the file system, since parsing only stores the paths.
 */
#include "Classes/ShellOptions.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// Puts the program's name in front, because the parser skips argument 0. The vector dies on
// return, but the engine's list holds the string pointers and not the vector's slots, so it stays
// usable with literals.
bool Parse(std::vector<const char*> arguments, ShellOptions& options, std::string& error)
{
    arguments.insert(arguments.begin(), "vorun-player");
    return ParseShellOptions(static_cast<int>(arguments.size()), arguments.data(), options, error);
}

TEST(ShellOptions, TheHostsOptionsAreReadAndTheEnginesLeftAlone)
{
    ShellOptions options;
    std::string error;
    ASSERT_TRUE(Parse({"-batchmode", "-bundle",          "/b",         "-frames",     "12",      "-png-out",
                       "out",        "-events",          "e.txt",      "-logFile",    "log.txt", "-audio-out",
                       "mix.wav",    "-gamekit-store",   "store.json", "-ar-session", "ar.json", "-player-connection",
                       "34999",      "-force-gfx-direct"},
                      options, error))
        << error;
    EXPECT_FALSE(options.help);
    EXPECT_EQ(options.bundle, "/b");
    EXPECT_EQ(options.frames, 12);
    EXPECT_EQ(options.pngOut, "out");
    EXPECT_EQ(options.events, "e.txt");
    EXPECT_EQ(options.logFile, "log.txt");
    EXPECT_EQ(options.audioOut, "mix.wav");
    EXPECT_EQ(options.gameKitStore, "store.json");
    EXPECT_EQ(options.arSession, "ar.json");
    // The highest port is 65535, so this value lies within range and survives the narrowing to 16
    // bits.
    EXPECT_EQ(options.playerConnectionPort, 34999);
    for (const char* help : {"-help", "--help"})
    {
        ShellOptions asked;
        EXPECT_TRUE(Parse({help}, asked, error));
        EXPECT_TRUE(asked.help) << help;
    }
}

// Two dashes are one: the host reads its options so, and the engine gets the one-dash form of every
// option, while the values stay as written.
TEST(ShellOptions, AnOptionWithTwoDashesIsItsOneDashForm)
{
    ShellOptions options;
    std::string error;
    // "--odd-folder" stands right after "--png-out" and is consumed as its value, so it keeps both
    // dashes. "--KEY" is unknown to the host but is still shortened.
    ASSERT_TRUE(Parse({"--frames", "10", "--png-out", "--odd-folder", "--force-gfx-direct", "--", "-batchmode", "---x",
                       "--KEY", "value"},
                      options, error))
        << error;
    EXPECT_EQ(options.frames, 10);
    EXPECT_EQ(options.pngOut, "--odd-folder");
    // Copied into strings so that the comparison is by text. The list itself holds char pointers,
    // which would compare by address.
    const std::vector<std::string> engine(options.engineArguments.begin(), options.engineArguments.end());
    EXPECT_EQ(engine, (std::vector<std::string>{"vorun-player", "-frames", "10", "-png-out", "--odd-folder",
                                                "-force-gfx-direct", "--", "-batchmode", "---x", "-KEY", "value"}));
    ShellOptions bad;
    // The message names the one-dash form even though the option was written with two.
    EXPECT_FALSE(Parse({"--frames", "0"}, bad, error));
    EXPECT_EQ(error, "-frames needs a whole number of frames, 1 or more");
}

TEST(ShellOptions, AMissingOrBadValueIsRefused)
{
    // Covers the ways a value can fail: absent, empty, not a number, a number with trailing
    // characters, and just outside the range, such as ports 0 and 65536.
    const struct
    {
        std::vector<const char*> arguments;
        const char* error;
    } cases[] = {
        {{"-bundle"}, "-bundle needs a folder"},
        {{"-frames", "0"}, "-frames needs a whole number of frames, 1 or more"},
        {{"-frames", "ten"}, "-frames needs a whole number of frames, 1 or more"},
        {{"-frames", "5x"}, "-frames needs a whole number of frames, 1 or more"},
        {{"-frames"}, "-frames needs a whole number of frames, 1 or more"},
        {{"-png-out", ""}, "-png-out needs a folder"},
        {{"-events"}, "-events needs a file"},
        {{"-logFile"}, "-logFile needs a file"},
        {{"-audio-out"}, "-audio-out needs a file"},
        {{"-gamekit-store"}, "-gamekit-store needs a file"},
        {{"-ar-session"}, "-ar-session needs a file"},
        {{"-player-connection"}, "-player-connection needs a port, 1 to 65535"},
        {{"-player-connection", "0"}, "-player-connection needs a port, 1 to 65535"},
        {{"-player-connection", "65536"}, "-player-connection needs a port, 1 to 65535"},
        {{"-player-connection", "80a"}, "-player-connection needs a port, 1 to 65535"},
    };
    for (const auto& entry : cases)
    {
        // Options and error are new for each case, so a message left by an earlier case cannot
        // satisfy a later one.
        ShellOptions options;
        std::string error;
        EXPECT_FALSE(Parse(entry.arguments, options, error)) << entry.error;
        EXPECT_EQ(error, entry.error);
    }
}
} // namespace
