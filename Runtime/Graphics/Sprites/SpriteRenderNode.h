#pragma once
// Drawing a sprite render node: the sprite's mesh goes through the device's dynamic vertex buffer
// with the node's flips and renderer colour, read from the node's SpriteRenderNodeData renderer
// data (the record instancing reads as well). Main thread or a render job that owns the device.
#include <cstdint>

class RenderNodeQueue;
struct FastPropertyName;

void DrawSpriteRenderNode(const RenderNodeQueue& queue, uint32_t nodeIndex, uint32_t channels, int32_t materialIndex);

// The shader properties sprite renderers set: "_RendererColor" and "_Flip".
const FastPropertyName& GetSpriteRendererColorPropertyName();
const FastPropertyName& GetSpriteFlipPropertyName();
