#pragma once
// The layouts of the render targets and command buffers that cameras hand to the engine:
// VorunEngine.Texture, VorunEngine.RenderTexture (engine objects) and
// VorunEngine.Rendering.CommandBuffer with its native block, and the camera event a buffer is
// attached at. Their own members come with the texture and command-buffer classes.
#include "Managed/EngineApi/core/CoreModuleObject.h"

#include <cstdint>

namespace Managed::VorunEngine
{
struct Texture : Object
{
};

struct RenderTexture : Texture
{
};
} // namespace Managed::VorunEngine

namespace Managed::VorunEngine::Rendering
{
// Passed to the engine as its 32-bit value.
enum class CameraEvent : int32_t
{
};

struct CommandBuffer : System::Object
{
    // The engine's buffer; null once released.
    void* m_Ptr;
};
} // namespace Managed::VorunEngine::Rendering
