// Assigning constant strings next to GLib's string interning of the same names, in one process:
// the 104 names of the common-string block (found in the block, nothing allocated) and 104 other
// names (a counted heap copy each). GLib is used here only, as a baseline.
#include "Runtime/Utilities/CommonStringTable.h"
#include "Runtime/Utilities/ConstantString.h"
#include "Runtime/Utilities/RuntimeInitializeAndCleanup.h"

#include <benchmark/benchmark.h>
#include <glib.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{
std::vector<std::string> BlockNames()
{
    std::vector<std::string> names;
    for (const char* entry = CommonStringTable::kBlock;
         entry < CommonStringTable::kBlock + CommonStringTable::kBlockSize; entry += std::strlen(entry) + 1)
        names.emplace_back(entry);
    return names;
}

// As long as the block names but none of them: each with a prefix the block never uses.
std::vector<std::string> OtherNames()
{
    std::vector<std::string> names;
    for (const std::string& name : BlockNames())
        names.push_back("Scene_" + name);
    return names;
}

const std::vector<std::string>& Names(int64_t set)
{
    static const std::vector<std::string> s_Block = BlockNames();
    static const std::vector<std::string> s_Other = OtherNames();
    return set == 0 ? s_Block : s_Other;
}

void BM_ConstantStringAssign(benchmark::State& state)
{
    const std::vector<std::string>& names = Names(state.range(0));
    std::vector<ConstantString> strings(names.size());
    for (auto _ : state)
    {
        for (size_t i = 0; i < names.size(); ++i)
            strings[i].assign(names[i].c_str(), kMemString);
        benchmark::DoNotOptimize(strings.data());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(names.size()));
}

void BM_GIntern(benchmark::State& state)
{
    const std::vector<std::string>& names = Names(state.range(0));
    std::vector<const char*> strings(names.size());
    for (auto _ : state)
    {
        for (size_t i = 0; i < names.size(); ++i)
            strings[i] = g_intern_string(names[i].c_str());
        benchmark::DoNotOptimize(strings.data());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(names.size()));
}

// Range 0: the block's names; 1: other names.
BENCHMARK(BM_ConstantStringAssign)->Arg(0)->Arg(1);
BENCHMARK(BM_GIntern)->Arg(0)->Arg(1);
} // namespace

int main(int argc, char** argv)
{
    RegisterRuntimeInitializeAndCleanup::ExecuteInitializations();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    RegisterRuntimeInitializeAndCleanup::ExecuteCleanup();
    return 0;
}
