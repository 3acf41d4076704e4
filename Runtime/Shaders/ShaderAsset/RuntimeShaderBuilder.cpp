/*
 * Turns the parsed form of a shader into its runtime form. BuildFromParsedForm creates the runtime
 * shader, fills its default properties, converts each subshader pass by pass, then adds fallbacks
 * and resolves dependencies; if no subshader results, it deletes the object and returns null. Pass
 * states are converted by ConvertPassState, which also prepares a first state entry. Passes
 * borrowed from other shaders are shared by reference, and a subshader whose borrowed passes can't
 * be found is dropped whole. The list of used property ids is carried through state conversion and
 * program creation, so one pass gathers both in the same vector.
 */
#include "Runtime/Shaders/ShaderAsset/RuntimeShaderBuilder.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Math/Vector4.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Shaders/ShaderAsset/GpuPrograms/ShaderProgram.h"
#include "Runtime/Shaders/ShaderAsset/GpuPrograms/SubProgramCreation.h"
#include "Runtime/Shaders/ShaderAsset/RuntimeShader.h"
#include "Runtime/Shaders/ShaderAsset/Shader.h"
#include "Runtime/Shaders/ShaderAsset/ShaderNameRegistry.h"
#include "Runtime/Shaders/ShaderFormat/SerializedShader.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Runtime/Utilities/ConsoleOutput.h"

#include <algorithm>
#include <string_view>

