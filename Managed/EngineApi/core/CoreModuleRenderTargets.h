#pragma once
// What cameras hand to the engine besides textures: VorunEngine.Rendering.CommandBuffer with its
// native block, and the camera event a buffer is attached at. The buffer's own members come with
// the command-buffer class.
#include "Managed/EngineApi/core/CoreModuleTextures.h"

#include <cstdint>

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
