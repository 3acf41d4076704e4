// Feeds arbitrary bytes to a light's read. Input: a mode byte (bit 0 checked read, bit 1 other
// byte order, bit 2 a version-1 baking output, bits 4 to 6 the stored class version less 1),
// then the stored fields of one Light object. The checked read goes through the light's own type
// tree marked with the chosen versions, so every upgrade runs. The light is then validated and
// recomputed, written, read back and destroyed. Checks: every clamped value ends inside its
// clamp, the derived values follow, and what the light writes reads back to the same bytes.
#include "Fuzz/FuzzCheck.h"
#include "Runtime/BaseClasses/ObjectModelStartup.h"
#include "Runtime/BaseClasses/ObjectTransfer.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/Lighting/Light.h"
#include "Runtime/Misc/RuntimeStartup.h"
#include "Runtime/Serialize/Transfer/InMemoryTransfer.h"
#include "Runtime/Serialize/Transfer/TransferOptions.h"
#include "Runtime/Utilities/ConsoleOutput.h"

#include <cmath>
#include <cstring>

namespace
{
bool SwallowConsole(int32_t, const char*, va_list) { return false; }

TypeTree* g_Trees[2][8] = {};

Light* ProduceLight()
{
    return static_cast<Light*>(
        Object::Produce(nullptr, Light::GetClassType(), 0, kMemBaseObject, kCreateObjectDefault));
}

InMemoryTransfer::Bytes Write(Light& light)
{
    return InMemoryTransfer::WriteStreamOf([&](auto& transfer) { TransferObjectRoot(light, transfer); });
}

bool Inside(float value, float low, float high) { return value >= low && value <= high; }

void CheckClamped(const SharedLightData& data)
{
    FUZZ_CHECK(data.m_Type >= kLightSpot && data.m_Type <= kLightArea);
    FUZZ_CHECK(data.m_Lightmapping == 1 || data.m_Lightmapping == 2 || data.m_Lightmapping == 4);
    FUZZ_CHECK(data.m_Type != kLightArea || data.m_Lightmapping == 2);
    FUZZ_CHECK(data.m_Range >= 0.0f && data.m_Intensity >= 0.0f);
    FUZZ_CHECK(data.m_AreaSize.x >= 0.0f && data.m_AreaSize.y >= 0.0f);
    FUZZ_CHECK(Inside(data.m_SpotAngle, 1.0f, 179.0f));
    FUZZ_CHECK(data.m_CookieSize >= 0.0f);
    FUZZ_CHECK(Inside(data.m_Shadows.m_Strength, 0.0f, 1.0f));
    FUZZ_CHECK(Inside(data.m_Shadows.m_Bias, 0.0f, 10.0f));
    FUZZ_CHECK(Inside(data.m_Shadows.m_NormalBias, 0.0f, 3.0f));
    FUZZ_CHECK(Inside(data.m_Shadows.m_NearPlane, std::fmin(0.01f * data.m_Range, 0.1f), 10.0f));
    FUZZ_CHECK(data.m_BounceIntensity >= 0.0f);
    FUZZ_CHECK(data.m_AreaRange >= 0.0f);
    FUZZ_CHECK(std::isfinite(data.m_SpotCotangent) && data.m_SpotCotangent >= 0.0f);
}

void ValidateWriteAndDestroy(Light* light)
{
    light->OnCreatedOrLoaded(0);
    light->CheckConsistency();
    light->Precompute();
    CheckClamped(light->GetLightData());
    const InMemoryTransfer::Bytes written = Write(*light);
    Light* again = ProduceLight();
    InMemoryTransfer::ReadStreamOf(written, [&](auto& transfer) { TransferObjectRoot(*again, transfer); });
    FUZZ_CHECK(Write(*again) == written);
    for (Light* made : {light, again})
    {
        made->CleanupOnMainThread();
        DestroySingleObject(made);
    }
}

// The light's own tree with the class version and, when asked, a version-1 baking output.
TypeTree* MakeTree(int32_t version, bool oldBakingOutput)
{
    Light* prototype = ProduceLight();
    auto* tree = new TypeTree();
    BuildTypeTreeForObject(*prototype, *tree, 0);
    prototype->CleanupOnMainThread();
    DestroySingleObject(prototype);
    tree->Node(tree->Root()).m_Version = version;
    for (TypeTreeIterator child = tree->Root().Children(); !child.IsNull(); child = child.Next())
    {
        if (oldBakingOutput && std::strcmp(child.GetName(), "m_BakingOutput") == 0)
            tree->Node(child).m_Version = 1;
    }
    return tree;
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    SetConsoleCallback(&SwallowConsole);
    RuntimeInitialize();
    InitializeObjectModel(
        [](TypeRegistry& registry)
        {
            RegisterTextureClasses(registry);
            RegisterLightClass(registry);
        });
    for (int old = 0; old < 2; ++old)
    {
        for (int32_t version = 1; version <= 8; ++version)
            g_Trees[old][version - 1] = MakeTree(version, old != 0);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const uint8_t mode = data[0];
    const InMemoryTransfer::Bytes bytes(data + 1, data + size);
    const uint32_t options = (mode & 2) != 0 ? uint32_t(kTransferOptionSwapEndian) : 0u;
    Light* light = ProduceLight();
    if ((mode & 1) == 0)
        InMemoryTransfer::ReadStreamOf(
            bytes, [&](auto& transfer) { TransferObjectRoot(*light, transfer); }, options);
    else
    {
        const TypeTree& tree = *g_Trees[(mode & 4) != 0 ? 1 : 0][(mode >> 4) & 7];
        InMemoryTransfer::ReadCheckedOf(
            tree, bytes, [&](auto& transfer) { TransferObjectRoot(*light, transfer); }, options);
    }
    ValidateWriteAndDestroy(light);
    return 0;
}
