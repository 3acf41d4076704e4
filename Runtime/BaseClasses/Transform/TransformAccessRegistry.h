#pragma once
// Holders of a transform's access outside the transform (by the transform's instance id). When
// the transform's storage moves, each holder gets the new access and its dirty flag is set; when
// the transform is destroyed, each gets a null access and the entries go. Main thread.
#include "Runtime/Allocator/dynamic_array.h"
#include "Runtime/BaseClasses/Transform/TransformHierarchy.h"
#include "Runtime/Serialize/Transfer/InstanceID.h"

class TransformAccessRegistry
{
  public:
    struct Entry
    {
        InstanceID transform;
        TransformAccess* access;
        bool* dirty;
    };

    TransformAccessRegistry();
    ~TransformAccessRegistry();

    // Also asks the transform's slot for both notifications.
    void Add(InstanceID transform, TransformAccess* access, bool* dirty);
    size_t GetEntryCount() const { return m_Entries.size(); }

  private:
    static void OnRebuilt(const TransformAccess* accesses, uint32_t count);
    static void OnDestroying(const TransformAccess* accesses, uint32_t count);

    // Sorted by transform id; equal ids keep their order of addition.
    dynamic_array<Entry, 16> m_Entries;
    int32_t m_RebuiltSystem = -1;
    int32_t m_DestroyingSystem = -1;
};

TransformAccessRegistry* GetTransformAccessRegistryPtr();
