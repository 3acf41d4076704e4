#include "Runtime/Serialize/InstanceIdentityMap.h"

InstanceID InstanceIdentityMap::FileObjectToInstanceID(const FileObjectKey& key)
{
    if (key.fileIndex == -1)
        return kInstanceIDNone;
    if (key.fileIndex == m_RangeFile)
        return m_RangeBase + static_cast<InstanceID>(2 * key.localID);
    auto [it, inserted] = m_IDOfKey.emplace(key, kInstanceIDNone);
    if (inserted)
    {
        m_HighestID += 2;
        it->second = m_HighestID;
        m_KeyOfID.emplace(m_HighestID, key);
    }
    return it->second;
}

bool InstanceIdentityMap::InstanceIDToFileObject(InstanceID id, FileObjectKey& key) const
{
    if (m_RangeFile != -1 && id >= m_RangeBase && id <= m_RangeEnd)
    {
        key = FileObjectKey{m_RangeFile, (id - m_RangeBase) / 2};
        return true;
    }
    auto found = m_KeyOfID.find(id);
    if (found == m_KeyOfID.end())
    {
        key = FileObjectKey{};
        return false;
    }
    key = found->second;
    return true;
}

void InstanceIdentityMap::Forget(InstanceID id)
{
    auto found = m_KeyOfID.find(id);
    if (found == m_KeyOfID.end())
        return;
    m_IDOfKey.erase(found->second);
    m_KeyOfID.erase(found);
}

void InstanceIdentityMap::PreallocateRange(int32_t fileIndex, int64_t largestLocalID)
{
    m_RangeBase = m_HighestID + 2;
    m_RangeEnd = m_RangeBase + static_cast<InstanceID>(2 * largestLocalID);
    m_HighestID = m_RangeEnd;
    m_RangeFile = fileIndex;
}

void InstanceIdentityMap::ResetPreallocatedRange()
{
    m_RangeBase = 0;
    m_RangeEnd = 0;
    m_RangeFile = -1;
}
