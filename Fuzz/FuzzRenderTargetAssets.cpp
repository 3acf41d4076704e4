// Reading a RenderTexture from arbitrary stored bytes, running its load-time clamps, creating it on
// the recording device, making it the active target and releasing it, then writing it back; or,
// with bit 2 of the first byte, reading LightmapSettings, loading them and writing them back. The
// first byte also picks the read: bit 0 the checked read over the current type tree (else the
// binary stream read), bit 1 the other byte order (checked read only). The rest is the object's
// bytes.
#include "Fuzz/FuzzCheck.h"
#include "Runtime/BaseClasses/ObjectModelStartup.h"
#include "Runtime/BaseClasses/ObjectTransfer.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/TestSupport/ScopedMainRecordingDevice.h"
#include "Runtime/Graphics/LightmapSettings/LightmapSettings.h"
#include "Runtime/Graphics/RenderTexture/RenderTexture.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/Misc/RuntimeStartup.h"
#include "Runtime/Serialize/Transfer/InMemoryTransfer.h"
#include "Runtime/Serialize/Transfer/TransferKinds.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Utilities/ConsoleOutput.h"

#include <cstddef>
#include <cstdint>

namespace
{
bool SwallowConsole(int32_t, const char*, va_list) { return false; }

TypeTree* g_Tree = nullptr;
TypeTree* g_LightmapTree = nullptr;

struct ObjectRootOf
{
    Object& object;
    template <typename Kind> void operator()(Kind& transfer) const { TransferObjectRoot(object, transfer); }
};

void RegisterClasses(TypeRegistry& registry)
{
    RegisterTextureClasses(registry);
    RegisterRenderTextureClasses(registry);
    RegisterLightmapSettingsClasses(registry);
}

void ReadInto(Object& object, const TypeTree& tree, uint8_t mode, const InMemoryTransfer::Bytes& bytes)
{
    if ((mode & 1) != 0)
        InMemoryTransfer::ReadCheckedOf(tree, bytes, ObjectRootOf{object},
                                        (mode & 2) != 0 ? uint32_t(kTransferOptionSwapEndian) : 0u);
    else
        InMemoryTransfer::ReadStreamOf(bytes, ObjectRootOf{object});
}

void FuzzLightmapSettings(uint8_t mode, const InMemoryTransfer::Bytes& bytes)
{
    auto* settings = static_cast<LightmapSettings*>(
        Object::Produce(nullptr, LightmapSettings::GetClassType(), 0, kMemBaseObject, kCreateObjectDefault));
    ReadInto(*settings, *g_LightmapTree, mode, bytes);
    settings->OnCreatedOrLoaded(0);
    FUZZ_CHECK(settings->GetLightmaps().size() <= 65533u || settings->GetLightmapSceneRanges().empty());
    InMemoryTransfer::WriteStreamOf(ObjectRootOf{*settings});
    DestroySingleObject(settings);
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    RuntimeInitialize();
    SetConsoleCallback(&SwallowConsole);
    InitializeObjectModel(&RegisterClasses);
    // The device keeps no call log: a long run would fill memory with it.
    (new ScopedMainRecordingDevice())->Get().SetLogging(false);
    GraphicsCaps& caps = GetGraphicsCaps();
    caps.maxRenderTextureSize = 1024;
    caps.npotRenderTextureSupport = 2;
    caps.hasMultisample = true;
    caps.hasDepthTextures = true;
    caps.has3DTextures = true;
    caps.hasRenderTo3D = true;
    caps.hasRenderToCubemapArray = true;
    for (uint32_t& word : caps.formatCaps)
        word |= kGraphicsFormatCapRender | (kGraphicsFormatCapRender << 2);
    Object* probe = Object::Produce(nullptr, RenderTexture::GetClassType(), 0, kMemBaseObject, kCreateObjectDefault);
    g_Tree = new TypeTree();
    BuildTypeTreeForObject(*probe, *g_Tree, 0);
    DestroySingleObject(probe);
    Object* lightmaps =
        Object::Produce(nullptr, LightmapSettings::GetClassType(), 0, kMemBaseObject, kCreateObjectDefault);
    g_LightmapTree = new TypeTree();
    BuildTypeTreeForObject(*lightmaps, *g_LightmapTree, 0);
    DestroySingleObject(lightmaps);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const uint8_t mode = data[0];
    const InMemoryTransfer::Bytes bytes(data + 1, data + size);
    if ((mode & 4) != 0)
    {
        FuzzLightmapSettings(mode, bytes);
        return 0;
    }
    auto* texture = static_cast<RenderTexture*>(
        Object::Produce(nullptr, RenderTexture::GetClassType(), 0, kMemBaseObject, kCreateObjectDefault));
    ReadInto(*texture, *g_Tree, mode, bytes);
    texture->OnCreatedOrLoaded(0);
    const RenderTextureDesc& desc = texture->GetRenderTextureDesc();
    FUZZ_CHECK(desc.colorFormat >= 0 && desc.colorFormat < kRenderTextureFormatCount);
    FUZZ_CHECK(desc.depthFormat >= 0 && desc.depthFormat < kDepthFormatCount);
    FUZZ_CHECK(desc.dimension >= 2 && desc.dimension <= 6);
    if (texture->CreateWithoutSurfaceReuse())
    {
        FUZZ_CHECK(texture->GetWidth() <= 1024 && texture->GetHeight() <= 1024);
        RenderTexture::SetActive(texture, 0, -1, 0, 0);
        FUZZ_CHECK(RenderTexture::GetActive(0) == texture);
        RenderTexture::SetActive(nullptr, 0, -1, 0, 0);
        texture->Release();
    }
    FUZZ_CHECK(!texture->IsCreated());
    InMemoryTransfer::WriteStreamOf(ObjectRootOf{*texture});
    DestroySingleObject(texture);
    return 0;
}
