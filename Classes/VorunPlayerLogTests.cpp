// The player as a process on the data writer's sample scene: where its log and its system log go,
// with the two streams caught by a terminal, by one file, or by two, and with a log file.
#include "Runtime/Files/FilesTestHelpers.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <glob.h>
#include <signal.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace
{
// Where the player's standard output and standard error go.
enum class Streams
{
    Terminal,
    OneFile,
    TwoFiles,
};

struct PlayerRun
{
    int status = -1;
    // Standard output, or both streams where they share one place.
    std::string output;
    // Standard error when it has a file of its own.
    std::string errors;
};

// Lines of the text that start with `start`.
int CountLines(const std::string& text, const std::string& start)
{
    int count = 0;
    size_t line = 0;
    while (line < text.size())
    {
        if (text.compare(line, start.size(), start) == 0)
            ++count;
        const size_t end = text.find('\n', line);
        if (end == std::string::npos)
            break;
        line = end + 1;
    }
    return count;
}

int OpenCapture(const std::string& path) { return open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600); }

// Reads the terminal's side until the player's side is closed by its exit; without the carriage
// returns the terminal adds to each line end.
std::string ReadTerminal(int master)
{
    std::string text;
    char buffer[4096];
    for (;;)
    {
        const ssize_t got = read(master, buffer, sizeof(buffer));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        for (ssize_t i = 0; i < got; ++i)
        {
            if (buffer[i] != '\r')
                text += buffer[i];
        }
    }
    return text;
}

class VorunPlayerLog : public ::testing::Test
{
  protected:
    static void SetUpTestSuite()
    {
        s_Folder = new ScopedTemporaryDirectory;
        const std::string sample = *s_Folder / "sample";
        const std::string write = std::string(VORUN_DATA_WRITER) + " --sample-scene " + sample + " >/dev/null && " +
                                  VORUN_DATA_WRITER + " " + sample + "/project.json " + Bundle() + " >/dev/null";
        // A project that describes no manager at all: no script manager, no scripts.
        const std::string bare = *s_Folder / "bare.json";
        const std::string writeBare = std::string(VORUN_DATA_WRITER) + " " + bare + " " + BareBundle() + " >/dev/null";
        s_Written = std::system(write.c_str()) == 0 &&
                    WriteTestFile(bare, R"({"scenes": [{"path": "Assets/Scenes/Bare.vorun", "objects": []}]})") &&
                    std::system(writeBare.c_str()) == 0;
    }
    static void TearDownTestSuite()
    {
        delete s_Folder;
        s_Folder = nullptr;
    }
    void SetUp() override { ASSERT_TRUE(s_Written) << "the data writer could not write the sample bundle"; }

    static std::string Bundle() { return *s_Folder / "bundle"; }
    static std::string BareBundle() { return *s_Folder / "bare"; }

    // Runs the bundle (the sample's unless given) for three frames with the extra arguments.
    PlayerRun Run(Streams streams, const std::vector<std::string>& extra = {}, const std::string& bundle = Bundle())
    {
        std::vector<std::string> arguments = {"-bundle", bundle, "-frames", "3"};
        arguments.insert(arguments.end(), extra.begin(), extra.end());
        return RunWith(streams, arguments);
    }

