#pragma once
// VorunEngine.UI.PositionAsUV1: copies each vertex's position into its second texture coordinate,
// whether the effect is enabled or not. Main thread.
#include "Managed/UI/UIBaseMeshEffect.h"

namespace Managed::VorunEngine::UI
{
struct PositionAsUV1 : BaseMeshEffect
{
    void Construct() { BaseMeshEffect::Construct(); }
    void ModifyMesh(VertexHelper* vh);
};
} // namespace Managed::VorunEngine::UI
