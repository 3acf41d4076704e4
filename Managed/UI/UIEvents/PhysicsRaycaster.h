#pragma once
// VorunEngine.UIEvents.PhysicsRaycaster: the 3D physics colliders under the pointer, seen through
// the camera on its object, nearest first. With a hit buffer size above 0 it reuses one buffer of
// that many hits. Main thread.
#include "Managed/UI/UIEvents/RaycasterBase.h"
#include "Managed/UI/UIPhysicsQueryBinding.h"

#include <algorithm>

namespace Managed::VorunEngine::UIEvents
{
struct PhysicsRaycaster : RaycasterBase
{
    static constexpr int32_t kNoEventCameraDepth = 16777215;

    int32_t m_LayerMask;
    int32_t m_HitBufferSize;
    Camera* m_CachedCamera;
    int32_t m_AllocatedBufferSize;
    UI::RaycastHits m_HitBuffer;

    void Construct();
    int32_t get_layerMask() { return m_LayerMask; }
    void set_layerMask(int32_t value) { m_LayerMask = value; }
    int32_t get_hitBufferSize() { return m_HitBufferSize; }
    void set_hitBufferSize(int32_t value) { m_HitBufferSize = value; }
    // The object's camera (fetched again once destroyed), else the main camera.
    Camera* get_raycastCamera();
    int32_t get_cameraDepth();
    // The camera's culling mask within the layer mask; every layer without a camera.
    int32_t get_effectiveLayerMask();
    // The camera's ray through the pointer, and how far along it the view reaches.
    void ComputeRay(PointerEventInfo* info, Ray& ray, float& maxDistance);
    void Raycast(PointerEventInfo* info, ResultList* results);

    // The hits along the ray: every hit when the buffer size is 0, else as many as the reused
    // buffer holds (made again when the size changed); -1 when the query needed is not offered.
    template <class Hit, class AllQuery, class IntoQuery>
    int32_t QueryHits(AllQuery* all, IntoQuery* into, TorvicArrayOf<Hit>*& buffer, Ray ray, float maxDistance)
    {
        if (m_HitBufferSize == 0)
        {
            if (all == nullptr)
                return -1;
            buffer = all->Invoke(ray, maxDistance, get_effectiveLayerMask());
            return static_cast<int32_t>(TorvicArrayLength(buffer));
        }
        if (into == nullptr)
            return -1;
        if (m_AllocatedBufferSize != m_HitBufferSize)
        {
            buffer = System::Collections::Generic::TorvicNewArrayOf<Hit>(m_HitBufferSize);
            m_AllocatedBufferSize = m_HitBufferSize;
        }
        const int32_t written = into->Invoke(ray, buffer, maxDistance, get_effectiveLayerMask());
        // A query cannot report more hits than the buffer holds.
        return std::clamp(written, 0, static_cast<int32_t>(TorvicArrayLength(buffer)));
    }
};
} // namespace Managed::VorunEngine::UIEvents
