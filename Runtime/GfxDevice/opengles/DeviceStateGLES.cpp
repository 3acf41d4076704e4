/*
 * Keeps a record of the GL state the device last set, so that only differences reach GL.
 * Descriptors are turned into cached state objects, one per distinct key, and the Apply functions
 * compare those objects by address first and by field after that. The clear functions derive a
 * variant of the current state with writes enabled and apply it the same way. The record is right
 * only while GL changes go through it; after GL has been changed elsewhere, ResetDeviceStateGLES
 * brings GL and the record back to the same defaults.
 */
#include "Runtime/GfxDevice/opengles/DeviceStateGLES.h"

#include "Runtime/GfxDevice/opengles/CallLayerGLES.h"
#include "Runtime/GfxDevice/opengles/ContextMapGLES.h"
#include "Runtime/GfxDevice/opengles/GLTranslationTables.h"
#include "Runtime/Shaders/GraphicsCaps.h"

#include <algorithm>
#include <cmath>

DeviceStateGLES* gDeviceStateGLES = nullptr;

namespace
{
// The bit of shaderCapabilityBits that SetTextureGLES tests before it makes or binds sampler
// objects.
constexpr uint32_t kStateComputeShaderBit = 0x4000;

// The mask holds red in bit 3, green in bit 2, blue in bit 1 and alpha in bit 0, the reverse of
// glColorMask's argument order: mask 8 writes red only, mask 1 alpha only.
GLboolean Channel(uint8_t mask, int32_t bit) { return (mask & (1 << bit)) != 0 ? GL_TRUE : GL_FALSE; }

void SetColorMask(CallLayerGLES& layer, int32_t target, bool perTarget, uint8_t mask)
{
    if (perTarget)
        layer.GL().glColorMaski(static_cast<GLuint>(target), Channel(mask, 3), Channel(mask, 2), Channel(mask, 1),
                                Channel(mask, 0));
    else
        layer.GL().glColorMask(Channel(mask, 3), Channel(mask, 2), Channel(mask, 1), Channel(mask, 0));
}

void SetEquation(CallLayerGLES& layer, int32_t target, bool perTarget, const BlendTargetGLES& values)
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    const GLuint index = static_cast<GLuint>(target);
    // Advanced equations exist only in the form that covers colour and alpha together, so
    // alphaOperation is not used for them. Where the context lacks the kind asked for, here or for
    // min and max below, no call is made and GL keeps its equation.
    if ((values.operationKind & 2) != 0)
    {
        if (!caps.hasAdvancedBlend)
            return;
        if (perTarget)
            layer.GL().glBlendEquationi(index, values.colorOperation);
        else
            layer.GL().glBlendEquation(values.colorOperation);
        return;
    }
    if ((values.operationKind & 1) != 0 && !caps.hasBlendMinMax)
        return;
    if (perTarget)
        layer.GL().glBlendEquationSeparatei(index, values.colorOperation, values.alphaOperation);
    else
        layer.GL().glBlendEquationSeparate(values.colorOperation, values.alphaOperation);
}

void SetFunction(CallLayerGLES& layer, int32_t target, bool perTarget, const BlendTargetGLES& values)
{
    if (perTarget)
        layer.GL().glBlendFuncSeparatei(static_cast<GLuint>(target), values.sourceFactor, values.destinationFactor,
                                        values.sourceAlphaFactor, values.destinationAlphaFactor);
    else
        layer.GL().glBlendFuncSeparate(values.sourceFactor, values.destinationFactor, values.sourceAlphaFactor,
                                       values.destinationAlphaFactor);
}

bool FactorsDiffer(const BlendTargetGLES& a, const BlendTargetGLES& b)
{
    return a.sourceFactor != b.sourceFactor || a.destinationFactor != b.destinationFactor ||
           a.sourceAlphaFactor != b.sourceAlphaFactor || a.destinationAlphaFactor != b.destinationAlphaFactor;
}

bool EquationsDiffer(const BlendTargetGLES& a, const BlendTargetGLES& b)
{
    return a.colorOperation != b.colorOperation || a.alphaOperation != b.alphaOperation;
}

// Unused descriptor bytes take part in the key: zero them.
GfxBlendState BlendKey(GfxBlendState descriptor)
{
    for (GfxBlendTarget& target : descriptor.targets)
        target.unused = 0;
    return descriptor;
}
} // namespace

