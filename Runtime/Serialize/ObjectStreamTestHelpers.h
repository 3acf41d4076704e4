#pragma once
// Test-only: whole objects through the transfer kinds; copies an object's fields into another
// through the binary stream write and read, over the same memory blocks, as cloning does.
#include "Runtime/BaseClasses/ObjectTransfer.h"
#include "Runtime/Serialize/Transfer/BlockMemoryCacheWriter.h"
#include "Runtime/Serialize/Transfer/InMemoryTransfer.h"
#include "Runtime/Serialize/Transfer/MemoryCacherReadBlocks.h"
#include "Runtime/Serialize/Transfer/TypeTreeBuilder.h"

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

// Data of another layout than the current class's (older versions, former names): the fields
// `fields` transfers under "Base" of the class at the stored version, as a type tree and bytes.
struct StoredLayout
{
    TypeTree tree;
    InMemoryTransfer::Bytes bytes;
};
template <typename Fields> StoredLayout MakeStoredLayout(const char* className, int32_t version, Fields fields)
{
    const auto root = [&](auto& transfer)
    {
        int32_t anchor = 0;
        if (!transfer.BeginField("Base", className, 0, &anchor))
            return;
        transfer.SetVersion(version);
        fields(transfer);
        transfer.EndField();
    };
    StoredLayout stored;
    TypeTreeBuilder builder(stored.tree, 0);
    root(builder);
    stored.bytes = InMemoryTransfer::WriteStreamOf(root);
    return stored;
}
inline void ReadStoredLayout(const StoredLayout& stored, Object& object)
{
    InMemoryTransfer::ReadCheckedOf(stored.tree, stored.bytes, ObjectRoot{object});
}
