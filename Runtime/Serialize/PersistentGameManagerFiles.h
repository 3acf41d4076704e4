#pragma once
// The global managers' files loaded through the persistent manager. Main thread.
#include "Runtime/BaseClasses/GlobalGameManagerFiles.h"

class PersistentManager;

class PersistentGameManagerFiles final : public GlobalGameManagerFiles
{
  public:
    explicit PersistentGameManagerFiles(PersistentManager& manager) : m_Manager(manager) {}

    Object* LoadObject(const char* path, int64_t localIdentifier) override;
    bool LoadPreloadData(const char* assetsPath) override;
    int LoadFileCompletely(const char* path) override;

  private:
    PersistentManager& m_Manager;
};
