#pragma once
// A script's array of bounding spheres that every camera cull updates: each sphere gets a state
// byte (bit 7 visible to the group's target camera, bits 0-6 its distance band from a reference
// point), and the changes since the last report go to the managed group's "SendEvents". One
// record per managed `CullingGroup`; the live groups are in the process-wide list. The list, the
// records and the event dispatch belong to the main thread; the culling jobs write only state
// bytes. The finaliser thread may hand a group over for destruction (QueueDestruction).
#include "Runtime/Allocator/dynamic_array.h"
#include "Runtime/Camera/CullingGroupJobs.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Math/Vector4.h"
#include "Runtime/Scripting/GCHandle/ScriptingGCHandle.h"
#include "Runtime/Serialize/Transfer/InstanceID.h"

#include <cstdint>

// What the managed side receives, one per changed sphere.
struct CullingGroupEvent
{
    int32_t index;
    uint8_t previousState;
    uint8_t currentState;
    uint8_t padding[2];
};
static_assert(sizeof(CullingGroupEvent) == 8);

class CullingGroup
{
  public:
    // Allocated under "Culling" (Create / Destroy).
    static CullingGroup* Create();
    // Unlisted first; main thread.
    static void Destroy(CullingGroup* group);
    // Any thread: the main thread destroys the group before its next cull.
    static void QueueDestruction(CullingGroup* group);
    // Main thread: Destroy, except for a group whose events are being sent, which leaves the
    // list now and is destroyed once its passes are done.
    static void Dispose(CullingGroup* group);

    CullingGroup() = default;
    // Leaves the list, releases the kept object and the wrapper, frees the state arrays.
    ~CullingGroup();
    CullingGroup(const CullingGroup&) = delete;
    CullingGroup& operator=(const CullingGroup&) = delete;

    // Listed or not; nothing happens when it already is as asked.
    void SetEnabled(bool enabled);
    bool IsEnabled() const { return m_ListIndex != -1; }
    int32_t GetListIndex() const { return m_ListIndex; }

    // The scripting API's side. Spheres are {centre, radius}, kept by pointer; the states are
    // sized to the count and start at 0. Thresholds ascend; each band's vector has the
    // threshold in every lane.
    // Weak: the managed object's finaliser must be able to run while the group lives.
    void SetWrapper(ScriptingObjectPtr wrapper)
    {
        m_Wrapper.Release();
        m_Wrapper.AcquireWeak(wrapper);
    }
    ScriptingObjectPtr GetWrapper() const { return m_Wrapper.Resolve(); }
    void SetKeptObject(ScriptingObjectPtr object);
    void SetSpheres(const Vector4f* spheres, uint32_t count);
    void SetThresholds(const float* thresholds, uint32_t count);
    void SetTargetCamera(InstanceID camera) { m_TargetCamera = camera; }
    void SetReferencePoint(const Vector3f& point) { m_ReferencePoint = point; }
    void SetReferenceTransform(InstanceID transform) { m_ReferenceTransform = transform; }
    void SetKeepBeyondLastBand(bool keep) { m_KeepBeyondLastBand = keep; }

    InstanceID GetTargetCamera() const { return m_TargetCamera; }
    const Vector4f* GetSpheres() const { return m_Spheres; }
    uint32_t GetSphereCount() const { return m_SphereCount; }
    const uint8_t* GetCurrentStates() const { return m_CurrentStates.data(); }
    uint8_t* GetCurrentStates() { return m_CurrentStates.data(); }
    const uint8_t* GetPreviousStates() const { return m_PreviousStates.data(); }
    const Vector4f* GetThresholds() const { return m_Thresholds.data(); }
    uint32_t GetThresholdCount() const { return uint32_t(m_Thresholds.size()); }
    bool GetKeepBeyondLastBand() const { return m_KeepBeyondLastBand; }
    // The reference transform's world position when it resolves, else the reference point.
    Vector3f ResolveReferencePosition() const;

    bool IsSendingEvents() const { return m_SendingEvents; }
    bool IsDestructionDeferred() const { return m_DestructionDeferred; }

  private:
    friend class CullingGroupList;

    ScriptingGCHandle m_Wrapper;
    int32_t m_ListIndex = -1;
    InstanceID m_TargetCamera = kInstanceIDNone;
    const Vector4f* m_Spheres = nullptr;
    uint32_t m_SphereCount = 0;
    dynamic_array<uint8_t> m_CurrentStates{MemLabelId(kMemCulling)};
    dynamic_array<uint8_t> m_PreviousStates{MemLabelId(kMemCulling)};
    Vector3f m_ReferencePoint{0.0f, 0.0f, 0.0f};
    InstanceID m_ReferenceTransform = kInstanceIDNone;
    dynamic_array<Vector4f> m_Thresholds{MemLabelId(kMemCulling)};
    bool m_KeepBeyondLastBand = false;
    ScriptingGCHandle m_KeptObject;
    bool m_SendingEvents = false;
    bool m_DestructionDeferred = false;
};
