// The transform state of the device base: world, view and projection with what derives from them.
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Shaders/GraphicsCaps.h"

#include <cmath>
#include <cstring>

// Forms a * b on column-major storage, where an element's index is column * 4 + row, so the result
// applies b first and a second.
void MultiplyGfxMatrices(const Matrix4x4f& a, const Matrix4x4f& b, Matrix4x4f& out)
{
    // Built in a local because out may be the same matrix as a or b; writing straight into it
    // would change operands still to be read.
    Matrix4x4f result;
    for (int column = 0; column < 4; ++column)
    {
        const float* bColumn = b.GetPtr() + column * 4;
        for (int row = 0; row < 4; ++row)
        {
            float sum = a[row] * bColumn[0];
            // Each fma rounds its multiply and add together, so plain arithmetic here could change
            // the last bits of a result.
            sum = std::fma(a[row + 4], bColumn[1], sum);
            sum = std::fma(a[row + 8], bColumn[2], sum);
            sum = std::fma(a[row + 12], bColumn[3], sum);
            result[column * 4 + row] = sum;
        }
    }
    out = result;
}

namespace
{
void UpdateViewProjection(BuiltinParamValues& builtins)
{
    MultiplyGfxMatrices(builtins.matrices[kShaderMatProj], builtins.matrices[kShaderMatView],
                        builtins.matrices[kShaderMatViewProj]);
}
} // namespace

// Only marks the world-view product stale; GetWorldViewMatrix multiplies when next asked, so
// several world changes between reads cost one product.
void GfxDevice::SetWorldMatrix(const Matrix4x4f& matrix)
{
    m_WorldMatrix = matrix;
    m_WorldChanged = 1;
}

void GfxDevice::SetWorldMatrixAndType(const Matrix4x4f& matrix, int32_t transformType)
{
    SetWorldMatrix(matrix);
    // Only the bit of value 4 matters here: type 4 passes true, type 1 passes false.
    SetBackfaceMode((transformType & 4) != 0);
}

// Also resets the world to identity, so a caller must set the world matrix after the view. The
// inverse and view-projection are rebuilt at once, the world-view product on demand.
void GfxDevice::SetViewMatrix(const Matrix4x4f& matrix)
{
    m_WorldChanged = 1;
    m_BuiltinParams.changed = 1;
    m_BuiltinParams.matrices[kShaderMatView] = matrix;
    InvertMatrix4x4Affine(matrix, m_BuiltinParams.matrices[kShaderMatInvView]);
    m_WorldMatrix.SetIdentity();
    UpdateViewProjection(m_BuiltinParams);
    m_MatrixChangedBits |= 1;
    if (m_Stereo.enabled)
    {
        SetStereoMatrix(0, kShaderMatView, matrix);
        SetStereoMatrix(1, kShaderMatView, matrix);
    }
}

// Keeps the matrix twice: converted for the device and as passed. The view-projection is not
// rebuilt here; that takes a later SetViewMatrix or UpdateViewProjectionMatrix.
void GfxDevice::SetProjectionMatrix(const Matrix4x4f& matrix)
{
    m_BuiltinParams.changed = 1;
    Matrix4x4f& deviceProjection = m_BuiltinParams.matrices[kShaderMatProj];
    deviceProjection = matrix;
    // The real device, when there is one, decides the conversion; otherwise this object does. It
    // works in place on the copy stored above.
    const GfxDevice* real = GetUncheckedRealGfxDevice();
    (real != nullptr ? *real : *this)
        .CalculateDeviceProjectionMatrix(deviceProjection, GetGraphicsCaps().clipDepthMinusOneToOne,
                                         m_FrameState.invertProjection != 0);
    m_ProjectionAsPassed = matrix;
    m_MatrixChangedBits |= 2;
    if (m_Stereo.enabled)
    {
        // Both eyes receive the matrix as passed, not the converted one.
        SetStereoMatrix(0, kShaderMatProj, matrix);
        SetStereoMatrix(1, kShaderMatProj, matrix);
    }
}

void GfxDevice::UpdateViewProjectionMatrix()
{
    m_BuiltinParams.changed = 1;
    UpdateViewProjection(m_BuiltinParams);
}

