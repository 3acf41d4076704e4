/*
 * Translates blend and stencil descriptors into GL enums once, when a state object is made, so
 * that applying the object needs no table lookups. Each function fills an object supplied by the
 * caller and keeps the source descriptor in it beside the translated values. The blend side also
 * works out whether blending is needed at all and which kinds of operation each target uses.
 */
#include "Runtime/GfxDevice/opengles/DeviceStateObjectsGLES.h"

#include "Runtime/GfxDevice/opengles/GLTranslationTables.h"

namespace
{
bool IsMinMax(uint8_t operation) { return operation == 3 || operation == 4; }
bool IsAdvanced(uint8_t operation) { return operation >= 21 && operation <= 35; }
// Narrows to the 16-bit fields of the state objects; a value above 0xFFFF would lose its high
// bits.
uint16_t Enum16(GLenum value) { return static_cast<uint16_t>(value); }
} // namespace

void CreateDeviceBlendStateGLES(const GfxBlendState& descriptor, DeviceBlendStateGLES& state)
{
    state.sourceState = descriptor;
    // Separate blending per target counts as needed even if every target passes its colour
    // through.
    state.blendNeeded = descriptor.separateMRTBlend;
    for (int32_t i = 0; i < 8; ++i)
    {
        const GfxBlendTarget& in = descriptor.targets[i];
        BlendTargetGLES& out = state.targets[i];
        out.sourceFactor = Enum16(GetBlendFactorGLES(in.srcBlend));
        out.destinationFactor = Enum16(GetBlendFactorGLES(in.dstBlend));
        out.sourceAlphaFactor = Enum16(GetBlendFactorGLES(in.srcBlendAlpha));
        out.destinationAlphaFactor = Enum16(GetBlendFactorGLES(in.dstBlendAlpha));
        out.colorOperation = Enum16(GetBlendOperationGLES(in.blendOp));
        out.alphaOperation = Enum16(GetBlendOperationGLES(in.blendOpAlpha));
        // Bit 1 marks min or max, bit 2 an advanced operation, in colour or alpha. Colour
        // operation 3 with alpha operation 21 gives 3.
        uint16_t kind = IsMinMax(in.blendOp) || IsMinMax(in.blendOpAlpha) ? 1 : 0;
        if (IsAdvanced(in.blendOp) || IsAdvanced(in.blendOpAlpha))
            kind = static_cast<uint16_t>(kind | 2);
        out.operationKind = kind;
        // Source times one plus destination times zero is the source itself, the same as no
        // blending.
        const bool passThrough = out.sourceFactor == GL_ONE && out.destinationFactor == GL_ZERO &&
                                 out.sourceAlphaFactor == GL_ONE && out.destinationAlphaFactor == GL_ZERO &&
                                 out.colorOperation == GL_FUNC_ADD && out.alphaOperation == GL_FUNC_ADD;
        // One such target is enough, and later targets never clear the flag.
        if (!passThrough)
            state.blendNeeded = 1;
    }
}

// The masks need no translation and are read from sourceState; the reference is not stored, since
// it is passed when the state is applied.
void CreateDeviceStencilStateGLES(const GfxStencilState& descriptor, DeviceStencilStateGLES& state)
{
    state.sourceState = descriptor;
    state.frontFunction = Enum16(GetCompareFunctionGLES(descriptor.stencilFuncFront));
    state.frontPassOperation = Enum16(GetStencilOperationGLES(descriptor.stencilPassOpFront));
    state.frontFailOperation = Enum16(GetStencilOperationGLES(descriptor.stencilFailOpFront));
    state.frontDepthFailOperation = Enum16(GetStencilOperationGLES(descriptor.stencilZFailOpFront));
    state.backFunction = Enum16(GetCompareFunctionGLES(descriptor.stencilFuncBack));
    state.backPassOperation = Enum16(GetStencilOperationGLES(descriptor.stencilPassOpBack));
    state.backFailOperation = Enum16(GetStencilOperationGLES(descriptor.stencilFailOpBack));
    state.backDepthFailOperation = Enum16(GetStencilOperationGLES(descriptor.stencilZFailOpBack));
}
