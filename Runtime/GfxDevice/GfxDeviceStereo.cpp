// Single-pass stereo bookkeeping of the device base: per-eye matrices, viewports, scissor
// rectangles and the two per-eye constant blocks.
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/ShaderCompilerExtensions.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Shaders/StereoConstantBuffers.h"
#include "Runtime/Utilities/LogAssert.h"

#include <cstddef>
#include <cstring>

DefaultGfxDeviceImpl& DefaultGfxDeviceImpl::Get()
{
    static DefaultGfxDeviceImpl s_Instance;
    return s_Instance;
}

// The stereo globals' buffer is one block.
static_assert(sizeof(StereoConstantBlock) == 1088);

namespace
{
// Rewrites the matrix in place for the real device's clip-space conventions. Without a real device
// it stays as passed.
void AdjustForDevice(Matrix4x4f& matrix, bool invert)
{
    const GfxDevice* real = GetUncheckedRealGfxDevice();
    if (real != nullptr)
        real->CalculateDeviceProjectionMatrix(matrix, GetGraphicsCaps().clipDepthMinusOneToOne, invert);
}

int32_t EyeOffset(int32_t eye) { return eye == 1 ? 1 : 0; }
} // namespace

// Binds the device to its back-end, fills and creates both constant blocks, links the per-eye
// buffers to the mono ones and ends in mono state. A null argument keeps a back-end set earlier;
// the default steps in only when there is none.
void GfxDevice::InitializeStereo(ISinglePassStereoImpl* impl)
{
    if (impl != nullptr)
        m_Stereo.impl = impl;
    if (m_Stereo.impl == nullptr)
        m_Stereo.impl = &DefaultGfxDeviceImpl::Get();
    m_Stereo.device = this;
    // A device made before the runtime's start-up steps (tests) fills the table itself.
    const StereoConstantBufferInfo* buffers = GetStereoConstantBuffers();
    if (buffers[kStereoGlobals].nameId < 0)
        InitializeStereoConstantBuffers();
    const auto id = [buffers](int32_t buffer) { return buffers[buffer].nameId; };
    const auto size = [buffers](int32_t buffer) { return buffers[buffer].size; };
    for (int eye = 0; eye < 2; ++eye)
        m_Stereo.blocks[0].scaleOffset[eye] = Vector4f(1.0f, 1.0f, 0.0f, 0.0f);
    // Each eye gets half the width. With xy as scale and zw as offset, u = 0.5 becomes 0.25 for
    // eye 0 and 0.75 for eye 1.
    m_Stereo.blocks[1].scaleOffset[0] = Vector4f(0.5f, 1.0f, 0.0f, 0.0f);
    m_Stereo.blocks[1].scaleOffset[1] = Vector4f(0.5f, 1.0f, 0.5f, 0.0f);
    m_Stereo.impl->CreateStereoConstantBuffer(0, id(kStereoGlobals), size(kStereoGlobals), &m_Stereo.blocks[0]);
    m_Stereo.impl->CreateStereoConstantBuffer(1, id(kStereoGlobalsLeftRight), size(kStereoGlobalsLeftRight),
                                              &m_Stereo.blocks[1]);
    LinkStereoConstantBuffers(id(kStereoGlobalsLeftRight), id(kStereoGlobalsLeftRight), id(kStereoGlobals),
                              size(kStereoGlobals));
    if (m_Stereo.impl->m_UsesEyeIndexArray)
    {
        float zeros[8] = {};
        // Two groups of four floats, one per eye: the first holds 0, the second 1. The array
        // serves both eyes, so left and right are linked to the same buffer.
        float leftRight[8] = {0, 0, 0, 0, 1.0f, 1.0f, 1.0f, 1.0f};
        UpdateConstantBuffer(id(kStereoEyeIndices), zeros, sizeof(zeros));
        UpdateConstantBuffer(id(kStereoEyeIndicesLeftRight), leftRight, sizeof(leftRight));
        LinkStereoConstantBuffers(id(kStereoEyeIndicesLeftRight), id(kStereoEyeIndicesLeftRight), id(kStereoEyeIndices),
                                  size(kStereoEyeIndices));
    }
    else
    {
        int32_t zero[4] = {};
        int32_t left[4] = {0, 0, 0, 0};
        int32_t right[4] = {1, 0, 0, 0};
        UpdateConstantBuffer(id(kStereoEyeIndex), zero, sizeof(zero));
        UpdateConstantBuffer(id(kStereoEyeIndexLeft), left, sizeof(left));
        UpdateConstantBuffer(id(kStereoEyeIndexRight), right, sizeof(right));
        LinkStereoConstantBuffers(id(kStereoEyeIndexLeft), id(kStereoEyeIndexRight), id(kStereoEyeIndex),
                                  size(kStereoEyeIndex));
    }
    // This returns early when the mode is already 0, so the active eye has to be set separately.
    SetSinglePassStereo(0);
    m_Stereo.activeEye = 2;
    SetStereoEyeMask(3);
    m_Stereo.saved = 0;
}

