// Render state objects: plain copies of their descriptors, cached by descriptor bytes; the
// setters mark state dirty, and the draw prologue turns depth, stencil and raster state into a
// cached depth-stencil state and encoder settings.
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/GfxDevice/metal/GfxDeviceMetal.h"
#include "Runtime/GfxDevice/metal/GfxDeviceMetalStateCaches.h"
#include "Runtime/Primitives/VorunAssert.h"
#include "Runtime/Shaders/GraphicsCaps.h"

#include <cstring>

namespace
{
// Indexed by the engine's compare value, so the order must match the values stored in
// GfxStencilState. For example, 4 gives LessEqual; 0 and 8 both give Always.
constexpr MTLCompareFunction kStencilCompare[9] = {
    MTLCompareFunctionAlways,   MTLCompareFunctionNever,        MTLCompareFunctionLess,
    MTLCompareFunctionEqual,    MTLCompareFunctionLessEqual,    MTLCompareFunctionGreater,
    MTLCompareFunctionNotEqual, MTLCompareFunctionGreaterEqual, MTLCompareFunctionAlways};
// Reversed: the device renders with depth 1 near and 0 far.
constexpr MTLCompareFunction kDepthCompare[9] = {
    MTLCompareFunctionAlways,   MTLCompareFunctionNever,        MTLCompareFunctionGreater,
    MTLCompareFunctionEqual,    MTLCompareFunctionGreaterEqual, MTLCompareFunctionLess,
    MTLCompareFunctionNotEqual, MTLCompareFunctionLessEqual,    MTLCompareFunctionAlways};
// Keep sits at both ends, so an operation value that falls back to slot 0 leaves the stencil value
// alone. Value 3 increments and stops at the maximum, while 6 increments and wraps to zero.
constexpr MTLStencilOperation kStencilOperation[9] = {
    MTLStencilOperationKeep,           MTLStencilOperationZero,           MTLStencilOperationReplace,
    MTLStencilOperationIncrementClamp, MTLStencilOperationDecrementClamp, MTLStencilOperationInvert,
    MTLStencilOperationIncrementWrap,  MTLStencilOperationDecrementWrap,  MTLStencilOperationKeep};

// Values of 9 or more use slot 0 instead of reading past the table: 8 reads the last slot, 200
// reads slot 0. Slot 0 must therefore stay a harmless default in the tables.
template <typename T> T Mapped(const T (&table)[9], uint8_t value) { return table[value < 9 ? value : 0]; }

// The compare and operation values come per face, but both masks come from the shared state, so
// front and back always have the same masks.
MetalRef<MTLStencilDescriptor> MakeFace(const GfxStencilState& state, uint8_t compare, uint8_t pass, uint8_t fail,
                                        uint8_t depthFail)
{
    // A null face ends up as nil in the descriptor, which turns the stencil test off for that
    // face. Front and back are decided separately, so one can be off while the other tests.
    if (compare == 0)
        return nullptr;
    MetalRef<MTLStencilDescriptor> face = MetalNew<MTLStencilDescriptor>();
    face->setStencilCompareFunction(Mapped(kStencilCompare, compare));
    face->setStencilFailureOperation(Mapped(kStencilOperation, fail));
    face->setDepthFailureOperation(Mapped(kStencilOperation, depthFail));
    face->setDepthStencilPassOperation(Mapped(kStencilOperation, pass));
    face->setReadMask(state.readMask);
    face->setWriteMask(state.writeMask);
    return face;
}
} // namespace