DeviceStateGLES::DeviceStateGLES() : mipQueue(kMemGfxDevice) {}
DeviceStateGLES::~DeviceStateGLES()
{
    // Clears the global only if it refers to this object, so destroying another instance leaves it
    // in place.
    if (gDeviceStateGLES == this)
        gDeviceStateGLES = nullptr;
}

// ResetDeviceStateGLES records this descriptor, and the stencil and raster ones below, as current
// without sending them to GL. They therefore have to describe what CallLayerGLES::ResetState sets;
// if the two differ, a later Apply call skips a change that GL still needs.
GfxBlendState GetDefaultBlendDescriptorGLES()
{
    GfxBlendState descriptor{};
    for (GfxBlendTarget& target : descriptor.targets)
    {
        target.writeMask = 15;
        target.srcBlend = 1;
        target.dstBlend = 0;
        target.srcBlendAlpha = 1;
        target.dstBlendAlpha = 0;
    }
    return descriptor;
}

GfxStencilState GetDefaultStencilDescriptorGLES()
{
    GfxStencilState descriptor{};
    descriptor.readMask = 0xFF;
    descriptor.writeMask = 0xFF;
    descriptor.stencilFuncFront = 8;
    descriptor.stencilFuncBack = 8;
    return descriptor;
}

GfxRasterState GetDefaultRasterDescriptorGLES()
{
    GfxRasterState descriptor{};
    descriptor.cullMode = 2;
    descriptor.depthClip = 1;
    return descriptor;
}

const DeviceBlendStateGLES* GetBlendStateGLES(DeviceStateGLES& state, const GfxBlendState& descriptor)
{
    // Only the targets' unused bytes are cleared. The descriptor's reserved bytes stay in the key
    // because ApplyBlendStateGLES reads reserved[0] to switch alpha to coverage.
    const GfxBlendState key = BlendKey(descriptor);
    // One lock spans the lookup and the insertion, so two threads asking for the same key get one
    // object. The address is used after the lock is gone and compared by the Apply functions, so
    // entries must neither move nor be erased while the state is in use.
    std::lock_guard<std::mutex> lock(state.stateObjectsLock);
    auto found = state.blendStates.find(key);
    if (found != state.blendStates.end())
        return &found->second;
    DeviceBlendStateGLES object{};
    CreateDeviceBlendStateGLES(key, object);
    return &state.blendStates.emplace(key, object).first->second;
}

const DeviceDepthStateGLES* GetDepthStateGLES(DeviceStateGLES& state, const GfxDepthState& descriptor)
{
    // The translated GL function is part of the key along with the descriptor, and it is stored so
    // that applying the state needs no translation.
    const uint16_t function = static_cast<uint16_t>(GetCompareFunctionGLES(descriptor.depthFunc));
    const auto key = std::make_pair(descriptor, function);
    std::lock_guard<std::mutex> lock(state.stateObjectsLock);
    auto found = state.depthStates.find(key);
    if (found != state.depthStates.end())
        return &found->second;
    DeviceDepthStateGLES object{};
    object.sourceState = descriptor;
    object.function = function;
    return &state.depthStates.emplace(key, object).first->second;
}

const DeviceStencilStateGLES* GetStencilStateGLES(DeviceStateGLES& state, const GfxStencilState& descriptor)
{
    GfxStencilState key = descriptor;
    key.unused = 0;
    std::lock_guard<std::mutex> lock(state.stateObjectsLock);
    auto found = state.stencilStates.find(key);
    if (found != state.stencilStates.end())
        return &found->second;
    DeviceStencilStateGLES object{};
    CreateDeviceStencilStateGLES(key, object);
    return &state.stencilStates.emplace(key, object).first->second;
}

const DeviceRasterStateGLES* GetRasterStateGLES(DeviceStateGLES& state, const GfxRasterState& descriptor)
{
    GfxRasterState key = descriptor;
    // Zeroed so that descriptors differing only in these bytes share one object and compare equal
    // by address.
    key.reserved[0] = key.reserved[1] = key.reserved[2] = 0;
    std::lock_guard<std::mutex> lock(state.stateObjectsLock);
    auto found = state.rasterStates.find(key);
    if (found != state.rasterStates.end())
        return &found->second;
    DeviceRasterStateGLES object{};
    object.sourceState = key;
    return &state.rasterStates.emplace(key, object).first->second;
}

