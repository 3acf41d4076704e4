// Applying a pass for a draw: the variants for the context's keywords bound with their values,
// then the blend, depth, raster and stencil state of the material's state key.
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GpuProgramParameters.h"
#include "Runtime/GfxDevice/ShaderCompilerExtensions.h"
#include "Runtime/Primitives/CurrentThread.h"
#include "Runtime/Shaders/ShaderAsset/GpuPrograms/ShaderProgram.h"
#include "Runtime/Shaders/ShaderAsset/RenderStateOverride.h"
#include "Runtime/Shaders/ShaderAsset/RuntimeShader.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"

#include <typeinfo>

namespace Qarn
{
namespace
{
void ClearVariants(SubProgram* outVariants[kPassStageCount])
{
    if (outVariants == nullptr)
        return;
    for (int32_t stage = 0; stage < kPassStageCount; ++stage)
        outVariants[stage] = nullptr;
}

GrabPassFunction g_GrabPass = nullptr;

// Whether the device takes SetShadersThreadable; the answer of the last device class is kept
// (per thread), so that applying passes casts only when the device's class changes.
GfxThreadableDevice* AsThreadable(GfxDevice& device)
{
    thread_local const std::type_info* lastType = nullptr;
    thread_local bool lastThreadable = false;
    const std::type_info* type = &typeid(device);
    if (type != lastType)
    {
        lastThreadable = dynamic_cast<GfxThreadableDevice*>(&device) != nullptr;
        lastType = type;
    }
    return lastThreadable ? static_cast<GfxThreadableDevice*>(&device) : nullptr;
}

// Binds the variants with every stage's values resolved from both sheets into the scratch arrays;
// a stage whose variant and sheets are those it last resolved keeps its values.
void BindVariants(GfxDevice& device, SubProgram* const variants[kPassStageCount], const ShaderPropertySheet* material,
                  const ShaderPropertySheet* global, PassValueArrays& arrays)
{
    const GpuProgram* programs[kPassStageCount] = {};
    const GpuProgramParameters* parameters[kPassStageCount] = {};
    const uint8_t* buffers[kPassStageCount] = {};
    const ShaderPropertySheet::ChangeStamp materialStamp =
        material != nullptr ? material->GetChangeStamp() : ShaderPropertySheet::ChangeStamp{};
    const ShaderPropertySheet::ChangeStamp globalStamp =
        global != nullptr ? global->GetChangeStamp() : ShaderPropertySheet::ChangeStamp{};
    for (int32_t stage = 0; stage < kPassStageCount; ++stage)
    {
        SubProgram* variant = variants[stage];
        if (variant == nullptr)
            continue;
        programs[stage] = variant->GetGpuProgram();
        parameters[stage] = &variant->GetParameters();
        dynamic_array<uint8_t>& values = arrays.values[stage];
        PassValueArrays::Source& source = arrays.sources[stage];
        if (source.variant != variant || source.material != materialStamp || source.global != globalStamp)
        {
            values.clear();
            bool readBeyondSheets = false;
            variant->GetParameters().PrepareResolvedValues(material, global, values, 0, nullptr, nullptr,
                                                           &readBeyondSheets);
            source = readBeyondSheets ? PassValueArrays::Source{}
                                      : PassValueArrays::Source{variant, materialStamp, globalStamp};
        }
        buffers[stage] = values.data();
    }
    if (GfxThreadableDevice* threadable = AsThreadable(device))
        threadable->SetShadersThreadable(programs, parameters, buffers);
    else
        device.SetShadersMainThread(programs, parameters, buffers);
}
// The state's variant choice, through the kept choice when there is one: a choice that
// succeeded is kept and reused while the keywords and the epoch stay. Compiler extensions decide
// some choices themselves, so none is kept while one is registered.
void ChooseKeptVariants(Shader* shader, const ShaderPassContext& context, PassValueArrays* kept, PassState& state,
                        SubProgram* variants[kPassStageCount])
{
    const bool keepable = kept != nullptr && GetExtensionProgramList().empty();
    const uint64_t epoch = GetVariantChoiceEpoch();
    if (keepable && kept->choice.epoch == epoch && kept->choice.keywords == context.keywords)
    {
        for (int32_t stage = 0; stage < kPassStageCount; ++stage)
            variants[stage] = kept->choice.variants[stage];
        return;
    }
    if (!state.ChooseVariants(shader, context, variants) || !keepable)
        return;
    // The epoch read before the choice: one that changed any program is not reused.
    kept->choice.keywords = context.keywords;
    kept->choice.epoch = epoch;
    for (int32_t stage = 0; stage < kPassStageCount; ++stage)
        kept->choice.variants[stage] = variants[stage];
}

// The state's entry of the key, through the one kept for the last key (only an entry of that
// very key is kept: the fallback to entry 0 changes once the key's entry is added).
const StateCacheEntry* FindKeptStateEntry(const PassState& state, int32_t key, PassValueArrays* kept)
{
    if (kept != nullptr && kept->states != nullptr && kept->stateKey == key)
        return kept->states;
    const StateCacheEntry* found = state.FindStateEntry(key);
    if (kept != nullptr && found != nullptr && found->key == key)
    {
        kept->stateKey = key;
        kept->states = found;
    }
    return found;
}
} // namespace

void SetGrabPassFunction(GrabPassFunction function) { g_GrabPass = function; }

int32_t Pass::ApplyPass(int32_t stateKey, const ShaderPropertySheet* material, const ShaderPassContext& context,
                        Shader* shader, int32_t passIndex, SubProgram* outVariants[kPassStageCount],
                        const RenderStateOverride* stateOverride, GrabTextureMap* grabs)
{
    GfxDevice& device = GetGfxDevice();
    device.IncrementSetPassCalls();
    if (m_Type != kPassNormal)
    {
        // Every context handed to a pass application is a mutable one (the shared context or a
        // render job's copy); only the grab step writes to it.
        if (m_Type == kPassGrab && g_GrabPass != nullptr)
            g_GrabPass(*this, const_cast<ShaderPassContext&>(context), grabs);
        ClearVariants(outVariants);
        return -1;
    }
    // The pass keeps the main thread's value arrays and choices between applications.
    PassValueArrays* kept = nullptr;
    if (CurrentThread::IsMainThread())
    {
        if (m_MainThreadValues == nullptr)
            m_MainThreadValues = std::make_unique<PassValueArrays>();
        kept = m_MainThreadValues.get();
    }
    SubProgram* variants[kPassStageCount] = {};
    ChooseKeptVariants(shader, context, kept, m_State, variants);
    if (outVariants != nullptr)
    {
        for (int32_t stage = 0; stage < kPassStageCount; ++stage)
            outVariants[stage] = variants[stage];
    }
    const ShaderPropertySheet* global = &context.properties;
    if (kept != nullptr)
        BindVariants(device, variants, material, global, *kept);
    else
    {
        PassValueArrays local;
        BindVariants(device, variants, material, global, local);
    }
    device.ClearStateDirty();
    const int32_t result = variants[kShaderVertex] != nullptr ? variants[kShaderVertex]->GetChannels() : -1;

    StateCacheEntry built;
    const StateCacheEntry* states = nullptr;
    if (m_State.m_StateUsesUndeclaredProperties)
    {
        m_State.BuildDeviceStates(device, material, global, built);
        states = &built;
    }
    else
    {
        states = FindKeptStateEntry(m_State, stateKey, kept);
        if (states == nullptr)
        {
            m_State.BuildDeviceStates(device, material, global, built);
            states = &built;
        }
    }
    const DeviceBlendState* blend = states->blend;
    const DeviceDepthState* depth = states->depth;
    const DeviceRasterState* raster = states->raster;
    const DeviceStencilState* stencil = states->stencil;
    const float reference = m_State.m_StencilRef.Resolve(material, global);
    int32_t stencilRef = reference == reference && reference < 2147483647.0f && reference > -2147483648.0f
                             ? static_cast<int32_t>(reference)
                             : 0;
    if (stateOverride != nullptr)
        ApplyRenderStateOverrides(*stateOverride, blend, depth, raster, stencil, stencilRef);
    device.SetBlendState(blend);
    device.SetDepthState(depth);
    device.SetRasterState(raster);
    if (context.applyStencilState)
        device.SetStencilState(stencil, stencilRef);
    else
        device.SetStencilReference(stencilRef);
    (void)passIndex;
    return result;
}
} // namespace Qarn
