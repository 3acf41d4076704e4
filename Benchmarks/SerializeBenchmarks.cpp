// Reading 100k small objects (three ints, a short string, eight floats) from serialized data in
// memory: the binary stream read and the checked read through the stored type tree, against a
// memcpy of the same bytes.
#include "Benchmarks/SerializedObjectStream.h"
#include "Runtime/Serialize/Transfer/BinaryStreamRead.h"
#include "Runtime/Serialize/Transfer/BinaryStreamWrite.h"
#include "Runtime/Serialize/Transfer/BlockMemoryCacheWriter.h"
#include "Runtime/Serialize/Transfer/ConversionTable.h"
#include "Runtime/Serialize/Transfer/MemoryCacherReadBlocks.h"
#include "Runtime/Serialize/Transfer/TypeTreeBuilder.h"
#include "Runtime/Serialize/Transfer/TypeTreeCheckedRead.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

namespace
{
constexpr size_t kObjectCount = 100000;
constexpr size_t kBlockSize = SerializedObjectStream::kBlockSize;

// One Transfer serves the writer, the type tree builder and both reads, so the order of its calls
// is the byte layout. A field added or moved here changes the stream, the tree and the reads
// together.
struct SmallObject
{
    int32_t a = 0;
    int32_t b = 0;
    int32_t c = 0;
    EngineString name;
    dynamic_array<float> values;

    static const char* GetTypeString() { return "SmallObject"; }
    template <typename T> void Transfer(T& transfer)
    {
        transfer.Transfer("a", a);
        transfer.Transfer("b", b);
        transfer.Transfer("c", c);
        transfer.Transfer("name", name);
        transfer.Transfer("values", values);
    }
};

// The small objects, and the type tree of their class for the checked read.
struct SerializedObjects : SerializedObjectStream
{
    TypeTree tree;

    SerializedObjects()
        : SerializedObjectStream(kObjectCount,
                                 [](BinaryStreamWrite& write, size_t i)
                                 {
                                     // Object 3 gets a = 3, b = 9, c = -3, the name "Crate" and
                                     // eight floats of 3.0. The largest b is 299997, well inside
                                     // an int32_t. The two names have 5 and 9 characters, so
                                     // neighbouring objects carry strings of different length.
                                     SmallObject object;
                                     object.a = static_cast<int32_t>(i);
                                     object.b = static_cast<int32_t>(i * 3);
                                     object.c = -static_cast<int32_t>(i);
                                     object.name = i % 2 ? "Crate" : "Lamp post";
                                     object.values.resize_initialized(8, static_cast<float>(i));
                                     write.Transfer("Base", object);
                                 })
    {
        // A default object is enough here: the builder walks its Transfer to record the fields in
        // the tree, under the same root name "Base" that the write and the reads use.
        SmallObject object;
        TypeTreeBuilder builder(tree, 0);
        builder.Transfer("Base", object);
    }
};

SerializedObjects& Data()
{
    // Built on the first call and shared by the benchmarks, each of which calls this before its
    // timed loop, so the writing is not measured.
    static SerializedObjects data;
    return data;
}

void BM_Memcpy(benchmark::State& state)
{
    SerializedObjects& data = Data();
    std::vector<uint8_t> destination(data.Size());
    for (auto _ : state)
    {
        // Copies up to the end of the last object, padding between objects included. The buffer
        // itself is a block longer than that.
        std::memcpy(destination.data(), data.bytes.data(), data.Size());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * data.Size()));
}
BENCHMARK(BM_Memcpy)->Unit(benchmark::kMicrosecond);

void BM_BinaryStreamRead(benchmark::State& state)
{
    // The objects outlive the loop, so later passes read into objects that an earlier pass has
    // already filled.
    std::vector<SmallObject> objects(kObjectCount);
    ReadEveryObject(state, Data(), [&](BinaryStreamRead& read, size_t i) { read.Transfer("Base", objects[i]); });
}
BENCHMARK(BM_BinaryStreamRead)->Unit(benchmark::kMicrosecond);

void BM_TypeTreeCheckedRead(benchmark::State& state)
{
    SerializedObjects& data = Data();
    MemoryCacherReadBlocks blocks(data.blocks.data(), data.Size(), kBlockSize);
    CacheReaderBase& cacher = OpaqueSource(blocks);
    std::vector<SmallObject> objects(kObjectCount);
    // A single reader is restarted with Begin for each object, where the binary read makes a new
    // one.
    TypeTreeCheckedRead read;
    for (auto _ : state)
    {
        for (size_t i = 0; i < kObjectCount; ++i)
        {
            // starts holds one entry more than there are objects, so i + 1 is valid for the last
            // one too. The range runs to the next start and takes in the padding: an object at 64
            // that ends at 125 is followed by one at 128, giving a size of 64.
            const size_t size = data.starts[i + 1] - data.starts[i];
            read.Begin(data.tree, static_cast<int64_t>(data.starts[i]), static_cast<int64_t>(size), 0, kMemTempAlloc);
            read.GetCachedReader().InitRead(cacher, data.starts[i], size);
            read.Transfer("Base", objects[i]);
            benchmark::DoNotOptimize(read.GetCachedReader().EndRead());
        }
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * data.Size()));
}
BENCHMARK(BM_TypeTreeCheckedRead)->Unit(benchmark::kMicrosecond);
} // namespace

BENCHMARK_MAIN();
