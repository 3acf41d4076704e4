#pragma once
// The local file system of the phone: the POSIX behaviour with the phone's folders (bundle,
// library, caches; see PlatformFolders.h) and the backup attribute.
#include "Runtime/Files/LocalFileSystemPosix.h"

// SetAttributes bits 0 and 3: either one in the values keeps a file out of the device backup;
// bit 3 in the mask also clears the mark when the values have neither.
constexpr uint32_t kFileAttributeBackupBits = 0x9;
constexpr uint32_t kFileAttributeBackupClearBit = 0x8;
// The extended attribute that marks a file as excluded from the backup.
constexpr const char* kBackupExclusionAttribute = "com.apple.MobileBackup";

class LocalFileSystemiPhone : public LocalFileSystemPosix
{
  public:
    // When the mask touches bit 0 or bit 3 and either the mask has bit 3 or the values have bit
    // 0 or 3, the backup attribute is set (values have bit 0 or 3) or removed (otherwise), and
    // the answer is whether that worked. Any other call answers true.
    bool SetAttributes(FileSystemEntry& entry, uint32_t mask, uint32_t values) override;

    // The bundle.
    EngineString GetApplicationPath() override;
    EngineString GetApplicationFolder() override;
    EngineString GetCachesFolder() override;
    EngineString GetUserAppDataFolder() override;
};
