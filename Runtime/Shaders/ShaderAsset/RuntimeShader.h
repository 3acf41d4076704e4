#pragma once
// The runtime form of a shader: subshaders (alternatives, best first), each with its passes, and
// the choices made from them (active subshader, subshader per render path, render queue). Built
// from the parsed form (RuntimeShaderBuilder.h), fitted to the device (RemoveUnsupported*), then
// PostLoad. Passes are shared by reference between subshaders (fallback copies, use-passes).
// Main thread, except ApplyPass, which runs on the thread that records rendering.
#include "Runtime/Allocator/dynamic_array.h"
#include "Runtime/Shaders/ShaderAsset/PassState.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Runtime/Shaders/ShaderTags.h"
#include "Runtime/Utilities/EngineString.h"

#include <cstdint>
#include <memory>
#include <vector>

class GrabTextureMap;
class Shader;
struct RenderStateOverride;
struct ShaderPassContext;

namespace Qarn
{
enum PassType : int32_t
{
    kPassNormal = 0,
    kPassUse = 1,
    kPassGrab = 2,
};

inline constexpr int32_t kRenderPathCount = 6;
// The sub-shader paths of the light pre-pass and of deferred shading.
inline constexpr int32_t kSubShaderPathPrePass = 3;
inline constexpr int32_t kSubShaderPathDeferredShading = 4;

// The value arrays a pass application fills, one per stage, and what the main thread's
// applications keep between calls.
struct PassValueArrays
{
    // The last variant choice: the same keywords in the same epoch choose the same variants.
    struct Choice
    {
        ShaderKeywordSet keywords;
        uint64_t epoch = 0;
        SubProgram* variants[kPassStageCount] = {};
    };
    Choice choice;
    // The entry found for the last state key; entries stay where they are once added.
    int32_t stateKey = 0;
    const StateCacheEntry* states = nullptr;

    dynamic_array<uint8_t> values[kPassStageCount] = {
        dynamic_array<uint8_t>(MemLabelId(kMemShader)), dynamic_array<uint8_t>(MemLabelId(kMemShader)),
        dynamic_array<uint8_t>(MemLabelId(kMemShader)), dynamic_array<uint8_t>(MemLabelId(kMemShader)),
        dynamic_array<uint8_t>(MemLabelId(kMemShader)), dynamic_array<uint8_t>(MemLabelId(kMemShader))};
    // What a stage's values were resolved from, kept while they depend on the two sheets alone: the
    // same variant with both sheets' stamps unchanged reuses them. A null variant resolves again.
    struct Source
    {
        const SubProgram* variant = nullptr;
        ShaderPropertySheet::ChangeStamp material;
        ShaderPropertySheet::ChangeStamp global;
    };
    Source sources[kPassStageCount];
};

class Pass
{
  public:
    explicit Pass(int32_t type);
    Pass(const Pass&) = delete;
    Pass& operator=(const Pass&) = delete;

    void AddRef() { ++m_RefCount; }
    // Destroys the pass with the last reference.
    void Release();

    void ComputeFlags();
    bool IsSupported(const char* shaderName) const;
    int32_t GetLightModeTagValue() const;
    // The vertex variant's channel mask, or -1 (grab and unresolved passes, no vertex variant).
    // A grab pass copies the screen into its texture: through the render loop's prepared grabs
    // when given, else directly while a camera renders.
    int32_t ApplyPass(int32_t stateKey, const ShaderPropertySheet* material, const ShaderPassContext& context,
                      Shader* shader, int32_t passIndex, SubProgram* outVariants[kPassStageCount] = nullptr,
                      const RenderStateOverride* stateOverride = nullptr, GrabTextureMap* grabs = nullptr);

    PassState m_State;
    EngineString m_Name;
    int32_t m_Type;
    int32_t m_RefCount = 1;
    int32_t m_Flags = 0;
    ShaderTagMap m_Tags;
    FastPropertyName m_GrabTextureName;
    // Sorted plain property ids that the programs and the stencil reference read.
    std::vector<int32_t> m_UsedProperties;
    bool m_HasInstancingVariant = false;
    bool m_HasProceduralInstancingVariant = false;
    // Reused by applications on the main thread; made at the first one.
    std::unique_ptr<PassValueArrays> m_MainThreadValues;