    // Runs the player with the arguments; `during` is called with its process id while it runs.
    PlayerRun RunWith(Streams streams, std::vector<std::string> arguments,
                      const std::function<void(pid_t)>& during = {})
    {
        arguments.insert(arguments.begin(), VORUN_PLAYER);
        std::vector<char*> argv;
        for (std::string& argument : arguments)
            argv.push_back(argument.data());
        argv.push_back(nullptr);

        const std::string outputPath = m_Captures / "output.txt";
        const std::string errorsPath = m_Captures / "errors.txt";
        int output = -1;
        int errors = -1;
        int master = -1;
        if (streams == Streams::Terminal)
        {
            master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
            EXPECT_GE(master, 0) << std::strerror(errno);
            if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0)
                return {};
            output = open(ptsname(master), O_RDWR | O_NOCTTY | O_CLOEXEC);
            errors = output;
        }
        else
        {
            output = OpenCapture(outputPath);
            errors = streams == Streams::OneFile ? output : OpenCapture(errorsPath);
        }
        EXPECT_GE(output, 0) << std::strerror(errno);
        EXPECT_GE(errors, 0) << std::strerror(errno);

        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_adddup2(&actions, output, STDOUT_FILENO);
        posix_spawn_file_actions_adddup2(&actions, errors, STDERR_FILENO);
        pid_t child = -1;
        const int spawned = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        // Only the player holds its streams open now, so the terminal ends when it exits.
        close(output);
        if (errors != output)
            close(errors);
        EXPECT_EQ(spawned, 0) << std::strerror(spawned);

        PlayerRun run;
        if (master >= 0)
        {
            if (spawned == 0)
                run.output = ReadTerminal(master);
            close(master);
        }
        if (spawned == 0 && during)
            during(child);
        int status = 0;
        if (spawned == 0 && waitpid(child, &status, 0) == child && WIFEXITED(status))
            run.status = WEXITSTATUS(status);
        if (streams != Streams::Terminal)
            run.output = ReadTestFile(outputPath);
        if (streams == Streams::TwoFiles)
            run.errors = ReadTestFile(errorsPath);
        return run;
    }

    static ScopedTemporaryDirectory* s_Folder;
    static bool s_Written;
    ScopedTemporaryDirectory m_Captures;
};

ScopedTemporaryDirectory* VorunPlayerLog::s_Folder = nullptr;
bool VorunPlayerLog::s_Written = false;

// Messages each logged once, and how many times each stream shows it when the two are apart: the
// shell's own lines go to standard output, the engine's log to standard output with its copy in
// the system log, the system log's own entries to standard error alone.
const struct
{
    const char* start;
    int onOutput;
    int onErrors;
} kOnceLogged[] = {
    {"-> applicationDidFinishLaunching()", 1, 0},      {"vorun-player: data folder ", 1, 1},
    {"Initialize engine version: 2018.1.6f1", 1, 1},   {"vorun-player: first scene ", 1, 1},
    {"Built from '2018.1/release' branch", 0, 1},      {"-> registered mono modules ", 0, 1},
    {"vorun-player: 3 frames run, 2 presented", 1, 0},
};

TEST_F(VorunPlayerLog, EachMessageShowsOnceWhereBothStreamsMeet)
{
    for (const Streams streams : {Streams::Terminal, Streams::OneFile})
    {
        const char* where = streams == Streams::Terminal ? "terminal" : "one file";
        const PlayerRun run = Run(streams);
        EXPECT_EQ(run.status, 0) << where << "\n" << run.output;
        for (const auto& message : kOnceLogged)
        {
            EXPECT_EQ(CountLines(run.output, message.start), 1) << where << ": " << message.start << "\n" << run.output;
        }
    }
}

TEST_F(VorunPlayerLog, StandardErrorApartIsTheSystemLog)
{
    const PlayerRun run = Run(Streams::TwoFiles);
    EXPECT_EQ(run.status, 0) << run.output << run.errors;
    for (const auto& message : kOnceLogged)
    {
        EXPECT_EQ(CountLines(run.output, message.start), message.onOutput) << message.start << "\n" << run.output;
        EXPECT_EQ(CountLines(run.errors, message.start), message.onErrors) << message.start << "\n" << run.errors;
    }
}

