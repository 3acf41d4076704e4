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

// Marks the file as kept out of the device backup (exclude) or clears the mark; true when the
// system call succeeded.
bool VorunSetSkipBackup(const char* path, bool exclude);
// The backup part of a file's flags: with the mask touching neither bit 0 nor bit 3, or only bit
// 0 while the flags have neither, true without action; otherwise VorunSetSkipBackup, excluding
// when the flags have bit 0 or 3.
bool VorunSetFileFlags(const char* path, uint32_t mask, uint32_t flags);

class LocalFileSystemiPhone : public LocalFileSystemPosix
{
  public:
    // VorunSetFileFlags on the entry's path.
    bool SetAttributes(FileSystemEntry& entry, uint32_t mask, uint32_t values) override;

    // The bundle.
    EngineString GetApplicationPath() override;
    EngineString GetApplicationFolder() override;
    EngineString GetCachesFolder() override;
    EngineString GetUserAppDataFolder() override;
};
