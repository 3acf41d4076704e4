/*
 * Answers folder queries from the platform's bundle, caches and library paths, and turns the
 * backup bits of SetAttributes into an extended attribute on the file.
 */
#include "Runtime/Files/LocalFileSystemiPhone.h"

#include "Platform/System/PlatformExtendedAttributes.h"
#include "Runtime/Files/FileSystemEntry.h"
#include "Runtime/Files/PlatformFolders.h"

bool VorunSetSkipBackup(const char* path, bool exclude)
{
    if (!exclude)
        return Platform::RemoveExtendedAttribute(path, kBackupExclusionAttribute);
    const unsigned char excluded = 1;
    return Platform::SetExtendedAttribute(path, kBackupExclusionAttribute, &excluded, sizeof(excluded));
}

bool VorunSetFileFlags(const char* path, uint32_t mask, uint32_t flags)
{
    // Without backup bits in the mask there is nothing to change, which counts as success.
    if ((mask & kFileAttributeBackupBits) == 0)
        return true;
    // Removing the exclusion needs the clear bit in the mask. With another backup bit alone and no
    // backup bit in the flags, the file is left as it is.
    if ((mask & kFileAttributeBackupClearBit) == 0 && (flags & kFileAttributeBackupBits) == 0)
        return true;
    return VorunSetSkipBackup(path, (flags & kFileAttributeBackupBits) != 0);
}

bool LocalFileSystemiPhone::SetAttributes(FileSystemEntry& entry, uint32_t mask, uint32_t values)
{
    return VorunSetFileFlags(entry.Path(), mask, values);
}

EngineString LocalFileSystemiPhone::GetApplicationPath() { return VorunBundlePath(); }

EngineString LocalFileSystemiPhone::GetApplicationFolder() { return GetApplicationPath(); }

EngineString LocalFileSystemiPhone::GetCachesFolder() { return VorunCachesPath(); }

EngineString LocalFileSystemiPhone::GetUserAppDataFolder() { return VorunLibraryPath(); }
