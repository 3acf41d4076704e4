#pragma once
// The narrow hook through which the lightmap settings shift renderers' lightmap indices without
// depending on the renderer: the renderer class installs it at class initialisation and removes
// it at cleanup. Main thread.
#include <cstdint>

class Object;
struct RuntimeType;

// The renderer type and its packed lightmap word (low 16 bits baked index, high 16 bits realtime
// index); a null type means no renderer class is installed.
struct RendererLightmapIndexAccess
{
    const RuntimeType* rendererType = nullptr;
    uint32_t (*getIndices)(const Object& renderer) = nullptr;
    void (*setIndices)(Object& renderer, uint32_t packed) = nullptr;
};
void SetRendererLightmapIndexAccess(const RendererLightmapIndexAccess& access);
const RendererLightmapIndexAccess& GetRendererLightmapIndexAccess();
