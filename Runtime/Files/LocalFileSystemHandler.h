#pragma once
// The handler of real files on the device, with the queries for the player's well-known
// folders. Folder results are absolute paths; empty when the platform has no such folder.
#include "Runtime/Files/FileSystemHandler.h"

class LocalFileSystemHandler : public FileSystemHandler
{
  public:
    virtual EngineString GetApplicationPath() = 0;
    virtual EngineString GetApplicationFolder() = 0;
    virtual EngineString GetManagedFolder() = 0;
    virtual EngineString GetDataFolder() = 0;
    virtual EngineString GetApplicationContentsPath() = 0;
    virtual EngineString GetCachesFolder() = 0;
    virtual EngineString GetUserAppDataFolder() = 0;
    virtual EngineString GetUserConfigFolder() = 0;
    virtual EngineString GetLastErrorText() = 0;
    virtual bool GetAvailableDiskSpace(const char* path, uint64_t& bytes) = 0;
};