// Makes the two state objects that are held by pointer. The getters take stateObjectsLock
// themselves, so the caller must not hold it.
void InitDeviceStateDefaultsGLES(DeviceStateGLES& state)
{
    state.defaultDepth = GetDepthStateGLES(state, GfxDepthState{0, 0});
    GfxBlendState noWrites = GetDefaultBlendDescriptorGLES();
    for (GfxBlendTarget& target : noWrites.targets)
        target.writeMask = 0;
    state.noColorWrites = GetBlendStateGLES(state, noWrites);
}

void ApplyBlendStateGLES(DeviceStateGLES& state, CallLayerGLES& layer, const DeviceBlendStateGLES* blend,
                         int32_t targetCount)
{
    if (blend == nullptr || blend == state.blend)
        return;
    const DeviceBlendStateGLES* previous = state.blend;
    state.blend = blend;
    const GfxBlendState& descriptor = blend->sourceState;
    const bool perTarget = descriptor.separateMRTBlend != 0;
    const bool previousBlends = previous != nullptr && previous->blendNeeded != 0;
    // A switch between shared and per-target blending re-sends everything: the shared form sets
    // all draw buffers at once, so the earlier per-target values say nothing about what GL holds
    // now.
    const bool perTargetChanged =
        previous == nullptr || previous->sourceState.separateMRTBlend != descriptor.separateMRTBlend;
    // Factors and equations can be compared only if the previous state blended. A state without
    // blending sends just its colour masks, so GL may still hold factors from an older state than
    // the previous one.
    const bool compare = previousBlends && !perTargetChanged;
    // Shared blending needs one round, since the calls without an index cover all targets.
    // Per-target blending runs 1 to 8 rounds: a count of 0 becomes 1 and 12 becomes 8.
    const int32_t targets = perTarget ? std::max(1, std::min(targetCount, 8)) : 1;

    if (blend->blendNeeded != 0)
    {
        if (!previousBlends)
            layer.Enable(kGLEnableBlend);
        for (int32_t i = 0; i < targets; ++i)
        {
            const BlendTargetGLES& values = blend->targets[i];
            const uint8_t mask = descriptor.targets[i].writeMask;
            if (previous == nullptr || perTargetChanged || previous->sourceState.targets[i].writeMask != mask)
                SetColorMask(layer, i, perTarget, mask);
            if (!compare || FactorsDiffer(previous->targets[i], values))
                SetFunction(layer, i, perTarget, values);
            if (!compare || EquationsDiffer(previous->targets[i], values))
                SetEquation(layer, i, perTarget, values);
        }
    }
    else
    {
        if (previousBlends)
            layer.Disable(kGLEnableBlend);
        for (int32_t i = 0; i < targets; ++i)
        {
            // Colour masks apply whether or not blending is on, so they are kept up to date in
            // this branch too.
            const uint8_t mask = descriptor.targets[i].writeMask;
            if (previous == nullptr || perTargetChanged || previous->sourceState.targets[i].writeMask != mask)
                SetColorMask(layer, i, perTarget, mask);
        }
    }
    if (descriptor.reserved[0] != 0)
        layer.Enable(kGLEnableSampleAlphaToCoverage);
    else
        layer.Disable(kGLEnableSampleAlphaToCoverage);
}

void ApplyDepthStateGLES(DeviceStateGLES& state, CallLayerGLES& layer, const DeviceDepthStateGLES* depth)
{
    if (depth == nullptr || depth == state.depth)
        return;
    const DeviceDepthStateGLES* previous = state.depth;
    state.depth = depth;
    // The comparison function and the write flag are checked separately, so a state that differs
    // only in depthWrite costs one glDepthMask call.
    if (previous == nullptr || previous->function != depth->function)
        layer.GL().glDepthFunc(depth->function);
    if (previous == nullptr || previous->sourceState.depthWrite != depth->sourceState.depthWrite)
        layer.GL().glDepthMask(depth->sourceState.depthWrite != 0 ? GL_TRUE : GL_FALSE);
}