    ~Pass() = default;
};

class SubShader
{
  public:
    SubShader() = default;
    // A copy that shares the passes (fallback subshaders); flags are derived again by PostLoad.
    SubShader(const SubShader& other);
    ~SubShader();
    SubShader& operator=(const SubShader&) = delete;

    void ComputeFlags(Shader* shader);
    void CollectPassesNamed(const EngineString& name, std::vector<Pass*>& out) const;
    // False when the subshader is left unusable.
    bool RemoveUnsupportedPasses(const char* shaderName);
    void ComputeShadowCasterPassIndex();
    // Release, erase and count one pass.
    void RemovePass(size_t index);

    std::vector<Pass*> m_Passes;
    std::vector<int16_t> m_PassIndexByLightMode;
    int32_t m_PassCount = 0;
    ShaderTagMap m_Tags;
    int32_t m_LOD = 0;
    uint32_t m_RenderPathMask = 0;
    bool m_HasForwardAdd = false;
    bool m_ForwardBaseOnlyDirectional = false;
    bool m_ForwardAddHasShadows = false;
    bool m_UsesLegacyLighting = false;
    bool m_CastsShadows = true;
    int32_t m_ShadowCasterPassIndex = -1;
    int32_t m_Queue = -1;
};

struct ShaderDependency
{
    EngineString name;
    EngineString shaderName;
};

class RuntimeShader
{
  public:
    RuntimeShader();
    ~RuntimeShader();
    RuntimeShader(const RuntimeShader&) = delete;
    RuntimeShader& operator=(const RuntimeShader&) = delete;

    void PostLoad(Shader* shader);
    void AddFallbackSubShaders(Shader* shader, std::vector<int32_t>& dependencies, bool searchDependencies);
    void ResolveDependencies(Shader* shader, std::vector<int32_t>& dependencies, bool searchDependencies);
    void RemoveUnsupportedSubShaders();
    void DeleteRemovedSubShaders();
    // PrepareStateForKey on every pass of every subshader.
    void PrepareStatesForKey(int32_t key, const ShaderPropertySheet* material, const ShaderPropertySheet* global);
    // The first subshader's tag value (the active one's only when currentOnly), else -1.
    int32_t GetTag(int32_t tag, bool currentOnly) const;
    int32_t GetSubShaderQueue(int32_t index) const;

    std::vector<SubShader*> m_SubShaders;
    std::vector<SubShader*> m_RemovedSubShaders;
    int32_t m_SubShaderIndexByPath[kRenderPathCount];
    int32_t m_ActiveSubShaderIndex = 0;
    int32_t m_Queue = 2000;
    int32_t m_MaximumLOD = -1;
    bool m_IgnoreProjector = false;
    int32_t m_DisableBatching = 0;
    bool m_UsesLegacyLighting = false;
    std::vector<int32_t> m_StateProperties;
    ShaderPropertySheet* m_Properties = nullptr;
    EngineString m_Name;
    EngineString m_CustomEditorName;
    EngineString m_FallbackName;
    std::vector<ShaderDependency> m_Dependencies;
};

// The grab step of applying a grab pass. The grab passes sit above the render textures and
// install it at start-up; until then a grab pass copies nothing. It writes the grab texture into
// the context's global sheet.
using GrabPassFunction = void (*)(const Pass& pass, ShaderPassContext& context, GrabTextureMap* grabs);
// Null restores the empty step.
void SetGrabPassFunction(GrabPassFunction function);

// The render path that a light-mode index serves, 6 for none.
int32_t GetRenderPathOfLightMode(int32_t lightModeIndex);
// The light modes that contribute to a render-path mask.
bool LightModeContributesToRenderPath(int32_t lightModeIndex);
} // namespace Qarn