// The result depends on the key and the graphics caps alone, which is what makes it cacheable. A
// new input has to become a field of DepthStencilKey, or a cached state would be returned for the
// wrong settings.
MetalRef<MTLDepthStencilState> MakeMetalDepthStencilState(MTLDevice& device,
                                                          const GfxDeviceMetalBase::DepthStencilKey& key)
{
    MetalRef<MTLStencilDescriptor> front, back;
    // Without a stencil attachment both faces stay null, whatever the stencil state asks for.
    if (key.stencil != nullptr && key.hasStencilAttachment)
    {
        const GfxStencilState& stencil = key.stencil->sourceState;
        front = MakeFace(stencil, stencil.stencilFuncFront, stencil.stencilPassOpFront, stencil.stencilFailOpFront,
                         stencil.stencilZFailOpFront);
        back = MakeFace(stencil, stencil.stencilFuncBack, stencil.stencilPassOpBack, stencil.stencilFailOpBack,
                        stencil.stencilZFailOpBack);
    }
    MetalRef<MTLDepthStencilDescriptor> descriptor = MetalNew<MTLDepthStencilDescriptor>();
    // No depth state means slot 0, Always. Otherwise the reversed table applies: value 4,
    // less-or-equal to the engine, becomes GreaterEqual here.
    descriptor->setDepthCompareFunction(
        Mapped(kDepthCompare, key.depth != nullptr ? key.depth->sourceState.depthFunc : 0));
    // Depth writes need a depth state, its write flag and a depth attachment; if one is absent,
    // writing is off.
    descriptor->setDepthWriteEnabled(key.depth != nullptr && key.depth->sourceState.depthWrite != 0 &&
                                     key.hasDepthAttachment);
    // With the winding flipped, the engine's front faces are Metal's back faces, so the two
    // descriptors trade places. If the swap below applies too, the two cancel out.
    if (key.windingFlipped)
        std::swap(front, back);
    if (GetGraphicsCaps().metal.swapStencilOnFlippedWinding && key.projectionInverted)
        std::swap(front, back);
    descriptor->setFrontFaceStencil(front.get());
    descriptor->setBackFaceStencil(back.get());
    descriptor->setLabel("DepthState");
    return device.newDepthStencilStateWithDescriptor(descriptor.get());
}

// The caches hold raw pointers, so the states are freed here through callbacks, with the memory
// label used to allocate them. Pointers returned by the Create methods are invalid from then on.
GfxDeviceMetalBase::StateCaches::~StateCaches()
{
    blend.Clear([](DeviceBlendState*& state) { VORUN_DELETE(state, kMemGfxDevice); });
    depth.Clear([](DeviceDepthState*& state) { VORUN_DELETE(state, kMemGfxDevice); });
    stencil.Clear([](DeviceStencilState*& state) { VORUN_DELETE(state, kMemGfxDevice); });
    raster.Clear([](DeviceRasterState*& state) { VORUN_DELETE(state, kMemGfxDevice); });
}

// A hit returns the existing object and a miss copies the descriptor into a new one, so equal
// descriptors share one pointer. The cache owns it; callers must not delete it.
DeviceBlendState* GfxDeviceMetalBase::CreateBlendState(const GfxBlendState& state)
{
    VORUN_ASSERT_RENDER_THREAD();
    return m_StateCaches->blend.Get(state, [](const GfxBlendState& key)
                                    { return VORUN_NEW(DeviceBlendState, kMemGfxDevice){key}; });
}

// One pointer per distinct descriptor lets SetDepthState compare addresses instead of contents.
DeviceDepthState* GfxDeviceMetalBase::CreateDepthState(const GfxDepthState& state)
{
    VORUN_ASSERT_RENDER_THREAD();
    return m_StateCaches->depth.Get(state, [](const GfxDepthState& key)
                                    { return VORUN_NEW(DeviceDepthState, kMemGfxDevice){key}; });
}

// The reference value is not part of the descriptor key but an argument of SetStencilState, so
// changing it creates no new entry.
DeviceStencilState* GfxDeviceMetalBase::CreateStencilState(const GfxStencilState& state)
{
    VORUN_ASSERT_RENDER_THREAD();
    return m_StateCaches->stencil.Get(state, [](const GfxStencilState& key)
                                      { return VORUN_NEW(DeviceStencilState, kMemGfxDevice){key}; });
}

// Forced culling, wireframe and the global depth bias stay outside the cached object; they are
// combined with it when the state is applied.
DeviceRasterState* GfxDeviceMetalBase::CreateRasterState(const GfxRasterState& state)
{
    VORUN_ASSERT_RENDER_THREAD();
    return m_StateCaches->raster.Get(state, [](const GfxRasterState& key)
                                     { return VORUN_NEW(DeviceRasterState, kMemGfxDevice){key}; });
}

// Raises no dirty flag, since ApplyDepthStencilAndRasterState does not read the blend state.
void GfxDeviceMetalBase::SetBlendState(const DeviceBlendState* state)
{
    VORUN_ASSERT_RENDER_THREAD();
    m_BlendState = state;
}

// Null is accepted: the dirty flag then stays raised until a non-null state is set and applied.
void GfxDeviceMetalBase::SetRasterState(const DeviceRasterState* state)
{
    VORUN_ASSERT_RENDER_THREAD();
    if (state == m_RasterState)
        return;
    m_RasterState = state;
    m_RasterDirty = true;
}

