#pragma once
// The persistent manager whose files are named by path names: indices 0, 1, 2, ... in order of
// registration, never reused while the manager lives. Paths compare byte by byte.
#include "Runtime/Serialize/PersistentManager.h"

#include <map>

class PathNamePersistentManager final : public PersistentManager
{
  public:
    explicit PathNamePersistentManager(MemLabelId label) : PersistentManager(label) {}

    // The GUID and type of an external reference play no part.
    int32_t ExternalToFileIndex(const char* path, bool create, const GUID&, int32_t) override
    {
        return PathNameToFileIndex(path, create);
    }
    // -1 for an unregistered path unless create is set.
    int32_t PathNameToFileIndex(const char* path, bool create) override;
    EngineString FileIndexToPathName(int32_t index) override;
    void FileIndexToPathName(int32_t index, EngineString& out) override { out = FileIndexToPathName(index); }

    SerializedFile* GetSerializedFileForPath(const char* path, int32_t lockMask = kLockNone)
    {
        return GetSerializedFile(PathNameToFileIndex(path, true), lockMask);
    }

  private:
    std::map<EngineString, int32_t> m_PathTable;
    std::vector<EngineString> m_PathList;
};