void ApplyStencilStateGLES(DeviceStateGLES& state, CallLayerGLES& layer, const DeviceStencilStateGLES* stencil,
                           int32_t reference)
{
    // The reference value is part of the comparison, so the same state object with a new reference
    // is sent again. After a reset the recorded reference is -1, and the first call with a
    // reference of 0 or more therefore goes through.
    if (stencil == nullptr || (stencil == state.stencil && reference == state.stencilReference))
        return;
    state.stencil = stencil;
    state.stencilReference = reference;
    layer.SetStencilState(stencil, reference);
}

void ApplyRasterStateGLES(DeviceStateGLES& state, CallLayerGLES& layer, const DeviceRasterStateGLES* raster)
{
    if (raster == nullptr || raster == state.raster)
        return;
    const DeviceRasterStateGLES* previous = state.raster;
    state.raster = raster;
    const GfxRasterState& next = raster->sourceState;
    if (previous == nullptr || previous->sourceState.cullMode != next.cullMode)
        layer.SetCullMode(next.cullMode);
    if (GetGraphicsCaps().gles.hasDepthClamp &&
        (previous == nullptr || previous->sourceState.depthClip != next.depthClip))
    {
        // Clipping and clamping are opposites: depthClip 0 turns the clamp on. Without support for
        // the clamp, depthClip has no effect here.
        if (next.depthClip == 0)
            layer.Enable(kGLEnableDepthClamp);
        else
            layer.Disable(kGLEnableDepthClamp);
    }
    if (previous == nullptr || previous->sourceState.depthBias != next.depthBias ||
        previous->sourceState.slopeScaledDepthBias != next.slopeScaledDepthBias)
    {
        // The slope is GL's factor and the constant bias its units. Either one alone turns the
        // offset on: a slope of 1.5 with a bias of 0 gives glPolygonOffset(1.5, 0), enabled.
        layer.GL().glPolygonOffset(next.slopeScaledDepthBias, static_cast<GLfloat>(next.depthBias));
        if (next.depthBias != 0 || next.slopeScaledDepthBias != 0.0f)
            layer.Enable(kGLEnablePolygonOffsetFill);
        else
            layer.Disable(kGLEnablePolygonOffsetFill);
    }
}

void ApplyColorClearStateGLES(DeviceStateGLES& state, CallLayerGLES& layer)
{
    GfxBlendState descriptor = state.blend != nullptr ? state.blend->sourceState : GetDefaultBlendDescriptorGLES();
    // A colour clear obeys the write mask, so a state that masks channels would leave them
    // uncleared. The other blend settings are kept, which limits what the next draw has to change
    // back.
    for (GfxBlendTarget& target : descriptor.targets)
        target.writeMask = 15;
    ApplyBlendStateGLES(state, layer, GetBlendStateGLES(state, descriptor), 1);
}

void ApplyDepthClearStateGLES(DeviceStateGLES& state, CallLayerGLES& layer)
{
    GfxDepthState descriptor = state.depth != nullptr ? state.depth->sourceState : GfxDepthState{0, 0};
    // A depth clear writes nothing while the depth mask is off. If depthWrite is 1 already, the
    // lookup returns the current object and no GL call follows; otherwise the variant stays
    // recorded as current, so the next draw's own state is applied again.
    descriptor.depthWrite = 1;
    ApplyDepthStateGLES(state, layer, GetDepthStateGLES(state, descriptor));
}

void ApplyStencilClearStateGLES(DeviceStateGLES& state, CallLayerGLES& layer)
{
    GfxStencilState descriptor =
        state.stencil != nullptr ? state.stencil->sourceState : GetDefaultStencilDescriptorGLES();
    descriptor.writeMask = 0xFF;
    // A stencil clear obeys the stencil write mask, hence 0xFF above. The reference is -1 after a
    // reset and is raised to 0 here, so that marker is not passed on to the call layer.
    ApplyStencilStateGLES(state, layer, GetStencilStateGLES(state, descriptor), std::max(state.stencilReference, 0));
}

