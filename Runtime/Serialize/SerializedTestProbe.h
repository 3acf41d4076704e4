#pragma once
// Test-only: an asset that records the load hooks it receives and can follow its link while its
// data is read, as a managed constructor run by the read may. The test executable's global
// set-up registers it.
#include "Runtime/BaseClasses/NamedObject.h"

class SerializedTestProbe : public NamedObject
{
    DECLARE_OBJECT_CLASS(SerializedTestProbe)
  public:
    static constexpr PersistentTypeID kClassID = 30003;
    SerializedTestProbe(MemLabelId label, ObjectCreationMode mode) : NamedObject(label, mode) {}
    DECLARE_TRANSFER_FIELDS();

    void OnCreatedOrLoaded(int32_t mode) override
    {
        ++m_CreatedOrLoadedCalls;
        m_LastMode = mode;
    }
    void OnCreatedOrLoadedOnLoadingThread() override { ++m_LoadingThreadCalls; }

    // Stored.
    int32_t m_Value = 0;
    InstanceID m_Link = kInstanceIDNone;
    // Non-zero: the read dereferences m_Link.
    int32_t m_FollowOnRead = 0;

    // Recorded.
    int32_t m_CreatedOrLoadedCalls = 0;
    int32_t m_LastMode = -1;
    int32_t m_LoadingThreadCalls = 0;
    int32_t m_ReadCount = 0;
    Object* m_FollowedDuringRead = nullptr;
};
