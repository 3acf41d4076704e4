// InputManager::GetAxis("Horizontal") over the 18 default axes, against a lookup of the same
// name in a std::unordered_map<std::string, float>.
#include "Benchmarks/InputManagerBenchmarkSetup.h"
#include "Benchmarks/RuntimeBenchmarkMain.h"

#include <benchmark/benchmark.h>

#include <string>
#include <unordered_map>

namespace
{
InputManager* g_Manager = nullptr;

void BM_InputGetAxis(benchmark::State& state)
{
    // Built once outside the loop, so making the string is not part of the timing.
    const EngineString name("Horizontal");
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(name);
        benchmark::DoNotOptimize(g_Manager->GetAxis(name));
    }
}

void BM_StdMapGetAxis(benchmark::State& state)
{
    std::unordered_map<std::string, float> axes;
    // The values are copied once, before timing starts. Axes that share a name fall into one entry
    // and the last value wins, so the map can hold fewer entries than the manager has axes.
    for (const InputAxis& axis : g_Manager->GetAxes())
        axes[axis.GetName().c_str()] = axis.value;
    const std::string name("Horizontal");
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(name);
        benchmark::DoNotOptimize(axes.find(name)->second);
    }
}
} // namespace

BENCHMARK(BM_InputGetAxis);
BENCHMARK(BM_StdMapGetAxis);

int main(int argc, char** argv)
{
    return RunBenchmarksInRuntime(argc, argv,
                                  {[]
                                   {
                                       g_Manager = StartInputManagerForBenchmarks();
                                       // The null test comes first, so the axis count is read only
                                       // from a manager that exists. Any count other than 18 makes
                                       // the startup callback return false.
                                       return g_Manager != nullptr && g_Manager->GetAxes().size() == 18;
                                   },
                                   [] { StopInputManagerForBenchmarks(g_Manager); }});
}
