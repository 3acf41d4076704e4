/*
 * Decides whether a directory listing leaves an entry out, testing its kind first and its name
 * second.
 */
#include "Runtime/Files/FileEnumeration.h"

#include "Runtime/Utilities/Word.h"

#include <cstring>

bool ShouldSkipEntry(bool isDirectory, bool isHidden, const char* name, uint32_t flags)
{
    uint32_t kindBit;
    // Exactly one bit applies to an entry, so skipping plain files does not skip hidden ones.
    if (isDirectory)
        kindBit = isHidden ? kEnumerateSkipHiddenDirectories : kEnumerateSkipDirectories;
    else
        kindBit = isHidden ? kEnumerateSkipHiddenFiles : kEnumerateSkipFiles;
    if ((flags & kindBit) != 0)
        return true;

    const size_t length = std::strlen(name);
    if ((flags & kEnumerateSkipIgnoredNames) != 0)
    {
        // The length test keeps an empty name from being indexed before its start.
        if (name[0] == '.' || StrICmp(name, "cvs") == 0 || (length > 0 && name[length - 1] == '~'))
            return true;
    }
    if ((flags & kEnumerateSkipTempFiles) != 0 && !isDirectory)
    {
        if (EndsWithCaseInsensitive(name, length, ".tmp", 4))
            return true;
    }
    return false;
}