TEST_F(VorunPlayerLog, TheLogFileHoldsTheWholeLogOrItsFaultIsReported)
{
    ScopedTemporaryDirectory logs;
    ASSERT_TRUE(WriteTestFile(logs / "file", "x"));
    const struct
    {
        const char* name;
        std::string path;
        // Written to the path before the run, when not empty.
        std::string before;
        // Why the path cannot be written (what follows "PATH: "); empty when it can.
        std::string reason;
    } cases[] = {
        {"a new file", logs / "player.log", "", ""},
        {"an old log", logs / "old.log", std::string(2000, 'x') + "\nan old run's line\n", ""},
        {"missing folders", logs / "missing/logs/player.log", "", ""},
        {"a folder", logs.Path(), "", std::strerror(EISDIR)},
        {"a file on the way", logs / "file/player.log", "", logs / "file" + ": " + std::strerror(ENOTDIR)},
    };
    for (const auto& entry : cases)
    {
        if (!entry.before.empty())
        {
            ASSERT_TRUE(WriteTestFile(entry.path, entry.before)) << entry.name;
        }
        const PlayerRun run = Run(Streams::TwoFiles, {"-logFile", entry.path});
        const std::string fault = "vorun-player: cannot write the log file " + entry.path + ": ";
        if (entry.reason.empty())
        {
            EXPECT_EQ(run.status, 0) << entry.name << "\n" << run.output << run.errors;
            const std::string log = ReadTestFile(entry.path);
            for (const auto& message : kOnceLogged)
            {
                EXPECT_EQ(CountLines(log, message.start), message.onOutput) << entry.name << ": " << message.start;
            }
            EXPECT_EQ(log.find("an old run"), std::string::npos) << entry.name;
            EXPECT_EQ(run.output, "") << entry.name;
            EXPECT_EQ(CountLines(run.errors, fault), 0) << entry.name << "\n" << run.errors;
        }
        else
        {
            // Nothing runs: the fault is the whole log, on both streams.
            EXPECT_EQ(run.status, 1) << entry.name << "\n" << run.output << run.errors;
            EXPECT_EQ(run.output, fault + entry.reason + "\n") << entry.name;
            EXPECT_EQ(run.errors, fault + entry.reason + "\n") << entry.name;
        }
    }
}

// -png-out and -audio-out make the folders they name, or the run fails at once naming the path and
// the reason in the log and in the system log.
TEST_F(VorunPlayerLog, EachOutputOptionMakesItsFoldersOrFailsNamingThePath)
{
    ScopedTemporaryDirectory outputs;
    ASSERT_TRUE(WriteTestFile(outputs / "file", "x"));
    const std::string blocked = outputs / "file: " + std::strerror(ENOTDIR);
    const struct
    {
        const char* option;
        std::string path;
        // The file the run leaves, or the fault's text after the path when the run fails.
        std::string written;
        std::string fault;
    } cases[] = {
        {"-png-out", outputs / "a/b/frames", outputs / "a/b/frames/frame-000000.png", ""},
        {"-audio-out", outputs / "c/d/mix.wav", outputs / "c/d/mix.wav", ""},
        {"-png-out", outputs / "file/frames", "", "the frame folder " + outputs / "file/frames: " + blocked},
        {"-audio-out", outputs / "file/mix.wav", "", "the audio file " + outputs / "file/mix.wav: " + blocked},
        {"-audio-out", outputs.Path(), "", "the audio file " + outputs.Path() + ": " + std::strerror(EISDIR)},
    };
    for (const auto& entry : cases)
    {
        const PlayerRun run = Run(Streams::TwoFiles, {entry.option, entry.path});
        if (entry.fault.empty())
        {
            EXPECT_EQ(run.status, 0) << entry.option << " " << entry.path << "\n" << run.output << run.errors;
            const std::string written = ReadTestFile(entry.written);
            EXPECT_GE(written.size(), 44u) << entry.written;
            EXPECT_TRUE(written.rfind("\x89PNG", 0) == 0 || written.rfind("RIFF", 0) == 0) << entry.written;
        }
        else
        {
            const std::string line = "vorun-player: cannot write " + entry.fault + "\n";
            EXPECT_EQ(run.status, 1) << line;
            EXPECT_EQ(run.output, line);
            EXPECT_EQ(run.errors, line);
        }
    }
}
// Polls for the file until it exists; false after a long while, with the player killed.
bool AwaitFile(pid_t player, const std::string& path)
{
    for (int polls = 0; polls < 600000; ++polls)
    {
        if (access(path.c_str(), F_OK) == 0)
            return true;
        usleep(1000);
    }
    kill(player, SIGKILL);
    return false;
}

