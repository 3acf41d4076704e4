/*
 * Sets up and tears down the reference-counted header of one light's shadow map. The constructor
 * retains the light and gives matrices, spheres and cube faces neutral values; the destructor
 * undoes the retain once the set-up job is done.
 */
#include "Runtime/Camera/RenderLoops/ShadowMapJobHeader.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Jobs/JobSystem.h"
#include "Runtime/Lighting/SharedLightData.h"

#include <limits>

ShadowMapJobHeader::ShadowMapJobHeader(SharedLightData& sharedLight, const MinMaxAABB& receivers,
                                       const ShadowCullData& cameraCullData)
    : light(&sharedLight), receiverBounds(&receivers), cullData(cameraCullData)
{
    sharedLight.Retain();
    const float infinity = std::numeric_limits<float>::infinity();
    for (int32_t i = 0; i < kMaxShadowSplits; ++i)
    {
        worldToShadow[i].SetZero();
        // A squared radius of -infinity makes a sphere that contains no point, since a squared
        // distance is never below 0.
        splitSpheres[i] = Vector4f(0.0f, 0.0f, 0.0f, -infinity);
    }
    for (int32_t i = 0; i < kShadowCubeFaceCount; ++i)
    {
        faceView[i].SetIdentity();
        faceProjection[i].SetIdentity();
        faceDirection[i] = Vector3f(0.0f, 0.0f, 0.0f);
    }
}

ShadowMapJobHeader::~ShadowMapJobHeader()
{
    // The wait comes first because the job works on this header, including the arrays freed next.
    CompleteFence(setupJobFence);
    casterGroups.clear_dealloc();
    casters.clear_dealloc();
    light->Release();
}

void* ShadowMapJobHeader::operator new(size_t size)
{
    return GetMemoryManager().Allocate(size, 16, MemLabelId(kMemTempJobAlloc));
}

void ShadowMapJobHeader::operator delete(void* pointer)
{
    GetMemoryManager().Deallocate(pointer, MemLabelId(kMemTempJobAlloc));
}

void ShadowMapJobHeader::Release()
{
    // fetch_sub returns the count before the subtraction, so 1 means this call dropped the last
    // reference.
    if (refCount.fetch_sub(1, std::memory_order_acq_rel) == 1)
        delete this;
}

bool IsEmptyShadowBounds(const MinMaxAABB& bounds)
{
    const float infinity = std::numeric_limits<float>::infinity();
    return (bounds.m_Min.x == infinity && bounds.m_Min.y == infinity && bounds.m_Min.z == infinity) ||
           (bounds.m_Max.x == -infinity && bounds.m_Max.y == -infinity && bounds.m_Max.z == -infinity);
}
