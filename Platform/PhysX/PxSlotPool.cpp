/*
 * Hands out fixed-size slots from blocks of 128 and finds a slot's block again through a pointer
 * stored just in front of the object. Taking stays with the current block while it has room and
 * reuses its freed slots before untouched ones. Giving back links the slot into its block's free
 * list and returns the block to the foundation once it is wholly empty. The two pools are
 * function-local statics, so their slots must all be back while the foundation they came from is
 * still alive.
 */
#include "Platform/PhysX/PxSlotPool.h"

#include "Platform/PhysX/PxFoundation.h"

#include <BulletCollision/CollisionShapes/btBoxShape.h>
#include <BulletDynamics/Dynamics/btRigidBody.h>

#include <algorithm>
#include <new>

namespace physx
{
namespace
{
constexpr size_t kAlignment = 16;
constexpr size_t RoundUp(size_t size) { return (size + kAlignment - 1) & ~(kAlignment - 1); }

static_assert(alignof(btRigidBody) <= kAlignment && alignof(btBoxShape) <= kAlignment, "slots are 16-byte aligned");

struct FreeSlot
{
    FreeSlot* next;
};
} // namespace

// The slots follow the block's header; each starts with its block, then holds the object.
struct PxSlotPool::Block
{
    uint32_t live = 0;
    // Slots below this index have been handed out at least once.
    uint32_t used = 0;
    FreeSlot* freeSlots = nullptr;

    bool hasRoom() const { return freeSlots != nullptr || used < kSlotsPerBlock; }
};

namespace
{
// Room for three pointers, 32 bytes when a pointer has 8. Block is private to the pool, so its
// size is checked against this in the constructor.
constexpr size_t kBlockHeaderSize = RoundUp(sizeof(PxSlotPool*) * 3);
constexpr size_t kSlotHeaderSize = RoundUp(sizeof(void*));
} // namespace

PxSlotPool::PxSlotPool(size_t objectSize) : mSlotSize(kSlotHeaderSize + RoundUp(std::max(objectSize, sizeof(FreeSlot))))
{
    static_assert(sizeof(Block) <= kBlockHeaderSize, "the block header fits before the slots");
}

void* PxSlotPool::take()
{
    std::lock_guard<std::mutex> lock(mMutex);
    if (mCurrent == nullptr || !mCurrent->hasRoom())
        mCurrent = findOrMakeBlock();
    if (mCurrent == nullptr)
        return nullptr;
    Block& block = *mCurrent;
    char* object;
    if (block.freeSlots != nullptr)
    {
        object = reinterpret_cast<char*>(block.freeSlots);
        block.freeSlots = block.freeSlots->next;
    }
    else
    {
        // Untouched slots are cut in address order. With 8-byte pointers and an objectSize of 100,
        // a slot takes 16 + 112 = 128 bytes, and the third object starts at 32 + 2 * 128 + 16 =
        // 304.
        object = reinterpret_cast<char*>(&block) + kBlockHeaderSize + block.used++ * mSlotSize + kSlotHeaderSize;
    }
    ++block.live;
    *reinterpret_cast<Block**>(object - kSlotHeaderSize) = &block;
    return object;
}

void PxSlotPool::give(void* slot)
{
    if (slot == nullptr)
        return;
    std::lock_guard<std::mutex> lock(mMutex);
    Block* block = *reinterpret_cast<Block**>(static_cast<char*>(slot) - kSlotHeaderSize);
    // The link overwrites the object's first bytes, hence the object must already be destroyed.
    block->freeSlots = new (slot) FreeSlot{block->freeSlots};
    if (--block->live != 0)
        return;
    mBlocks.erase(std::find(mBlocks.begin(), mBlocks.end(), block));
    // Otherwise the next take would ask a freed block for room.
    if (mCurrent == block)
        mCurrent = nullptr;
    block->~Block();
    PxGetFoundation()->deallocate(block);
}

PxSlotPool::Block* PxSlotPool::findOrMakeBlock()
{
    for (Block* block : mBlocks)
        if (block->hasRoom())
            return block;
    void* memory = PxGetFoundation()->allocate(kBlockHeaderSize + kSlotsPerBlock * mSlotSize, kAlignment);
    if (memory == nullptr)
        return nullptr;
    Block* block = new (memory) Block();
    mBlocks.push_back(block);
    return block;
}

PxSlotPool& BodySlots()
{
    static PxSlotPool s_Pool(sizeof(btRigidBody));
    return s_Pool;
}

PxSlotPool& BoxShapeSlots()
{
    static PxSlotPool s_Pool(sizeof(btBoxShape));
    return s_Pool;
}
} // namespace physx
