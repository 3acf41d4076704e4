#pragma once
// Level-of-detail selection: one record per LOD group and one LOD state per camera culled
// recently. Camera culling calls UpdateLODGroups first in each pass, then, for every manager
// CollectLODManagers lists, CalculateLODMasks and RemoveStaleCameras; renderers keep their
// group's record index and their own LOD mask (GetRendererLODInfo), and CalculateLODFade turns
// the camera's mask and fade for that record into their node's fade. The quality settings set
// the LOD bias and the maximum LOD level. Created at start-up. Main thread.
#include "Runtime/Allocator/HandleAllocator.h"
#include "Runtime/Allocator/dynamic_array.h"
#include "Runtime/BaseClasses/Transform/TransformHierarchy.h"
#include "Runtime/Graphics/LOD/CameraLODState.h"
#include "Runtime/Graphics/LOD/LODGroupData.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Serialize/Transfer/InstanceID.h"
#include "Runtime/Utilities/EngineHashMap.h"

#include <cstddef>
#include <cstdint>

class Object;
class Transform;
struct LODGroupDefinition;

// The camera block of culling parameters.
struct CameraLODKey
{
    uint32_t cullingMask;
    InstanceID camera;
    // Non-zero: the culling pass skips the extra LOD providers; always 0 in this system.
    int32_t skipFlag;
};

// What level selection reads of a camera.
struct LODParameters
{
    bool orthographic = false;
    Vector3f cameraPosition = Vector3f(0.0f, 0.0f, 0.0f);
    // Vertical, in degrees.
    float fieldOfView = 60.0f;
    float orthoSize = 5.0f;
};

// One camera's result: one mask and one fade per record, valid until the next call for it.
struct CameraLODs
{
    const uint8_t* masks = nullptr;
    const float* fades = nullptr;
    size_t count = 0;
};

// The fade of a renderer in LOD group record `record` (0: none) with LOD mask `rendererMask`, from
// a camera's results per LOD manager (`managerCount` of them): 0 when the renderer is in no group,
// has no mask, or its manager or record has no results.
float CalculateRendererLODFade(const CameraLODs* managers, size_t managerCount, int32_t managerIndex, uint32_t record,
                               uint8_t rendererMask);

class LODGroupManager
{
  public:
    static constexpr float kDefaultStaleTime = 0.5f;

    // Start-up and shutdown: the manager GetLODGroupManager answers.
    static void Create();
    static void Destroy();

    explicit LODGroupManager(MemLabelId label);
    ~LODGroupManager();
    LODGroupManager(const LODGroupManager&) = delete;
    LODGroupManager& operator=(const LODGroupManager&) = delete;

    int32_t GetManagerIndex() const { return m_ManagerIndex; }

    // A group takes a record (a freed one first), and its record is computed from its transform
    // (when it has one, which then reports its changes to the manager). Returns the index, also
    // stored in the group.
    int32_t AddLODGroup(LODGroupDefinition& group);
    // The record goes back to all zero and may be reused; the group's index becomes 0.
    void RemoveLODGroup(LODGroupDefinition& group);
    // The group's transform or levels changed: its record is computed again.
    void RefreshLODGroup(LODGroupDefinition& group);

    void UpdateLODGroupParameters(int32_t recordIndex, const LODGroupDefinition& group, const Vector3f& referencePoint,
                                  float worldSize);
    // The group's record index, and the mask of the levels that list the renderer.
    void GetRendererLODInfo(const LODGroupDefinition& group, const Object& renderer, int32_t& recordIndex,
                            uint8_t& mask) const;
    // Takes the renderer out of every level's list (the last entry moves into its place).
    static void RemoveRenderer(LODGroupDefinition& group, const Object& renderer);

    // Applies the transform changes of the groups' transforms to their records.
    void UpdateLODGroups();

    // Slot i is the manager of index i, or null; this manager is slot 0. The key is for the
    // extra providers, of which this system has none.
    void CollectLODManagers(const CameraLODKey& key, dynamic_array<LODGroupManager*>& managers,
                            bool skipExtraProviders);
    // The camera's masks and fades, recomputed when more than 1 ms has passed since the last
    // recomputation for it. `deltaTime` is the frame's, for animated cross-fades.
    CameraLODs CalculateLODMasks(InstanceID camera, const LODParameters& parameters, float deltaTime);
    // Drops the states of cameras not updated for more than the stale time.
    void RemoveStaleCameras();
    void RemoveCamera(InstanceID camera);

    static float GetWorldScale(Transform& transform);

    float GetLODBias() const { return m_LODBias; }
    void SetLODBias(float bias) { m_LODBias = bias; }
    int32_t GetMaximumLODLevel() const { return m_MaximumLODLevel; }
    void SetMaximumLODLevel(int32_t level) { m_MaximumLODLevel = level; }

    size_t GetRecordCount() const { return m_Records.size(); }
    const LODGroupData& GetRecord(int32_t index) const { return m_Records[size_t(index)]; }
    LODGroupData& GetRecordForWrite(int32_t index) { return m_Records[size_t(index)]; }
    size_t GetCameraStateCount() const { return m_CameraStates.size(); }
    const CameraLODState* FindCameraState(InstanceID camera) const;

  private:
    void UpdateReferencePoints(const dynamic_array<TransformAccess>& changed);
    void UpdateRecordFromTransform(int32_t recordIndex);
    int32_t FindRecordOfTransform(const Transform* transform) const;
    void ComputeLODs(CameraLODState& state, const LODParameters& parameters, float deltaTime);
    void SelectLOD(const LODGroupData& record, int32_t maximumLevel, uint32_t maximumLevelBit, uint8_t& mask,
                   float& fade, float distance, float fadeStep) const;
    static bool AdvanceCrossFade(uint32_t fadeWord, uint32_t bit, uint8_t& mask, float& fade, float fadeStep);
    void RemoveCameraStateAt(size_t index);

    MemLabelId m_Label;
    int32_t m_ManagerIndex;
    dynamic_array<LODGroupData> m_Records;
    // Freed records, reused before the array grows.
    dynamic_array<int32_t> m_FreeRecords;
    float m_LODBias = 1.0f;
    int32_t m_MaximumLODLevel = 0;
    float m_StaleTime = kDefaultStaleTime;
    dynamic_array<CameraLODState*> m_CameraStates;
    // The record of each group transform, for the transform changes.
    EngineHashMap<const Transform*, int32_t> m_RecordOfTransform;
    // Change kinds 0-1 (reference point) and kind 2 (world size); -1 when not registered.
    int32_t m_PositionSystem = -1;
    int32_t m_ScaleSystem = -1;
};

// Null before start-up.
LODGroupManager* GetLODGroupManager();
// The indices of every LOD manager; the culling pass keeps one slot per index.
HandleAllocator& GetLODManagerAllocator();
