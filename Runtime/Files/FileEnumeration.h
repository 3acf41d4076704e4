#pragma once
// Records and filters of directory enumerations.
#include "Runtime/Files/DateTime.h"
#include "Runtime/Files/FileSystemTypes.h"
#include "Runtime/Utilities/dynamic_block_array.h"

#include <cstdint>

// Filter bits; 0 lists everything.
enum FileEnumerateFlags : uint32_t
{
    kEnumerateAll = 0,
    kEnumerateSkipHiddenFiles = 0x2,
    kEnumerateSkipHiddenDirectories = 0x4,
    // Files and directories whose names do not start with '.'.
    kEnumerateSkipFiles = 0x8,
    kEnumerateSkipDirectories = 0x10,
    // Names that start with '.', equal "cvs" (any case) or end with '~'.
    kEnumerateSkipIgnoredNames = 0x20,
    // Files (not directories) ending with ".tmp" (any case).
    kEnumerateSkipTempFiles = 0x40,
    // Lists nothing; adds the size of every file to the caller's accumulator.
    kEnumerateSumSizesOnly = 0x80,
};

struct FileEntryInfo
{
    char path[kFileSystemPathCapacity];
    DateTime lastModified;
    uint8_t isDirectory;
    uint8_t isSymLink;
    // The name starts with '.'.
    uint8_t isHidden;
};

// Records never move while the list grows: blocks of 32, each under the list's label.
using FileEntryInfoList = dynamic_block_array<FileEntryInfo, 32>;

// The hidden/kind bit that matches the entry first, then the name rules of 0x20 and 0x40.
bool ShouldSkipEntry(bool isDirectory, bool isHidden, const char* name, uint32_t flags);