void GfxDeviceMetalBase::SetDepthState(const DeviceDepthState* state)
{
    VORUN_ASSERT_RENDER_THREAD();
    if (state == m_DepthState)
        return;
    m_DepthState = state;
    m_DepthStencilDirty = true;
}

void GfxDeviceMetalBase::SetStencilState(const DeviceStencilState* state, int32_t stencilRef)
{
    VORUN_ASSERT_RENDER_THREAD();
    // Both values must match to skip the work, because the reference goes to the encoder in the
    // same dirty block as the state.
    if (state == m_StencilState && stencilRef == m_StencilReference)
        return;
    m_StencilState = state;
    m_StencilReference = stencilRef;
    m_DepthStencilDirty = true;
}

void GfxDeviceMetalBase::SetSRGBWrite(bool enable)
{
    VORUN_ASSERT_RENDER_THREAD();
    m_SRGBWrite = enable;
}
bool GfxDeviceMetalBase::GetSRGBWrite()
{
    VORUN_ASSERT_RENDER_THREAD();
    return m_SRGBWrite;
}

// The user mode decides both the culled side and the swap of stencil faces, so both dirty flags
// are raised.
void GfxDeviceMetalBase::SetUserBackfaceMode(bool enable)
{
    VORUN_ASSERT_RENDER_THREAD();
    if (GetUserBackfaceMode() == enable)
        return;
    m_FrameState.userBackface = enable;
    MarkStateDirty();
    m_RasterDirty = m_DepthStencilDirty = true;
}

// The value -1 means no override; any other value replaces the raster state's own cull mode when
// the state is applied.
void GfxDeviceMetalBase::SetForceCullMode(int32_t cullMode)
{
    VORUN_ASSERT_RENDER_THREAD();
    if (m_FrameState.forceCullMode == cullMode)
        return;
    m_FrameState.forceCullMode = cullMode;
    MarkStateDirty();
    m_RasterDirty = true;
}

void GfxDeviceMetalBase::SetWireframe(bool enable)
{
    VORUN_ASSERT_RENDER_THREAD();
    if (m_Wireframe == enable)
        return;
    m_Wireframe = enable;
    m_RasterDirty = true;
}

bool GfxDeviceMetalBase::GetWireframe() const
{
    VORUN_ASSERT_RENDER_THREAD();
    return m_Wireframe;
}

// This flag is compared with the user backface mode, so turning both on cancels out and gives the
// unflipped result.
void GfxDeviceMetalBase::SetBackfaceMode(bool backface)
{
    VORUN_ASSERT_RENDER_THREAD();
    if (m_FrontFaceWinding == backface)
        return;
    m_FrontFaceWinding = backface;
    m_RasterDirty = m_DepthStencilDirty = true;
}

// The projection's inversion selects the front-facing winding and is also a field of the
// depth-stencil key, hence both flags.
void GfxDeviceMetalBase::SetInvertProjectionMatrix(bool enable)
{
    VORUN_ASSERT_RENDER_THREAD();
    if (GetInvertProjectionMatrix() == enable)
        return;
    GfxDevice::SetInvertProjectionMatrix(enable);
    UploadMonoInvertedProjection();
    m_RasterDirty = m_DepthStencilDirty = true;
}

void GfxDeviceMetalBase::SetViewMatrix(const Matrix4x4f& matrix)
{
    VORUN_ASSERT_RENDER_THREAD();
    GfxDevice::SetViewMatrix(matrix);
    UploadMonoViewMatrices();
}

void GfxDeviceMetalBase::SetProjectionMatrix(const Matrix4x4f& matrix)
{
    VORUN_ASSERT_RENDER_THREAD();
    GfxDevice::SetProjectionMatrix(matrix);
    UploadMonoProjectionMatrix();
}

void GfxDeviceMetalBase::UpdateViewProjectionMatrix()
{
    VORUN_ASSERT_RENDER_THREAD();
    GfxDevice::UpdateViewProjectionMatrix();
    UploadMonoViewProjectionMatrix();
}

// There is no equality test, so a call with unchanged values still marks the raster state dirty.
void GfxDeviceMetalBase::SetGlobalDepthBias(float depthBias, float slopeDepthBias)
{
    VORUN_ASSERT_RENDER_THREAD();
    m_FrameState.globalDepthBias = depthBias;
    m_FrameState.globalSlopeDepthBias = slopeDepthBias;
    MarkStateDirty();
    m_RasterDirty = true;
}

