// Execution of the copy, conversion and blit commands, and of the plug-in custom blit.
#include "Runtime/Camera/RenderNodeQueue/RenderNodeQueue.h"
#include "Runtime/Graphics/CommandBuffer/CommandBufferBlit.h"
#include "Runtime/Graphics/CommandBuffer/RenderCommandExecutor.h"
#include "Runtime/Graphics/RenderTexture/ConvertTexture.h"
#include "Runtime/Graphics/RenderTexture/RenderTexture.h"
#include "Runtime/Graphics/Texture/CopyTexture.h"
#include "Runtime/Shaders/Material/SharedMaterialData.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"

namespace
{
// Runs the commands that move texture contents around: texture copies, conversions, blits and the
// plug-in custom blit. ExecuteCopyOrBlit decodes the record and turns table indices or target
// identifiers into textures, then hands the work to a free function, to the device or to Blit.
// Blit settles source, material and destination in a fixed order, then calls through
// g_BlitFunctions, the replaceable pair of functions that the setter below keeps non-null. A
// command whose index or target fails to resolve returns without drawing, while a custom blit goes
// on with 0 or null for a missing side.
const FastPropertyName& MainTexName()
{
    static const FastPropertyName s_MainTex("_MainTex");
    return s_MainTex;
}

// Until the blit chain installs its blits at start-up, a blit draws nothing.
void BuiltinBlit(ShaderPassContext&, Texture*, RenderTexture*, uint32_t, const Vector2f&, const Vector2f&) {}

void BuiltinBlitWithMaterial(ShaderPassContext&, Texture*, RenderTexture*, uint32_t, SharedMaterialData&, const char*,
                             Shader*, int32_t, uint64_t, const Vector2f&, const Vector2f&)
{
}

// Starts with the two empty functions, so both pointers can be called before any setter has run.
CommandBufferBlitFunctions g_BlitFunctions{&BuiltinBlit, &BuiltinBlitWithMaterial};

constexpr uint32_t kAllStereoEyes = 0xFFFFFFFFu;
constexpr int32_t kTextureDimension2DArray = 5;
constexpr int32_t kVRUsageDeviceStereo = 2;

bool IsStereoArray(const Texture* texture)
{
    // The class check has to precede the cast; null and plain textures both answer false.
    if (texture == nullptr || !texture->Is(RenderTexture::GetClassType()))
        return false;
    const auto* target = static_cast<const RenderTexture*>(texture);
    return target->GetDimension() == kTextureDimension2DArray && target->GetVRUsage() == kVRUsageDeviceStereo;
}
} // namespace

void SetCommandBufferBlitFunctions(const CommandBufferBlitFunctions& functions)
{
    // A null member selects the empty function rather than keeping the one installed before. Blit
    // depends on this, as it calls both pointers without a null test.
    g_BlitFunctions.blit = functions.blit != nullptr ? functions.blit : &BuiltinBlit;
    g_BlitFunctions.blitWithMaterial =
        functions.blitWithMaterial != nullptr ? functions.blitWithMaterial : &BuiltinBlitWithMaterial;
}

const CommandBufferBlitFunctions& GetCommandBufferBlitFunctions() { return g_BlitFunctions; }

// Takes the table entry first and resolves the identifier only when that entry is null. A bad
// index returns before out is written; after a failed resolution out still receives whatever the
// resolver left.
bool RenderCommandExecutor::TextureOrTarget(int32_t index, const RenderCommandTarget& id, const char* context,
                                            int32_t command, Texture*& out)
{
    if (!CheckIndex(index, m_Textures.size(), "texture", command))
        return false;
    out = m_Textures[size_t(index)];
    if (out != nullptr)
        return true;
    // ResolveTarget fills a RenderTexture pointer by reference, which cannot bind to a Texture
    // pointer, hence the local and the assignment after it.
    RenderTexture* target = nullptr;
    const bool resolved = m_Buffer.ResolveTarget(id.type, id.nameID, context, target);
    out = target;
    return resolved;
}

