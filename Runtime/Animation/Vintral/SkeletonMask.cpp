/*
 * Makes a mask from two blocks of one allocator, the record and a copy of the caller's elements,
 * and hands both back to the same allocator on release.
 */
#include "Runtime/Animation/Vintral/SkeletonMask.h"

namespace vintral
{
SkeletonMask* NewSkeletonMask(uint32_t count, const SkeletonMaskElement* elements, memory::Allocator& allocator)
{
    SkeletonMask* mask = NewBlobRecord<SkeletonMask>(allocator);
    if (mask == nullptr)
        return nullptr;
    SkeletonMaskElement* data = NewBlobArray<SkeletonMaskElement>(allocator, count);
    for (uint32_t i = 0; data != nullptr && i < count; ++i)
        data[i] = elements[i];
    mask->m_Data.Set(data);
    // A failed element array still yields a mask, with count 0.
    mask->m_Count = data != nullptr ? count : 0;
    return mask;
}

void FreeSkeletonMask(SkeletonMask* mask, memory::Allocator& allocator)
{
    if (mask == nullptr)
        return;
    if (!mask->m_Data.IsNull())
        allocator.Deallocate(mask->m_Data.Get());
    allocator.Deallocate(mask);
}
} // namespace vintral