void GfxDevice::LinkStereoConstantBuffers(int32_t, int32_t, int32_t, int32_t) {}

// A repeated mode changes nothing and does not mark the state dirty. Entering mode 1 applies eye
// 0's viewport; going from it to mode 0 puts the full viewport back.
void GfxDevice::SetSinglePassStereo(int32_t mode)
{
    if (mode == m_FrameState.stereoMode)
        return;
    if (mode != 0)
    {
        if (mode == 1)
            m_Stereo.impl->ApplyViewport(m_Stereo.viewports[0]);
        m_Stereo.activeEye = 0;
    }
    else
    {
        // Reads the mode being left, so the new one may be stored only after this check.
        if (m_FrameState.stereoMode == 1)
            m_Stereo.impl->ApplyViewport(GetFullViewport());
        m_Stereo.activeEye = 2;
    }
    m_FrameState.stereoMode = mode;
    MarkStateDirty();
}

// Bit 0 stands for eye 0 and bit 1 for eye 1, so 3 draws both.
void GfxDevice::SetStereoEyeMask(int32_t mask)
{
    m_FrameState.stereoEyeMask = mask;
    MarkStateDirty();
}

void GfxDevice::SetStereoViewport(int32_t eye, const RectInt& rect)
{
    const int slot = StereoEyeSlot(eye);
    m_Stereo.viewports[slot] = rect;
    if (m_FrameState.stereoMode == 1 && eye == m_Stereo.activeEye)
        m_Stereo.impl->ApplyViewport(rect);
}

// The argument must point to two rectangles, eye 0's first. Both are kept, since ToggleStereoEye
// needs the other one later.
void GfxDevice::SetStereoScissorRects(const RectInt* rects)
{
    m_Stereo.impl->EnableScissor();
    m_Stereo.scissorRects[0] = rects[0];
    m_Stereo.scissorRects[1] = rects[1];
    // With no single-pass mode the active eye is 2: eye 0's rectangle stands for both.
    m_Stereo.impl->ApplyScissorRect(m_Stereo.scissorRects[StereoEyeSlot(m_Stereo.activeEye)]);
}

void GfxDevice::UploadStereoMatrix(int32_t block, int32_t byteOffset, const Matrix4x4f& matrix)
{
    m_Stereo.impl->UpdateStereoMatrixConstant(block, byteOffset, matrix);
}