void RenderCommandExecutor::ExecuteCopyOrBlit(int32_t command, const uint8_t* record)
{
    switch (command)
    {
    case kRenderCommandCopyTexture:
    {
        const auto r = ReadRenderCommand<RenderCommandCopyTexture>(record);
        Texture* source = nullptr;
        Texture* destination = nullptr;
        // The destination is not looked at when the source fails, so one command reports at most
        // one of the two.
        if (!TextureOrTarget(r.sourceIndex, r.source, "Copy source", command, source) ||
            !TextureOrTarget(r.destinationIndex, r.destination, "Copy destination", command, destination))
            return;
        // The mode sets how much of the record counts: 1 uses no sub-resource fields, 2 the
        // elements, 3 adds the mips, 4 adds the source rectangle and destination position. Other
        // modes copy nothing.
        switch (r.mode)
        {
        case 1: CopyTexture(source, destination); return;
        case 2: CopyTextureElement(source, r.sourceElement, destination, r.destinationElement); return;
        case 3:
            CopyTextureMip(source, r.sourceElement, r.sourceMip, destination, r.destinationElement, r.destinationMip);
            return;
        case 4:
            CopyTextureRegion(source, r.sourceElement, r.sourceMip, r.sourceX, r.sourceY, r.sourceWidth, r.sourceHeight,
                              destination, r.destinationElement, r.destinationMip, r.destinationX, r.destinationY);
            return;
        default: return;
        }
    }
    case kRenderCommandConvertTexture:
    {
        const auto r = ReadRenderCommand<RenderCommandConvertTexture>(record);
        // Both sides come from the texture table alone; unlike a copy, there is no fallback to a
        // target identifier.
        if (!CheckIndex(r.sourceIndex, m_Textures.size(), "texture", command) ||
            !CheckIndex(r.destinationIndex, m_Textures.size(), "texture", command))
            return;
        ConvertTexture(m_Textures[size_t(r.sourceIndex)], r.sourceElement, m_Textures[size_t(r.destinationIndex)],
                       r.destinationElement);
        return;
    }
    case kRenderCommandBlit: Blit(record); return;
    default:
    {
        const auto r = ReadRenderCommand<RenderCommandPluginCustomBlit>(record);
        if (r.callback == nullptr)
            return;
        // The instance ids give the starting pointers, and ResolveTarget then receives them by
        // reference and may replace them. A side that ends up null is passed as texture id 0 or a
        // null surface, and the callback is still inserted.
        RenderTexture* source = ResolveRenderCommandObject<RenderTexture>(InstanceID(r.source.instanceID));
        RenderTexture* destination = ResolveRenderCommandObject<RenderTexture>(InstanceID(r.destination.instanceID));
        m_Buffer.ResolveTarget(r.source.type, r.source.nameID, "Plugin Custom Blit Source", source);
        m_Buffer.ResolveTarget(r.destination.type, r.destination.nameID, "Plugin Custom Blit Destination", destination);
        // The device copies the record for the render thread, which puts the real destination
        // surface in place of the threaded client's.
        RenderCommandCustomBlitParams params{};
        params.sourceTextureID = source != nullptr ? source->GetTextureID() : 0;
        params.destinationColor = destination != nullptr ? destination->GetColorSurfaceHandle().object : nullptr;
        params.command = r.command;
        params.firstArgument = r.firstArgument;
        params.secondArgument = r.secondArgument;
        m_Device.InsertPluginDataEventCallback(reinterpret_cast<VorunRenderingEventAndData>(r.callback), &params);
        return;
    }
    }
}

void RenderCommandExecutor::Blit(const uint8_t* record)
{
    const auto r = ReadRenderCommand<RenderCommandBlit>(record);
    if (!CheckIndex(r.sourceIndex, m_Textures.size(), "texture", kRenderCommandBlit) ||
        !CheckIndex(r.materialIndex, m_Buffer.m_MaterialData.size(), "material", kRenderCommandBlit))
        return;
    // An unresolved source blits from nothing.
    Texture* source = m_Textures[size_t(r.sourceIndex)];
    // Sources of every type but 1 are resolved before the flags are computed, so that a render
    // target found here can count as a source for the _MainTex test.
    if (source == nullptr && r.source.type != 1)
    {
        RenderTexture* target = nullptr;
        m_Buffer.ResolveTarget(r.source.type, r.source.nameID, "Blit source", target);
        source = target;
    }
    // The material data and shader tables are filled in step, so the one index checked above
    // serves both.
    SharedMaterialData* data = m_Buffer.m_MaterialData[size_t(r.materialIndex)];
    Shader* shader = m_Buffer.m_Shaders[size_t(r.materialIndex)];
    // Gives 3 when a source is known by now and the material has _MainTex, else 1. The material
    // blit gets this in the low 32 bits with the high half all ones, so 3 is passed as
    // 0xFFFFFFFF00000003.
    const uint64_t blitFlags =
        source != nullptr && data != nullptr && data->properties.HasProperty(MainTexName()) ? 3 : 1;
    // A type 1 source with no table entry is resolved only now, after the flags, so such a blit
    // keeps flags 1 even if its material has _MainTex. Merging this with the earlier resolution
    // would change that.
    if (source == nullptr && r.source.type == 1)
    {
        RenderTexture* target = nullptr;
        m_Buffer.ResolveTarget(r.source.type, r.source.nameID, "Blit source", target);
        source = target;
    }
    RenderTexture* destination = nullptr;
    if (!Target(r.destinationIndex, r.destination, "Blit destination", kRenderCommandBlit, destination))
        return;
    uint32_t stereo = 0;
    // A type 1 destination takes the device's current single-pass stereo mode. Otherwise all eyes
    // are selected only if source and destination are both stereo arrays; a single array on either
    // side leaves 0.
    if (r.destination.type == 1)
        stereo = uint32_t(m_Device.GetSinglePassStereo());
    else if (IsStereoArray(source) && IsStereoArray(destination))
        stereo = kAllStereoEyes;
    // The record's scale and offset reach only the blit without a material. With a material, scale
    // 1 and offset 0 are passed instead.
    if (data == nullptr)
        g_BlitFunctions.blit(m_Context, source, destination, stereo, Vector2f(r.scaleX, r.scaleY),
                             Vector2f(r.offsetX, r.offsetY));
    else
        g_BlitFunctions.blitWithMaterial(m_Context, source, destination, stereo, *data, "(Unknown material)", shader,
                                         r.pass, blitFlags | (uint64_t(0xFFFFFFFFu) << 32), Vector2f(1.0f, 1.0f),
                                         Vector2f(0.0f, 0.0f));
    // Reached only after a blit call; the early returns above leave the mark as it was.
    m_TargetsChanged = true;
}
