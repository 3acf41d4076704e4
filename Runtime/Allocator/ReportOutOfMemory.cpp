// The out-of-memory report: what was asked, where, and an overview of every allocator.
#include "Runtime/Allocator/AllocatorLog.h"
#include "Runtime/Allocator/BaseAllocator.h"
#include "Runtime/Allocator/MemoryManager.h"

#include <cstdio>
#include <cstring>

namespace
{
constexpr size_t kHeapBufferSize = 0x8000;
constexpr size_t kOverviewLineSize = 256;
constexpr int32_t kOutOfMemoryLogMode = kLogModeOutOfMemory | kLogModeFatal | kLogModeError; // 0x8011
const char kShortReport[] = "Could not allocate memory: System out of memory!\n";
const char kOverviewTitle[] = "Memory overview\n\n";
} // namespace

// Builds the report in a 0x8000-byte heap buffer, or in 512 stack bytes when that cannot be had,
// and sends the same text to the console and the log. The allocator overview is added only with
// the heap buffer.
void ReportOutOfMemory(size_t size, size_t align, MemLabelId label, int32_t line, const char* file)
{
    MemoryManager& manager = GetMemoryManager();
    char stackBuffer[512];
    // Asks for null on failure, since this call is itself part of reporting a failed allocation.
    char* heapBuffer = static_cast<char*>(
        manager.Allocate(kHeapBufferSize, 16, kMemTempAlloc, kAllocateOptionReturnNullIfOutOfMemory, "", line));
    char* buffer = heapBuffer ? heapBuffer : stackBuffer;
    const size_t capacity = heapBuffer ? kHeapBufferSize : sizeof(stackBuffer);

    const int written = std::snprintf(buffer, capacity,
                                      "Could not allocate memory: System out of memory!\n"
                                      "Trying to allocate: %zuB with %zu alignment. MemoryLabel: %s\n"
                                      "Allocation happend at: Line:%d in %s\n",
                                      size, align, GetMemoryLabelName(label), line, file ? file : "");
    // snprintf returns the length the full text needed, so a value at or above the capacity means
    // it was cut off, for instance by a long file path; the fixed short text is sent instead.
    if (written < 0 || static_cast<size_t>(written) >= capacity)
    {
        PrintAllocatorConsoleText(kShortReport);
        AllocatorLogWithMode(kShortReport, kOutOfMemoryLogMode);
    }
    else
    {
        size_t length = static_cast<size_t>(written);
        // The title is 17 characters, so 18 free bytes are the least that also holds its
        // terminator.
        if (heapBuffer && capacity - length > sizeof(kOverviewTitle) - 1)
        {
            std::memcpy(buffer + length, kOverviewTitle, sizeof(kOverviewTitle));
            length += sizeof(kOverviewTitle) - 1;
            for (int i = 0; i < manager.GetAllocatorCount(); ++i)
            {
                const BaseAllocator* allocator = manager.GetAllocator(i);
                char entry[kOverviewLineSize];
                const int n = std::snprintf(entry, sizeof(entry), "[ %s ] used: %zuB | peak: %zuB | reserved: %zuB \n",
                                            allocator->GetName(), static_cast<size_t>(allocator->GetUsedBytes()),
                                            static_cast<size_t>(allocator->GetPeakBytes()),
                                            static_cast<size_t>(allocator->GetReservedBytes()));
                // An entry that was cut off is left out, and the loop goes on with the next
                // allocator.
                if (n < 0 || static_cast<size_t>(n) >= sizeof(entry))
                    continue;
                // With 60 bytes left, an entry of 60 characters has no room for its terminator.
                // Stopping here keeps the text so far intact and terminated.
                if (static_cast<size_t>(n) >= capacity - length)
                    break;
                std::memcpy(buffer + length, entry, static_cast<size_t>(n) + 1);
                length += static_cast<size_t>(n);
            }
        }
        PrintAllocatorConsoleText(buffer);
        AllocatorLogWithMode(buffer, kOutOfMemoryLogMode);
    }

    // Freed last, because both outputs above read from it.
    if (heapBuffer)
        manager.Deallocate(heapBuffer, kMemTempAlloc);
}
