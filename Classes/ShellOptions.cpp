/*
 * Turns the command line into ShellOptions in one pass and prints the help text. Each argument is
 * first brought to its one-dash form and appended to the engine's list, then compared with the
 * options the host knows. An option with a value takes the next argument as well, which also goes
 * to the engine's list. Unknown arguments are not errors, and the first malformed host option ends
 * the pass.
 */
#include "Classes/ShellOptions.h"

#include <charconv>
#include <cstring>

namespace
{
struct OptionHelp
{
    const char* option;
    const char* text;
};

// Printed in this order and used for nothing else: the parser does not consult the table, so a new
// option needs both an entry here and a branch in ParseShellOptions.
constexpr OptionHelp kHelp[] = {
    {"-help, --help", "print this list and exit (every option may be written with two dashes: --frames is -frames)"},
    {"-bundle DIR", "the application bundle to boot (DIR/Data, DIR/DataAssets); default: the executable's folder"},
    {"-frames N",
     "terminate after N frames (the start runs two); with it the clock is scripted (1/fps a frame, no waiting)"},
    {"-png-out DIR", "write every presented frame to DIR as frame-NNNNNN.png (DIR and its missing folders made)"},
    {"-audio-out FILE",
     "write the mixed audio to FILE as a 32-bit float WAV file, whole mix blocks up to the player's clock "
     "(its missing folders made)"},
    {"-events FILE",
     "play the scripted events of FILE, one a line: life cycle, touches, accelerometer, controllers, "
     "alert taps, the keyboard, GameKit screens (gamekit-sign-in, gamekit-sign-in-cancel, gamekit-dismiss), the "
     "network's reachability from then on (reachability 0, 1 or 2; the host's until then) (\"2.0 tap "
     "0.5 0.6\", \"2.1 touch-down 1 0.5 0.5\", \"2.2 accelerometer 0 0 -1\", "
     "\"5.0 resign-active\"); scripted clock"},
    {"-gamekit-store FILE",
     "GameKit is present, its service the JSON store FILE (the local player, players, achievements); reports are "
     "written back to it"},
    {"-ar-session FILE",
     "the AR session plays the JSON session file FILE (frames with camera images, anchors, interruptions); "
     "without it AR tracking is unsupported"},
    {"-player-connection PORT",
     "development: listen for a tool on 127.0.0.1:PORT (1-65535) and exchange player-connection messages with it; "
     "without it the player is never connected"},
    {"-logFile PATH",
     "write the log to PATH (created or truncated, its missing folders made) instead of standard output"},
    {"-batchmode", "engine: run without interaction"},
    {"-stackTraceLogType TYPE", "engine: None, ScriptOnly or Full stack traces in the log"},
    {"-debugallocator [0|1]", "engine: the guard-page allocator (0 accessible, 1 read-only guard pages)"},
    {"-deepprofiling", "engine: profile every managed call"},
    {"-runTests, -runEditorTests, -automated", "engine: a non-interactive run"},
    {"-force-gfx-direct", "boot option: the graphics device runs on the main thread"},
    {"-force-gfx-st, -force-gfx-mt", "boot option: the graphics client single- or multi-threaded"},
    {"-gfx-disable-mt-rendering", "boot option: no render thread"},
    {"-gfx-enable-gfx-jobs, -gfx-enable-native-gfx-jobs, -force-gfx-jobs", "boot option: graphics jobs"},
    {"-force-clamped, -no-extensions", "boot option: OpenGL ES without extensions beyond the core"},
    {"-force-desktop-glcontext", "boot option: a desktop OpenGL context"},
    {"-wait-for-native-debugger", "boot option: stop for a native debugger at start-up"},
    {"-wait-for-managed-debugger", "boot option: stop for a managed debugger at start-up"},
    {"-KEY VALUE", "boot option KEY (as in Data/boot.config), laid over the file"},
};

constexpr const char* kStreams =
    "\nAn output path (-png-out, -audio-out, -logFile) that cannot be made or written stops the player before\n"
    "it starts: exit status 1, the path and the reason in the log and on standard error.\n"
    "\nThe log goes to standard output, or to the -logFile file. Standard error is the system log: the player's\n"
    "own entries (its build, assertion failures, uncaught exceptions) and a copy of the log, left out when\n"
    "standard error is the same file as the log (a terminal both share, 2>&1), so each line shows once.\n";

// The argument as an option of one dash: "--name" is "-name"; anything else stays as it is.
const char* OneDashForm(const char* argument)
{
    // Exactly two dashes followed by something else lose the first one, so "--frames" becomes
    // "-frames", while "--" and "---x" stay as they are. The result points into the same string,
    // so nothing is allocated and it lives as long as the argument.
    return argument[0] == '-' && argument[1] == '-' && argument[2] != '\0' && argument[2] != '-' ? argument + 1
                                                                                                 : argument;
}

// The value after the option at `index`, which it consumes; handed to the engine as given.
bool ReadValue(int argc, const char* const* argv, int& index, std::string& value, ShellOptions& options)
{
    // A missing, null or empty value is refused before the index moves. A value that begins with a
    // dash is accepted, so in "-png-out --odd-folder" the folder is "--odd-folder".
    if (index + 1 >= argc || argv[index + 1] == nullptr || argv[index + 1][0] == '\0')
        return false;
    // Advancing the caller's index makes the loop step past the value, which is therefore never
    // read as an option or shortened to one dash.
    value = argv[++index];
    options.engineArguments.push_back(argv[index]);
    return true;
}
} // namespace

