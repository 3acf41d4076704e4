#pragma once
// Points the GL vertex attributes of a draw at its vertex streams: one attribute per channel the
// program reads (in channel order, as the program's attribute locations were bound), the rest
// of the attribute arrays disabled.
#include "Runtime/GfxDevice/VertexDeclaration.h"

#include <cstdint>

class CallLayerGLES;
class GfxBuffer;
class GfxDevice;

struct VertexStreamGLES
{
    GfxBuffer* buffer = nullptr;
    uint32_t stride = 0;
};

// defaultVertexCount: the vertices read from the device's default vertex buffer by channels
// whose stream index equals streamCount; 0 skips those channels.
void BindVertexAttributes(CallLayerGLES& layer, GfxDevice& device, int32_t maxAttributes, uint32_t channelMask,
                          const VertexChannelLayout& layout, const VertexStreamGLES* streams, int32_t streamCount,
                          int32_t baseVertex, int32_t defaultVertexCount);
