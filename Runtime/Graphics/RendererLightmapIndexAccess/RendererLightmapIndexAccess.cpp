/*
 * Holds one copy of the installed access; the getter's reference also shows whatever is installed
 * later.
 */
#include "Runtime/Graphics/RendererLightmapIndexAccess/RendererLightmapIndexAccess.h"

namespace
{
RendererLightmapIndexAccess g_RendererAccess;
} // namespace

void SetRendererLightmapIndexAccess(const RendererLightmapIndexAccess& access) { g_RendererAccess = access; }

const RendererLightmapIndexAccess& GetRendererLightmapIndexAccess() { return g_RendererAccess; }