void GfxDeviceMetalBase::InvalidateState()
{
    VORUN_ASSERT_RENDER_THREAD();
    GfxDevice::InvalidateState();
    m_RasterDirty = m_DepthStencilDirty = true;
    // With -1 stored, a following SetStencilState with a reference such as 0 does not return
    // early, even for the same state pointer.
    m_StencilReference = -1;
}

MTLDepthStencilState* GfxDeviceMetal::GetDepthStencilState(const DepthStencilKey& key)
{
    // Detach hands the new object's reference to the cache, which stores a raw pointer; without it
    // the state would be released as the lambda returns.
    return m_DepthStencilCache.Get(key, [this](const DepthStencilKey& missing)
                                   { return MakeMetalDepthStencilState(*m_Device, missing).Detach(); });
}

void GfxDeviceMetalBase::ApplyDepthStencilAndRasterState()
{
    MTLRenderCommandEncoder* encoder = m_Encoder.renderEncoder.get();
    // The attachments are read from the open pass but enter the key only in the dirty block, so a
    // pass with different attachments needs m_DepthStencilDirty raised to get a fitting state.
    const bool hasDepth = m_Encoder.passDescriptor && m_Encoder.passDescriptor->depthAttachment.texture;
    const bool hasStencil = m_Encoder.passDescriptor && m_Encoder.passDescriptor->stencilAttachment.texture;
    if (m_DepthStencilDirty)
    {
        m_DepthStencilDirty = false;
        DepthStencilKey key{};
        key.depth = m_DepthState;
        key.stencil = m_StencilState;
        key.projectionInverted = GetInvertProjectionMatrix();
        key.windingFlipped = GetUserBackfaceMode() != m_FrontFaceWinding;
        key.hasDepthAttachment = hasDepth;
        key.hasStencilAttachment = hasStencil;
        MTLDepthStencilState* state = GetDepthStencilState(key);
        if (hasDepth)
            MetalMessage(encoder, &MTLRenderCommandEncoder::setDepthStencilState, state);
        MetalMessage(encoder, &MTLRenderCommandEncoder::setStencilReferenceValue,
                     static_cast<uint32_t>(m_StencilReference));
    }
    // The flag is cleared only inside this block, so changes made while no raster state is bound
    // are kept for later.
    if (m_RasterState != nullptr && m_RasterDirty)
    {
        m_RasterDirty = false;
        const GfxRasterState& raster = m_RasterState->sourceState;
        const int32_t mode = GetForceCullMode() != -1 ? GetForceCullMode() : raster.cullMode;
        MTLCullMode cull = MTLCullModeNone;
        if (mode != 0)
        {
            const bool flipped = m_FrontFaceWinding != GetUserBackfaceMode();
            // The flip inverts the culled side. Mode 1 culls front, or back when flipped; mode 2
            // gives false != true when flipped, so it culls front. Mode 0 never gets here and
            // culls nothing.
            const bool front = (mode == 1) != flipped;
            cull = front ? MTLCullModeFront : MTLCullModeBack;
        }
        MetalMessage(encoder, &MTLRenderCommandEncoder::setCullMode, cull);
        MetalMessage(encoder, &MTLRenderCommandEncoder::setFrontFacingWinding,
                     GetInvertProjectionMatrix() ? MTLWindingCounterClockwise : MTLWindingClockwise);
        // Both biases are negated because depth is reversed, so pushing a surface away means
        // lowering its depth. A state bias of 2 with a global bias of 1 is sent as -3.
        MetalMessage(encoder, &MTLRenderCommandEncoder::setDepthBias,
                     -(static_cast<float>(raster.depthBias) + m_FrameState.globalDepthBias),
                     -(raster.slopeScaledDepthBias + m_FrameState.globalSlopeDepthBias), 0.0f);
        // The selector is checked first because sending a message the encoder does not implement
        // would raise an exception.
        if (MetalRespondsToSelector("MTLRenderCommandEncoder", "setDepthClipMode:"))
            MetalMessage(encoder, &MTLRenderCommandEncoder::setDepthClipMode,
                         raster.depthClip ? MTLDepthClipModeClip : MTLDepthClipModeClamp);
        MetalMessage(encoder, &MTLRenderCommandEncoder::setTriangleFillMode,
                     m_Wireframe ? MTLTriangleFillModeLines : MTLTriangleFillModeFill);
    }
}
