// Feeds arbitrary bytes to a render settings read. Input: a mode byte (bit 0 checked read, bit 1
// other byte order, bits 4 to 7 the stored class version, 0 to 9), then the stored fields of one
// RenderSettings object. The checked read goes through the class's own type tree marked with the
// chosen version, so every upgrade runs. The settings are then repaired and applied, written,
// read back and destroyed. Checks: every repaired value ends inside its range, and what the
// settings write reads back to the same bytes.
#include "Fuzz/FuzzCheck.h"
#include "Runtime/BaseClasses/ObjectModelStartup.h"
#include "Runtime/BaseClasses/ObjectTransfer.h"
#include "Runtime/Camera/RenderSettings/RenderSettings.h"
#include "Runtime/Misc/RuntimeStartup.h"
#include "Runtime/Serialize/Transfer/InMemoryTransfer.h"
#include "Runtime/Serialize/Transfer/TransferOptions.h"
#include "Runtime/Utilities/ConsoleOutput.h"

namespace
{
bool SwallowConsole(int32_t, const char*, va_list) { return false; }

constexpr int32_t kVersionCount = 10;
TypeTree* g_Trees[kVersionCount] = {};

RenderSettings* ProduceSettings()
{
    return static_cast<RenderSettings*>(
        Object::Produce(nullptr, RenderSettings::GetClassType(), 0, kMemBaseObject, kCreateObjectDefault));
}

InMemoryTransfer::Bytes Write(RenderSettings& settings)
{
    return InMemoryTransfer::WriteStreamOf([&](auto& transfer) { TransferObjectRoot(settings, transfer); });
}

bool Inside(float value, float low, float high) { return value >= low && value <= high; }

void CheckRepaired(const RenderSettings& settings)
{
    FUZZ_CHECK(Inside(settings.GetFogDensity(), 0.0f, 1.0f));
    FUZZ_CHECK(Inside(settings.GetHaloStrength(), 0.0f, 1.0f));
    const int32_t resolution = settings.GetDefaultReflectionResolution();
    FUZZ_CHECK(resolution >= 16 && resolution <= 2048 && (resolution & (resolution - 1)) == 0);
    FUZZ_CHECK(settings.GetReflectionBounces() >= 1 && settings.GetReflectionBounces() <= 5);
    FUZZ_CHECK(!(settings.GetLinearFogEnd() < settings.GetLinearFogStart()));
}

void RepairApplyWriteAndDestroy(RenderSettings* settings)
{
    settings->CheckConsistency();
    CheckRepaired(*settings);
    settings->ApplySettings();
    const FogState& fog = settings->GetAppliedFogState();
    FUZZ_CHECK(fog.mode == 0 || fog.mode == settings->GetFogMode());
    const InMemoryTransfer::Bytes written = Write(*settings);
    RenderSettings* again = ProduceSettings();
    InMemoryTransfer::ReadStreamOf(written, [&](auto& transfer) { TransferObjectRoot(*again, transfer); });
    FUZZ_CHECK(Write(*again) == written);
    DestroySingleObject(settings);
    DestroySingleObject(again);
}

TypeTree* MakeTree(int32_t version)
{
    RenderSettings* prototype = ProduceSettings();
    auto* tree = new TypeTree();
    BuildTypeTreeForObject(*prototype, *tree, 0);
    DestroySingleObject(prototype);
    tree->Node(tree->Root()).m_Version = version;
    return tree;
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    SetConsoleCallback(&SwallowConsole);
    RuntimeInitialize();
    InitializeObjectModel([](TypeRegistry& registry) { RegisterRenderSettingsClass(registry); });
    for (int32_t version = 0; version < kVersionCount; ++version)
        g_Trees[version] = MakeTree(version);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const uint8_t mode = data[0];
    const InMemoryTransfer::Bytes bytes(data + 1, data + size);
    const uint32_t options = (mode & 2) != 0 ? uint32_t(kTransferOptionSwapEndian) : 0u;
    RenderSettings* settings = ProduceSettings();
    if ((mode & 1) == 0)
        InMemoryTransfer::ReadStreamOf(
            bytes, [&](auto& transfer) { TransferObjectRoot(*settings, transfer); }, options);
    else
        InMemoryTransfer::ReadCheckedOf(
            *g_Trees[((mode >> 4) & 15) % kVersionCount], bytes,
            [&](auto& transfer) { TransferObjectRoot(*settings, transfer); }, options);
    RepairApplyWriteAndDestroy(settings);
    return 0;
}
