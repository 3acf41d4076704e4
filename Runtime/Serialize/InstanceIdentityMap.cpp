#include "Runtime/Serialize/InstanceIdentityMap.h"

#include <algorithm>

InstanceID* InstanceIdentityMap::TableSlot(const FileObjectKey& key)
{
    if (key.fileIndex < 0 || key.localID < 0 || key.localID >= kTabledLocalIDLimit)
        return nullptr;
    const size_t file = static_cast<size_t>(key.fileIndex);
    const size_t local = static_cast<size_t>(key.localID);
    if (file >= m_TabledIDs.size())
        m_TabledIDs.resize(file + 1);
    std::vector<InstanceID>& table = m_TabledIDs[file];
    if (local >= table.size())
    {
        constexpr size_t kFirstTableSize = 1024;
        const size_t grown = std::max(kFirstTableSize, 2 * table.size());
        if (local >= grown)
            return nullptr;
        table.resize(std::min(grown, static_cast<size_t>(kTabledLocalIDLimit)), kInstanceIDNone);
    }
    return &table[local];
}

void InstanceIdentityMap::TableKeyOfID(InstanceID id, const FileObjectKey& key)
{
    const size_t index = static_cast<size_t>(id / 2);
    if (index >= kTabledIDLimit)
        return;
    if (index >= m_TabledKeys.size())
        m_TabledKeys.resize(std::min(std::max(index + 1, 2 * m_TabledKeys.size()), kTabledIDLimit));
    m_TabledKeys[index] = key;
}

InstanceID InstanceIdentityMap::FileObjectToInstanceID(const FileObjectKey& key)
{
    if (key.fileIndex == -1)
        return kInstanceIDNone;
    if (key.fileIndex == m_RangeFile)
        return m_RangeBase + static_cast<InstanceID>(2 * key.localID);
    InstanceID* slot = TableSlot(key);
    if (slot != nullptr && *slot != kInstanceIDNone)
        return *slot;
    auto it = m_IDOfKey.lower_bound(key);
    if (it == m_IDOfKey.end() || it->first != key)
    {
        m_HighestID += 2;
        it = m_IDOfKey.emplace_hint(it, key, m_HighestID);
        m_KeyOfID.emplace(m_HighestID, key);
        TableKeyOfID(m_HighestID, key);
    }
    if (slot != nullptr)
        *slot = it->second;
    return it->second;
}

bool InstanceIdentityMap::InstanceIDToFileObject(InstanceID id, FileObjectKey& key) const
{
    if (m_RangeFile != -1 && id >= m_RangeBase && id <= m_RangeEnd)
    {
        key = FileObjectKey{m_RangeFile, (id - m_RangeBase) / 2};
        return true;
    }
    const size_t index = static_cast<size_t>(id / 2);
    if (id > 0 && id % 2 == 0 && index < m_TabledKeys.size() && m_TabledKeys[index].fileIndex != -1)
    {
        key = m_TabledKeys[index];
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
    const FileObjectKey& key = found->second;
    if (static_cast<size_t>(id / 2) < m_TabledKeys.size())
        m_TabledKeys[static_cast<size_t>(id / 2)] = FileObjectKey{};
    if (key.fileIndex >= 0 && static_cast<size_t>(key.fileIndex) < m_TabledIDs.size())
    {
        std::vector<InstanceID>& table = m_TabledIDs[static_cast<size_t>(key.fileIndex)];
        if (key.localID >= 0 && static_cast<size_t>(key.localID) < table.size())
            table[static_cast<size_t>(key.localID)] = kInstanceIDNone;
    }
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
