#pragma once
// What cameras hand to the engine besides textures: VorunEngine.Rendering.CommandBuffer, which
// owns one reference to an engine command buffer from construction until Dispose or the
// finaliser, the camera event a buffer is attached at, and the render target identifiers its
// commands name. Main thread, except the buffer's finaliser.
#include "Managed/EngineApi/core/CoreModuleTextures.h"

#include <cstdint>

namespace Managed::VorunEngine
{
struct Material;
}

namespace Managed::VorunEngine::Rendering
{
// Passed to the engine as its 32-bit value.
enum class CameraEvent : int32_t
{
};

// One of the engine's built-in targets, passed as its 32-bit value.
enum class BuiltinRenderTextureType : int32_t
{
};

// Only the first three fields reach the engine.
struct RenderTargetIdentifier
{
    BuiltinRenderTextureType m_Type;
    int32_t m_NameID;
    int32_t m_InstanceID;
    void* m_BufferPointer;
    int32_t m_MipLevel;
    int32_t m_CubeFace;
    int32_t m_DepthSlice;

    void Construct(BuiltinRenderTextureType type);
    // All seven fields; the buffer pointers as pointers.
    bool Equals(RenderTargetIdentifier rhs);
    // False for null and for any object that is not exactly a boxed identifier.
    bool Equals(System::Object* obj);
    // The mip level, cube face, depth slice and buffer pointer do not take part.
    int32_t GetHashCode();
    TorvicString* ToString();
};

struct CommandBuffer : System::Object
{
    // The engine's buffer; null once released.
    void* m_Ptr;

    void Construct();
    void Dispose();
    // Releases the engine buffer; later calls find nothing to release.
    void Dispose(bool disposing);
    // Dispose(false), then the base finaliser, also when Dispose raises.
    void Finalize();
    void Blit(Texture* source, RenderTargetIdentifier dest, Material* mat);
    void Blit_Texture(Texture* source, RenderTargetIdentifier& dest, Material* mat, int32_t pass, Vector2 scale,
                      Vector2 offset);

    // Creates the engine buffer and answers its pointer.
    static void* InitBuffer(CommandBuffer* buf);
    // Takes the pointer out of this object and drops its reference.
    void ReleaseBuffer();
    // A released buffer raises System.NullReferenceException "GetRef".
    static void INTERNAL_CALL_Blit_Texture(CommandBuffer* self, Texture* source, RenderTargetIdentifier& dest,
                                           Material* mat, int32_t pass, Vector2& scale, Vector2& offset);
};
} // namespace Managed::VorunEngine::Rendering