namespace Qarn
{
namespace
{
constexpr int32_t kSrpDefaultUnlit = 14;

// Keeps the list sorted and free of duplicates, provided it was sorted before. Adding 5 to {3, 8}
// gives {3, 5, 8}; adding 8 again changes nothing.
void InsertSorted(std::vector<int32_t>& ids, int32_t id)
{
    const auto at = std::lower_bound(ids.begin(), ids.end(), id);
    if (at == ids.end() || *at != id)
        ids.insert(at, id);
}

ShaderFloatValue Convert(const SerializedShaderFloatValue& parsed)
{
    ShaderFloatValue value;
    value.name = parsed.name;
    // An index of -1 means a constant, and the parsed number is kept. A value driven by a property
    // gets 0 here, so its parsed number is not carried over.
    value.value = parsed.name.index == -1 ? parsed.val : 0.0f;
    return value;
}

void ConvertStencilOp(const SerializedStencilOp& parsed, ShaderFloatValue (&out)[kStencilValueCount])
{
    out[kStencilComparison] = Convert(parsed.comp);
    out[kStencilPass] = Convert(parsed.pass);
    out[kStencilFail] = Convert(parsed.fail);
    out[kStencilDepthFail] = Convert(parsed.zFail);
}

int32_t LightModeValue(const ShaderTagMap& tags)
{
    const auto found = tags.find(kShaderTagLightMode);
    return found != tags.end() ? found->second : -1;
}

// The returned sheet belongs to the caller; the runtime shader stores it and releases it in its
// destructor.
ShaderPropertySheet* BuildDefaultProperties(const SerializedProperties& properties)
{
    ShaderPropertySheet* sheet = VORUN_NEW(ShaderPropertySheet, kMemShader)(MemLabelId(kMemShader));
    for (const SerializedProperty& property : properties.m_Props)
    {
        const FastPropertyName name(property.m_Name.c_str());
        const bool gamma = (property.m_Flags & kSerializedPropertyFlagGamma) != 0;
        const Vector4f value(property.m_DefValue[0], property.m_DefValue[1], property.m_DefValue[2],
                             property.m_DefValue[3]);
        switch (property.m_Type)
        {
        case kSerializedPropertyColor:
        {
            const bool linear = (property.m_Flags & kSerializedPropertyFlagLinear) != 0;
            // A colour property is flagged as a colour unless it is marked linear without also
            // being marked gamma. Vectors and floats work the other way round and need the gamma
            // flag to count as colours.
            sheet->SetVector(name, value, (!linear || gamma) ? uint32_t(kShaderPropertyColor) : 0u);
            break;
        }
        case kSerializedPropertyVector:
            sheet->SetVector(name, value, gamma ? uint32_t(kShaderPropertyColor) : 0u);
            break;
        case kSerializedPropertyFloat:
        case kSerializedPropertyRange:
            sheet->SetFloat(name, property.m_DefValue[0], gamma ? uint32_t(kShaderPropertyColor) : 0u);
            break;
        case kSerializedPropertyTexture:
        {
            TexturePropertyDeclaration declaration{property.m_DefTexture.m_TexDim,
                                                   FastPropertyName(property.m_DefTexture.m_DefaultName.c_str())};
            sheet->AddTextureProperty(TexturePropertyName(name), &declaration);
            break;
        }
        default: break;
        }
    }
    return sheet;
}

Pass* CreateNormalPass(const SerializedPass& parsed, Shader* shader)
{
    const ShaderTagMap& stateTags = parsed.m_State.m_Tags.tags;
    // Tested before anything is allocated. Null makes the caller skip this one pass and keep the
    // subshader.
    if (!GetGraphicsCaps().supportsDeferredShading &&
        LightModeValue(stateTags) == GetLightModeTagID(kShaderLightModeDeferred))
        return nullptr;
    Pass* pass = VORUN_NEW(Pass, kMemShader)(kPassNormal);
    ConvertPassState(parsed.m_State, pass->m_State, pass->m_UsedProperties);
    pass->m_Tags.insert(stateTags.begin(), stateTags.end());
    // Fixed-function lighting without a light mode is treated as a vertex-lit pass. An explicit
    // LightMode tag is left alone, and the check has to follow the copy of the parsed tags.
    if (parsed.m_State.lighting && pass->m_Tags.count(kShaderTagLightMode) == 0)
        pass->m_Tags[kShaderTagLightMode] = kShaderTagVertex;
    pass->m_HasInstancingVariant = parsed.m_HasInstancingVariant;
    pass->m_HasProceduralInstancingVariant = parsed.m_HasProceduralInstancingVariant;
    pass->m_Name = parsed.m_State.m_Name;
    for (int32_t stage = 0; stage < kProgramStageCount; ++stage)
    {
        if (!parsed.HasStage(stage))
            continue;
        // Receives the same id list that ConvertPassState may have added the stencil reference to.
        Program* program =
            CreateProgram(parsed.programs[stage], stage, parsed.m_State.gpuProgramID, pass->m_UsedProperties, shader);
        pass->m_State.SetProgram(stage, program);
        // Drops the reference obtained from CreateProgram, now that the program has been handed to
        // the pass state.
        program->Release();
    }
    return pass;
}

Pass* CreateGrabPass(const SerializedPass& parsed)
{
    Pass* pass = VORUN_NEW(Pass, kMemShader)(kPassGrab);
    pass->m_Name = parsed.m_Name;
    pass->m_Tags = parsed.m_Tags.tags;
    // An unnamed grab keeps the default-constructed texture name.
    if (!parsed.m_TextureName.empty())
        pass->m_GrabTextureName = FastPropertyName(parsed.m_TextureName.c_str());
    return pass;
}

// The passes a use-pass names; false when it names none.
bool AppendUsedPasses(const SerializedPass& parsed, SubShader& sub, std::vector<InstanceID>& dependencies,
                      bool searchDependencies)
{
    const std::string_view useName(parsed.m_UseName.c_str(), parsed.m_UseName.size());
    // Shader names may contain slashes themselves, so the split is at the last one:
    // "Custom/Glow/OUTLINE" gives shader "Custom/Glow" and pass "OUTLINE". A slash at position 0
    // would leave no shader name and is refused.
    const size_t slash = useName.rfind('/');
    if (slash == std::string_view::npos || slash == 0)
        return false;
    const EngineString shaderName(useName.data(), slash);
    const EngineString passName(useName.data() + slash + 1, useName.size() - slash - 1);
    Shader* other = FindShaderForReference(shaderName, dependencies, searchDependencies);
    const RuntimeShader* runtime = other != nullptr ? other->GetRuntimeShader() : nullptr;
    if (runtime == nullptr || runtime->m_SubShaders.empty())
        return false;
    const size_t before = sub.m_Passes.size();
    // Looks only in the other shader's first subshader, whichever one is active there. The call
    // takes a reference for every pass it appends.
    runtime->m_SubShaders[0]->CollectPassesNamed(passName, sub.m_Passes);
    // One use-pass can bring in several passes, so the count grows by the difference in size and
    // stays equal to the list's length.
    sub.m_PassCount += static_cast<int32_t>(sub.m_Passes.size() - before);
    return sub.m_Passes.size() != before;
}

// Builds a table from light-mode tag id minus one to pass index, with -1 for ids that no pass has.
// Ids 3, 5, 3 give five slots: slot 2 holds pass 0, slot 4 holds pass 1 and the rest hold -1.
void BuildPassIndexByLightMode(SubShader& sub)
{
    sub.m_PassIndexByLightMode.clear();
    if (sub.m_PassCount == 0)
        return;
    auto modeOf = [](const Pass& pass)
    {
        const int32_t value = pass.GetLightModeTagValue();
        // A pass without a LightMode tag is filed under mode 14.
        return value != -1 ? value : GetLightModeTagID(kSrpDefaultUnlit);
    };
    int32_t largest = 0;
    for (const Pass* pass : sub.m_Passes)
        largest = std::max(largest, modeOf(*pass));
    if (largest == 0)
        return;
    sub.m_PassIndexByLightMode.assign(static_cast<size_t>(largest), -1);
    // Walks backwards so that the earliest pass with a given mode is written last and wins.
    for (int32_t i = static_cast<int32_t>(sub.m_Passes.size()) - 1; i >= 0; --i)
    {
        const int32_t value = modeOf(*sub.m_Passes[static_cast<size_t>(i)]);
        // Ids of 0 or below have no slot, and the subtraction would run off the front of the
        // table.
        if (value > 0)
            sub.m_PassIndexByLightMode[static_cast<size_t>(value - 1)] = static_cast<int16_t>(i);
    }
}

SubShader* CreateSubShader(const SerializedSubShader& parsed, std::vector<InstanceID>& dependencies,
                           bool searchDependencies, Shader* shader)
{
    SubShader* sub = VORUN_NEW(SubShader, kMemShader)();
    sub->m_Passes.reserve(parsed.m_Passes.size());
    for (const SerializedPass& pass : parsed.m_Passes)
    {
        switch (pass.m_Type)
        {
        case kSerializedPassNormal:
            // A skipped pass leaves no gap, so indices in the runtime list can differ from those
            // in the parsed list.
            if (Pass* built = CreateNormalPass(pass, shader))
            {
                sub->m_Passes.push_back(built);
                ++sub->m_PassCount;
            }
            break;
        case kSerializedPassUse:
            if (!AppendUsedPasses(pass, *sub, dependencies, searchDependencies))
            {
                // The destructor also releases the passes gathered so far, both new and borrowed.
                VORUN_DELETE(sub, kMemShader);
                return nullptr;
            }
            break;
        case kSerializedPassGrab:
            sub->m_Passes.push_back(CreateGrabPass(pass));
            ++sub->m_PassCount;
            break;
        default: break;
        }
    }
    sub->m_Tags.insert(parsed.m_Tags.tags.begin(), parsed.m_Tags.tags.end());
    sub->m_LOD = parsed.m_LOD;
    // Must come after the loop, because the table stores final positions in the pass list.
    BuildPassIndexByLightMode(*sub);
    return sub;
}

RuntimeShader* CreateRuntimeShader(const SerializedShader& parsed, std::vector<InstanceID>& dependencies,
                                   bool searchDependencies, Shader* shader)
{
    // Starts an empty list when dependencies are not being searched; otherwise the caller's
    // entries are kept.
    if (!searchDependencies)
        dependencies.clear();
    RuntimeShader* runtime = VORUN_NEW(RuntimeShader, kMemShader)();
    // A shader that names itself as its fallback gets no fallback name.
    if (!(parsed.m_FallbackName == parsed.m_Name))
        runtime->m_FallbackName = parsed.m_FallbackName;
    runtime->m_Name = parsed.m_Name;
    runtime->m_CustomEditorName = parsed.m_CustomEditorName;
    runtime->m_Dependencies.reserve(parsed.m_Dependencies.size());
    for (const SerializedShaderDependency& dependency : parsed.m_Dependencies)
        runtime->m_Dependencies.push_back({dependency.from, dependency.to});
    runtime->m_Properties = BuildDefaultProperties(parsed.m_PropInfo);
    runtime->m_SubShaders.reserve(parsed.m_SubShaders.size());
    for (const SerializedSubShader& sub : parsed.m_SubShaders)
    {
        // Failed subshaders are left out, and the others keep their relative order.
        if (SubShader* built = CreateSubShader(sub, dependencies, searchDependencies, shader))
            runtime->m_SubShaders.push_back(built);
    }
    // Runs after the shader's own subshaders are in place, with the fallback name already set.
    runtime->AddFallbackSubShaders(shader, dependencies, searchDependencies);
    runtime->ResolveDependencies(shader, dependencies, searchDependencies);
    return runtime;
}
} // namespace

void ConvertPassState(const SerializedShaderState& parsed, PassState& state, std::vector<int32_t>& usedProperties)
{
    state.m_Culling = Convert(parsed.culling);
    state.m_OffsetUnits = Convert(parsed.offsetUnits);
    state.m_OffsetFactor = Convert(parsed.offsetFactor);
    state.m_ZClip = Convert(parsed.zClip);
    // A shadow caster with a constant offset of exactly 1, 1 is changed to 0, 0. Offsets driven by
    // a property, or any other constants, stay as parsed.
    if (state.m_OffsetUnits.IsConstant(1.0f) && state.m_OffsetFactor.IsConstant(1.0f) &&
        LightModeValue(parsed.m_Tags.tags) == kShaderTagShadowCaster)
    {
        state.m_OffsetUnits.value = 0.0f;
        state.m_OffsetFactor.value = 0.0f;
    }
    state.m_SeparateMRTBlend = parsed.rtSeparateBlend;
    // Without separate blending only target 0 is converted; the other targets keep the values the
    // state already had.
    const int32_t targets = parsed.rtSeparateBlend ? PassState::kTargetCount : 1;
    for (int32_t t = 0; t < targets; ++t)
    {
        const SerializedShaderRTBlendState& blend = parsed.rtBlend[t];
        ShaderFloatValue* out = state.m_RTBlend[t];
        out[kBlendSrc] = Convert(blend.srcBlend);
        out[kBlendDst] = Convert(blend.destBlend);
        out[kBlendSrcAlpha] = Convert(blend.srcBlendAlpha);
        out[kBlendDstAlpha] = Convert(blend.destBlendAlpha);
        out[kBlendOp] = Convert(blend.blendOp);
        out[kBlendOpAlpha] = Convert(blend.blendOpAlpha);
        out[kBlendColorMask] = Convert(blend.colMask);
    }
    state.m_AlphaToMask = Convert(parsed.alphaToMask);
    state.m_ZTest = Convert(parsed.zTest);
    state.m_ZWrite = Convert(parsed.zWrite);
    state.m_StencilRef = Convert(parsed.stencilRef);
    const int32_t reference = state.m_StencilRef.name.index;
    // Excludes -1, the mark of a constant, and ids above the limit, so the list holds plain
    // property ids.
    if (reference >= 0 && reference <= 0x3FFFFFFF)
        InsertSorted(usedProperties, reference);
    state.m_StencilReadMask = Convert(parsed.stencilReadMask);
    state.m_StencilWriteMask = Convert(parsed.stencilWriteMask);
    ConvertStencilOp(parsed.stencilOp, state.m_StencilOp);
    ConvertStencilOp(parsed.stencilOpFront, state.m_StencilOpFront);
    ConvertStencilOp(parsed.stencilOpBack, state.m_StencilOpBack);
    state.m_GpuProgramID = parsed.gpuProgramID;
    const ShaderPassContext* context = GetGlobalShaderPassContextPtr();
    const ShaderPropertySheet* global = context != nullptr ? &context->properties : nullptr;
    // Comes last because the entry for key 0 is prepared from the fields filled in above. The
    // global sheet stands in for the material too, and both are null when there is no context.
    state.PrepareStateForKey(0, global, global);
}

RuntimeShader* BuildFromParsedForm(const SerializedShader& parsed, std::vector<InstanceID>& dependencies,
                                   bool searchDependencies, Shader* shader)
{
    RuntimeShader* runtime = CreateRuntimeShader(parsed, dependencies, searchDependencies, shader);
    // Tested after fallbacks were added, so a shader with no working subshader of its own can
    // still succeed through them.
    if (!runtime->m_SubShaders.empty())
        return runtime;
    // The flag silences only the message; the result is null either way.
    if (!parsed.m_DisableNoSubshadersMessage)
    {
        PrintToConsole("ERROR: Shader ");
        PrintToConsole("%s", "Shader is not supported on this GPU (none of subshaders/fallbacks are suitable)");
    }
    VORUN_DELETE(runtime, kMemShader);
    return nullptr;
}
} // namespace Qarn
