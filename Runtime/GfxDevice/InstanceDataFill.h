#pragma once
// Filling per-instance constant-buffer blocks from render nodes: one job per fill group writes
// every property of an instancing layout for the group's instances straight into the temporary
// blocks that the device then uploads.
#include "Runtime/Allocator/dynamic_array.h"
#include "Runtime/GfxDevice/InstancingProps.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Vector4.h"

#include <cstdint>
#include <cstring>

class RenderNodeQueue;
class ShaderPropertySheet;

// Where an instance's parts lie in the render loop's instance list, in 8-byte units from the
// instance's first unit (node index and material index); 0 for a part the layout does not need.
struct InstanceListLayout
{
    uint32_t stride;
    uint32_t lightProbes;
    uint32_t probesOcclusion;
    uint32_t lightmapST;
};
InstanceListLayout GetInstanceListLayout(uint32_t builtinMask);
// The node index and the material index in an instance's first unit.
inline uint32_t GetInstanceNodeIndex(const uint64_t* instance)
{
    uint32_t index;
    std::memcpy(&index, instance, sizeof(index));
    return index;
}
inline uint32_t GetInstanceMaterialIndex(const uint64_t* instance)
{
    uint32_t index;
    std::memcpy(&index, reinterpret_cast<const uint8_t*>(instance) + sizeof(uint32_t), sizeof(index));
    return index;
}

// The per-instance values of a sheet draw: the sheet's array properties, one element per
// instance, and the light-probe data given for every instance. Holds a reference on the sheet.
struct InstancedSheetSource
{
    enum GivenFlags : uint8_t
    {
        kGivenFirstSet = 1 << 0,
        kGivenSecondSet = 1 << 1,
        kGivenOcclusion = 1 << 2,
    };

    InstancedSheetSource();
    // firstSet: SHAr, SHAg, SHAb; secondSet: SHBr, SHBg, SHBb, SHC; each may be null.
    InstancedSheetSource(const ShaderPropertySheet* sheet, const Vector4f* firstSet, const Vector4f* secondSet,
                         const Vector4f* occlusion, int32_t occlusionChannel);
    InstancedSheetSource(const InstancedSheetSource& other);
    InstancedSheetSource& operator=(const InstancedSheetSource& other);
    ~InstancedSheetSource();

    // Built-ins whose complete group is not written as one value.
    uint32_t skipMask;
    const ShaderPropertySheet* sheet;
    // The values of the sheet's "vorun_ObjectToWorldArray", or null.
    const Matrix4x4f* objectToWorld;
    uint32_t objectToWorldCount;
    Vector4f firstSet[3];
    Vector4f secondSet[4];
    Vector4f occlusion;
    uint8_t given;
    // -1 when an occlusion value is given.
    int32_t occlusionChannel;
};

// Everything a fill job reads, copied from the layout when the job is scheduled; the instance
// list and the queue stay valid until the queue has completed the job's fence.
struct InstanceFillJob
{
    explicit InstanceFillJob(const InstancingProps& layout);

    dynamic_array<InstancedProperty> properties;
    uint32_t completeGroups;
    dynamic_array<void*> blocks;
    uint32_t firstInstance;
    uint32_t instanceCount;
    const ShaderPropertySheet* defaultSheet;
    const uint64_t* instances;
    InstanceListLayout listLayout;
    const RenderNodeQueue* queue;
    // Set for a sheet draw's job, which reads sheetSource instead of the instance list.
    bool fromSheet;
    InstancedSheetSource sheetSource;
};

// Write the job's instances; warnings for properties they cannot fill go out once per job.
void FillInstancesFromRenderNodes(const InstanceFillJob& job);
// Array elements firstInstance .. firstInstance + instanceCount - 1 of the source sheet.
void FillInstancesFromSheet(const InstanceFillJob& job);
// The job entry: fills, then frees the record (allocated with VORUN_NEW under TempJobAlloc).
void RunInstanceFillJob(void* job);

enum InstanceValueSource : int32_t
{
    kInstanceValueInInstanceSheet = 0,
    kInstanceValueInDefaultSheet = 1,
    kInstanceValueNotFound = 2,
};
// Looks a property of a sheet kind up in the instance's sheet, then in the default sheet; either
// may be null. index and offset tell where the value lies in the sheet that holds it.
InstanceValueSource FindInstanceValue(int32_t nameId, int32_t kind, const ShaderPropertySheet* instanceSheet,
                                      const ShaderPropertySheet* defaultSheet, int32_t& index, uint32_t& offset);
// Whether the instance's node is a sprite renderer's; logs the sprite-value warning when not.
bool IsSpriteRendererNode(const uint64_t* instance, const RenderNodeQueue& queue);
