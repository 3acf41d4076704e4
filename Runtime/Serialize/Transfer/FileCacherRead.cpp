/*
 * Serves a file as fixed-size blocks from two buffers, each paired with its own asynchronous read
 * command. Locking a block reuses a buffer that already holds it or reads it in, then may queue
 * the following block into the other buffer. Reads at arbitrary positions bypass the buffers and
 * use a third command. A failed read is logged and its bytes are replaced by zeros.
 */
#include "Runtime/Serialize/Transfer/FileCacherRead.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Utilities/FileUtilities/FileUtilities.h"
#include "Runtime/Utilities/FormatString.h"
#include "Runtime/Utilities/LogAssert.h"

#include <algorithm>
#include <cstring>

namespace
{
constexpr int32_t kCacherErrorMode = 0x8011;
constexpr size_t kBufferAlignment = 16;

// The acquire load orders later accesses to the buffer after the status check, so a finished
// status is seen before its bytes are used.
bool InProgress(const AsyncReadCommand& command)
{
    return command.status.load(std::memory_order_acquire) == AsyncReadCommand::kStatusInProgress;
}
} // namespace

FileCacherRead::FileCacherRead(MemLabelId label, const char* path, size_t blockSize, bool readAhead)
    : m_Label(label), m_BlockSize(blockSize), m_Path(PathToAbsolutePath(path)), m_ReadAhead(readAhead)
{
    m_FileSize = static_cast<size_t>(GetFileLength(m_Path.c_str()));
    for (CacheSlot& slot : m_Slots)
        slot.buffer = static_cast<uint8_t*>(AllocateWithLabel(blockSize, kBufferAlignment, label, 0, "", __LINE__));
}

FileCacherRead::~FileCacherRead()
{
    // A read still in flight writes into its slot's buffer, so each one must finish before that
    // buffer is freed, and both before the file is closed.
    for (int i = 0; i < 2; ++i)
    {
        AsyncReadWaitDone(m_SlotCommands[i]);
        FreeWithLabel(m_Slots[i].buffer, m_Label);
    }
    AsyncReadCloseFile(m_Path.c_str());
}

// On a block past the end the slot and its command stay untouched, which LockBlock relies on to
// recognise that case. A queued read returns true at once; its failure shows only in the command's
// status.
bool FileCacherRead::LoadBlock(int slot, size_t blockIndex, bool immediately)
{
    const size_t offset = blockIndex * m_BlockSize;
    if (offset >= m_FileSize)
        return false;
    AsyncReadCommand& command = m_SlotCommands[slot];
    command.path = m_Path;
    command.buffer = m_Slots[slot].buffer;
    // The last block may be short: with blocks of 4096 bytes and a file of 10000, block 2 starts
    // at 8192 and reads 1808.
    command.size = std::min(m_BlockSize, m_FileSize - offset);
    command.offset = offset;
    // Set before the read completes, so a lock arriving during a read-ahead finds this slot and
    // waits instead of reading the block twice.
    m_Slots[slot].blockIndex = static_cast<int32_t>(blockIndex);
    if (!immediately)
    {
        AsyncReadRequest(command);
        return true;
    }
    AsyncReadSyncRead(command);
    return command.status == AsyncReadCommand::kStatusDone;
}

void FileCacherRead::ReportFailedRead(const AsyncReadCommand& command)
{
    const EngineString message = FormatString("Failed to read %llu bytes at %llu from the file '%s'.",
                                              static_cast<unsigned long long>(command.size),
                                              static_cast<unsigned long long>(command.offset), m_Path.c_str());
    PostLogMessage(message.c_str(), kCacherErrorMode, 0, "", __LINE__);
}

void FileCacherRead::LockBlock(size_t blockIndex, uint8_t** start, uint8_t** end)
{
    int slot = -1;
    for (int i = 0; i < 2; ++i)
        if (m_Slots[i].blockIndex == static_cast<int32_t>(blockIndex))
            slot = i;
    bool loaded = true;
    if (slot < 0)
    {
        // Prefers a slot with no read in flight, slot 1 first; when both are busy it waits for
        // slot 0.
        slot = !InProgress(m_SlotCommands[1]) ? 1 : !InProgress(m_SlotCommands[0]) ? 0 : -1;
        if (slot < 0)
        {
            AsyncReadWaitDone(m_SlotCommands[0]);
            slot = 0;
        }
        loaded = LoadBlock(slot, blockIndex, true);
    }
    CacheSlot& cache = m_Slots[slot];
    AsyncReadCommand& command = m_SlotCommands[slot];
    // Needed when the block was found in a slot whose read-ahead has not finished.
    AsyncReadWaitDone(command);
    cache.locked = 1;
    *start = cache.buffer;
    // Two cases make loaded false: a block past the end leaves the slot's old index, while a
    // failed read has already stored the new one and goes on to the status check below.
    if (!loaded && cache.blockIndex != static_cast<int32_t>(blockIndex))
    {
        // Past the file's end: an empty block rather than the slot's previous bytes.
        *end = cache.buffer;
        return;
    }
    if (command.status != AsyncReadCommand::kStatusDone)
    {
        // Never hand out what a failed read left in the buffer; the next lock reads again.
        ReportFailedRead(command);
        std::memset(cache.buffer, 0, static_cast<size_t>(command.size));
        command.status = AsyncReadCommand::kStatusDone;
        // Forgetting the index makes the next lookup miss, which is what triggers the new read.
        cache.blockIndex = -1;
    }
    *end = cache.buffer + command.size;

    if (m_ReadAhead)
    {
        // In sequential reading the slots alternate: from idle, block 0 goes to slot 1 and block 1
        // is queued in slot 0; locking block 1 then queues block 2 in slot 1. After the last block
        // LoadBlock declines.
        const int other = 1 - slot;
        if (!InProgress(m_SlotCommands[other]) && m_Slots[other].blockIndex != static_cast<int32_t>(blockIndex + 1))
            LoadBlock(other, blockIndex + 1, false);
    }
}

void FileCacherRead::UnlockBlock(size_t blockIndex)
{
    // Only the flag changes; the bytes stay cached, so locking the block again needs no read while
    // its slot is not reused.
    for (CacheSlot& slot : m_Slots)
        if (slot.blockIndex == static_cast<int32_t>(blockIndex) && slot.locked)
            slot.locked = 0;
}

void FileCacherRead::ReadAt(void* destination, size_t position, size_t size)
{
    // Testing position first keeps the unsigned subtraction from wrapping, and subtracting avoids
    // an overflow in position + size. For a file of 100 bytes, 20 bytes at 90 are logged because
    // only 10 remain.
    if (m_FileSize < position || m_FileSize - position < size)
        PostLogMessage("m_FileSize - position < size", kCacherErrorMode, 0, "", __LINE__);
    m_ReadAtCommand.path = m_Path;
    m_ReadAtCommand.buffer = destination;
    m_ReadAtCommand.size = size;
    m_ReadAtCommand.offset = position;
    AsyncReadSyncRead(m_ReadAtCommand);
    if (m_ReadAtCommand.status != AsyncReadCommand::kStatusDone)
    {
        ReportFailedRead(m_ReadAtCommand);
        std::memset(destination, 0, size);
    }
}

void* FileCacherRead::GetAddressOfMemory()
{
    PostLogMessage("GetAddressOfMemory called on CacheReaderBase which does not support it", kLogModeError, 0, "",
                   __LINE__);
    return nullptr;
}
