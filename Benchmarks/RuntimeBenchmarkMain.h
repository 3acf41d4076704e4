#pragma once
// The entry of the benchmark programs that need the runtime: parses the benchmark switches,
// starts the runtime, runs the program's set-up, the benchmarks and its tear-down, and shuts the
// runtime down. A set-up that fails ends the program with 1 before any benchmark runs.
#include <functional>

struct RuntimeBenchmarkHooks
{
    std::function<bool()> setUp;
    std::function<void()> tearDown;
};

int RunBenchmarksInRuntime(int argc, char** argv, const RuntimeBenchmarkHooks& hooks = {});
