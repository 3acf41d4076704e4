#pragma once
// Serialized identities (file index, local id) and the instance ids of loaded objects: positive
// and even, 2, 4, 6, ... in the order keys are first seen. A preallocated range gives a whole
// file the ids base + 2 x local id without map entries. Guarded by the persistent manager's
// main mutex.
#include "Runtime/Serialize/Transfer/InstanceID.h"

#include <cstdint>
#include <map>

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
    std::map<InstanceID, FileObjectKey> m_KeyOfID;
    std::map<FileObjectKey, InstanceID> m_IDOfKey;
    InstanceID m_HighestID = 0;
    InstanceID m_RangeBase = 0;
    InstanceID m_RangeEnd = 0;
    int32_t m_RangeFile = -1;
};