// Goes through the kind twice: first for the per-eye matrices that GetStereoMatrix returns, then
// for the constant block and its upload. An unsupported kind is reported both times and stores
// nothing. A new projection does not refresh the view-projection; set the view afterwards or call
// UpdateStereoViewProjectionMatrix.
void GfxDevice::SetStereoMatrix(int32_t eye, int32_t kind, const Matrix4x4f& matrix)
{
    const int slot = StereoEyeSlot(eye);
    const bool invert = m_FrameState.invertProjection != 0;
    switch (kind)
    {
    case kShaderMatProj:
        // Kept unadjusted so that GetStereoMatrix gives back what was set, while products use the
        // device version.
        m_Stereo.projectionAsPassed[slot] = matrix;
        m_Stereo.deviceProjection[slot] = matrix;
        AdjustForDevice(m_Stereo.deviceProjection[slot], invert);
        break;
    case kShaderMatView:
        // With stereo enabled, a view set for eye 2 counts for both eyes: each is combined with
        // its own projection and uploaded to block 1, at byte 384 or 448.
        if (eye == 2 && m_Stereo.enabled)
        {
            for (int both = 0; both < 2; ++both)
            {
                m_Stereo.view[both] = matrix;
                MultiplyGfxMatrices(m_Stereo.deviceProjection[both], m_Stereo.view[both],
                                    m_Stereo.viewProjection[both]);
                UploadStereoMatrix(1, kStereoOffsetViewProjection + 64 * both, m_Stereo.viewProjection[both]);
            }
        }
        m_Stereo.view[slot] = matrix;
        MultiplyGfxMatrices(m_Stereo.deviceProjection[slot], m_Stereo.view[slot], m_Stereo.viewProjection[slot]);
        break;
    case kShaderMatWorldToCamera: m_Stereo.worldToCamera[slot] = matrix; break;
    case kShaderMatCameraToWorld: m_Stereo.cameraToWorld[slot] = matrix; break;
    case kShaderMatCameraProjection: m_Stereo.cameraProjection[slot] = matrix; break;
    case kShaderMatCameraInvProjection: m_Stereo.cameraInvProjection[slot] = matrix; break;
    default: ErrorString("Trying to set an unsupported stereo matrix."); break;
    }

    // Eye 2 is the mono case and uses slot 0 of block 0; eyes 0 and 1 share block 1. Eye 1's view,
    // for example, goes to block 1 at 128 + 64 = 192.
    const int32_t blockIndex = eye == 2 ? 0 : 1;
    StereoConstantBlock& block = m_Stereo.blocks[blockIndex];
    const int32_t offset = 64 * EyeOffset(eye);
    switch (kind)
    {
    case kShaderMatProj:
        block.projection[slot] = matrix;
        AdjustForDevice(block.projection[slot], invert);
        UploadStereoMatrix(blockIndex, kStereoOffsetProjection + offset, block.projection[slot]);
        break;
    case kShaderMatView:
        block.view[slot] = matrix;
        InvertMatrix4x4Affine(matrix, block.invView[slot]);
        UploadStereoMatrix(blockIndex, kStereoOffsetView + offset, block.view[slot]);
        UploadStereoMatrix(blockIndex, kStereoOffsetInvView + offset, block.invView[slot]);
        // Uses the projection stored by an earlier call, so that has to be set before the view.
        MultiplyGfxMatrices(block.projection[slot], block.view[slot], block.viewProjection[slot]);
        UploadStereoMatrix(blockIndex, kStereoOffsetViewProjection + offset, block.viewProjection[slot]);
        break;
    case kShaderMatWorldToCamera:
        block.worldToCamera[slot] = matrix;
        UploadStereoMatrix(blockIndex, kStereoOffsetWorldToCamera + offset, matrix);
        break;
    case kShaderMatCameraProjection:
        block.cameraProjection[slot] = matrix;
        UploadStereoMatrix(blockIndex, kStereoOffsetCameraProjection + offset, matrix);
        break;
    case kShaderMatCameraInvProjection:
        block.cameraInvProjection[slot] = matrix;
        UploadStereoMatrix(blockIndex, kStereoOffsetCameraInvProjection + offset, matrix);
        break;
    case kShaderMatCameraToWorld:
        block.cameraToWorld[slot] = matrix;
        UploadStereoMatrix(blockIndex, kStereoOffsetCameraToWorld + offset, matrix);
        // Elements 12 to 14 hold the translation, which in a camera-to-world matrix is the eye's
        // position.
        block.cameraPosition[slot] = Vector4f(matrix[12], matrix[13], matrix[14], 1.0f);
        m_Stereo.impl->UpdateStereoVectorConstant(blockIndex, kStereoOffsetCameraPosition + 16 * EyeOffset(eye),
                                                  block.cameraPosition[slot]);
        break;
    default: ErrorString("Invalid param to SetStereoMatrix()"); break;
    }
}

