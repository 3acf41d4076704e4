/*
 * Answers questions about the process arguments by scanning the stored argv afresh on each query;
 * nothing is indexed or copied beforehand. ParseCommandLineFlags stores the array first and then
 * uses the same public queries to set the run flags and the stack trace setting. Afterwards only
 * the batch flag can change without another parse.
 */
#include "Runtime/Utilities/CommandLine.h"

#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"

#include <atomic>
#include <cstring>

namespace
{
// Written once by ParseCommandLineFlags on the main thread before other threads start.
int g_Argc = 0;
// Borrowed from the caller, not copied.
const char* const* g_Argv = nullptr;
bool g_TestRun = false;
bool g_AutomatedRun = false;
// The shell's frame step writes it while other threads may read it.
std::atomic<bool> g_BatchMode{false};

// Argument i, with a null entry read as the empty string.
const char* ArgumentAt(int i) { return g_Argv[i] != nullptr ? g_Argv[i] : ""; }

// The name is compared with all that follows the first '-', so "--x" is the switch named "-x".
bool IsSwitch(const char* argument, const char* name) { return argument[0] == '-' && StrICmp(argument + 1, name) == 0; }

// The index of the first "-name" after the program name, or -1.
int FindSwitch(const char* name)
{
    if (name == nullptr)
        return -1;
    // Values are not told apart from switches: in "-x -5" the second argument is a value of x and
    // also matches the name "5".
    for (int i = 1; i < g_Argc; ++i)
    {
        if (IsSwitch(ArgumentAt(i), name))
            return i;
    }
    return -1;
}

// The cast matters where char is signed: a byte such as 0xC3 would be negative there and pass as
// less than 0x80.
inline bool IsAscii(char c) { return static_cast<unsigned char>(c) < 0x80; }
inline bool IsDecimalDigit(char c) { return c >= '0' && c <= '9'; }
} // namespace

bool IsCommandLineValue(const char* argument)
{
    if (argument == nullptr || argument[0] == '\0')
        return false;
    // The first byte is known to be non-zero here, so the second one exists, if only as the
    // terminator.
    if (!IsAscii(argument[1]))
        return false;
    if (argument[0] != '-')
        return true;
    return argument[1] == '\0' || IsDecimalDigit(argument[1]);
}

void ParseCommandLineFlags(int argc, const char* const* argv)
{
    // A count of 0 keeps the scans from touching the array, so a null argv is never indexed.
    if (argc < 0 || argv == nullptr)
        argc = 0;
    // Must precede the queries below, which read these two variables.
    g_Argc = argc;
    g_Argv = argv;

    g_BatchMode.store(HasCommandLineArgument("batchmode"), std::memory_order_relaxed);
    g_TestRun = HasCommandLineArgument("runTests") || HasCommandLineArgument("runEditorTests");
    g_AutomatedRun = HasCommandLineArgument("automated");

    if (HasCommandLineArgument("stackTraceLogType"))
    {
        const EngineString value = GetCommandLineArgumentValue("stackTraceLogType");
        // The comparison is exact, and a missing or unknown value leaves the current setting
        // alone.
        if (value == "None")
            SetStackTraceLogTypeForAll(kStackTraceLogNone);
        else if (value == "ScriptOnly")
            SetStackTraceLogTypeForAll(kStackTraceLogScriptOnly);
        else if (value == "Full")
            SetStackTraceLogTypeForAll(kStackTraceLogFull);
    }
}

bool HasCommandLineArgument(const char* name) { return FindSwitch(name) >= 0; }

std::vector<EngineString> GetCommandLineArgumentValues(const char* name)
{
    std::vector<EngineString> values;
    const int index = FindSwitch(name);
    if (index < 0)
        return values;
    for (int i = index + 1; i < g_Argc && IsCommandLineValue(ArgumentAt(i)); ++i)
        values.emplace_back(ArgumentAt(i));
    return values;
}

EngineString GetCommandLineArgumentValue(const char* name)
{
    const int index = FindSwitch(name);
    // The bounds test comes first, so a switch in last place does not read past the array.
    if (index < 0 || index + 1 >= g_Argc || !IsCommandLineValue(ArgumentAt(index + 1)))
        return EngineString();
    return EngineString(ArgumentAt(index + 1));
}

bool IsBatchMode() { return g_BatchMode.load(std::memory_order_relaxed); }
void SetBatchMode(bool batchMode) { g_BatchMode.store(batchMode, std::memory_order_relaxed); }
// The batch flag is read anew on each call, so SetBatchMode changes the answer at once; the other
// two keep their values from the last parse.
bool IsInteractiveSession() { return !IsBatchMode() && !g_TestRun && !g_AutomatedRun; }

bool IsReservedRuntimeFeatureAEnabled() { return false; }
bool IsReservedRuntimeFeatureBEnabled() { return false; }
