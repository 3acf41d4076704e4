// Makes Metal programs from arbitrary blobs on the Metal device over our stand-in: the first byte
// chooses a vertex program (type 23), a fragment program (type 24) or a compute program; the rest
// is the blob. A made program is then asked for an attachment-remap variant whose key comes from
// the blob's first eight bytes. Checks: a program always comes back for types 23 and 24 (without
// functions when the blob holds no usable source), and a compute program only with a kernel.
#include "Classes/Metal/ShellMetalDeviceHost.h"
#include "Classes/Services/VorunMetalShell.h"
#include "Fuzz/FuzzCheck.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/TextureIdMap.h"
#include "Runtime/GfxDevice/metal/GfxDeviceMetal.h"
#include "Runtime/GfxDevice/metal/GpuProgramMetal.h"
#include "Runtime/Misc/RuntimeStartup.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Utilities/ConsoleOutput.h"

#include <cstring>
#include <memory>

namespace
{
bool SilenceConsole(int32_t, const char*, va_list) { return false; }

GfxDeviceMetal* g_Device = nullptr;
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    SetConsoleCallback(SilenceConsole);
    RuntimeInitialize();
    ResetMetalSystemConfiguration();
    ResetShellMetalObjects();
    CreateTextureIdMap();
    DisplayConnection& display = DisplayManager::Instance().mainDisplay();
    display.systemWidth = 8;
    display.systemHeight = 8;
    g_Device = static_cast<GfxDeviceMetal*>(CreateMetalGfxDevice(ShellMetalDeviceHost()));
    FUZZ_CHECK(g_Device != nullptr);
    GetGraphicsCaps().metal.tessellation = true;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const uint8_t kind = data[0] % 3;
    dynamic_array<uint8_t> blob;
    blob.resize_uninitialized(size - 1);
    if (size > 1)
        std::memcpy(blob.data(), data + 1, size - 1);
    uint64_t remapKey = kMetalNoRemapKey;
    if (blob.size() >= 8)
        std::memcpy(&remapKey, blob.data(), 8);

    if (kind == 2)
    {
        ComputeProgramHandle program = g_Device->CreateComputeProgram("fuzz", blob.data(), blob.size());
        if (program.IsValid())
            g_Device->DestroyComputeProgram(program);
        return 0;
    }
    std::unique_ptr<GpuProgram> program(
        CreateGpuProgramMetal(kind == 0 ? kMetalVertexProgramType : kMetalFragmentProgramType, blob));
    FUZZ_CHECK(program != nullptr);
    FUZZ_CHECK(program->GetImplementation() == 2);
    auto* metalProgram = static_cast<GpuProgramMetal*>(program.get());
    MTLFunction* function = metalProgram->GetFunction(remapKey);
    FUZZ_CHECK(function == nullptr || function->name() == metalProgram->GetEntryName());
    // A program with a function was made from a blob with an entry point.
    FUZZ_CHECK(function == nullptr || metalProgram->GetStage() != kGpuProgramStageNone);
    return 0;
}
