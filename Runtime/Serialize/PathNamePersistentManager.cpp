#include "Runtime/Serialize/PathNamePersistentManager.h"

int32_t PathNamePersistentManager::PathNameToFileIndex(const char* path, bool create)
{
    Lock(kLockMain);
    int32_t index = -1;
    auto found = m_PathTable.find(EngineString(path));
    if (found != m_PathTable.end())
        index = found->second;
    else if (create)
    {
        index = static_cast<int32_t>(m_PathList.size());
        m_PathList.emplace_back(path);
        m_PathTable.emplace(EngineString(path), index);
        AddFileSlot();
    }
    Unlock(kLockMain);
    return index;
}

EngineString PathNamePersistentManager::FileIndexToPathName(int32_t index)
{
    Lock(kLockMain);
    EngineString path = index >= 0 && static_cast<size_t>(index) < m_PathList.size()
                            ? m_PathList[static_cast<size_t>(index)]
                            : EngineString();
    Unlock(kLockMain);
    return path;
}
