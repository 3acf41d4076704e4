/*
 * Supplies the function that loads the boot configuration text for BootConfigData. It formats the
 * path, measures the file, reads it into a stack or heap buffer, terminates the text and hands it
 * to the store together with the arguments.
 */
#include "Runtime/Files/BootConfigDataFromFile.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Files/FileAccessor.h"
#include "Runtime/Utilities/BootConfigData.h"
#include "Runtime/Utilities/FormatString.h"

namespace
{
// Files below this size are read into a buffer on the stack.
constexpr uint64_t kStackBufferSize = 1999;

// False when reading fails. A file that shrank since it was measured gives what it still has.
bool ReadWhole(FileAccessor& file, char* buffer, uint64_t size, uint64_t& length)
{
    length = 0;
    while (length < size)
    {
        uint64_t bytesRead = 0;
        // A failed call that delivered nothing and left no error on the entry is taken as the end
        // of the file, not as a failure.
        if (!file.ReadAt(length, size - length, buffer + length, bytesRead))
            return bytesRead == 0 && file.Entry().Error() == kFileErrorNone;
        if (bytesRead == 0)
            break;
        length += bytesRead;
    }
    return true;
}

bool ReadBootConfigFile(BootConfigData& store, const char* const* arguments, int32_t count, const char* pathFormat,
                        va_list formatArguments)
{
    char path[kFileSystemPathCapacity];
    const size_t pathLength = VFormatToBuffer(path, sizeof(path), pathFormat, formatArguments);
    // A cut path would name another file.
    if (pathLength >= sizeof(path))
        return false;

    FileAccessor file;
    // Seeking to the end only measures the file; ReadAt takes explicit offsets, so no seek back is
    // needed.
    if (!file.OpenPath(path, kFilePermissionRead) || file.Entry().IsDir() || !file.Seek(0, kFileOriginEnd))
        return false;
    const int64_t end = file.GetPosition();
    if (end < 0)
        return false;
    const uint64_t size = static_cast<uint64_t>(end);

    char stackBuffer[kStackBufferSize];
    char* buffer = stackBuffer;
    // One byte is kept for the terminator: 1998 bytes still fit on the stack with the '\0' at
    // index 1998, while 1999 go to the heap.
    if (size >= kStackBufferSize)
    {
        // Guards size + 1 against wrapping to 0.
        buffer = size < SIZE_MAX
                     ? static_cast<char*>(AllocateWithLabel(size + 1, 16, kMemTempAlloc,
                                                            kAllocateOptionReturnNullIfOutOfMemory, "", __LINE__))
                     : nullptr;
        if (buffer == nullptr)
            return false;
    }

    uint64_t length = 0;
    const bool read = ReadWhole(file, buffer, size, length);
    file.Close();
    if (read)
    {
        // length never exceeds size, so the terminator stays within the extra byte.
        buffer[length] = '\0';
        store.InitFromText(arguments, count, buffer, length);
    }
    // The text is gone once this function returns, whichever buffer held it.
    if (buffer != stackBuffer)
        FreeWithLabel(buffer, kMemTempAlloc);
    return read;
}
} // namespace

void InstallBootConfigFileReader() { BootConfigData::SetFileReader(&ReadBootConfigFile); }
