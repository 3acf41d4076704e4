#pragma once
// VorunEngine.UI.Outline: the shadow drawn four times, at the four diagonal offsets, around the
// graphic's mesh, which is drawn last. Main thread.
#include "Managed/UI/UIShadow.h"

namespace Managed::VorunEngine::UI
{
struct Outline : Shadow
{
    void Construct() { Shadow::Construct(); }
    void ModifyMesh(VertexHelper* vh);
};
} // namespace Managed::VorunEngine::UI