// The projection comes back as passed in, but the view-projection contains the device-adjusted
// one. An unsupported kind logs an error and leaves outMatrix as it was.
void GfxDevice::GetStereoMatrix(int32_t eye, int32_t kind, Matrix4x4f& outMatrix) const
{
    const int slot = StereoEyeSlot(eye);
    switch (kind)
    {
    case kShaderMatProj: outMatrix = m_Stereo.projectionAsPassed[slot]; break;
    case kShaderMatView: outMatrix = m_Stereo.view[slot]; break;
    case kShaderMatViewProj: outMatrix = m_Stereo.viewProjection[slot]; break;
    case kShaderMatWorldToCamera: outMatrix = m_Stereo.worldToCamera[slot]; break;
    case kShaderMatCameraToWorld: outMatrix = m_Stereo.cameraToWorld[slot]; break;
    case kShaderMatCameraProjection: outMatrix = m_Stereo.cameraProjection[slot]; break;
    case kShaderMatCameraInvProjection: outMatrix = m_Stereo.cameraInvProjection[slot]; break;
    default: ErrorString("Trying to get an unsupported stereo matrix."); break;
    }
}

// Multiplies the stored matrices again, for a projection that changed after the view was set. Only
// the block's product is uploaded; the other serves GetStereoMatrix.
void GfxDevice::UpdateStereoViewProjectionMatrix(int32_t eye)
{
    const int slot = StereoEyeSlot(eye);
    MultiplyGfxMatrices(m_Stereo.deviceProjection[slot], m_Stereo.view[slot], m_Stereo.viewProjection[slot]);
    const int32_t blockIndex = eye == 2 ? 0 : 1;
    StereoConstantBlock& block = m_Stereo.blocks[blockIndex];
    MultiplyGfxMatrices(block.projection[slot], block.view[slot], block.viewProjection[slot]);
    UploadStereoMatrix(blockIndex, eye == 1 ? 448 : 384, block.viewProjection[slot]);
}

// Holds a single copy of block 1, so a second save replaces the first. Block 0 and the matrices
// behind GetStereoMatrix are not part of it.
void GfxDevice::SaveStereoMatrices()
{
    m_Stereo.savedBlock1 = m_Stereo.blocks[1];
    m_Stereo.saved = 1;
}

// Needs an earlier SaveStereoMatrices, as the saved flag is not tested. The block goes up in one
// call instead of matrix by matrix.
void GfxDevice::RestoreStereoMatrices()
{
    m_Stereo.blocks[1] = m_Stereo.savedBlock1;
    m_Stereo.impl->UpdateStereoConstantBuffer(1, &m_Stereo.blocks[1]);
    m_Stereo.saved = 0;
}

// Copies the device's built-in matrices, so the inverse view and the view-projection must already
// match the view when this runs.
void GfxDevice::UploadMonoViewMatrices()
{
    StereoConstantBlock& block = m_Stereo.blocks[0];
    block.view[0] = m_BuiltinParams.matrices[kShaderMatView];
    block.invView[0] = m_BuiltinParams.matrices[kShaderMatInvView];
    UploadStereoMatrix(0, kStereoOffsetView, block.view[0]);
    UploadStereoMatrix(0, kStereoOffsetInvView, block.invView[0]);
    UploadMonoViewProjectionMatrix();
}

void GfxDevice::UploadMonoProjectionMatrix()
{
    StereoConstantBlock& block = m_Stereo.blocks[0];
    block.projection[0] = m_BuiltinParams.matrices[kShaderMatProj];
    UploadStereoMatrix(0, kStereoOffsetProjection, block.projection[0]);
}

void GfxDevice::UploadMonoViewProjectionMatrix()
{
    StereoConstantBlock& block = m_Stereo.blocks[0];
    block.viewProjection[0] = m_BuiltinParams.matrices[kShaderMatViewProj];
    UploadStereoMatrix(0, kStereoOffsetViewProjection, block.viewProjection[0]);
}

void GfxDevice::UploadMonoInvertedProjection()
{
    UploadMonoProjectionMatrix();
    UploadMonoViewProjectionMatrix();
}

