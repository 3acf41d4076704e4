#pragma once
// Serialized identities (file index, local id) and the instance ids of loaded objects: positive
// and even, 2, 4, 6, ... in the order keys are first seen. A preallocated range gives a whole
// file the ids base + 2 x local id without map entries. Small local ids also keep their ids in a
// table per file, and the first ids their keys in a table by id, so that a reference read while
// loading costs no map search. Guarded by the persistent manager's main mutex.
#include "Runtime/Serialize/Transfer/InstanceID.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <vector>

struct FileObjectKey
{
    int32_t fileIndex = -1;
    int64_t localID = 0;

    auto operator<=>(const FileObjectKey&) const = default;
};

class InstanceIdentityMap
{
  public:
    // File index -1 gives 0.
    InstanceID FileObjectToInstanceID(const FileObjectKey& key);
    // False, with the key {-1, 0}, for an id without file identity.
    bool InstanceIDToFileObject(InstanceID id, FileObjectKey& key) const;
    void Forget(InstanceID id);

    // The file's objects up to the largest local id get one contiguous block of ids.
    void PreallocateRange(int32_t fileIndex, int64_t largestLocalID);
    void ResetPreallocatedRange();
    InstanceID GetHighestID() const { return m_HighestID; }

  private:
    // Local ids at or above this stay in the maps only.
    static constexpr int64_t kTabledLocalIDLimit = int64_t(1) << 20;
    // The key's entry in its file's table, grown while the table stays at least half used; null
    // for keys outside it.
    InstanceID* TableSlot(const FileObjectKey& key);
    // Ids from 2 x this on stay in the maps only.
    static constexpr size_t kTabledIDLimit = size_t(1) << 18;
    void TableKeyOfID(InstanceID id, const FileObjectKey& key);

    std::map<InstanceID, FileObjectKey> m_KeyOfID;
    std::map<FileObjectKey, InstanceID> m_IDOfKey;
    // Per file index, per local id: the id, or kInstanceIDNone while the maps have none.
    std::vector<std::vector<InstanceID>> m_TabledIDs;
    // Per id / 2: the key, or file index -1 for none.
    std::vector<FileObjectKey> m_TabledKeys;
    InstanceID m_HighestID = 0;
    InstanceID m_RangeBase = 0;
    InstanceID m_RangeEnd = 0;
    int32_t m_RangeFile = -1;
};