// Binds a texture and sampler to a unit, skipping what the unit's record already shows. The unit
// is activated before the checks, so for a valid unit number it is the active one on return, even
// if the texture was bound already. Unit numbers out of range are ignored.
void SetTextureGLES(DeviceStateGLES& state, CallLayerGLES& layer, uint32_t name, uint32_t target, int32_t unit,
                    uint32_t samplerKey)
{
    if (unit < 0 || unit >= DeviceStateGLES::kTextureUnits)
        return;
    if (state.activeUnit != unit)
    {
        layer.ActivateTextureUnit(unit);
        state.activeUnit = unit;
    }
    TextureUnitStateGLES& record = state.units[unit];
    if (static_cast<uint32_t>(record.samplerKey) != samplerKey &&
        (GetGraphicsCaps().shaderCapabilityBits & kStateComputeShaderBit) != 0)
    {
        uint32_t sampler = 0;
        // A key beyond the cache leaves sampler 0, which unbinds any sampler object so that the
        // texture's own parameters apply.
        if (samplerKey < static_cast<uint32_t>(DeviceStateGLES::kSamplerKeys))
        {
            uint32_t& cached = state.samplers[samplerKey];
            // Zero marks a sampler not made yet; once made, it serves every unit that uses the
            // key. The key packs four 2-bit fields from the lowest bits up: 27 is binary 00011011
            // and gives the arguments 3, 2, 1 and 0.
            if (cached == 0)
                cached = layer.CreateSampler(
                    static_cast<int32_t>(samplerKey & 3), static_cast<int32_t>((samplerKey >> 2) & 3),
                    static_cast<int32_t>((samplerKey >> 4) & 3), static_cast<int32_t>((samplerKey >> 6) & 3), 1);
            sampler = cached;
        }
        layer.BindSampler(unit, sampler);
        record.samplerKey = static_cast<int32_t>(samplerKey);
    }
    // A matching name counts only below unitsTouched, the mark of the highest unit bound since the
    // last reset. At or above it the texture is bound even if the record agrees, so the first bind
    // of a unit past the mark is not skipped. Binding unit 3 raises the mark to at least 4.
    if (static_cast<uint32_t>(unit) < state.unitsTouched && record.name == static_cast<int32_t>(name))
        return;
    state.unitsTouched = std::max(state.unitsTouched, static_cast<uint32_t>(unit + 1));
    layer.BindTextureToActiveUnit(name, target);
    record.name = static_cast<int32_t>(name);
    record.target = target;
}

// Clears the record alone and makes no GL call, so the next SetTextureGLES cannot rely on what was
// bound.
void ForgetTextureUnitGLES(TextureUnitStateGLES& unit) { unit = TextureUnitStateGLES{}; }

// Clears the record first, then has the call layer reset GL, and last records the matching
// defaults. The cached state objects and sampler names are left as they are, so pointers to state
// objects remain usable.
void ResetDeviceStateGLES(ContextMapGLES* contexts, DeviceStateGLES& state, CallLayerGLES& layer)
{
    for (TextureUnitStateGLES& unit : state.units)
        ForgetTextureUnitGLES(unit);
    state.unitsTouched = 0;
    // No unit has this number, so the next SetTextureGLES activates its unit whatever GL has
    // active.
    state.activeUnit = -1;
    state.stencilReference = -1;
    state.blend = nullptr;
    state.depth = nullptr;
    state.stencil = nullptr;
    state.raster = nullptr;

    // With a context map, the reset uses the current context's own back buffer framebuffer and
    // vertex array; without one, it uses the default handles for both.
    if (contexts != nullptr)
        layer.ResetState(layer.GetCurrentContext(), contexts->GetCurrentBackBufferFramebuffer(),
                         contexts->GetCurrentVertexArray(layer));
    else
        layer.ResetState(layer.GetCurrentContext(), kGLDefaultObjectHandle, kGLDefaultObjectHandle);

    // GL now holds these defaults, so recording them makes no GL call.
    if (state.defaultDepth == nullptr)
        InitDeviceStateDefaultsGLES(state);
    state.depth = state.defaultDepth;
    state.blend = GetBlendStateGLES(state, GetDefaultBlendDescriptorGLES());
    // Only the state object is recorded. The reference stays at -1, so the first real stencil
    // state is sent even if it equals this default.
    state.stencil = GetStencilStateGLES(state, GetDefaultStencilDescriptorGLES());
    state.raster = GetRasterStateGLES(state, GetDefaultRasterDescriptorGLES());
    state.scissorEnabled = 0;
    state.stateResetFlag = 0;
}