// Only mode 1 filters by eye. Eye 0 with mask 2 tests bit value 1 and is skipped; swapped, it
// tests 2 and is drawn.
bool GfxDevice::ShouldDrawEye(int32_t eye, int32_t mask, bool swapped) const
{
    if (m_FrameState.stereoMode != 1)
        return true;
    int32_t bit = eye == 0 ? 1 : 2;
    if (swapped)
        bit = bit == 1 ? 2 : 1;
    return (mask & bit) != 0;
}

void GfxDevice::ApplyStereoViewportAndScissor(int32_t eye)
{
    const int slot = StereoEyeSlot(eye);
    m_Stereo.impl->ApplyViewport(m_Stereo.viewports[slot]);
    if (IsScissorEnabled())
        m_Stereo.impl->ApplyScissorRect(m_Stereo.scissorRects[slot]);
}

void GfxDevice::ToggleStereoEye()
{
    m_Stereo.activeEye = 1 - StereoEyeSlot(m_Stereo.activeEye);
    ApplyStereoViewportAndScissor(m_Stereo.activeEye);
    m_Stereo.impl->SetStereoEyeIndex(m_Stereo.activeEye, true);
}

// In modes 2 and 3 a mask other than 3 hides an eye by uploading zero matrices for it: a vertex
// multiplied by them collapses to a clip position with w = 0. Only the back-end sees the zeros;
// blocks[1] keeps the real matrices for AfterStereoDraw.
void GfxDevice::BeforeStereoDraw()
{
    const int32_t mask = m_FrameState.stereoEyeMask;
    const int32_t mode = m_FrameState.stereoMode;
    if (mask != 3 && (mode == 2 || mode == 3))
    {
        m_Stereo.multiEyeDraw = mask != 1;
        const int32_t hidden = (mask & 1) != 0 ? 1 : 0;
        const Matrix4x4f zero{};
        UploadStereoMatrix(1, kStereoOffsetProjection + 64 * hidden, zero);
        UploadStereoMatrix(1, kStereoOffsetViewProjection + 64 * hidden, zero);
        if (mode == 2 && mask == 2)
            ApplyStereoViewportAndScissor(1);
    }
    m_Stereo.impl->SetStereoEyeIndex(m_Stereo.activeEye, false);
}

void GfxDevice::StereoDraw(const StereoDrawArguments& arguments)
{
    const int32_t mask = m_FrameState.stereoEyeMask;
    switch (m_FrameState.stereoMode)
    {
    case 1:
        if (mask == 3 && QueryExtensions(8, 1))
        {
            m_Stereo.impl->DrawBuffersStereoInstanced(arguments, false);
            break;
        }
        // Starts with the active eye and ends on the other, so the next draw begins there without
        // another switch: eyes 0, 1, then 1, 0. The toggle runs even if the mask leaves an eye
        // out.
        if ((mask & (1 << StereoEyeSlot(m_Stereo.activeEye))) != 0)
            m_Stereo.impl->DrawBuffersStereoInstanced(arguments, false);
        ToggleStereoEye();
        if ((mask & (1 << StereoEyeSlot(m_Stereo.activeEye))) != 0)
            m_Stereo.impl->DrawBuffersStereoInstanced(arguments, false);
        break;
    case 2: m_Stereo.impl->DrawBuffersStereoInstanced(arguments, m_Stereo.multiEyeDraw != 0); break;
    default: m_Stereo.impl->DrawBuffersStereoInstanced(arguments, false); break;
    }
}

// Undoes BeforeStereoDraw. The hidden eye is worked out again from the current mask, so mask and
// mode must not change between the two calls.
void GfxDevice::AfterStereoDraw()
{
    const int32_t mask = m_FrameState.stereoEyeMask;
    const int32_t mode = m_FrameState.stereoMode;
    if (mask == 3 || (mode != 2 && mode != 3))
        return;
    m_Stereo.multiEyeDraw = 1;
    const int32_t hidden = (mask & 1) != 0 ? 1 : 0;
    UploadStereoMatrix(1, kStereoOffsetProjection + 64 * hidden, m_Stereo.blocks[1].projection[hidden]);
    UploadStereoMatrix(1, kStereoOffsetViewProjection + 64 * hidden, m_Stereo.blocks[1].viewProjection[hidden]);
    if (mode == 2)
        ApplyStereoViewportAndScissor(0);
}
