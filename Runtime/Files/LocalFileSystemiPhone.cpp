#include "Runtime/Files/LocalFileSystemiPhone.h"

#include "Platform/System/PlatformExtendedAttributes.h"
#include "Runtime/Files/FileSystemEntry.h"
#include "Runtime/Files/PlatformFolders.h"

bool LocalFileSystemiPhone::SetAttributes(FileSystemEntry& entry, uint32_t mask, uint32_t values)
{
    if ((mask & kFileAttributeBackupBits) == 0)
        return true;
    if ((mask & kFileAttributeBackupClearBit) == 0 && (values & kFileAttributeBackupBits) == 0)
        return true;

    if ((values & kFileAttributeBackupBits) != 0)
    {
        const unsigned char excluded = 1;
        return Platform::SetExtendedAttribute(entry.Path(), kBackupExclusionAttribute, &excluded, sizeof(excluded));
    }
    return Platform::RemoveExtendedAttribute(entry.Path(), kBackupExclusionAttribute);
}

EngineString LocalFileSystemiPhone::GetApplicationPath() { return PlatformMainBundlePath(); }

EngineString LocalFileSystemiPhone::GetApplicationFolder() { return GetApplicationPath(); }

EngineString LocalFileSystemiPhone::GetCachesFolder() { return PlatformCachesDirectory(); }

EngineString LocalFileSystemiPhone::GetUserAppDataFolder() { return PlatformLibraryDirectory(); }
