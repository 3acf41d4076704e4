/*
 * Keeps one set of renderer callbacks and forwards bounds and batching queries to it.
 */
#include "Runtime/Graphics/RendererBoundsAccess/RendererBoundsAccess.h"

namespace
{
RendererBoundsAccess g_BoundsAccess;
} // namespace

// Installing a default-constructed access removes the hook, since both pointers are then null.
void SetRendererBoundsAccess(const RendererBoundsAccess& access) { g_BoundsAccess = access; }

bool GetRendererLocalBounds(GameObject& gameObject, AABB& bounds)
{
    return g_BoundsAccess.getLocalBounds != nullptr && g_BoundsAccess.getLocalBounds(gameObject, bounds);
}

bool IsRendererStaticallyBatched(GameObject& gameObject)
{
    return g_BoundsAccess.drawsStaticBatch != nullptr && g_BoundsAccess.drawsStaticBatch(gameObject);
}
