// The engine's containers next to their standard counterparts, in one process so the ratios
// compare like with like.
#include "Runtime/Allocator/dynamic_array.h"
#include "Runtime/Utilities/EngineHashMap.h"
#include "Runtime/Utilities/EngineString.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace
{
// Instance-id-like keys: spread out, not sequential.
std::vector<int32_t> MakeKeys(size_t count)
{
    // A linear congruential generator with a fixed seed: every call with the same count returns
    // the same keys, so both maps of a pair are measured on identical input.
    std::vector<int32_t> keys(count);
    uint32_t state = 12345;
    for (int32_t& key : keys)
    {
        // Unsigned arithmetic wraps modulo 2^32, which the generator relies on; signed overflow
        // would be undefined.
        state = state * 1664525u + 1013904223u;
        // Dropping the low bit also clears the sign bit, so keys are never negative. The first
        // state is 87628868, which gives the key 43814434. Two states that differ only in the
        // lowest bit give the same key, so a duplicate is possible.
        key = static_cast<int32_t>(state >> 1);
    }
    return keys;
}

// Packs the key itself into the pointer. The value is never dereferenced, and no allocation per
// element blurs the map's own cost.
void* ValueFor(int32_t key) { return reinterpret_cast<void*>(static_cast<intptr_t>(key)); }

void BM_EngineHashMapInsert(benchmark::State& state)
{
    const std::vector<int32_t> keys = MakeKeys(static_cast<size_t>(state.range(0)));
    for (auto _ : state)
    {
        // Built and destroyed inside the timed loop and never given an expected size, so growth,
        // rehashing and the final release are part of the result.
        EngineHashMap<int32_t, void*> map;
        for (int32_t key : keys)
            map.insert(key, ValueFor(key));
        benchmark::DoNotOptimize(map.size());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_StdUnorderedMapInsert(benchmark::State& state)
{
    const std::vector<int32_t> keys = MakeKeys(static_cast<size_t>(state.range(0)));
    for (auto _ : state)
    {
        std::unordered_map<int32_t, void*> map;
        for (int32_t key : keys)
            map.emplace(key, ValueFor(key));
        benchmark::DoNotOptimize(map.size());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// Half the lookups hit, half miss.
void BM_EngineHashMapFind(benchmark::State& state)
{
    const size_t count = static_cast<size_t>(state.range(0));
    const std::vector<int32_t> keys = MakeKeys(2 * count);
    EngineHashMap<int32_t, void*> map;
    // Only the first count keys go in, but the loop below looks up all 2 * count. With Arg(1000),
    // keys[0] to keys[999] hit and keys[1000] to keys[1999] miss, apart from a chance duplicate.
    for (size_t i = 0; i < count; ++i)
        map.insert(keys[i], ValueFor(keys[i]));
    for (auto _ : state)
    {
        size_t found = 0;
        // Adding up the comparisons gives each lookup a used result; without it the compiler could
        // drop the finds.
        for (int32_t key : keys)
            found += map.find(key) != map.end();
        benchmark::DoNotOptimize(found);
    }
    // Twice the range, since each iteration does 2 * count lookups.
    state.SetItemsProcessed(state.iterations() * 2 * state.range(0));
}

void BM_StdUnorderedMapFind(benchmark::State& state)
{
    const size_t count = static_cast<size_t>(state.range(0));
    const std::vector<int32_t> keys = MakeKeys(2 * count);
    std::unordered_map<int32_t, void*> map;
    for (size_t i = 0; i < count; ++i)
        map.emplace(keys[i], ValueFor(keys[i]));
    for (auto _ : state)
    {
        size_t found = 0;
        for (int32_t key : keys)
            found += map.find(key) != map.end();
        benchmark::DoNotOptimize(found);
    }
    state.SetItemsProcessed(state.iterations() * 2 * state.range(0));
}

void BM_DynamicArrayPushBack(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    for (auto _ : state)
    {
        // Starts empty with no reserve, so the repeated growth is measured along with the writes.
        // The vector version below does the same.
        dynamic_array<int> array;
        for (int i = 0; i < count; ++i)
            array.push_back(i);
        benchmark::DoNotOptimize(array.data());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_StdVectorPushBack(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    for (auto _ : state)
    {
        std::vector<int> vector;
        for (int i = 0; i < count; ++i)
            vector.push_back(i);
        benchmark::DoNotOptimize(vector.data());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// Short texts of 1 to 15 characters, as names and keys mostly are.
const char* const kShortTexts[] = {"a",        "Main Camera",   "m_Name", "Transform",
                                   "position", "Player(Clone)", "x",      "123456789012345"};

// One body for both string types, so the two results differ only by the type. It needs a
// constructor from a C string and a data() method.
template <typename String> void ConstructShortStrings(benchmark::State& state)
{
    for (auto _ : state)
    {
        for (const char* text : kShortTexts)
        {
            // Construction includes finding the text's length, and destruction falls inside the
            // loop too. The longest text, 15 characters, still fits the inline buffer of the
            // common 64-bit std::string implementations.
            String s(text);
            benchmark::DoNotOptimize(s.data());
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(std::size(kShortTexts)));
}

void BM_EngineStringShortConstruct(benchmark::State& state) { ConstructShortStrings<EngineString>(state); }
void BM_StdStringShortConstruct(benchmark::State& state) { ConstructShortStrings<std::string>(state); }
} // namespace

BENCHMARK(BM_EngineHashMapInsert)->Arg(1000)->Arg(100000);
BENCHMARK(BM_StdUnorderedMapInsert)->Arg(1000)->Arg(100000);
BENCHMARK(BM_EngineHashMapFind)->Arg(1000)->Arg(100000);
BENCHMARK(BM_StdUnorderedMapFind)->Arg(1000)->Arg(100000);
BENCHMARK(BM_DynamicArrayPushBack)->Arg(1000)->Arg(100000);
BENCHMARK(BM_StdVectorPushBack)->Arg(1000)->Arg(100000);
BENCHMARK(BM_EngineStringShortConstruct);
BENCHMARK(BM_StdStringShortConstruct);

BENCHMARK_MAIN();