void GfxDevice::SetInvertProjectionMatrix(bool enable)
{
    // The sign change below toggles, so repeating the current setting must stop here or it would
    // undo the flip.
    if ((m_FrameState.invertProjection != 0) == enable)
        return;
    m_FrameState.invertProjection = enable;
    MarkStateDirty();
    m_BuiltinParams.vectors[kShaderVecProjectionParams].x = enable ? -1.0f : 1.0f;
    Matrix4x4f& projection = m_BuiltinParams.matrices[kShaderMatProj];
    projection[5] = -projection[5];
    projection[13] = -projection[13];
    m_MatrixChangedBits |= 2;
    m_BuiltinParams.changed = 1;
    UpdateViewProjection(m_BuiltinParams);
}

void GfxDevice::CalculateDeviceProjectionMatrix(Matrix4x4f& matrix, bool clipDepthMinusOneToOne, bool invertY) const
{
    const bool reversed = GetGraphicsCaps().usesReverseZ;
    // With a -1 to 1 clip depth the range already fits: reverse Z only negates the depth row, and
    // invertY has no effect.
    if (clipDepthMinusOneToOne)
    {
        if (reversed)
        {
            for (int column = 0; column < 4; ++column)
                matrix[2 + column * 4] = -matrix[2 + column * 4];
        }
        return;
    }
    if (invertY)
    {
        for (int column = 0; column < 4; ++column)
            matrix[1 + column * 4] = -matrix[1 + column * 4];
    }
    // Maps depth from -w..w to 0..w using the untouched w row. With w = 1, z = -1 gives 0 and z =
    // 1 gives 1; reversed, they give 1 and 0.
    const float scale = reversed ? -0.5f : 0.5f;
    for (int column = 0; column < 4; ++column)
        matrix[2 + column * 4] = scale * matrix[2 + column * 4] + 0.5f * matrix[3 + column * 4];
}

// Returns a reference to the cached member, so a later recomputation also changes what an earlier
// caller holds.
const Matrix4x4f& GfxDevice::GetWorldViewMatrix() const
{
    if (m_WorldChanged)
    {
        MultiplyGfxMatrices(m_BuiltinParams.matrices[kShaderMatView], m_WorldMatrix, m_WorldViewMatrix);
        m_WorldChanged = 0;
    }
    return m_WorldViewMatrix;
}

const Matrix4x4f& GfxDevice::GetWorldMatrix() const { return m_WorldMatrix; }
const Matrix4x4f& GfxDevice::GetViewMatrix() const { return m_BuiltinParams.matrices[kShaderMatView]; }
const Matrix4x4f& GfxDevice::GetProjectionMatrix() const { return m_ProjectionAsPassed; }
const Matrix4x4f& GfxDevice::GetDeviceProjectionMatrix() const { return m_BuiltinParams.matrices[kShaderMatProj]; }
RectInt GfxDevice::GetFullViewport() const { return GetViewport(); }

void GfxDevice::SaveTransformState(GfxTransformState& outState) const
{
    outState.builtins = m_BuiltinParams;
    outState.worldMatrix = m_WorldMatrix;
    outState.projectionAsPassed = m_ProjectionAsPassed;
    // The cached product and its stale flag travel together; a flag of 0 is true only beside the
    // product, view and world it was saved with.
    outState.worldViewMatrix = m_WorldViewMatrix;
    outState.worldChanged = m_WorldChanged;
    outState.frameState = m_FrameState;
}

void GfxDevice::RestoreTransformState(const GfxTransformState& state)
{
    m_BuiltinParams = state.builtins;
    m_WorldMatrix = state.worldMatrix;
    m_ProjectionAsPassed = state.projectionAsPassed;
    m_WorldViewMatrix = state.worldViewMatrix;
    m_WorldChanged = state.worldChanged;
    m_FrameState = state.frameState;
}

// Goes through the save and restore pair, so a field added to both is carried between devices too.
void GfxDevice::CopyTransformStateFrom(const GfxDevice& other)
{
    GfxTransformState state;
    std::memset(&state, 0, sizeof(state));
    InitBuiltinParamValues(state.builtins);
    other.SaveTransformState(state);
    RestoreTransformState(state);
}
