#pragma once
// Quillo.QLR_Vertex: one corner of a laid-out element's quad as it goes into the mesh.
#include "Managed/EngineApi/core/CoreModuleColorsAndBounds.h"
#include "Managed/EngineApi/core/CoreModuleVectors.h"

namespace Managed::Quillo
{
struct QLR_Vertex
{
    VorunEngine::Vector3 position;
    VorunEngine::Vector2 uv;
    VorunEngine::Vector2 uv2;
    VorunEngine::Color32 color;
};
} // namespace Managed::Quillo