std::vector<std::string> Glob(const std::string& pattern)
{
    std::vector<std::string> paths;
    glob_t found = {};
    if (glob(pattern.c_str(), 0, nullptr, &found) == 0)
        paths.assign(found.gl_pathv, found.gl_pathv + found.gl_pathc);
    globfree(&found);
    return paths;
}

uint32_t Little32(const std::string& bytes, size_t at)
{
    uint32_t value = 0;
    for (size_t i = 0; i < 4; ++i)
        value |= uint32_t(static_cast<uint8_t>(bytes[at + i])) << (8 * i);
    return value;
}

// A run on the real clock stopped by a signal once some frames are out: the engine's quit path
// ends it, every PNG file is whole and the WAV file's header counts the samples behind it.
TEST_F(VorunPlayerLog, AStopSignalQuitsThroughTheShutdownAndLeavesWholeFiles)
{
    for (const int signal : {SIGINT, SIGTERM})
    {
        const char* name = signal == SIGINT ? "SIGINT" : "SIGTERM";
        ScopedTemporaryDirectory outputs;
        const std::string frames = outputs / "frames";
        const std::string wav = outputs / "mix.wav";
        bool appeared = false;
        const PlayerRun run = RunWith(Streams::TwoFiles, {"-bundle", Bundle(), "-png-out", frames, "-audio-out", wav},
                                      [&](pid_t player)
                                      {
                                          appeared = AwaitFile(player, frames + "/frame-000004.png");
                                          kill(player, signal);
                                      });
        ASSERT_TRUE(appeared) << name << "\n" << run.output << run.errors;
        EXPECT_EQ(run.status, 0) << name << "\n" << run.output << run.errors;
        EXPECT_EQ(CountLines(run.output, std::string("vorun-player: ") + name + " received, quitting player"), 1)
            << run.output;
        EXPECT_TRUE(Glob(frames + "/*.part").empty()) << name;
        const std::vector<std::string> written = Glob(frames + "/frame-*.png");
        EXPECT_GE(written.size(), 5u) << name;
        // A PNG file ends with its IEND chunk.
        const std::string end("\0\0\0\0IEND\xAE\x42\x60\x82", 12);
        for (const std::string& frame : written)
        {
            const std::string bytes = ReadTestFile(frame);
            EXPECT_TRUE(bytes.size() > end.size() && bytes.compare(bytes.size() - end.size(), end.size(), end) == 0)
                << frame << ": " << bytes.size() << " bytes";
        }
        const std::string audio = ReadTestFile(wav);
        ASSERT_GT(audio.size(), 44u) << name;
        EXPECT_EQ(audio.compare(0, 4, "RIFF"), 0) << name;
        EXPECT_EQ(Little32(audio, 4), audio.size() - 8) << name;
        EXPECT_EQ(Little32(audio, 40), audio.size() - 44) << name;
    }
}

// A bundle written without a script manager still has the engine's assemblies: its managed
// notifications (scene loaded, unloaded, made active, the quit) find their methods.
TEST_F(VorunPlayerLog, ABundleWithoutScriptsBootsWithoutMissingMethods)
{
    const PlayerRun run = Run(Streams::OneFile, {}, BareBundle());
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(CountLines(run.output, "vorun-player: 3 frames run"), 1) << run.output;
    for (const char* message : {"Failed to call function because it was null", "Unable to find "})
        EXPECT_EQ(CountLines(run.output, message), 0) << message << "\n" << run.output;
}
} // namespace
