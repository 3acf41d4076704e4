#pragma once
// The blits that the command buffer's blit command runs. The blit chain (built-in copy materials,
// full-target quads, stereo handling) lives with the cameras, above this library, and installs
// its two entries at start-up; until it does, a blit draws nothing. Main thread.
#include "Runtime/Math/Vector2.h"

#include <cstdint>

class RenderTexture;
class Shader;
class SharedMaterialData;
class Texture;
struct ShaderPassContext;

struct CommandBufferBlitFunctions
{
    // A copy of the source (null: nothing) over the destination (null: the back buffer).
    void (*blit)(ShaderPassContext& context, Texture* source, RenderTexture* destination, uint32_t stereo,
                 const Vector2f& scale, const Vector2f& offset);
    // A full-target quad drawn with the material's pass (-1: every pass).
    void (*blitWithMaterial)(ShaderPassContext& context, Texture* source, RenderTexture* destination, uint32_t stereo,
                             SharedMaterialData& material, const char* materialName, Shader* shader, int32_t pass,
                             uint64_t flags, const Vector2f& scale, const Vector2f& offset);
};

// Null entries restore the built-in form.
void SetCommandBufferBlitFunctions(const CommandBufferBlitFunctions& functions);
const CommandBufferBlitFunctions& GetCommandBufferBlitFunctions();