bool ParseShellOptions(int argc, const char* const* argv, ShellOptions& options, std::string& error)
{
    // Assigning starts the engine's list afresh with the program's name. The other fields are not
    // reset, so the caller should pass a new ShellOptions.
    options.engineArguments.assign(1, argc > 0 && argv[0] != nullptr ? argv[0] : "vorun-player");
    for (int i = 1; i < argc; ++i)
    {
        const char* argument = OneDashForm(argv[i] != nullptr ? argv[i] : "");
        // Appended before the argument is recognised, so the engine's list also holds the host's
        // own options and keeps the order of the command line.
        options.engineArguments.push_back(argument);
        std::string value;
        if (std::strcmp(argument, "-help") == 0)
            options.help = true;
        else if (std::strcmp(argument, "-bundle") == 0)
        {
            // The comma expression stores the message and then yields false as the return value.
            // When an option is repeated, the later value replaces the earlier one.
            if (!ReadValue(argc, argv, i, options.bundle, options))
                return error = "-bundle needs a folder", false;
        }
        else if (std::strcmp(argument, "-png-out") == 0)
        {
            if (!ReadValue(argc, argv, i, options.pngOut, options))
                return error = "-png-out needs a folder", false;
        }
        else if (std::strcmp(argument, "-audio-out") == 0)
        {
            if (!ReadValue(argc, argv, i, options.audioOut, options))
                return error = "-audio-out needs a file", false;
        }
        else if (std::strcmp(argument, "-events") == 0)
        {
            if (!ReadValue(argc, argv, i, options.events, options))
                return error = "-events needs a file", false;
        }
        else if (std::strcmp(argument, "-frames") == 0)
        {
            int64_t frames = 0;
            const bool read = ReadValue(argc, argv, i, value, options);
            const auto [end, status] = std::from_chars(value.data(), value.data() + value.size(), frames);
            // A missing value leaves an empty range, which from_chars reports as invalid. "5x"
            // parses as 5 but stops before the x, so the end check refuses it, and "0" or a
            // negative number fails the lower bound.
            if (!read || status != std::errc() || end != value.data() + value.size() || frames < 1)
                return error = "-frames needs a whole number of frames, 1 or more", false;
            // Stored only after every check, so a refused value leaves the field at its previous
            // setting.
            options.frames = frames;
        }
        else if (std::strcmp(argument, "-gamekit-store") == 0)
        {
            if (!ReadValue(argc, argv, i, options.gameKitStore, options))
                return error = "-gamekit-store needs a file", false;
        }
        else if (std::strcmp(argument, "-ar-session") == 0)
        {
            if (!ReadValue(argc, argv, i, options.arSession, options))
                return error = "-ar-session needs a file", false;
        }
        else if (std::strcmp(argument, "-player-connection") == 0)
        {
            // Wider than the port field so that 65536 is still read as a number and refused by the
            // range check. The cast below then cannot lose bits.
            uint32_t port = 0;
            const bool read = ReadValue(argc, argv, i, value, options);
            const auto [end, status] = std::from_chars(value.data(), value.data() + value.size(), port);
            if (!read || status != std::errc() || end != value.data() + value.size() || port < 1 || port > 65535)
                return error = "-player-connection needs a port, 1 to 65535", false;
            options.playerConnectionPort = static_cast<uint16_t>(port);
        }
        else if (std::strcmp(argument, "-logFile") == 0)
        {
            if (!ReadValue(argc, argv, i, options.logFile, options))
                return error = "-logFile needs a file", false;
        }
    }
    // Help does not end the pass early: "-help -frames 0" still fails on the frame count.
    return true;
}

void PrintShellHelp(std::FILE* out)
{
    std::fprintf(out, "usage: vorun-player [options]\n");
    // Options are padded to 48 columns to line up the descriptions. A longer option is printed
    // whole and pushes its own description to the right.
    for (const OptionHelp& entry : kHelp)
        std::fprintf(out, "  %-48s %s\n", entry.option, entry.text);
    std::fprintf(out, "%s", kStreams);
}
