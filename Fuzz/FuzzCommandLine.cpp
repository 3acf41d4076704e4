// Command-line parsing and queries on arbitrary arguments. The input is split at NUL bytes into
// the arguments after the program name; an argument that is the single byte 0x01 stands for a
// null argv entry.
#include "Runtime/Utilities/CommandLine.h"
#include "Runtime/Utilities/LogAssert.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace
{
const char* const kSwitches[] = {"batchmode",
                                 "runTests",
                                 "runEditorTests",
                                 "automated",
                                 "stackTraceLogType",
                                 "debugallocator",
                                 "systemallocator",
                                 "",
                                 "-",
                                 "x"};

void Check(bool condition)
{
    if (!condition)
        __builtin_trap();
}

void QuerySwitch(const char* name)
{
    const bool has = HasCommandLineArgument(name);
    const std::vector<EngineString> values = GetCommandLineArgumentValues(name);
    const EngineString first = GetCommandLineArgumentValue(name);
    Check(has || values.empty());
    Check(values.empty() ? first.empty() : first == values[0]);
    for (const EngineString& value : values)
        Check(IsCommandLineValue(value.c_str()));
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<std::string> arguments(1);
    for (size_t i = 0; i < size; ++i)
    {
        if (data[i] == 0)
            arguments.emplace_back();
        else
            arguments.back().push_back(static_cast<char>(data[i]));
    }

    std::vector<const char*> argv{"vorun-player"};
    for (const std::string& argument : arguments)
        argv.push_back(argument == "\x01" ? nullptr : argument.c_str());
    ParseCommandLineFlags(static_cast<int>(argv.size()), argv.data());

    for (const char* name : kSwitches)
        QuerySwitch(name);
    // Every switch on the line is found by its own name.
    for (const std::string& argument : arguments)
    {
        if (!argument.empty() && argument[0] == '-')
        {
            Check(HasCommandLineArgument(argument.c_str() + 1));
            QuerySwitch(argument.c_str() + 1);
        }
    }
    Check(IsInteractiveSession() ==
          (!IsBatchMode() && !HasCommandLineArgument("runTests") && !HasCommandLineArgument("runEditorTests") &&
           !HasCommandLineArgument("automated")));

    // The arguments die with this call.
    ParseCommandLineFlags(0, nullptr);
    SetStackTraceLogTypeForAll(kStackTraceLogNone);
    return 0;
}
