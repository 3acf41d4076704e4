/*
 * Keeps written bytes in separately allocated blocks, found through an array of pointers.
 * LockBlock grows the array on demand, FinishWriting trims it to the final length, and the
 * destructor frees the rest.
 */
#include "Runtime/Serialize/Transfer/BlockMemoryCacheWriter.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Utilities/LogAssert.h"

#include <algorithm>

namespace
{
// Counts block pointers, not bytes: room for 65,536 bytes before the array must grow.
constexpr size_t kInitialBlockCapacity = 256;
constexpr size_t kBlockAlignment = 16;
} // namespace

BlockMemoryCacheWriter::BlockMemoryCacheWriter(MemLabelId label) : m_Label(label), m_Blocks(label)
{
    m_Blocks.reserve(kInitialBlockCapacity);
}

BlockMemoryCacheWriter::~BlockMemoryCacheWriter() { ResizeBlocks(0); }

void BlockMemoryCacheWriter::ResizeBlocks(size_t count)
{
    for (size_t i = count; i < m_Blocks.size(); ++i)
        FreeWithLabel(m_Blocks[i], m_Label);
    // Taken before the resize, which leaves the new entries unset until the loop below fills them.
    // Growing the array moves only pointers, so addresses handed out by LockBlock stay valid.
    const size_t old = std::min(count, m_Blocks.size());
    if (m_Blocks.capacity() < count)
        m_Blocks.reserve(std::max(count, m_Blocks.capacity() * 2));
    m_Blocks.resize_uninitialized(count);
    for (size_t i = old; i < count; ++i)
        m_Blocks[i] = static_cast<uint8_t*>(AllocateWithLabel(kBlockSize, kBlockAlignment, m_Label, 0, "", __LINE__));
}

void BlockMemoryCacheWriter::LockBlock(size_t blockIndex, uint8_t** start, uint8_t** end)
{
    // The maximum keeps a lock on an early block from freeing later ones.
    ResizeBlocks(std::max(m_Blocks.size(), blockIndex + 1));
    *start = m_Blocks[blockIndex];
    *end = *start + kBlockSize;
    ++m_LockCount;
}

bool BlockMemoryCacheWriter::FinishWriting(size_t size)
{
    m_WrittenSize = size;
    // A length that is a multiple of the block size keeps one spare block.
    ResizeBlocks(size / kBlockSize + 1);
    return true;
}

void* BlockMemoryCacheWriter::GetAddressOfMemory()
{
    // The blocks are separate allocations, so there is no single address to give.
    PostLogMessage("GetAddressOfMemory called on CacheWriterBase which does not support it", kLogModeError, 0, "",
                   __LINE__);
    return nullptr;
}
