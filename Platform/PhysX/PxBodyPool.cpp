/*
 * Hands out body-sized slots from blocks of 128 under one mutex. Take prefers the current block,
 * first its free list and then its untouched slots, and finds or allocates another block when that
 * one is full. A header in front of each body leads Give back to the block, which counts its live
 * slots and is deallocated when the count reaches zero. The pool deals in raw memory, so bodies
 * are constructed after Take and destroyed before Give.
 */
#include "Platform/PhysX/PxBodyPool.h"

#include "Platform/PhysX/PxFoundation.h"

#include <BulletDynamics/Dynamics/btRigidBody.h>

#include <algorithm>
#include <cstdint>
#include <mutex>
#include <new>
#include <vector>

namespace physx
{
namespace
{
constexpr size_t kAlignment = 16;
// Rounds up to a multiple of 16, which works because 16 is a power of two: 20 gives 35 & ~15 = 32.
constexpr size_t RoundUp(size_t size) { return (size + kAlignment - 1) & ~(kAlignment - 1); }

struct Block;

// Each slot starts with the block it belongs to; the body follows.
struct SlotHeader
{
    Block* block;
};
constexpr size_t kHeaderSize = RoundUp(sizeof(SlotHeader));
constexpr size_t kSlotSize = kHeaderSize + RoundUp(sizeof(btRigidBody));
constexpr uint32_t kSlotsPerBlock = 128;
static_assert(alignof(btRigidBody) <= kAlignment, "slots are 16-byte aligned");

// Written over the memory of a returned body, so the free list needs no storage of its own.
struct FreeSlot
{
    FreeSlot* next;
};

struct Block
{
    uint32_t live = 0;
    // Slots below this index have been handed out at least once.
    uint32_t used = 0;
    FreeSlot* freeSlots = nullptr;

    bool HasRoom() const { return freeSlots != nullptr || used < kSlotsPerBlock; }
    char* SlotAt(uint32_t index) { return reinterpret_cast<char*>(this) + kBlockHeaderSize + index * kSlotSize; }
    static const size_t kBlockHeaderSize;
};
const size_t Block::kBlockHeaderSize = RoundUp(sizeof(Block));

class BodyPool
{
  public:
    void* Take()
    {
        std::lock_guard<std::mutex> lock(mMutex);
        if (mCurrent == nullptr || !mCurrent->HasRoom())
            mCurrent = FindOrMakeBlock();
        if (mCurrent == nullptr)
            return nullptr;
        Block& block = *mCurrent;
        char* slot;
        if (block.freeSlots != nullptr)
        {
            // Free-list entries sit where the body was, one header past the start of the slot.
            slot = reinterpret_cast<char*>(block.freeSlots) - kHeaderSize;
            block.freeSlots = block.freeSlots->next;
        }
        else
        {
            slot = block.SlotAt(block.used++);
        }
        ++block.live;
        new (slot) SlotHeader{&block};
        return slot + kHeaderSize;
    }

    void Give(void* body)
    {
        if (body == nullptr)
            return;
        std::lock_guard<std::mutex> lock(mMutex);
        Block* block = reinterpret_cast<SlotHeader*>(static_cast<char*>(body) - kHeaderSize)->block;
        block->freeSlots = new (body) FreeSlot{block->freeSlots};
        if (--block->live != 0)
            return;
        mBlocks.erase(std::find(mBlocks.begin(), mBlocks.end(), block));
        // Take must not go on with a block whose memory is about to be returned.
        if (mCurrent == block)
            mCurrent = nullptr;
        PxGetFoundation()->deallocate(block);
    }

  private:
    Block* FindOrMakeBlock()
    {
        for (Block* block : mBlocks)
            if (block->HasRoom())
                return block;
        void* memory = PxGetFoundation()->allocate(Block::kBlockHeaderSize + kSlotsPerBlock * kSlotSize, kAlignment);
        if (memory == nullptr)
            return nullptr;
        Block* block = new (memory) Block();
        mBlocks.push_back(block);
        return block;
    }

    std::mutex mMutex;
    std::vector<Block*> mBlocks;
    Block* mCurrent = nullptr;
};

BodyPool& Pool()
{
    static BodyPool s_Pool;
    return s_Pool;
}
} // namespace

void* TakeBodySlot() { return Pool().Take(); }

void GiveBodySlot(void* slot) { Pool().Give(slot); }
} // namespace physx
