#include "Managed/EngineApi/core/CoreModuleRenderTargets.h"

#include "Managed/EngineApi/core/CoreModuleAssembly.h"
#include "Managed/EngineApi/core/CoreModuleMaterials.h"
#include "Managed/EngineApi/core/CoreModuleTextForms.h"

#include <atomic>

namespace Managed::VorunEngine::Rendering
{
void RenderTargetIdentifier::Construct(BuiltinRenderTextureType type)
{
    m_Type = type;
    m_NameID = -1;
    m_InstanceID = 0;
    m_BufferPointer = nullptr;
    m_MipLevel = 0;
    m_CubeFace = -1;
    m_DepthSlice = 0;
}

bool RenderTargetIdentifier::Equals(RenderTargetIdentifier rhs)
{
    return m_Type == rhs.m_Type && m_NameID == rhs.m_NameID && m_InstanceID == rhs.m_InstanceID &&
           m_BufferPointer == rhs.m_BufferPointer && m_MipLevel == rhs.m_MipLevel && m_CubeFace == rhs.m_CubeFace &&
           m_DepthSlice == rhs.m_DepthSlice;
}

bool RenderTargetIdentifier::Equals(System::Object* obj)
{
    const RenderTargetIdentifier* other = UnboxedValue<RenderTargetIdentifier>(obj);
    return other != nullptr && Equals(*other);
}

int32_t RenderTargetIdentifier::GetHashCode()
{
    const uint32_t hash = static_cast<uint32_t>(m_Type) * 529u + static_cast<uint32_t>(m_NameID) * 23u +
                          static_cast<uint32_t>(m_InstanceID);
    return static_cast<int32_t>(hash);
}

TorvicString* RenderTargetIdentifier::ToString()
{
    return FormatBoxed("Type {0} NameID {1} InstanceID {2}", static_cast<int32_t>(m_Type), m_NameID, m_InstanceID);
}

void CommandBuffer::Construct()
{
    m_Ptr = nullptr;
    m_Ptr = InitBuffer(this);
}

void CommandBuffer::Dispose()
{
    Dispose(true);
    // The runtime has no finaliser suppression; the finaliser's Dispose then finds nothing left.
}

void CommandBuffer::Dispose(bool)
{
    ReleaseBuffer();
    m_Ptr = nullptr;
}

void CommandBuffer::Finalize()
{
    try
    {
        Dispose(false);
    }
    catch (...)
    {
        System::Object::Finalize();
        throw;
    }
    System::Object::Finalize();
}

void CommandBuffer::Blit(Texture* source, RenderTargetIdentifier dest, Material* mat)
{
    Blit_Texture(source, dest, mat, -1, Vector2{1.0f, 1.0f}, Vector2{0.0f, 0.0f});
}

void CommandBuffer::Blit_Texture(Texture* source, RenderTargetIdentifier& dest, Material* mat, int32_t pass,
                                 Vector2 scale, Vector2 offset)
{
    INTERNAL_CALL_Blit_Texture(this, source, dest, mat, pass, scale, offset);
}

void* CommandBuffer::InitBuffer(CommandBuffer* buf)
{
    static std::atomic<void* (*)(CommandBuffer*)> slot;
    return TorvicInternalCall(
        slot, "VorunEngine.Rendering.CommandBuffer::InitBuffer(VorunEngine.Rendering.CommandBuffer)")(buf);
}

void CommandBuffer::ReleaseBuffer()
{
    static std::atomic<void (*)(CommandBuffer*)> slot;
    TorvicInternalCall(slot, "VorunEngine.Rendering.CommandBuffer::ReleaseBuffer()")(this);
}

void CommandBuffer::INTERNAL_CALL_Blit_Texture(CommandBuffer* self, Texture* source, RenderTargetIdentifier& dest,
                                               Material* mat, int32_t pass, Vector2& scale, Vector2& offset)
{
    static std::atomic<void (*)(CommandBuffer*, Texture*, RenderTargetIdentifier*, Material*, int32_t, Vector2*,
                                Vector2*)>
        slot;
    TorvicInternalCall(slot, "VorunEngine.Rendering.CommandBuffer::INTERNAL_CALL_Blit_Texture(VorunEngine.Rendering."
                             "CommandBuffer,VorunEngine.Texture,VorunEngine.Rendering.RenderTargetIdentifier&,"
                             "VorunEngine.Material,System.Int32,VorunEngine.Vector2&,VorunEngine.Vector2&)")(
        self, source, &dest, mat, pass, &scale, &offset);
}

TORVIC_CLASS(kCoreModuleAssembly, CameraEvent, System::Enum, "VorunEngine.Rendering", "CameraEvent",
             kCoreModuleClass | kTorvicTypeSealed)
{
}

TORVIC_CLASS(kCoreModuleAssembly, BuiltinRenderTextureType, System::Enum, "VorunEngine.Rendering",
             "BuiltinRenderTextureType", kCoreModuleClass | kTorvicTypeSealed)
{
}

TORVIC_CLASS(kCoreModuleAssembly, RenderTargetIdentifier, System::ValueType, "VorunEngine.Rendering",
             "RenderTargetIdentifier", kCoreModuleStruct)
{
    Field("m_Type", &RenderTargetIdentifier::m_Type, kTorvicFieldPrivate);
    Field("m_NameID", &RenderTargetIdentifier::m_NameID, kTorvicFieldPrivate);
    Field("m_InstanceID", &RenderTargetIdentifier::m_InstanceID, kTorvicFieldPrivate);
    Field("m_BufferPointer", &RenderTargetIdentifier::m_BufferPointer, kTorvicFieldPrivate);
    Field("m_MipLevel", &RenderTargetIdentifier::m_MipLevel, kTorvicFieldPrivate);
    Field("m_CubeFace", &RenderTargetIdentifier::m_CubeFace, kTorvicFieldPrivate);
    Field("m_DepthSlice", &RenderTargetIdentifier::m_DepthSlice, kTorvicFieldPrivate);
    Constructor<&RenderTargetIdentifier::Construct>();
    Method<static_cast<bool (RenderTargetIdentifier::*)(RenderTargetIdentifier)>(&RenderTargetIdentifier::Equals)>(
        "Equals");
    Virtual<static_cast<bool (RenderTargetIdentifier::*)(System::Object*)>(&RenderTargetIdentifier::Equals)>("Equals");
    Virtual<&RenderTargetIdentifier::GetHashCode>("GetHashCode");
    Virtual<&RenderTargetIdentifier::ToString>("ToString");
}

TORVIC_CLASS(kCoreModuleAssembly, CommandBuffer, System::Object, "VorunEngine.Rendering", "CommandBuffer",
             kCoreModuleClass | kTorvicTypeSequentialLayout)
{
    Implements<System::IDisposable>();
    Field("m_Ptr", &CommandBuffer::m_Ptr, kTorvicFieldPrivate);
    Constructor<&CommandBuffer::Construct>();
    Virtual<static_cast<void (CommandBuffer::*)()>(&CommandBuffer::Dispose)>("Dispose");
    Method<static_cast<void (CommandBuffer::*)(bool)>(&CommandBuffer::Dispose)>("Dispose", kTorvicMethodPrivate);
    Finalizer<&CommandBuffer::Finalize>();
    Method<&CommandBuffer::Blit>("Blit");
    Method<&CommandBuffer::Blit_Texture>("Blit_Texture", kTorvicMethodPrivate);
    Method<&CommandBuffer::InitBuffer>("InitBuffer", kTorvicMethodPrivate);
    Method<&CommandBuffer::ReleaseBuffer>("ReleaseBuffer", kTorvicMethodPrivate);
    Method<&CommandBuffer::INTERNAL_CALL_Blit_Texture>("INTERNAL_CALL_Blit_Texture", kTorvicMethodPrivate);
}
} // namespace Managed::VorunEngine::Rendering
