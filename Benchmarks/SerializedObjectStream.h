#pragma once
// Objects written back to back by the binary stream write, each starting on a multiple of 8, in
// one buffer cut into the serialized file's blocks: what the read benchmarks read, one object
// over its own range at a time.
#include "Runtime/Serialize/Transfer/BinaryStreamRead.h"
#include "Runtime/Serialize/Transfer/BinaryStreamWrite.h"
#include "Runtime/Serialize/Transfer/BlockMemoryCacheWriter.h"
#include "Runtime/Serialize/Transfer/CacheReaderBase.h"
#include "Runtime/Serialize/Transfer/MemoryCacherReadBlocks.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <vector>

struct SerializedObjectStream
{
    static constexpr size_t kBlockSize = kSerializedFileBlockSize;

    std::vector<uint8_t> bytes;
    std::vector<size_t> starts;
    std::vector<uint8_t*> blocks;

    // writeOne(write, index) writes object index.
    template <typename WriteOne> SerializedObjectStream(size_t count, const WriteOne& writeOne)
    {
        BlockMemoryCacheWriter cache(kMemTempAlloc);
        BinaryStreamWrite write;
        write.GetCachedWriter().InitWrite(cache);
        for (size_t i = 0; i < count; ++i)
        {
            static const uint8_t kZeros[8] = {};
            write.GetCachedWriter().WriteBytes(kZeros, (8 - write.GetCachedWriter().GetPosition() % 8) % 8);
            starts.push_back(write.GetCachedWriter().GetPosition());
            writeOne(write, i);
        }
        starts.push_back(write.GetCachedWriter().GetPosition());
        write.GetCachedWriter().FinishWriting();
        bytes.resize(cache.GetWrittenSize() + kBlockSize);
        for (size_t offset = 0; offset < cache.GetWrittenSize(); offset += BlockMemoryCacheWriter::kBlockSize)
            std::memcpy(bytes.data() + offset, cache.GetCacheBlocks()[offset / BlockMemoryCacheWriter::kBlockSize],
                        std::min(BlockMemoryCacheWriter::kBlockSize, cache.GetWrittenSize() - offset));
        for (size_t offset = 0; offset < bytes.size(); offset += kBlockSize)
            blocks.push_back(bytes.data() + offset);
    }
    size_t Size() const { return starts.back(); }
};

// The serialized file reads through a source of unknown type: keep the compiler from calling
// the memory source's functions directly.
inline CacheReaderBase& OpaqueSource(CacheReaderBase& source)
{
    CacheReaderBase* pointer = &source;
    benchmark::DoNotOptimize(pointer);
    return *pointer;
}

// The benchmark loop of the binary reads: each pass reads every object of the stream, through a
// fresh BinaryStreamRead over the opaque source, with readOne(read, index).
template <typename ReadOne>
void ReadEveryObject(benchmark::State& state, SerializedObjectStream& data, const ReadOne& readOne)
{
    MemoryCacherReadBlocks blocks(data.blocks.data(), data.Size(), SerializedObjectStream::kBlockSize);
    CacheReaderBase& cacher = OpaqueSource(blocks);
    const size_t count = data.starts.size() - 1;
    for (auto _ : state)
    {
        for (size_t i = 0; i < count; ++i)
        {
            BinaryStreamRead read;
            read.GetCachedReader().InitRead(cacher, data.starts[i], data.starts[i + 1] - data.starts[i]);
            readOne(read, i);
            benchmark::DoNotOptimize(read.GetCachedReader().EndRead());
        }
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * data.Size()));
}
