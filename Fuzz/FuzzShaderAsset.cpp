// Feeds arbitrary bytes to a shader asset's read and build. Input: the stored fields of one
// Shader object (name, parsed form, compiled program section, dependencies, fixed textures) as
// the binary transfer writes them. The bytes are read into a new shader through the binary read
// and again through the checked read against the class's own type tree; each shader is built on
// the null device and destroyed. Checks: a built shader has a runtime shader or the default one,
// and no longer holds its parsed form or its program data.
#include "Fuzz/FuzzCheck.h"
#include "Runtime/BaseClasses/ObjectModelStartup.h"
#include "Runtime/BaseClasses/ObjectTransfer.h"
#include "Runtime/GfxDevice/TestSupport/ScopedMainRecordingDevice.h"
#include "Runtime/Misc/RuntimeStartup.h"
#include "Runtime/Serialize/Transfer/InMemoryTransfer.h"
#include "Runtime/Shaders/ShaderAsset/Shader.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Runtime/Utilities/ConsoleOutput.h"

namespace
{
bool SwallowConsole(int32_t, const char*, va_list) { return false; }

ScopedMainRecordingDevice* g_Device = nullptr;
// The class's own type tree, built once.
TypeTree* g_Tree = nullptr;

Shader* NewShader()
{
    return static_cast<Shader*>(
        Object::Produce(nullptr, Shader::GetClassType(), 0, kMemBaseObject, kCreateObjectDefault));
}

void BuildAndDestroy(Shader* shader)
{
    shader->OnCreatedOrLoadedOnLoadingThread();
    shader->OnCreatedOrLoaded(0);
    FUZZ_CHECK(shader->GetParsedForm() == nullptr);
    FUZZ_CHECK(shader->GetProgramData().empty());
    FUZZ_CHECK(shader->GetRuntimeShader() != nullptr || Shader::GetDefaultRuntimeShader() == nullptr);
    shader->CleanupOnMainThread();
    DestroySingleObject(shader);
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    SetConsoleCallback(&SwallowConsole);
    RuntimeInitialize();
    InitializeObjectModel([](TypeRegistry& registry) { RegisterShaderClasses(registry); });
    g_Device = new ScopedMainRecordingDevice(3);
    g_Device->Get().SetRendererKind(kGfxRendererNull);
    g_Device->Get().SetLogging(false);
    CreateGlobalShaderPassContext();
    Shader* prototype = NewShader();
    g_Tree = new TypeTree();
    BuildTypeTreeForObject(*prototype, *g_Tree, 0);
    DestroySingleObject(prototype);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const InMemoryTransfer::Bytes bytes(data, data + size);
    Shader* shader = NewShader();
    auto read = [shader](auto& transfer) { TransferObjectRoot(*shader, transfer); };
    InMemoryTransfer::ReadStreamOf(bytes, read);
    BuildAndDestroy(shader);

    Shader* checked = NewShader();
    auto readChecked = [checked](auto& transfer) { TransferObjectRoot(*checked, transfer); };
    InMemoryTransfer::ReadCheckedOf(*g_Tree, bytes, readChecked);
    BuildAndDestroy(checked);
    return 0;
}
