/*
 * Stores texture records in linked blocks and puts their addresses into the texture-id map, so a
 * lookup is a map search and a cast. Registering an id takes a record from the pool the first time
 * and afterwards only changes the textures in it. Removal drops both texture references, gives the
 * record back to its block and then deletes the map entry. Blocks are added when the existing ones
 * are full and freed only with the whole pool, so a record never moves.
 */
#include "Runtime/GfxDevice/metal/MetalTextureRecords.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/GfxDevice/TextureIdMap.h"
#include "Runtime/GfxDevice/metal/MetalRenderSurface.h"
#include "Runtime/Utilities/RuntimeInitializeAndCleanup.h"

namespace
{
// Free-list links and the free count are single bytes: indices run 0..254, and 255 is left as the
// end link.
constexpr int32_t kRecordsPerBlock = 255;

// On a 64-bit target the records take 8160 bytes, and the two bytes, padding and link bring the
// block to 8176.
struct RecordBlock
{
    MetalTextureRecord records[kRecordsPerBlock];
    uint8_t freeHead;
    uint8_t freeCount;
    RecordBlock* next;
};

// lastUsed is only a shortcut tried before the walk from first, both when taking and when freeing.
struct RecordPool
{
    RecordBlock* first = nullptr;
    RecordBlock* lastUsed = nullptr;
};

RecordPool g_Pool;

RegisterRuntimeInitializeAndCleanup g_RecordPoolRegistration([](void*) { CreateMetalTextureRecordPool(); },
                                                             [](void*) { DestroyMetalTextureRecordPool(); });

RecordBlock* NewBlock()
{
    auto* block = static_cast<RecordBlock*>(VORUN_MALLOC_ALIGNED(kMemGfxDevice, sizeof(RecordBlock), 16));
    // No constructor runs on this memory; zero bytes equal the default values of a record and its
    // sampler key.
    std::memset(static_cast<void*>(block), 0, sizeof(RecordBlock));
    // The free list runs through the first byte of each free record.
    for (int32_t i = 0; i < kRecordsPerBlock; ++i)
        reinterpret_cast<uint8_t*>(&block->records[i])[0] = static_cast<uint8_t>(i + 1);
    block->freeHead = 0;
    block->freeCount = kRecordsPerBlock;
    return block;
}

// The caller must have checked that freeCount is above 0. On a new block the first call returns
// record 0, moves freeHead to 1 and leaves 254 free.
MetalTextureRecord* TakeFrom(RecordBlock* block)
{
    MetalTextureRecord* record = &block->records[block->freeHead];
    block->freeHead = reinterpret_cast<uint8_t*>(record)[0];
    --block->freeCount;
    // Cleared only after the link was read, because the link lies inside the texture pointer and
    // must not be left in it.
    std::memset(static_cast<void*>(record), 0, sizeof(*record));
    g_Pool.lastUsed = block;
    return record;
}

MetalTextureRecord* AllocateRecord()
{
    if (g_Pool.lastUsed != nullptr && g_Pool.lastUsed->freeCount > 0)
        return TakeFrom(g_Pool.lastUsed);
    // Walking the address of each link lets a new block be attached the same way to an empty pool
    // and to the end of the list.
    RecordBlock** link = &g_Pool.first;
    for (; *link != nullptr; link = &(*link)->next)
        if ((*link)->freeCount > 0)
            return TakeFrom(*link);
    *link = NewBlock();
    return TakeFrom(*link);
}

bool Owns(const RecordBlock* block, const MetalTextureRecord* record)
{
    return record >= block->records && record < block->records + kRecordsPerBlock;
}

void FreeRecord(MetalTextureRecord* record)
{
    RecordBlock* block = g_Pool.lastUsed != nullptr && Owns(g_Pool.lastUsed, record) ? g_Pool.lastUsed : nullptr;
    for (RecordBlock* walk = g_Pool.first; block == nullptr && walk != nullptr; walk = walk->next)
        if (Owns(walk, record))
            block = walk;
    if (block == nullptr)
        return;
    const auto index = static_cast<uint8_t>(record - block->records);
    // With freeHead at 12, freeing record 7 writes 12 into it and makes 7 the head, so it is the
    // next one taken.
    reinterpret_cast<uint8_t*>(record)[0] = block->freeHead;
    block->freeHead = index;
    ++block->freeCount;
}
} // namespace

void CreateMetalTextureRecordPool()
{
    // No block is allocated here; the first one comes with the first record.
    if (g_Pool.first == nullptr)
        g_Pool = RecordPool();
}

void DestroyMetalTextureRecordPool()
{
    for (RecordBlock* block = g_Pool.first; block != nullptr;)
    {
        RecordBlock* next = block->next;
        VORUN_FREE(kMemGfxDevice, block);
        block = next;
    }
    g_Pool = RecordPool();
}

int32_t MetalTextureRecordBlockCount()
{
    int32_t count = 0;
    for (RecordBlock* block = g_Pool.first; block != nullptr; block = block->next)
        ++count;
    return count;
}

MetalTextureRecord* GetMetalTextureRecord(TextureID id)
{
    TextureIdMap* map = GetTextureIdMap();
    if (map == nullptr || !id.IsValid())
        return nullptr;
    return reinterpret_cast<MetalTextureRecord*>(map->Find(id));
}

void SetTextureForId(TextureID id, MTLTexture* texture, bool nativeFlag)
{
    TextureIdMap* map = GetTextureIdMap();
    if (map == nullptr || !id.IsValid())
        return;
    if (MetalTextureRecord* record = GetMetalTextureRecord(id))
    {
        SetRetainedTexture(record->texture, texture);
        // The old resolve texture belonged to the replaced texture, so it goes too. For an id that
        // already has a record, nativeFlag has no effect.
        SetRetainedTexture(record->resolveTexture, nullptr);
        return;
    }
    MetalTextureRecord* record = AllocateRecord();
    SetRetainedTexture(record->texture, texture);
    if (nativeFlag)
        record->samplerKey.flags |= 2;
    map->Update(id, reinterpret_cast<intptr_t>(record));
}

void SetResolveTextureForId(TextureID id, MTLTexture* texture)
{
    if (MetalTextureRecord* record = GetMetalTextureRecord(id))
        SetRetainedTexture(record->resolveTexture, texture);
}

void RemoveTextureId(TextureID id)
{
    MetalTextureRecord* record = GetMetalTextureRecord(id);
    if (record == nullptr)
        return;
    // Both references have to go before FreeRecord, which overwrites the first byte of the texture
    // pointer with a free-list link.
    SetRetainedTexture(record->texture, nullptr);
    SetRetainedTexture(record->resolveTexture, nullptr);
    FreeRecord(record);
    TextureIdMap::RemoveTexture(GetTextureIdMap(), id);
}

MTLTexture* GetNativeTextureForId(TextureID id)
{
    MetalTextureRecord* record = GetMetalTextureRecord(id);
    return record != nullptr ? record->texture : nullptr;
}
