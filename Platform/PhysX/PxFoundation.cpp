/*
 * Routes Bullet's memory requests and the kit's error reports through the callbacks held by one
 * global foundation. PxCreateFoundation sets the global before it installs the Bullet hooks,
 * because the hook functions reach the allocator through it. Allocation and release work as a
 * pair: the first writes the raw block's address just below the pointer it hands out, and the
 * second reads it back from there.
 */
#include "Platform/PhysX/PxFoundation.h"

#include <LinearMath/btAlignedAllocator.h>

#include <cstring>

namespace physx
{
namespace
{
PxFoundation* gFoundation = nullptr;

void* BulletAlignedAlloc(size_t size, int alignment)
{
    return gFoundation->allocate(size, static_cast<size_t>(alignment));
}

void BulletFree(void* ptr) { gFoundation->deallocate(ptr); }

void* BulletAlloc(size_t size) { return gFoundation->allocate(size, 16); }
} // namespace

PxFoundation::PxFoundation(PxAllocatorCallback& allocator, PxErrorCallback& errorCallback)
    : mAllocator(&allocator), mErrorCallback(&errorCallback)
{
}

PxFoundation::~PxFoundation() = default;

void PxFoundation::error(PxErrorCode::Enum code, const char* file, int line, const char* message) const
{
    if ((mErrorMask & code) != 0)
        mErrorCallback->reportError(code, message, file, line);
}

// The callback's blocks are 16-byte aligned; a wider alignment is met inside a larger block whose
// start is kept just before the returned address.
void* PxFoundation::allocate(size_t size, size_t alignment)
{
    // The rounding below needs a power of two; smaller requests are raised to 16.
    if (alignment < 16)
        alignment = 16;
    // Room for the stored address and the largest shift: with 8-byte pointers, 24 bytes aligned to
    // 64 ask for 24 + 64 + 8 = 96.
    const size_t total = size + alignment + sizeof(void*);
    void* block = mAllocator->allocate(total, "bullet", __FILE__, __LINE__);
    if (block == nullptr)
    {
        error(PxErrorCode::eOUT_OF_MEMORY, __FILE__, __LINE__, "allocation failed");
        return nullptr;
    }
    const uintptr_t start = reinterpret_cast<uintptr_t>(block) + sizeof(void*);
    // A block at 4096 gives start 4104 and, for alignment 16, aligned 4112, with the block's
    // address kept at 4104.
    const uintptr_t aligned = (start + alignment - 1) & ~(uintptr_t(alignment) - 1);
    std::memcpy(reinterpret_cast<void*>(aligned - sizeof(void*)), &block, sizeof(void*));
    return reinterpret_cast<void*>(aligned);
}

void PxFoundation::deallocate(void* ptr)
{
    if (ptr == nullptr)
        return;
    void* block = nullptr;
    std::memcpy(&block, static_cast<char*>(ptr) - sizeof(void*), sizeof(void*));
    mAllocator->deallocate(block);
}

void PxFoundation::release()
{
    // Null puts Bullet's own allocator back, so memory taken through the hooks must be returned
    // before this.
    btAlignedAllocSetCustomAligned(nullptr, nullptr);
    btAlignedAllocSetCustom(nullptr, nullptr);
    gFoundation = nullptr;
    delete this;
}

PxFoundation* PxCreateFoundation(uint32_t version, PxAllocatorCallback& allocator, PxErrorCallback& errorCallback)
{
    if (gFoundation != nullptr || version != PX_PHYSICS_VERSION)
        return nullptr;
    gFoundation = new PxFoundation(allocator, errorCallback);
    btAlignedAllocSetCustomAligned(BulletAlignedAlloc, BulletFree);
    btAlignedAllocSetCustom(BulletAlloc, BulletFree);
    return gFoundation;
}

PxFoundation* PxGetFoundation() { return gFoundation; }

void PxReportError(PxErrorCode::Enum code, const char* file, int line, const char* message)
{
    if (gFoundation != nullptr)
        gFoundation->error(code, file, line, message);
}
} // namespace physx
