#pragma once
// Test-only: whole objects through the transfer kinds; copies an object's fields into another
// through the binary stream write and read, over the same memory blocks, as cloning does.
#include "Runtime/BaseClasses/ObjectTransfer.h"
#include "Runtime/Serialize/Transfer/BlockMemoryCacheWriter.h"
#include "Runtime/Serialize/Transfer/MemoryCacherReadBlocks.h"
#include "Runtime/Serialize/Transfer/TransferTestHelpers.h"

// An object as the root of the TransferTest helpers: "Base" of its class around its fields.
struct ObjectRoot
{
    Object& object;
    template <typename Kind> void operator()(Kind& transfer) const { TransferObjectRoot(object, transfer); }
};

struct StreamCopyResult
{
    size_t written;
    size_t consumed;
};

inline StreamCopyResult CopyObjectThroughStream(Object& source, Object& destination, uint32_t options = 0)
{
    BlockMemoryCacheWriter cache(kMemTempAlloc);
    BinaryStreamWrite write(options);
    write.GetCachedWriter().InitWrite(cache);
    TransferObjectRoot(source, write);
    write.GetCachedWriter().FinishWriting();
    MemoryCacherReadBlocks blocks(cache.GetCacheBlocks(), cache.GetWrittenSize(), cache.GetBlockSize());
    BinaryStreamRead read(options);
    read.GetCachedReader().InitRead(blocks, 0, cache.GetWrittenSize());
    TransferObjectRoot(destination, read);
    return {cache.GetWrittenSize(), read.GetCachedReader().EndRead()};
}
