#pragma once
// Memory for the library's objects that the step walks for every body (rigid bodies and box
// shapes), in blocks of consecutive slots from the foundation's allocator. Objects made one after
// another sit side by side, so that the library's passes over its bodies walk memory in order
// instead of jumping between the other objects made in between. A block goes back to the
// allocator when its last slot is given back. Any thread (a lock guards the blocks).
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <vector>

namespace physx
{
class PxSlotPool
{
  public:
    explicit PxSlotPool(size_t objectSize);
    PxSlotPool(const PxSlotPool&) = delete;
    PxSlotPool& operator=(const PxSlotPool&) = delete;

    // Room for one object (16-byte aligned), or null when the allocator fails.
    void* take();
    // A slot from take whose object was destroyed.
    void give(void* slot);

    static constexpr uint32_t kSlotsPerBlock = 128;

  private:
    struct Block;
    Block* findOrMakeBlock();

    size_t mSlotSize;
    std::mutex mMutex;
    std::vector<Block*> mBlocks;
    Block* mCurrent = nullptr;
};

// The pools of the library's rigid bodies and box shapes.
PxSlotPool& BodySlots();
PxSlotPool& BoxShapeSlots();
} // namespace physx
