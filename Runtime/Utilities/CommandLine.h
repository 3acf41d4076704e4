#pragma once
// The process command line as the engine reads it. ParseCommandLineFlags runs first in runtime
// start-up, on the main thread, before any query; the queries may then be called from any thread.
// Switch names compare ASCII case-insensitively; a missing switch answers false or empty.
#include "Runtime/Utilities/EngineString.h"

#include <vector>

// Keeps argc and argv (the caller keeps the strings alive while they are queried) and reads the
// switches "batchmode", "runTests", "runEditorTests", "automated" and "stackTraceLogType".
// argv[0] is the program name and is never read as an argument; null entries read as empty.
void ParseCommandLineFlags(int argc, const char* const* argv);

// True when some argument equals "-" followed by the name.
bool HasCommandLineArgument(const char* name);
// The values after the first "-name": the following arguments up to the first one that is not a
// value (see IsCommandLineValue).
std::vector<EngineString> GetCommandLineArgumentValues(const char* name);
// The first of those values, or the empty string.
EngineString GetCommandLineArgumentValue(const char* name);

// A value is non-empty and either does not begin with '-', or is '-' followed by a decimal digit
// (a negative number) or by nothing. An argument whose second byte is not ASCII is not a value.
bool IsCommandLineValue(const char* argument);

bool IsBatchMode();
// The shell's frame step sets this every frame from its skip-rendering argument.
void SetBatchMode(bool batchMode);
// False in batch mode, test runs and automated runs.
bool IsInteractiveSession();

// Queries of optional run-time features this system does not have; both always answer false.
// Audio start-up consults the first.
bool IsReservedRuntimeFeatureAEnabled();
bool IsReservedRuntimeFeatureBEnabled();
