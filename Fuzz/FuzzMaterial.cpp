// Feeds arbitrary bytes to a material's read. Input: the stored fields of one Material object as
// the binary transfer writes them. The bytes are read into a new material through the binary read
// and again through the checked read against the class's own type tree; each material is built
// against a shader the data writer wrote, queried, written again, and destroyed. Checks: what a
// material writes reads back to the same bytes, and the block is built when the shader is.
#include "Fuzz/FuzzCheck.h"
#include "Runtime/BaseClasses/ObjectModelStartup.h"
#include "Runtime/BaseClasses/ObjectTransfer.h"
#include "Runtime/GfxDevice/TestSupport/ScopedMainRecordingDevice.h"
#include "Runtime/Misc/RuntimeStartup.h"
#include "Runtime/Serialize/Transfer/InMemoryTransfer.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Shaders/Material/Material.h"
#include "Runtime/Shaders/ShaderAsset/Shader.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Runtime/Utilities/ConsoleOutput.h"
#include "Tools/DataWriter/DescriptionDocument.h"
#include "Tools/DataWriter/ShaderDescription.h"

#include <string>
#include <vector>

namespace
{
bool SwallowConsole(int32_t, const char*, va_list) { return false; }

constexpr char kShader[] = R"({"name": "Fuzz/Material", "properties": [
    {"name": "_Color", "type": "Color", "default": [1, 1, 1, 1]},
    {"name": "_Glossiness", "type": "Range", "default": [0.5]},
    {"name": "_MainTex", "type": "Texture", "texture": {"default": "white", "dimension": 2}}],
    "subShaders": [{"passes": [{"name": "MAIN", "variants": [
        {"keywords": [], "channels": [[0, 0]], "sourceMap": 1, "glsl": "VARIANT"},
        {"keywords": ["FUZZ_ON"], "channels": [[0, 0]], "sourceMap": 1, "glsl": "VARIANT"}]}]}]})";
constexpr char kVariant[] =
    "#version 300 es\\n#ifdef VERTEX\\nin highp vec4 in_POSITION0;\\nvoid main() { gl_Position = "
    "in_POSITION0; }\\n#endif\\n#ifdef FRAGMENT\\nprecision mediump float;\\nlayout(location = 0) "
    "out mediump vec4 SV_Target0;\\nvoid main() { SV_Target0 = vec4(1.0); }\\n#endif\\n";

std::string ShaderDescription()
{
    std::string text = kShader;
    for (size_t at = text.find("VARIANT"); at != std::string::npos; at = text.find("VARIANT"))
        text.replace(at, 7, kVariant);
    return text;
}

TypeTree* g_Tree = nullptr;
Shader* g_Shader = nullptr;

template <typename T> T* Produce()
{
    return static_cast<T*>(Object::Produce(nullptr, T::GetClassType(), 0, kMemBaseObject, kCreateObjectDefault));
}

InMemoryTransfer::Bytes Write(Material& material)
{
    return InMemoryTransfer::WriteStreamOf([&](auto& transfer) { TransferObjectRoot(material, transfer); });
}

void BuildQueryAndDestroy(Material* material)
{
    material->OnCreatedOrLoaded(0);
    material->SetShader(g_Shader);
    FUZZ_CHECK(material->PeekSharedMaterialData() != nullptr && material->PeekSharedMaterialData()->IsBuilt());
    material->GetFloat(FastPropertyName("_Glossiness"));
    material->GetColor(FastPropertyName("_Color"));
    material->GetTexture(FastPropertyName("_MainTex"));
    material->ComputeCRC();
    material->GetShaderKeywords();
    const InMemoryTransfer::Bytes written = Write(*material);
    Material* again = Produce<Material>();
    InMemoryTransfer::ReadStreamOf(written, [&](auto& transfer) { TransferObjectRoot(*again, transfer); });
    FUZZ_CHECK(Write(*again) == written);
    for (Material* made : {material, again})
    {
        made->CleanupOnMainThread();
        DestroySingleObject(made);
    }
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    SetConsoleCallback(&SwallowConsole);
    RuntimeInitialize();
    InitializeObjectModel(
        [](TypeRegistry& registry)
        {
            RegisterShaderClasses(registry);
            RegisterMaterialClasses(registry);
        });
    auto* device = new ScopedMainRecordingDevice(3);
    device->Get().SetLogging(false);
    CreateGlobalShaderPassContext();
    // What the GL ES probe finds: the writer's GLSL program type.
    GraphicsCaps& caps = GetGraphicsCaps();
    caps.supportedProgramTypes[0] = 4;
    caps.supportedProgramTypeCount = 1;

    DescriptionDocument document;
    std::string error;
    std::vector<uint8_t> shaderBytes;
    FUZZ_CHECK(document.Parse(ShaderDescription().c_str(), "shader.json", error) &&
               BuildShaderObject(document.Root(), shaderBytes, error));
    g_Shader = Produce<Shader>();
    const InMemoryTransfer::Bytes stored(shaderBytes.begin(), shaderBytes.end());
    InMemoryTransfer::ReadStreamOf(
        stored, [](auto& transfer) { TransferObjectRoot(*g_Shader, transfer); }, kTransferOptionFileData);
    g_Shader->OnCreatedOrLoadedOnLoadingThread();
    g_Shader->OnCreatedOrLoaded(0);
    FUZZ_CHECK(g_Shader->GetRuntimeShader() != nullptr && g_Shader->IsSupported());

    Material* prototype = Produce<Material>();
    g_Tree = new TypeTree();
    BuildTypeTreeForObject(*prototype, *g_Tree, 0);
    DestroySingleObject(prototype);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const InMemoryTransfer::Bytes bytes(data, data + size);
    Material* material = Produce<Material>();
    InMemoryTransfer::ReadStreamOf(bytes, [&](auto& transfer) { TransferObjectRoot(*material, transfer); });
    BuildQueryAndDestroy(material);

    Material* checked = Produce<Material>();
    InMemoryTransfer::ReadCheckedOf(*g_Tree, bytes, [&](auto& transfer) { TransferObjectRoot(*checked, transfer); });
    BuildQueryAndDestroy(checked);
    return 0;
}
