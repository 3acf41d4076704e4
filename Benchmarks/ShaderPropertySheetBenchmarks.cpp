// The property sheet's hash and look-up against their plain peers: the same three arrays hashed
// with libxxhash directly, and a plain loop over an int32 array followed by a 16-byte copy.
#include "Benchmarks/RuntimeBenchmarkMain.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"

#include <benchmark/benchmark.h>
#include <xxhash.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{
// The hashing pair works on 64 vector properties and the look-up pair on 32, with names made from
// a prefix and a number. What each benchmark needs is built before its timed loop: the direct hash
// copies names, descriptors and value bytes out of a filled sheet, and both searches prepare their
// keys in advance. The timed part is then just the hash calls, or one search and one read per
// iteration.
constexpr int32_t kHashedProperties = 64;
// Must stay a power of two, because both searches wrap their index with a mask: after 31, (31 + 1)
// & 31 gives 0.
constexpr int32_t kSearchedVectors = 32;

void FillVectors(ShaderPropertySheet& sheet, int32_t count, const char* prefix)
{
    for (int32_t i = 0; i < count; ++i)
        sheet.SetVector(FastPropertyName((prefix + std::to_string(i)).c_str()), Vector4f(float(i), 1, 2, 3));
}

void BM_PropertySheetComputeHash(benchmark::State& state)
{
    ShaderPropertySheet sheet;
    FillVectors(sheet, kHashedProperties, "_Hash");
    for (auto _ : state)
    {
        sheet.ComputeHash();
        benchmark::DoNotOptimize(sheet.GetContentHash());
    }
}
BENCHMARK(BM_PropertySheetComputeHash);

void BM_XXH32Direct(benchmark::State& state)
{
    ShaderPropertySheet sheet;
    FillVectors(sheet, kHashedProperties, "_Hash");
    const int32_t n = sheet.GetPropertyCount();
    std::vector<int32_t> names;
    std::vector<uint32_t> descriptors;
    for (int32_t i = 0; i < n; ++i)
    {
        names.push_back(sheet.GetNameId(i));
        descriptors.push_back(sheet.GetDescriptor(i));
    }
    const std::vector<uint8_t> values(sheet.GetAllValueBytes().begin(), sheet.GetAllValueBytes().end());
    for (auto _ : state)
    {
        // Each result seeds the next call, so the final value depends on all three arrays and on
        // their order.
        uint32_t hash = XXH32(names.data(), names.size() * sizeof(int32_t), ShaderPropertySheet::kHashSeed);
        hash = XXH32(descriptors.data(), descriptors.size() * sizeof(uint32_t), hash);
        benchmark::DoNotOptimize(XXH32(values.data(), values.size(), hash));
    }
}
BENCHMARK(BM_XXH32Direct);

void BM_PropertySheetFindVector(benchmark::State& state)
{
    ShaderPropertySheet sheet;
    FillVectors(sheet, kSearchedVectors, "_Find");
    // The same prefix and count as the fill above, so each look-up finds its vector and the index
    // goes to GetVector unchecked.
    std::vector<FastPropertyName> names;
    for (int32_t i = 0; i < kSearchedVectors; ++i)
        names.push_back(FastPropertyName(("_Find" + std::to_string(i)).c_str()));
    int32_t next = 0;
    for (auto _ : state)
    {
        const int32_t index = sheet.FindVector(names[size_t(next)]);
        benchmark::DoNotOptimize(sheet.GetVector(index));
        next = (next + 1) & (kSearchedVectors - 1);
    }
}
BENCHMARK(BM_PropertySheetFindVector);

void BM_PlainLinearSearch(benchmark::State& state)
{
    std::vector<int32_t> ids;
    std::vector<Vector4f> values;
    for (int32_t i = 0; i < kSearchedVectors; ++i)
    {
        ids.push_back(FastPropertyName(("_Find" + std::to_string(i)).c_str()).index);
        values.push_back(Vector4f(float(i), 1, 2, 3));
    }
    int32_t next = 0;
    for (auto _ : state)
    {
        const int32_t wanted = ids[size_t(next)];
        // The wanted id is taken from ids itself, so the scan sets found before it indexes values.
        // With distinct ids a full cycle averages 16.5 comparisons per search.
        int32_t found = -1;
        for (int32_t i = 0; i < kSearchedVectors; ++i)
        {
            if (ids[size_t(i)] == wanted)
            {
                found = i;
                break;
            }
        }
        Vector4f copy;
        std::memcpy(&copy, &values[size_t(found)], sizeof(copy));
        benchmark::DoNotOptimize(copy);
        next = (next + 1) & (kSearchedVectors - 1);
    }
}
BENCHMARK(BM_PlainLinearSearch);
} // namespace

int main(int argc, char** argv) { return RunBenchmarksInRuntime(argc, argv); }
