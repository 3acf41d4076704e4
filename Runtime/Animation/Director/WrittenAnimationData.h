#pragma once
// Test-only: a data folder written by the data writer from a description, and its objects loaded
// through the persistent manager, for the lifetime of the record. The record starts the read and
// persistent managers and, at its end, destroys what was loaded and stops them again.
#include "Runtime/Files/AsyncRead/AsyncReadManager.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/TestSupport/ScopedTemporaryDirectory.h"
#include "Tools/DataWriter/TestSupport/DataFolderTestWriter.h"

#include <cstdint>
#include <string>

class WrittenAnimationData
{
  public:
    WrittenAnimationData()
    {
        CreateAsyncReadManager();
        CreatePersistentManager();
    }
    ~WrittenAnimationData()
    {
        DestroyLoadedObjects(m_Written);
        DestroyPersistentManager();
        DestroyAsyncReadManager();
    }
    WrittenAnimationData(const WrittenAnimationData&) = delete;
    WrittenAnimationData& operator=(const WrittenAnimationData&) = delete;

    bool Write(const char* description, std::string& error)
    {
        return WriteDescribedDataFolder(description, m_Folder.Path(), m_Written, error);
    }
    // The object of the local id in "sharedassets0.assets", or null.
    template <typename T> T* Load(int64_t localID)
    {
        return dynamic_cast<T*>(LoadWrittenObject(m_Folder.Path() + "/sharedassets0.assets", localID, m_Written));
    }

  private:
    ScopedTemporaryDirectory m_Folder;
    LoadableObjectIds m_Written;
};
