#pragma once
// The player's command line as the shell reads it before start-up: the options this host adds
// (where the bundle is, how many frames to run, where presented frames go, which event script to
// play, where the log goes, where the audio output is written, the GameKit store, the AR session file, the tool
// connection's port), and the help switch. Everything else is left to the engine (its switches and "-key value" boot
// options).
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

struct ShellOptions
{
    bool help = false;
    std::string bundle;
    // 0: no limit.
    int64_t frames = 0;
    std::string pngOut;
    std::string events;
    // Empty: the log goes to standard output.
    std::string logFile;
    // Empty: the audio kit's automatic output is a null output.
    std::string audioOut;
    // Empty: no GameKit on this host.
    std::string gameKitStore;
    // Empty: no AR session file, so no AR tracking is supported.
    std::string arSession;
    // 0: no tool connection (the player is never connected).
    uint16_t playerConnectionPort = 0;
    // The command line as the engine reads it (the program's name first): every option written
    // with two dashes in its one-dash form, values as given. Points into the parsed arguments.
    std::vector<const char*> engineArguments;
};

// False with the reason for a malformed option of this host (a missing or bad value). An option
// may be written with two dashes ("--frames 10" is "-frames 10"), the host's and the engine's alike.
bool ParseShellOptions(int argc, const char* const* argv, ShellOptions& options, std::string& error);
void PrintShellHelp(std::FILE* out);
